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
    std::span<const EditMode> stages() const override { return kStages; }
    bool takes_press(EditMode m) const override { return m == EditMode::RectMade; }
    void press(const PointerEvent& e) override;
    void move(const PointerEvent& e) override;
    void release(const PointerEvent& e) override;
    void redraw(const PointerEvent& at) override;

private:
    static constexpr EditMode kStages[] = {EditMode::RectFirst, EditMode::RectSecond, EditMode::RectClickHeld,
                                           EditMode::RectMade};
    CanvasToolEnv env_;
};

// The selected rectangle, its bar open: the hover over its move area and
// corners, and their drag, committed in place of the rectangle.
class RectGripTool : public CanvasTool {
public:
    explicit RectGripTool(CanvasToolEnv env) : env_(env) { }
    std::span<const EditMode> stages() const override { return kStages; }
    void press(const PointerEvent& e) override;
    void move(const PointerEvent& e) override;
    void release(const PointerEvent& e) override;
    void redraw(const PointerEvent& at) override;

private:
    static constexpr EditMode kStages[] = {EditMode::RectSelected,    EditMode::RectGripMove,
                                           EditMode::RectGripCorner1, EditMode::RectGripCorner2,
                                           EditMode::RectGripCorner3, EditMode::RectGripCorner4};
    CanvasToolEnv env_;
    RectShape start_;      // the corners at the press
    IntPoint press_point_; // the snapped press point
};

class DrillTool : public CanvasTool {
public:
    explicit DrillTool(CanvasToolEnv env) : env_(env) { }
    std::span<const EditMode> stages() const override { return kStages; }
    bool takes_press(EditMode m) const override { return m != EditMode::DrillHeld; }
    void press(const PointerEvent& e) override;
    void move(const PointerEvent& e) override;
    void release(const PointerEvent& e) override;
    void redraw(const PointerEvent& at) override;

private:
    static constexpr EditMode kStages[] = {EditMode::DrillPoint, EditMode::DrillHeld, EditMode::DrillMade};
    CanvasToolEnv env_;
};

// The selected drill hole, its bar open: the hover over its cross and its drag.
class DrillDragTool : public CanvasTool {
public:
    explicit DrillDragTool(CanvasToolEnv env) : env_(env) { }
    std::span<const EditMode> stages() const override { return kStages; }
    void move(const PointerEvent& e) override;
    void release(const PointerEvent& e) override;

private:
    static constexpr EditMode kStages[] = {EditMode::DrillSelected, EditMode::DrillDrag};
    CanvasToolEnv env_;
};

} // namespace korvida
