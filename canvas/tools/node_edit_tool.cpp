// Node editing on the canvas.
#include "canvas/tools/node_edit_tool.h"

#include <algorithm>

#include "model/geometry.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// The foot of the perpendicular from p onto the line through a and b,
// rounded with halves to even.
IntPoint foot_point(IntPoint a, IntPoint b, IntPoint p)
{
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0.0)
        return a;
    const double t = ((static_cast<double>(p.x) - a.x) * dx + (static_cast<double>(p.y) - a.y) * dy) / len2;
    return {saturate_to_int32(round_half_even(a.x + t * dx)), saturate_to_int32(round_half_even(a.y + t * dy))};
}

DrawObject* current_object(DrawingModel& model)
{
    const int32_t slot = model.current_object;
    if (slot < 0 || slot >= static_cast<int32_t>(model.object_table.size()))
        return nullptr;
    return &model.object_table[static_cast<size_t>(slot)];
}

} // namespace

// Writes the node list as the current object's new chain: a general contour.
void NodeEditTool::write_nodes(DrawObject& o)
{
    EditorState& e = env_.editor;
    std::vector<PathVector> list(static_cast<size_t>(e.edit_points_last) + 2);
    list[0] = {CODE_HEADER, e.construct_line_tool, 0, 0};
    for (int32_t i = 0; i <= e.edit_points_last; ++i) {
        const IntPoint& n = e.edit_points[static_cast<size_t>(i)];
        list[static_cast<size_t>(i) + 1] = {i == 0 ? CODE_FIRST : CODE_FOLLOWING, n.x, n.y, 0};
    }
    o.kind = KIND_CONTOUR;
    o.vector_count = e.edit_points_last + 2;
    env_.pool.free_vector_chain(o.vector_chain);
    o.vector_chain = env_.pool.alloc_vector_chain(o.vector_count);
    env_.pool.write_vector_chain(o.vector_count, o.vector_chain, list);
}

void NodeEditTool::double_click(const PointerEvent& ev)
{
    EditorState& e = env_.editor;
    ToolHost& host = env_.host;
    DrawObject* o = current_object(env_.model);
    if (!o)
        return;
    const int32_t t = host.screen_to_model_length(5);
    const IntPoint click = host.snap_point(ev.pixel);
    // Only nodes that exist: the node list may be shorter than its last index says.
    const int32_t last = std::min<int32_t>(e.edit_points_last, static_cast<int32_t>(e.edit_points.size()) - 1);
    int32_t hit = -1;
    for (int32_t i = 0; i < last && hit < 0; ++i)
        if (segment_hit_test(e.edit_points[static_cast<size_t>(i)], e.edit_points[static_cast<size_t>(i) + 1], click, t)
                .is_set())
            hit = i;
    if (hit < 0) {
        e.move_in_snap = Flag16::yes();
        return;
    }
    host.record_undo_step(QStringLiteral("Knoten setzen"));
    const IntPoint node =
        foot_point(e.edit_points[static_cast<size_t>(hit)], e.edit_points[static_cast<size_t>(hit) + 1], click);
    host.draw_node_markers(env_.model.current_object, Flag16::yes());
    e.edit_points.resize(static_cast<size_t>(last) + 1);
    e.edit_points.insert(e.edit_points.begin() + hit + 1, node);
    e.edit_points_last = last + 1;
    // The selection flags follow their nodes: the new node is not selected.
    e.node_selected.resize(std::max(e.node_selected.size(), static_cast<size_t>(last) + 1), 0);
    e.node_selected.insert(e.node_selected.begin() + hit + 1, 0);
    host.draw_node_markers(env_.model.current_object, Flag16::no());
    write_nodes(*o);
    host.build_segment_list();
    host.set_cursor(CanvasCursor::Arrow);
    e.edit_mode = EditMode::NodeEdit;
    host.record_undo_step(QStringLiteral("Knoten setzen"));
    e.move_in_snap = Flag16::yes();
}

} // namespace korvida
