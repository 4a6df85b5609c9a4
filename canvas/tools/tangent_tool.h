// The tangent arc: a click on a segment of the drawing takes its nearer end
// as the tangent point T; the arc leaves T in the direction in which the
// segment runs into it and bends round to the cursor; a click fixes it.
#pragma once

#include "canvas/tools/canvas_tool_env.h"

namespace korvida {

class TangentArcTool : public CanvasTool {
public:
    explicit TangentArcTool(CanvasToolEnv env) : env_(env) { }
    static constexpr Stage kStages[] = {{EditMode::TangentArcSegment, kDrawingStep},
                                        {EditMode::TangentArcPicked, kDrawingStep},
                                        {EditMode::TangentArcFollow, kDrawingStep},
                                        {EditMode::TangentArcClickHeld},
                                        {EditMode::TangentArcMade, kShapeMade}};
    std::span<const Stage> stages() const override { return kStages; }
    bool takes_press(EditMode m) const override { return m != EditMode::TangentArcClickHeld; }
    void press(const PointerEvent& e) override;
    void move(const PointerEvent& e) override;
    void release(const PointerEvent& e) override;
    void redraw(const PointerEvent& at) override;

private:
    CanvasToolEnv env_;
    // The pick: T, the other end C, whether the marks are drawn, and whether
    // the construct holds an arc built for this pick.
    IntPoint tangent_point_, segment_end_;
    bool marks_shown_ = false;
    bool built_ = false;

    void toggle_marks();
    void build_arc(IntPoint p);
    void end_arc(bool commit);
};

} // namespace korvida
