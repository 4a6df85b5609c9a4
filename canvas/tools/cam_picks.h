// The CAM picks on the canvas: the start point of the current object (and
// the change itself), the milling direction, the lead arc (pick the object,
// shape the arc, the right button turning it, building it) and the zero and
// reference points. The hover feedback and the commands are the port's;
// these tools keep the stages. The start point and the lead arcs are picked
// in the top view only.
#pragma once

#include "canvas/tools/canvas_tool_env.h"

namespace korvida {

class CamPickTool : public CanvasTool {
public:
    explicit CamPickTool(CanvasToolEnv env) : env_(env) { }
    static constexpr Stage kStages[] = {
        {EditMode::StartPoint, kDrawingStep | StageFact::HoldsCommands, EscEnding::StartPoint},
        {EditMode::StartPointChanging, StageFact::HoldsCommands},
        {EditMode::DirectionPick, {}, EscEnding::DirectionPick},
        {EditMode::LeadArcPick, kDrawingStep | StageFact::HoldsCommands, EscEnding::LeadArcPick},
        {EditMode::LeadArcShape, kDrawingStep | StageFact::HoldsCommands, EscEnding::LeadArcShape},
        {EditMode::LeadArcApplying, StageFact::HoldsCommands},
        {EditMode::LeadArcRightHeld, StageFact::HoldsCommands, EscEnding::LeadArcShape}};
    std::span<const Stage> stages() const override { return kStages; }
    bool takes_press(EditMode m) const override
    {
        return m == EditMode::StartPoint || m == EditMode::LeadArcPick || m == EditMode::LeadArcShape;
    }
    bool presses_before_node_editing() const override { return true; }
    // A zoom window run inside a pick hands back on the release that ends
    // it; the pick takes that same release.
    bool releases_after_zoom() const override { return true; }
    // The right button held while shaping turns the lead arc.
    void press(const PointerEvent& e) override;
    void move(const PointerEvent& e) override;
    void release(const PointerEvent& e) override;
    bool right_release(const PointerEvent& e) override;
    void redraw(const PointerEvent& at) override;

private:
    CanvasToolEnv env_;
};

// The zero and reference points: each left press sets the point at the last
// move's place, and the pick goes on until the right button ends it.
class ReferencePointTool : public CanvasTool {
public:
    explicit ReferencePointTool(CanvasToolEnv env) : env_(env) { }
    static constexpr Stage kStages[] = {
        {EditMode::ReferencePoint, kDrawingStep | StageFact::HoldsCommands, EscEnding::ReferencePoint}};
    std::span<const Stage> stages() const override { return kStages; }
    bool takes_press(EditMode) const override { return true; }
    bool presses_before_node_editing() const override { return true; }
    void press(const PointerEvent& e) override;
    bool right_release(const PointerEvent& e) override;

private:
    CanvasToolEnv env_;
};

} // namespace korvida
