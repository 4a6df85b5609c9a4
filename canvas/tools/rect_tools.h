// The rectangle and drill-hole tools, the move area and corner grips of a
// selected rectangle, and the drag of a selected drill hole. Previews are the
// construct's NOT-XOR looks, taken off by drawing them again with the values
// they were drawn with.
#pragma once

#include "canvas/tools/canvas_tool_env.h"

namespace korvida {

class RectTool : public CanvasTool {
public:
    explicit RectTool(CanvasToolEnv env) : env_(env) { }
    static constexpr Stage kStages[] = {
        {EditMode::RectFirst}, {EditMode::RectSecond}, {EditMode::RectClickHeld}, {EditMode::RectMade, kShapeMade}};
    std::span<const Stage> stages() const override { return kStages; }
    bool takes_press(EditMode m) const override { return m == EditMode::RectMade; }
    void press(const PointerEvent& e) override;
    void move(const PointerEvent& e) override;
    void release(const PointerEvent& e) override;
    void redraw(const PointerEvent& at) override;

private:
    CanvasToolEnv env_;
};

// The selected rectangle, its bar open: the hover over its move area and
// corners, and their drag, committed in place of the rectangle.
class RectGripTool : public CanvasTool {
public:
    explicit RectGripTool(CanvasToolEnv env) : env_(env) { }
    static constexpr Stage kStages[] = {
        {EditMode::RectSelected, StageFact::DeleteEndsInSelection | StageFact::BarOpen, EscEnding::RectBar},
        {EditMode::RectGripMove, StageFact::DeleteEndsInSelection | StageFact::RectGrip | StageFact::Grip,
         EscEnding::RectBar},
        {EditMode::RectGripCorner1, StageFact::DeleteEndsInSelection | StageFact::RectGrip | StageFact::Grip,
         EscEnding::RectBar},
        {EditMode::RectGripCorner2, StageFact::DeleteEndsInSelection | StageFact::RectGrip | StageFact::Grip,
         EscEnding::RectBar},
        {EditMode::RectGripCorner3, StageFact::DeleteEndsInSelection | StageFact::RectGrip | StageFact::Grip,
         EscEnding::RectBar},
        {EditMode::RectGripCorner4, StageFact::DeleteEndsInSelection | StageFact::RectGrip | StageFact::Grip,
         EscEnding::RectBar}};
    std::span<const Stage> stages() const override { return kStages; }
    void press(const PointerEvent& e) override;
    void move(const PointerEvent& e) override;
    void release(const PointerEvent& e) override;
    void redraw(const PointerEvent& at) override;

private:
    CanvasToolEnv env_;
    RectShape start_;      // the corners at the press
    IntPoint press_point_; // the snapped press point
};

class DrillTool : public CanvasTool {
public:
    explicit DrillTool(CanvasToolEnv env) : env_(env) { }
    static constexpr Stage kStages[] = {
        {EditMode::DrillPoint, kDrawingStep}, {EditMode::DrillHeld}, {EditMode::DrillMade, kShapeMade}};
    std::span<const Stage> stages() const override { return kStages; }
    bool takes_press(EditMode m) const override { return m != EditMode::DrillHeld; }
    void press(const PointerEvent& e) override;
    void move(const PointerEvent& e) override;
    void release(const PointerEvent& e) override;
    void redraw(const PointerEvent& at) override;

private:
    CanvasToolEnv env_;
};

// The selected drill hole, its bar open: the hover over its cross and its drag.
class DrillDragTool : public CanvasTool {
public:
    explicit DrillDragTool(CanvasToolEnv env) : env_(env) { }
    static constexpr Stage kStages[] = {
        {EditMode::DrillSelected, StageFact::DeleteEndsInSelection | StageFact::BarOpen},
        {EditMode::DrillDrag, StageFact::Grip}};
    std::span<const Stage> stages() const override { return kStages; }
    void move(const PointerEvent& e) override;
    void release(const PointerEvent& e) override;

private:
    CanvasToolEnv env_;
};

} // namespace korvida
