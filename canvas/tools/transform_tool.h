// The transform frame's stages as a tool, and its keys: holding Ctrl during
// a drag shows the selection's outlines at the frame through the drag's
// synthetic release. The hover, the drags and the release themselves are the
// canvas handlers' (canvas/tools/transform_drag.h).
#pragma once

#include "canvas/tools/canvas_tool.h"
#include "canvas/tools/tool_host.h"
#include "canvas/tools/virtual_keys.h"

namespace korvida {

class TransformTool : public CanvasTool {
public:
    explicit TransformTool(ToolEnv env) : env_(env) { }

    static constexpr Stage kStages[] = {
        {EditMode::TransformFrame,
         kDrawingStep | StageFact::HoldsCommands | StageFact::Transform | StageFact::FramePreviewDrawsSelected,
         EscEnding::TransformFrame},
        {EditMode::TransformMove,
         kDrawingStep | StageFact::HoldsCommands | StageFact::Transform | StageFact::TransformDrag |
             StageFact::FramePreviewDrawsSelected,
         EscEnding::TransformFrame},
        {EditMode::TransformCorner1,
         kDrawingStep | StageFact::HoldsCommands | StageFact::Transform | StageFact::FramePreviewDrawsSelected,
         EscEnding::TransformFrame},
        {EditMode::TransformCorner2,
         kDrawingStep | StageFact::HoldsCommands | StageFact::Transform | StageFact::FramePreviewDrawsSelected,
         EscEnding::TransformFrame},
        {EditMode::TransformCorner3,
         kDrawingStep | StageFact::HoldsCommands | StageFact::Transform | StageFact::FramePreviewDrawsSelected,
         EscEnding::TransformFrame},
        {EditMode::TransformCorner4,
         kDrawingStep | StageFact::HoldsCommands | StageFact::Transform | StageFact::FramePreviewDrawsSelected,
         EscEnding::TransformFrame},
        {EditMode::TransformRotateZone,
         kDrawingStep | StageFact::HoldsCommands | StageFact::Transform | StageFact::FramePreviewDrawsSelected,
         EscEnding::TransformFrame},
        {EditMode::TransformScale1,
         StageFact::HoldsCommands | StageFact::Transform | StageFact::TransformDrag | StageFact::ScaleDrag |
             StageFact::FramePreviewDrawsSelected,
         EscEnding::TransformFrame},
        {EditMode::TransformScale2,
         StageFact::HoldsCommands | StageFact::Transform | StageFact::TransformDrag | StageFact::ScaleDrag |
             StageFact::FramePreviewDrawsSelected,
         EscEnding::TransformFrame},
        {EditMode::TransformScale3,
         StageFact::HoldsCommands | StageFact::Transform | StageFact::TransformDrag | StageFact::ScaleDrag |
             StageFact::FramePreviewDrawsSelected,
         EscEnding::TransformFrame},
        {EditMode::TransformScale4,
         StageFact::HoldsCommands | StageFact::Transform | StageFact::TransformDrag | StageFact::ScaleDrag,
         EscEnding::TransformFrame},
        {EditMode::TransformRotate, StageFact::HoldsCommands | StageFact::Transform | StageFact::TransformDrag}};
    std::span<const Stage> stages() const override { return kStages; }
    // Ctrl down and up during a drag re-base it. The canvas calls these on
    // the change of the key's state only.
    bool key_down(int key) override;
    bool key_up(int key) override;

private:
    ToolEnv env_;

    bool rebase(int key, bool key_down);
};

} // namespace korvida
