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

    std::span<const EditMode> stages() const override { return kStages; }
    // Ctrl down and up during a drag re-base it. The canvas calls these on
    // the change of the key's state only.
    bool key_down(int key) override;
    bool key_up(int key) override;

private:
    static constexpr EditMode kStages[] = {
        EditMode::TransformFrame,      EditMode::TransformMove,    EditMode::TransformCorner1,
        EditMode::TransformCorner2,    EditMode::TransformCorner3, EditMode::TransformCorner4,
        EditMode::TransformRotateZone, EditMode::TransformScale1,  EditMode::TransformScale2,
        EditMode::TransformScale3,     EditMode::TransformScale4,  EditMode::TransformRotate};
    ToolEnv env_;

    bool rebase(int key, bool key_down);
};

} // namespace korvida
