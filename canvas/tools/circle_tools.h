// The circle tools: the circle by centre and radius, the arc by centre,
// radius and angles, and the arc through two points whose centre a third
// point sets. Each step takes its figures off by drawing again exactly what
// it drew (guide lines and the construct's preview, all NOT-XOR), then draws
// the figures of the new cursor point. The three share their steps; each
// owns its own stages.
#pragma once

#include <vector>

#include "canvas/tools/canvas_tool_env.h"

namespace korvida {

class CircleToolBase : public CanvasTool {
public:
    bool takes_press(EditMode m) const override { return m == first_stage() || m == stages().back().mode; }
    void press(const PointerEvent& e) override;
    void move(const PointerEvent& e) override;
    void release(const PointerEvent& e) override;
    void redraw(const PointerEvent& at) override;

protected:
    explicit CircleToolBase(CanvasToolEnv env) : env_(env) { }

private:
    CanvasToolEnv env_;
    // The guide lines on the canvas (pixels) and whether the construct's
    // preview is drawn: what the next step takes off again.
    std::vector<GuideLine> guides_;
    bool preview_shown_ = false;
    IntPoint arc_point_a_, arc_point_b_; // the two-point arc's ends, model units
    IntPoint cursor_point_;              // the snapped point the figures follow

    void first_press(const PointerEvent& e);
    void later_press(const PointerEvent& e);
    void erase_figures();
    void draw_figures();
    void follow_point(IntPoint p, bool round_radius);
    void commit_shape(EditMode made);
};

class CircleTool final : public CircleToolBase {
public:
    explicit CircleTool(CanvasToolEnv env) : CircleToolBase(env) { }
    static constexpr Stage kStages[] = {{EditMode::CircleCentre, kDrawingStep},
                                        {EditMode::CircleRadius},
                                        {EditMode::CircleClickHeld},
                                        {EditMode::CircleMade, kShapeMade | StageFact::DeleteEndsInSelection}};
    std::span<const Stage> stages() const override { return kStages; }

private:
};

class ArcTool final : public CircleToolBase {
public:
    explicit ArcTool(CanvasToolEnv env) : CircleToolBase(env) { }
    static constexpr Stage kStages[] = {{EditMode::ArcCentre, kDrawingStep},
                                        {EditMode::ArcRadius},
                                        {EditMode::ArcClickHeld},
                                        {EditMode::ArcEndAngle},
                                        {EditMode::ArcMade, kShapeMade}};
    std::span<const Stage> stages() const override { return kStages; }

private:
};

class TwoPointArcTool final : public CircleToolBase {
public:
    explicit TwoPointArcTool(CanvasToolEnv env) : CircleToolBase(env) { }
    static constexpr Stage kStages[] = {{EditMode::TwoPointFirst, kDrawingStep},
                                        {EditMode::TwoPointSecond},
                                        {EditMode::TwoPointClickHeld},
                                        {EditMode::TwoPointCentre},
                                        {EditMode::TwoPointMade, kShapeMade}};
    std::span<const Stage> stages() const override { return kStages; }

private:
};

} // namespace korvida
