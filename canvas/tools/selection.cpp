// Object and node selection by click and window, and the bar of the one
// selected object.
#include "canvas/tools/selection.h"

#include <algorithm>
#include <cmath>

#include "canvas/tools/tool_stages.h"
#include "canvas/tools/virtual_keys.h"
#include "construct/shape.h"
#include "model/geometry.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

constexpr int kClickReach = 5; // pixels around a node that a click hits
// Measured per axis with a strict comparison: a cursor 10 pixels off in both x and y shows no band
// yet, one 11 pixels off in x alone does.
constexpr int kBandStart = 10; // pixels the cursor must leave the press before the band shows
constexpr double kZoomWidthBase = 10000.0;

bool is_selected(const DrawObject& o)
{
    // Only the raw value 255 counts as selected; every other value, nonzero ones included, reads
    // as not selected.
    return o.selected.raw == 255;
}

} // namespace

// Turns a slot number into its table entry. The sign is tested before the cast, so the -1 that
// stands for no object gives nullptr. It checks the range only: the slot of a deleted object still
// yields an entry, so a caller that cares asks is_live itself.
DrawObject* Selection::object(int32_t slot)
{
    DrawingModel& m = cv_.env.drawing;
    if (slot < 0 || static_cast<size_t>(slot) >= m.object_table.size())
        return nullptr;
    return &m.object_table[static_cast<size_t>(slot)];
}

void Selection::rubber_band(double x, double y, bool& mousemove_flag)
{
    EditorState& e = cv_.env.editor;
    // The flag is only ever raised here, so a drag that has once left the reach keeps its band
    // even when the cursor comes back to the press point.
    if (std::fabs(x - e.press_pixel.x) > kBandStart || std::fabs(y - e.press_pixel.y) > kBandStart)
        mousemove_flag = true;
    if (!mousemove_flag)
        return;
    // The band drawn by the previous call is drawn again over itself to take it off before the new
    // one appears. This relies on last_mouse_pixel still holding the position of that previous
    // call.
    if (e.mousedrawfirst)
        port_.draw_rubber_band(e.press_pixel, e.last_mouse_pixel);
    port_.draw_rubber_band(e.press_pixel, {round_to_int32(x), round_to_int32(y)});
    e.mousedrawfirst = true;
    port_.refresh_picture();
}

void Selection::selection_step(bool on_press_point)
{
    EditorState& e = cv_.env.editor;
    DrawingModel& m = cv_.env.drawing;
    const EditMode mode = e.edit_mode;
    const bool node_mode =
        mode == EditMode::NodeEdit || mode == EditMode::NodeOverSelected || mode == EditMode::NodeDrag;
    // A release away from the press goes on only in Select or NodeEdit. The other modes,
    // NodeOverSelected and NodeDrag among them, get past here only with a release on the press
    // point while noselect is clear.
    if (!((on_press_point && !e.noselect) || mode == EditMode::Select || mode == EditMode::NodeEdit))
        return;
    port_.hide_property_bars();
    // A click on a grip gives up the edit: the construct preview is taken off and the stored
    // object drawn again. Clearing property_bar_open here also keeps the bar step further down
    // from drawing the preview once more, which would bring it back.
    if (on_press_point && (is_circle_grip(mode) || is_rect_grip(mode))) {
        port_.draw_construct_preview(is_circle_grip(mode) ? ShapeKind::Circle : ShapeKind::Rect, false);
        e.property_bar_open = false;
        if (m.current_object >= 0)
            port_.draw_object(m.current_object, false);
    }
    if (node_mode) {
        e.edit_mode = EditMode::NodeEdit;
        port_.press_cad_button(2);
    } else {
        e.edit_mode = EditMode::Select;
        port_.press_cad_button(1);
        // Leaving node editing takes the markers off while current_object still names the object
        // they belong to; the selection below may change it.
        if (e.node_edit_active) {
            port_.draw_node_markers(m.current_object, true);
            e.node_edit_active = false;
        }
    }
    port_.set_cursor(CanvasCursor::Arrow);
    if (e.mousedrawfirst)
        port_.draw_rubber_band(e.press_pixel, e.last_mouse_pixel);
    // Takes off the preview that open_bar_of_single drew, so it has to use the same display kind
    // and the same selected look. The object itself is then drawn in its place.
    if (e.property_bar_open && m.current_object != -1) {
        if (const DrawObject* o = object(m.current_object)) {
            if (const Shape* shape = shape_of_object(o->kind))
                port_.draw_construct_preview(shape->edit_display(), true);
        }
        e.property_bar_open = false;
        port_.draw_object(m.current_object, false);
    }
    // The node flag comes from the mode just set, not from the one at entry, so a click that ended
    // a NodeDrag or NodeOverSelected selects as node editing too.
    select_objects(e.press_pixel, e.last_mouse_pixel, e.edit_mode == EditMode::NodeEdit);
}

void Selection::select_objects(IntPoint press, IntPoint release, bool node_flag)
{
    if (!cv_.document_open())
        return;
    EditorState& e = cv_.env.editor;
    DrawingModel& m = cv_.env.drawing;
    // Every conversion below is the plain one: a pick compares true
    // positions, not the snapped ones.
    e.move_in_snap = false;
    // Kept to tell at the end whether the current object changed; the object manager is refreshed
    // only then.
    const int32_t entry_current = m.current_object;
    pick_made = false;
    // With no current object the click cycle forgets its last pick, otherwise a plain click would
    // skip that object.
    if (m.current_object == -1)
        pick_object = -1;
    const bool ctrl = port_.key_down(vk::kCtrl);
    const bool alt = port_.key_down(vk::kAlt);
    e.node_drag_offset = {};

    // Nodes of the edited object come first. A click that hits none of them falls through and may
    // pick another object; a window ends here even if it caught no node. The snap flag must be set
    // back on this path as well.
    if (node_flag && e.node_edit_active && select_nodes(press, release, ctrl)) {
        e.move_in_snap = true;
        return;
    }
    // The node edit ends, so its markers go and the click cycle starts over. Without the reset of
    // pick_object a click on the same object would pass it by.
    if (e.node_edit_active) {
        port_.draw_node_markers(m.current_object, true);
        pick_index = 0;
        pick_object = -1;
    }
    e.node_selected.assign(2, 0);

    if (press == release) {
        pick(press, ctrl, node_flag);
    } else {
        // A window starts without a current object; select_window sets it again to the last object
        // it newly selects.
        pick_object = -1;
        e.node_edit_active = false;
        m.current_object = -1;
        port_.refresh_picture();
        if (!node_flag)
            select_window(press, release, ctrl, alt);
    }
    if (press != release && node_flag) {
        // A window in node editing without a node edit selects nothing.
    } else {
        // Nothing was newly picked, for example when a Ctrl click took an object out: no object
        // stays current, and so open_bar_of_single opens no bar.
        if (!pick_made) {
            pick_object = -1;
            e.node_edit_active = false;
            m.current_object = -1;
        }
        port_.refresh_picture();
        if (!node_flag)
            open_bar_of_single();
    }

    e.move_in_snap = true;
    port_.selection_changed();
    port_.sync_optimize_selection();
    port_.update_edit_commands();
    port_.update_cam_commands();
    port_.focus_canvas();
    e.view_3d_rebuild = 1;
    if (m.current_object != entry_current)
        port_.refresh_object_manager(0);
}

// True when the call ends here: a click hit a node, or a window.
bool Selection::select_nodes(IntPoint press, IntPoint release, bool ctrl)
{
    EditorState& e = cv_.env.editor;
    DrawingModel& m = cv_.env.drawing;
    const DrawObject* current = object(m.current_object);
    // One mark more than the object has vectors, with a negative count taken as 0. Without a
    // current object two marks are kept.
    const size_t node_count = current ? static_cast<size_t>(std::max(current->vector_count, 0)) + 1 : 2;
    // Bounded by the real size of edit_points, so a stale edit_points_last can't lead past its
    // end; with no points it is -1 and the loops below don't run.
    const int32_t last = std::min<int32_t>(e.edit_points_last, static_cast<int32_t>(e.edit_points.size()) - 1);
    auto fresh_marks = [&] {
        if (!ctrl)
            e.node_selected.assign(node_count, 0);
    };
    // With Ctrl the old marks are kept, and their vector may be shorter than the node list, so it
    // grows on demand.
    auto mark = [&](int32_t i) {
        if (static_cast<size_t>(i) >= e.node_selected.size())
            e.node_selected.resize(static_cast<size_t>(i) + 1, 0);
        e.node_selected[static_cast<size_t>(i)] = 1;
    };
    auto finish = [&] {
        port_.draw_node_markers(m.current_object, false);
        port_.update_edit_commands();
        port_.update_cam_commands();
    };
    if (press == release) {
        for (int32_t i = 0; i <= last; ++i) {
            const IntPoint s = cv_.view.model_to_screen(e.edit_points[static_cast<size_t>(i)]);
            const double dx = static_cast<double>(s.x) - press.x;
            const double dy = static_cast<double>(s.y) - press.y;
            // The distance is taken in pixels, so the reach stays the same at every zoom. The
            // first node in order within it wins, not the nearest one.
            if (std::sqrt(dy * dy + dx * dx) <= kClickReach) {
                port_.draw_node_markers(m.current_object, true);
                fresh_marks();
                mark(i);
                finish();
                return true;
            }
        }
        return false;
    }
    // The old markers are taken off before any mark changes and drawn again in finish. A window
    // without Ctrl that holds no node therefore clears the marks.
    port_.draw_node_markers(m.current_object, true);
    fresh_marks();
    const int32_t x1 = std::min(press.x, release.x), x2 = std::max(press.x, release.x);
    const int32_t y1 = std::min(press.y, release.y), y2 = std::max(press.y, release.y);
    for (int32_t i = 0; i <= last; ++i) {
        const IntPoint s = cv_.view.model_to_screen(e.edit_points[static_cast<size_t>(i)]);
        // The edges belong to the window here, unlike in select_window, where an object touching
        // the edge is outside.
        if (s.x >= x1 && s.x <= x2 && s.y >= y1 && s.y <= y2)
            mark(i);
    }
    finish();
    return true;
}

void Selection::pick(IntPoint press, bool ctrl, bool node_flag)
{
    EditorState& e = cv_.env.editor;
    DrawingModel& m = cv_.env.drawing;
    const IntPoint at = cv_.snap_point(press);
    int32_t tolerance = cv_.screen_to_model_length(kClickReach);
    if (cv_.view_button("liniezoom")) {
        // Half of the zoomed line width in pixels, but at least the click reach. At a view_scale
        // of 500 the width is 10000 / 500 = 20 and the reach 10 pixels; at 2000 the width is 5,
        // its half is too small and the reach stays 5.
        const int32_t w = round_to_int32(round_half_even(kZoomWidthBase / cv_.view.view_scale) / 2.0);
        tolerance = cv_.screen_to_model_length(w >= kClickReach ? w : kClickReach);
    }
    const std::vector<PickSegment>& segments = cv_.segments.segment_list;
    const int32_t count = std::min<int32_t>(cv_.segments.segment_count, static_cast<int32_t>(segments.size()));
    auto advance = [&] {
        if (++pick_index >= count)
            pick_index = 0;
    };
    // A segment's object, or nullptr for an entry that names no live object
    // (a list that still describes another drawing).
    auto owner = [&](int32_t i) { return object(segments[static_cast<size_t>(i)].object); };
    // The index survives between clicks while the segment list may have been rebuilt shorter, so
    // it is brought back into range before use.
    if (pick_index >= count || pick_index < 0)
        pick_index = 0;
    // Moves the start past segments on layers that are off. Counting to count ends the loop even
    // if no layer is on.
    for (int32_t n = 0; n < count; ++n) {
        const DrawObject* o = owner(pick_index);
        if (!o || cv_.layer_on(o->tool))
            break;
        advance();
    }
    const bool cutter_width = cv_.view_button("liniefraeser");
    int32_t taken = -1;
    // One full round through the segments from where the last click stopped. Without Ctrl the
    // object picked last is skipped: with A and B overlapping, the first click takes A, the second
    // B, the third A again. With Ctrl it may be hit again, so that it can be taken out.
    for (int32_t n = 0; n < count; ++n) {
        const PickSegment& s = segments[static_cast<size_t>(pick_index)];
        const DrawObject* o = owner(pick_index);
        if (o && cutter_width) {
            // Half the cutter's diameter replaces the click reach, as the line is drawn that wide.
            // Tool numbers outside 1 to 10 use the first diameter, and the result is at least 1: a
            // diameter of 3000 gives 1500, a diameter of 0 gives 1.
            const int t = o->tool >= 1 && o->tool <= 10 ? o->tool : 1;
            const double d = cv_.env.machine.tool_diameters[static_cast<size_t>(t - 1)];
            tolerance = std::max(round_to_int32(round_half_even(d) / 2.0), 1);
        }
        // The object's liveness is asked last, of a hit only: a list built
        // before a deletion may still name the deleted object's slot.
        if (o && segment_hit_test({s.x1, s.y1}, {s.x2, s.y2}, at, tolerance) && (ctrl || s.object != pick_object) &&
            m.is_live(s.object)) {
            taken = s.object;
            break;
        }
        advance();
    }
    if (taken >= 0) {
        DrawObject& o = *object(taken);
        // A hit on an object already selected takes it out, except during a node edit, where it
        // counts as a new pick.
        if (!is_selected(o) || e.node_edit_active) {
            if (cv_.layer_on(o.tool)) {
                o.selected = ByteFlag::yes();
                m.current_object = taken;
                pick_object = taken;
                pick_made = true;
            }
        } else {
            o.selected = ByteFlag::no();
            port_.draw_object(taken, false);
        }
        // A drill hole has no nodes to edit, so in node editing it is only selected.
        if (pick_object != -1 && node_flag && object(pick_object)->kind != KIND_DRILL) {
            e.node_edit_active = true;
            pick_made = true;
        }
        // The next click starts behind this segment, so it reaches the objects further on in the
        // list before it comes round to this one.
        advance();
    }
    // Only a Ctrl click outside node editing keeps the other selected objects. If nothing was
    // picked, this clears the whole selection.
    if (!ctrl || node_flag)
        deselect_others(pick_made);
    if (!pick_made)
        return;
    const DrawObject* picked = object(pick_object);
    if (!picked)
        return;
    if (picked->kind == KIND_DRILL || !node_flag)
        port_.draw_object(pick_object, false);
    else
        begin_node_edit(pick_object);
}

void Selection::deselect_others(bool keep_pick)
{
    DrawingModel& m = cv_.env.drawing;
    // p is a position in the object order and slot the place in the table; pick_object holds a
    // slot, so the two must not be mixed. last_object_index is itself a valid position.
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        const int32_t slot = m.slot_at(p);
        DrawObject& o = m.object_table[static_cast<size_t>(slot)];
        if (!is_selected(o) || (keep_pick && slot == pick_object))
            continue;
        o.selected = ByteFlag::no();
        port_.draw_object(slot, false);
    }
}

void Selection::begin_node_edit(int32_t slot)
{
    EditorState& e = cv_.env.editor;
    DrawObject& o = *object(slot);
    port_.draw_object(slot, true);
    const std::vector<PathVector> chain = read_object_chain(cv_.env.pool, o);
    const int32_t count = static_cast<int32_t>(chain.size());
    // The first chain entry is left out, so node i is chain entry i + 1. A chain of 5 entries
    // gives 4 points and a last index of 3; a chain of 0 or 1 leaves one zero point and a negative
    // last index, which the node loops treat as no nodes.
    e.edit_points.assign(static_cast<size_t>(std::max(count - 1, 1)), IntPoint {});
    for (int32_t i = 1; i < count; ++i)
        e.edit_points[static_cast<size_t>(i - 1)] = {chain[static_cast<size_t>(i)].x, chain[static_cast<size_t>(i)].y};
    e.edit_points_last = count - 2;
    port_.draw_node_markers(slot, false);
    cv_.env.drawing.current_object = slot;
}

void Selection::select_window(IntPoint press, IntPoint release, bool ctrl, bool alt)
{
    DrawingModel& m = cv_.env.drawing;
    const IntPoint a = cv_.plain_model_point(press);
    const IntPoint b = cv_.plain_model_point(release);
    // The drag may run in any direction, so the corners are sorted before the comparisons.
    const int32_t wx1 = std::min(a.x, b.x), wx2 = std::max(a.x, b.x);
    const int32_t wy1 = std::min(a.y, b.y), wy2 = std::max(a.y, b.y);
    std::vector<PathVector> lead;
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        const int32_t slot = m.slot_at(p);
        DrawObject& o = m.object_table[static_cast<size_t>(slot)];
        // Objects on a layer that is off are left as they are: the window neither selects nor
        // deselects them.
        if (!cv_.layer_on(o.tool))
            continue;
        bool inside = false;
        if (alt) {
            IntPoint start {o.first_vector.x, o.first_vector.y};
            // With a lead-in the start point is the first point of its chain, and no more than
            // that one is read. If the chain yields none, the first vector stands.
            if (o.lead_in_on.raw == 255) {
                cv_.read_points(o.lead_in_chain, std::min(o.lead_in_count, 1), lead);
                if (!lead.empty())
                    start = {lead[0].x, lead[0].y};
            }
            inside = wx1 < start.x && start.x < wx2 && wy1 < start.y && start.y < wy2;
        } else {
            // The whole extent must lie strictly inside: an object with min_x 100 is not caught by
            // a window whose left edge is at 100.
            inside = o.min_x > wx1 && o.max_x < wx2 && o.min_y > wy1 && o.max_y < wy2;
        }
        if (inside && !is_selected(o)) {
            o.selected = ByteFlag::yes();
            m.current_object = slot;
            port_.draw_object(slot, false);
            pick_made = true;
        } else if (!inside && is_selected(o) && !ctrl) {
            // Without Ctrl the window replaces the selection, so objects outside it are dropped;
            // with Ctrl they stay.
            o.selected = ByteFlag::no();
            port_.draw_object(slot, false);
        }
    }
}

void Selection::open_bar_of_single()
{
    EditorState& e = cv_.env.editor;
    DrawingModel& m = cv_.env.drawing;
    int32_t selected = 0;
    for (int32_t p = 0; p <= m.last_object_index; ++p)
        selected += is_selected(m.object_at(p));
    DrawObject* o = object(m.current_object);
    if (selected != 1 || !o)
        return;
    const Shape* shape = shape_of_object(o->kind);
    // load comes last, so it isn't called for a kind without a bar. The test of bar_mode also
    // makes the dereference below valid.
    if (!shape || !shape->bar_mode() || !shape->load(e, m, cv_.env.pool, *o, true))
        return;
    port_.draw_object(m.current_object, true);
    // selection_step takes this preview off again with the same arguments while property_bar_open
    // is set, so the flag and the preview have to go together.
    port_.draw_construct_preview(shape->edit_display(), true);
    port_.fill_tool_list(shape->kind(), o->kind == KIND_DRILL ? 0 : o->tool);
    port_.show_construct_values(shape->kind());
    port_.show_bar(shape->kind());
    e.edit_mode = *shape->bar_mode();
    e.property_bar_open = true;
}

void Selection::open_property_bar()
{
    EditorState& e = cv_.env.editor;
    DrawingModel& m = cv_.env.drawing;
    port_.hide_property_bars();
    bool found = false;
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        if (!is_selected(m.object_at(p)))
            continue;
        m.current_object = m.slot_at(p);
        // The second selected object ends the search without a bar; current_object is left on that
        // one.
        if (found) {
            e.property_bar_open = false;
            return;
        }
        found = true;
    }
    if (!found || e.node_edit_active) {
        e.property_bar_open = false;
        return;
    }
    const DrawObject* o = object(m.current_object);
    const Shape* shape = o ? shape_of_object(o->kind) : nullptr;
    bool filled = false;
    if (o && o->kind == KIND_LINE) {
        // The end points only, as the line's bar edits them.
        e.edit_points.assign(3, IntPoint {});
        // Only indexes 0 and 1 are filled, which is why the last index is 1 although three points
        // are allotted.
        e.edit_points[0] = {o->first_vector.x, o->first_vector.y};
        e.edit_points[1] = {o->last_vector.x, o->last_vector.y};
        e.edit_points_last = 1;
        filled = true;
    } else if (shape) {
        filled = shape->load(e, m, cv_.env.pool, *o, false);
    }
    if (!filled) {
        e.property_bar_open = false;
        return;
    }
    port_.show_bar(shape->kind());
    // A drill hole gets its bar but keeps the present edit mode; a shape without a bar mode keeps
    // it as well.
    if (o->kind != KIND_DRILL)
        e.edit_mode = shape->bar_mode().value_or(e.edit_mode);
    e.property_bar_open = true;
    port_.show_construct_values(shape->kind());
}

} // namespace korvida
