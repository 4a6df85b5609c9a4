// Node editing: the nodes of the current object shown as markers, selected
// nodes under the cursor, and their drag. Today it inserts a node where a
// double click hits a segment of the node list; the hover, the drag and its
// commit join it here.
#pragma once

#include "canvas/tools/canvas_tool.h"
#include "canvas/tools/tool_host.h"

namespace korvida {

class NodeEditTool : public CanvasTool {
public:
    explicit NodeEditTool(ToolEnv env) : env_(env) { }

    std::span<const EditMode> stages() const override { return kStages; }
    // A double click at `e.pixel` on a segment between two nodes inserts a
    // node at the foot of the perpendicular and writes the object anew as a
    // general contour, one undo step around it.
    void double_click(const PointerEvent& e) override;

private:
    static constexpr EditMode kStages[] = {EditMode::NodeEdit, EditMode::NodeOverSelected, EditMode::NodeDrag};
    ToolEnv env_;

    void write_nodes(DrawObject& o);
};

} // namespace korvida
