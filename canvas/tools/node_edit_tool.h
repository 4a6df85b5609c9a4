// Node editing: the nodes of the current object shown as markers, the
// selected nodes under the cursor, their drag and its commit, and the node
// a double click inserts on a segment of the node list.
#pragma once

#include "canvas/tools/canvas_tool.h"
#include "canvas/tools/tool_host.h"

namespace korvida {

class NodeEditTool : public CanvasTool {
public:
    explicit NodeEditTool(ToolEnv env) : env_(env) { }

    static constexpr Stage kStages[] = {{EditMode::NodeEdit}, {EditMode::NodeOverSelected}, {EditMode::NodeDrag}};
    std::span<const Stage> stages() const override { return kStages; }
    // Any button: a node within 5 pixels is selected (alone, or added with
    // Ctrl held, `add`); the left button then starts the drag of the
    // selected nodes.
    void press(const PointerEvent& e) override { press(e, false); }
    void press(const PointerEvent& e, bool add);
    // Left button held in a drag: the selected nodes follow the snapped
    // cursor. Otherwise the hover: the move cursor over a selected node.
    void move(const PointerEvent& e) override;
    // The end of a drag: the moved nodes are written into the object, one
    // undo step around it. A drag that moved nothing changes nothing.
    void release(const PointerEvent& e) override;
    // A double click at `e.pixel` on a segment between two nodes inserts a
    // node at the foot of the perpendicular and writes the object anew as a
    // general contour, one undo step around it.
    void double_click(const PointerEvent& e) override;
    // The redraw during a drag: the offset taken afresh at the cursor.
    void redraw_drag(IntPoint cursor_pixel);

private:
    ToolEnv env_;

    void write_nodes(DrawObject& o);
    // The nodes that exist: the list may be shorter than its last index says.
    int32_t last_node() const;
    bool node_selected(int32_t i) const;
    void set_drag_offset(IntPoint p);
    void commit_drag(DrawObject& o);
};

} // namespace korvida
