// The grips of a selected circle, arc or ellipse, its bar open: the move
// area, four edge and four corner grips on the object's box, and the start
// and end angle grips. The drag changes the construct only; the release
// commits it in place of the object and reloads it from the object, so that
// what the canvas shows and what the drawing holds agree.
#pragma once

#include "canvas/tools/canvas_tool_env.h"

namespace korvida {

class CircleGripTool : public CanvasTool {
public:
    explicit CircleGripTool(CanvasToolEnv env) : env_(env) { }
    static constexpr Stage kStages[] = {
        {EditMode::CircleSelected, StageFact::DeleteEndsInSelection | StageFact::BarOpen, EscEnding::CircleBar},
        {EditMode::CircleGripMove, StageFact::DeleteEndsInSelection | StageFact::CircleGrip | StageFact::Grip,
         EscEnding::CircleBar},
        {EditMode::CircleGripTop, StageFact::DeleteEndsInSelection | StageFact::CircleGrip | StageFact::Grip,
         EscEnding::CircleBar},
        {EditMode::CircleGripBottom, StageFact::DeleteEndsInSelection | StageFact::CircleGrip | StageFact::Grip,
         EscEnding::CircleBar},
        {EditMode::CircleGripLeft, StageFact::DeleteEndsInSelection | StageFact::CircleGrip | StageFact::Grip,
         EscEnding::CircleBar},
        {EditMode::CircleGripRight, StageFact::DeleteEndsInSelection | StageFact::CircleGrip | StageFact::Grip,
         EscEnding::CircleBar},
        {EditMode::CircleGripTopLeft, StageFact::DeleteEndsInSelection | StageFact::CircleGrip | StageFact::Grip,
         EscEnding::CircleBar},
        {EditMode::CircleGripBottomLeft, StageFact::DeleteEndsInSelection | StageFact::CircleGrip | StageFact::Grip,
         EscEnding::CircleBar},
        {EditMode::CircleGripTopRight, StageFact::DeleteEndsInSelection | StageFact::CircleGrip | StageFact::Grip,
         EscEnding::CircleBar},
        {EditMode::CircleGripBottomRight, StageFact::DeleteEndsInSelection | StageFact::CircleGrip | StageFact::Grip,
         EscEnding::CircleBar},
        {EditMode::CircleGripStartAngle, StageFact::DeleteEndsInSelection | StageFact::CircleGrip | StageFact::Grip,
         EscEnding::CircleBar},
        {EditMode::CircleGripEndAngle, StageFact::DeleteEndsInSelection | StageFact::CircleGrip | StageFact::Grip,
         EscEnding::CircleBar}};
    std::span<const Stage> stages() const override { return kStages; }
    void press(const PointerEvent& e) override;
    // The hover with no button held, the drag with the left one.
    void move(const PointerEvent& e) override;
    void release(const PointerEvent& e) override;
    void redraw(const PointerEvent& at) override;

private:
    CanvasToolEnv env_;
    // The press: the construct then, the snapped press point, and the angle
    // grips' radius line while it is drawn.
    CircleShape base_;
    IntPoint press_point_;
    GuideLine radius_line_;
    bool radius_line_shown_ = false;

    void hover(const PointerEvent& e);
    void place(IntPoint p);
    void show_values();
    void toggle_radius_line(IntPoint cursor_pixel);
};

} // namespace korvida
