// The corner bar's pick on the canvas: each left release picks the corner
// nearest to the snapped cursor (within 15 pixels) and shows its two legs in
// yellow; the right button closes the bar. A press selects nothing and
// opens no popup menu.
#pragma once

#include "canvas/tools/canvas_tool_env.h"

namespace korvida {

inline constexpr double kCornerPickPixels = 15.0;

class CornerPickTool : public CanvasTool {
public:
    explicit CornerPickTool(CanvasToolEnv env) : env_(env) { }
    static constexpr Stage kStages[] = {
        {EditMode::CornerPick, kDrawingStep | StageFact::HoldsCommands, EscEnding::CornerPick}};
    std::span<const Stage> stages() const override { return kStages; }
    bool takes_press(EditMode) const override { return true; }
    bool presses_before_node_editing() const override { return true; }
    void release(const PointerEvent& e) override;
    bool right_release(const PointerEvent& e) override;

private:
    CanvasToolEnv env_;
};

} // namespace korvida
