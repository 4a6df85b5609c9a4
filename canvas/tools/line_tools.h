// The line and polyline tools and the end drags of a selected line. The
// rubber band is the construct's plain preview, drawn NOT-XOR: it is taken
// off by drawing it again with the points it was drawn with, so the points
// in `edit_points` always describe what is on the canvas.
#pragma once

#include <array>

#include "canvas/tools/canvas_tool_env.h"

namespace korvida {

class LineTool : public CanvasTool {
public:
    explicit LineTool(CanvasToolEnv env) : env_(env) { }
    static constexpr Stage kStages[] = {{EditMode::LineFirst, kDrawingStep},
                                        {EditMode::LineSecond},
                                        {EditMode::LineClickHeld},
                                        {EditMode::LineMade, kShapeMade}};
    std::span<const Stage> stages() const override { return kStages; }
    bool takes_press(EditMode m) const override { return m == EditMode::LineFirst || m == EditMode::LineMade; }
    void press(const PointerEvent& e) override;
    void move(const PointerEvent& e) override;
    void release(const PointerEvent& e) override;
    void redraw(const PointerEvent& at) override;

private:
    CanvasToolEnv env_;
};

class PolylineTool : public CanvasTool {
public:
    explicit PolylineTool(CanvasToolEnv env) : env_(env) { }
    static constexpr Stage kStages[] = {{EditMode::PolylineFirst, kDrawingStep},
                                        {EditMode::PolylineSecond, kDrawingStep},
                                        {EditMode::PolylineFurther},
                                        {EditMode::PolylineEnded, kShapeMade}};
    std::span<const Stage> stages() const override { return kStages; }
    bool takes_press(EditMode m) const override { return m != EditMode::PolylineFurther; }
    void press(const PointerEvent& e) override;
    void move(const PointerEvent& e) override;
    void release(const PointerEvent& e) override;
    // The right button ends the chain at the last point placed.
    bool right_release(const PointerEvent& e) override;
    void redraw(const PointerEvent& at) override;

private:
    CanvasToolEnv env_;
};

// The selected line, its bar open: the hover over its ends, and the drag of
// one end, committed in place of the line.
class LineEndDragTool : public CanvasTool {
public:
    explicit LineEndDragTool(CanvasToolEnv env) : env_(env) { }
    static constexpr Stage kStages[] = {
        {EditMode::LineSelected, StageFact::DeleteEndsInSelection | StageFact::BarOpen, EscEnding::LineBar},
        {EditMode::LineDragP1},
        {EditMode::LineDragP2}};
    std::span<const Stage> stages() const override { return kStages; }
    void press(const PointerEvent& e) override;
    void move(const PointerEvent& e) override;
    void release(const PointerEvent& e) override;
    // The drag is abandoned; the line stays as it was.
    bool right_release(const PointerEvent& e) override;
    void redraw(const PointerEvent& at) override;

private:
    CanvasToolEnv env_;
    std::array<IntPoint, 2> drag_start_ {}; // the two ends at the press
};

} // namespace korvida
