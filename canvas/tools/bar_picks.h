// The picks the input bars start on the canvas: the transform bar's relative
// point ("setzen"), the centre of "Nutzen XY" and "Anordnung Kreis", the
// guide of "auf Kontur", and the contour offset's bar, open while the canvas
// keeps the selection as it is (the corner of "Radius oder Fase" is a tool
// of its own, canvas/tools/corner_pick.h). A press
// in them is theirs: it selects nothing and opens no popup menu.
#pragma once

#include "canvas/tools/canvas_tool_env.h"

namespace korvida {

class BarPickTool : public CanvasTool {
public:
    explicit BarPickTool(CanvasToolEnv env) : env_(env) { }
    std::span<const EditMode> stages() const override { return kStages; }
    bool takes_press(EditMode) const override { return true; }
    bool presses_before_node_editing() const override { return true; }
    // A left click sets the transform bar's relative point, inside the frame
    // or not, and the pick goes on: the next click moves it again.
    void press(const PointerEvent& e) override;
    // The right button ends the relative point's pick back into the
    // transform frame, and the copy bars' centre picks into selection.
    bool right_release(const PointerEvent& e) override;

private:
    static constexpr EditMode kStages[] = {EditMode::RelativePoint, EditMode::GridCopyCentre,
                                           EditMode::CircleCopyCentre, EditMode::ContourCopyGuide,
                                           EditMode::ContourOffset};
    CanvasToolEnv env_;
};

} // namespace korvida
