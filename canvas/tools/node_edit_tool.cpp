// Node editing on the canvas.
#include "canvas/tools/node_edit_tool.h"

#include <algorithm>
#include <cmath>

#include "model/drawing.h"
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

constexpr double kNodeHitPixels = 5.0;

double pixel_distance(IntPoint a, IntPoint b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

IntPoint plus(IntPoint a, IntPoint b)
{
    return {saturate_to_int32(static_cast<double>(a.x) + b.x), saturate_to_int32(static_cast<double>(a.y) + b.y)};
}

} // namespace

int32_t NodeEditTool::last_node() const
{
    const EditorState& e = env_.editor;
    return std::min<int32_t>(e.edit_points_last, static_cast<int32_t>(e.edit_points.size()) - 1);
}

bool NodeEditTool::node_selected(int32_t i) const
{
    const std::vector<uint8_t>& s = env_.editor.node_selected;
    return i >= 0 && static_cast<size_t>(i) < s.size() && s[static_cast<size_t>(i)] == 1;
}

void NodeEditTool::press(const PointerEvent& ev, bool add)
{
    EditorState& e = env_.editor;
    ToolHost& host = env_.host;
    if (!e.node_edit_active)
        return;
    const DrawObject* o = current_object(env_.model);
    int32_t hit = -1;
    for (int32_t i = 0; i <= last_node() && hit < 0; ++i)
        if (pixel_distance(host.model_to_screen(e.edit_points[static_cast<size_t>(i)]), ev.pixel) <= kNodeHitPixels)
            hit = i;
    if (hit >= 0 && !node_selected(hit)) {
        host.draw_node_markers(env_.model.current_object, true);
        // A fresh selection covers every index of the chain.
        const size_t size = static_cast<size_t>(std::max<int32_t>(o ? o->vector_count : 0, last_node() + 1)) + 1;
        if (!add)
            e.node_selected.assign(size, 0);
        else if (e.node_selected.size() < size)
            e.node_selected.resize(size, 0);
        e.node_selected[static_cast<size_t>(hit)] = 1;
        host.draw_node_markers(env_.model.current_object, false);
        e.edit_mode = EditMode::NodeOverSelected;
    }
    // Only the left button drags: a right press goes on to the popup menu
    // and must not leave a drag behind that no left release ends.
    if (e.edit_mode != EditMode::NodeOverSelected || !ev.left())
        return;
    host.set_cursor(CanvasCursor::Cross);
    e.edit_mode = EditMode::NodeDrag;
    int32_t count = 0, only = -1;
    for (int32_t i = 0; i <= last_node(); ++i)
        if (node_selected(i)) {
            ++count;
            only = i;
        }
    // One node: its own point, so that it lands exactly on the snapped cursor.
    e.node_drag_anchor = count == 1 ? e.edit_points[static_cast<size_t>(only)] : host.snap_point(ev.pixel);
    e.node_drag_offset = {};
}

void NodeEditTool::set_drag_offset(IntPoint p)
{
    EditorState& e = env_.editor;
    env_.host.draw_node_markers(env_.model.current_object, true);
    e.node_drag_offset = {saturate_to_int32(static_cast<double>(p.x) - e.node_drag_anchor.x),
                          saturate_to_int32(static_cast<double>(p.y) - e.node_drag_anchor.y)};
    env_.host.draw_node_markers(env_.model.current_object, false);
}

void NodeEditTool::move(const PointerEvent& ev)
{
    EditorState& e = env_.editor;
    ToolHost& host = env_.host;
    if (!e.node_edit_active)
        return;
    if (e.edit_mode == EditMode::NodeDrag) {
        if ((ev.button & PointerEvent::kLeft) != 0)
            set_drag_offset(host.snap_point(ev.pixel));
        return;
    }
    host.set_cursor(CanvasCursor::Arrow);
    e.edit_mode = EditMode::NodeEdit;
    for (int32_t i = 0; i <= last_node(); ++i) {
        const IntPoint s = host.model_to_screen(plus(e.edit_points[static_cast<size_t>(i)], e.node_drag_offset));
        if (pixel_distance(s, ev.pixel) < kNodeHitPixels && node_selected(i)) {
            host.set_cursor(CanvasCursor::SizeAll);
            e.edit_mode = EditMode::NodeOverSelected;
            return;
        }
    }
}

void NodeEditTool::redraw_drag(IntPoint cursor_pixel)
{
    if (env_.editor.node_edit_active && env_.editor.edit_mode == EditMode::NodeDrag)
        set_drag_offset(env_.host.snap_point(cursor_pixel));
}

void NodeEditTool::release(const PointerEvent& ev)
{
    EditorState& e = env_.editor;
    if (e.edit_mode != EditMode::NodeDrag || !ev.left())
        return;
    DrawObject* o = current_object(env_.model);
    // A drag that moved nothing is a click: no undo step, the object keeps
    // its kind and its lead arcs.
    if (o && (e.node_drag_offset.x != 0 || e.node_drag_offset.y != 0))
        commit_drag(*o);
    e.node_drag_offset = {};
    env_.host.set_cursor(CanvasCursor::Arrow);
    e.edit_mode = EditMode::NodeEdit;
}

void NodeEditTool::commit_drag(DrawObject& o)
{
    EditorState& e = env_.editor;
    ToolHost& host = env_.host;
    const int32_t count = o.vector_count;
    if (count < 2)
        return;
    std::vector<PathVector> w(static_cast<size_t>(count));
    if (env_.pool.read_vector_chain(count, o.vector_chain, w) != count)
        return; // a broken chain is left as it is
    const QString what = QStringLiteral("Knoten bearbeiten");
    // The commit replaces the lead chains: the step keeps copies of them.
    host.record_undo_step_with_leads(what);
    const int32_t last = std::min(last_node(), count - 2);
    for (int32_t i = 0; i <= last; ++i) {
        if (!node_selected(i))
            continue;
        IntPoint& n = e.edit_points[static_cast<size_t>(i)];
        n = plus(n, e.node_drag_offset);
        w[static_cast<size_t>(i) + 1].x = n.x;
        w[static_cast<size_t>(i) + 1].y = n.y;
    }
    // The start and end records, the closed flag (the last node dropped on
    // the first closes the path; the first moved alone opens it) and the
    // box follow the new nodes.
    refresh_object_geometry(o, w);
    e.node_drag_offset = {};
    if (o.kind != KIND_DRILL)
        o.kind = KIND_CONTOUR;
    o.lead_in_on = ByteFlag::no();
    o.lead_out_on = ByteFlag::no();
    env_.pool.free_vector_chain(o.lead_in_chain);
    env_.pool.free_vector_chain(o.lead_out_chain);
    o.lead_in_chain = env_.pool.alloc_vector_chain(1);
    o.lead_out_chain = env_.pool.alloc_vector_chain(1);
    o.lead_in_count = 1;
    o.lead_out_count = 1;
    env_.pool.write_vector_chain(count, o.vector_chain, w);
    host.build_segment_list();
    host.record_undo_step_with_leads(what);
    host.object_changed(env_.model.current_object);
}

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
        if (segment_hit_test(e.edit_points[static_cast<size_t>(i)], e.edit_points[static_cast<size_t>(i) + 1], click,
                             t))
            hit = i;
    if (hit < 0) {
        e.move_in_snap = true;
        return;
    }
    host.record_undo_step(QStringLiteral("Knoten setzen"));
    const IntPoint node =
        foot_point(e.edit_points[static_cast<size_t>(hit)], e.edit_points[static_cast<size_t>(hit) + 1], click);
    host.draw_node_markers(env_.model.current_object, true);
    e.edit_points.resize(static_cast<size_t>(last) + 1);
    e.edit_points.insert(e.edit_points.begin() + hit + 1, node);
    e.edit_points_last = last + 1;
    // The selection flags follow their nodes: the new node is not selected.
    e.node_selected.resize(std::max(e.node_selected.size(), static_cast<size_t>(last) + 1), 0);
    e.node_selected.insert(e.node_selected.begin() + hit + 1, 0);
    host.draw_node_markers(env_.model.current_object, false);
    write_nodes(*o);
    host.build_segment_list();
    host.set_cursor(CanvasCursor::Arrow);
    e.edit_mode = EditMode::NodeEdit;
    host.record_undo_step(QStringLiteral("Knoten setzen"));
    e.move_in_snap = true;
}

} // namespace korvida
