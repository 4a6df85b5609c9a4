// The picks the input bars start on the canvas: the transform bar's relative
// point ("setzen") (the corner of "Radius oder Fase" is a tool of its own,
// corner_pick.h; the copy bars' and the contour-offset bar's are in
// copy_picks.h). A press in it is its own: it selects nothing and opens no
// popup menu.
#pragma once

#include "canvas/tools/canvas_tool_env.h"

namespace korvida {

class BarPickTool : public CanvasTool {
public:
    explicit BarPickTool(CanvasToolEnv env) : env_(env) { }
    static constexpr Stage kStages[] = {
        {EditMode::RelativePoint, kDrawingStep | StageFact::HoldsCommands, EscEnding::RelativePoint}};
    std::span<const Stage> stages() const override { return kStages; }
    bool takes_press(EditMode) const override { return true; }
    bool presses_before_node_editing() const override { return true; }
    // A left click sets the transform bar's relative point, inside the frame
    // or not, and the pick goes on: the next click moves it again.
    void press(const PointerEvent& e) override;
    // The right button ends the relative point's pick back into the
    // transform frame.
    bool right_release(const PointerEvent& e) override;

private:
    CanvasToolEnv env_;
};

} // namespace korvida
