// Canvas keys, double click, wheel and scroll bars.
#include "editor/canvas_keys.h"

#include <algorithm>

#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "model/geometry.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

bool drag_mode(int16_t m)
{
    return m == mode::TRANSFORM_MOVE || (m >= 37 && m <= mode::TRANSFORM_LAST);
}

// Closes the step of a transform drag done so far and keeps the drag going.
void ctrl_rebase(CommandContext& c, bool key_down)
{
    const int16_t kept = c.editor.edit_mode;
    run_hook(c.hooks.canvas_mouse_up, 1, 255, 0.0, 0.0);
    c.editor.edit_mode = kept;
    if (key_down)
        c.editor.first_trans = Flag16::yes();
}

void focus(CommandContext& c)
{
    run_hook(c.hooks.focus_canvas);
}

void zoom_by_key(CanvasInput in, bool closer)
{
    if (!in.view)
        return;
    const double s = in.view->view_scale();
    in.view->set_view_scale(closer ? std::max(s * 0.5, MIN_VIEW_SCALE) : std::min(s / 0.5, KEY_MAX_VIEW_SCALE));
    in.view->redraw_canvas(Flag16::no());
}

void cam_ending(CommandContext& c)
{
    run_hook(c.hooks.open_property_bar);
    run_hook(c.hooks.redraw_canvas, Flag16::no());
    release_cam_buttons(c);
    c.toolbars.cad.set_pressed(1, true);
}

void enable_commands(CommandContext& c)
{
    enable_object_commands(c, Flag16::yes());
    enable_cam_commands(c, Flag16::yes());
}

bool left_down(const CommandContext& c)
{
    return c.hooks.left_button_down && c.hooks.left_button_down();
}

// A shape with its grips or bar: its preview off, deselected, no current object.
void drop_shape_edit(CommandContext& c, int preview_kind)
{
    run_hook(c.hooks.draw_construct_preview, preview_kind, Flag16::yes());
    if (DrawObject* o = c.current()) {
        o->selected = ByteFlag::no();
        run_hook(c.hooks.draw_object_normal, c.model.current_object);
    }
    c.model.current_object = -1;
    c.editor.edit_mode = mode::IDLE;
    c.editor.property_bar_open = Flag16::no();
    run_hook(c.hooks.refresh_object_manager, 0);
}

void general_ending(CommandContext& c)
{
    int16_t m = c.editor.edit_mode;
    if (((m >= 105 && m <= 115) || m == mode::CIRCLE_BAR) && !left_down(c))
        drop_shape_edit(c, 3);
    m = c.editor.edit_mode;
    if (m == mode::LINE_BAR && !left_down(c))
        drop_shape_edit(c, 5);
    m = c.editor.edit_mode;
    if (((m >= 143 && m <= 147) || m == mode::RECT_BAR) && !left_down(c))
        drop_shape_edit(c, 7);
    switch (c.editor.edit_mode) {
    case mode::IDLE:
        c.form.set_cursor(CanvasCursor::Arrow);
        select_cad_tool(c, 1);
        c.editor.edit_mode = mode::SELECT;
        update_edit_commands(c);
        update_cam_commands(c);
        break;
    case mode::RELATIVE_POINT:
        c.editor.edit_mode = mode::TRANSFORM;
        c.form.maus_label_shown = false;
        c.form.show_frame(InputBar::Transform, true);
        break;
    case mode::GRID_COPY:
    case mode::CIRCLE_COPY:
        hide_frames(c, {c.editor.edit_mode == mode::GRID_COPY ? InputBar::GridCopy : InputBar::CircleCopy});
        c.editor.edit_mode = mode::SELECT;
        run_hook(c.hooks.open_property_bar);
        run_hook(c.hooks.redraw_canvas, Flag16::no());
        break;
    case mode::CORNER:
        hide_frames(c, {InputBar::Corner});
        if (c.model.current_object != -1) {
            run_hook(c.hooks.draw_object_normal, c.model.current_object);
            run_hook(c.hooks.repaint_canvas);
        }
        c.model.current_object = -1;
        c.editor.noselect = Flag16::no();
        enter_select_mode(c);
        update_edit_commands(c);
        update_cam_commands(c);
        break;
    default:
        break;
    }
    focus(c);
}

} // namespace

void escape_command(CommandContext& c)
{
    const IntPoint at = c.editor.last_mouse_pixel;
    const int16_t m = c.editor.edit_mode;
    if (m == mode::REFERENCE_POINT) {
        c.editor.edit_mode = mode::IDLE;
        c.form.cursor_label_shown = false;
        c.form.show_frame(InputBar::ReferencePoints, false);
        enable_commands(c);
        for (const char* key : {"xy", "xz", "yz", "referenzpunkte", "lupe", "vollbild"})
            c.toolbars.view.set_enabled(QString::fromLatin1(key), true);
        general_ending(c);
    } else if (m == mode::START_POINT) {
        run_hook(c.hooks.draw_marker, 3, at);
        run_hook(c.hooks.draw_marker, 1, at);
        c.editor.edit_mode = mode::IDLE;
        enable_commands(c);
        cam_ending(c);
    } else if (m == mode::DIRECTION_PICK) {
        // The direction pick's feedback is taken off where the cursor was.
        run_hook(c.hooks.draw_marker, 1, at);
        c.editor.edit_mode = mode::IDLE;
        release_cam_buttons(c);
        c.toolbars.cad.set_pressed(1, true);
        general_ending(c);
    } else if (m == mode::LEAD_ARC) {
        enable_commands(c);
        c.editor.edit_mode = mode::IDLE;
        cam_ending(c);
    } else if (m == 9 || m == 12) {
        run_hook(c.hooks.draw_marker, 50, at);
        run_hook(c.hooks.draw_marker, 4, at);
        run_hook(c.hooks.draw_marker, 50, at);
        c.editor.edit_mode = mode::IDLE;
        enable_commands(c);
        cam_ending(c);
    } else if (m >= mode::TRANSFORM && m <= 40) {
        c.form.set_cursor(CanvasCursor::Arrow);
        select_cad_tool(c, 1);
        c.editor.edit_mode = mode::SELECT;
        enable_commands(c);
        hide_frames(c, {InputBar::Transform});
        cam_ending(c);
    } else {
        general_ending(c);
    }
}

void Picture1_KeyDown(CanvasInput in, int key)
{
    CommandContext& c = in.c;
    switch (key) {
    case vk::CTRL:
        if (!c.form.ctrl_held.is_set()) {
            if (drag_mode(c.editor.edit_mode))
                ctrl_rebase(c, true);
            c.form.ctrl_held = Flag16::yes();
        }
        break;
    case vk::ADD:
    case vk::OEM_PLUS:
        zoom_by_key(in, true);
        break;
    case vk::SUBTRACT:
    case vk::OEM_MINUS:
        zoom_by_key(in, false);
        break;
    default:
        break;
    }
}

namespace {

// Space: the selected objects change sides in the milling-order window.
void move_in_milling_order(CommandContext& c)
{
    for (int32_t p = 0; p <= c.model.last_object_index; ++p) {
        const DrawObject& o = c.model.object_at(p);
        if (o.selected.raw != 255)
            continue;
        if (o.marked.raw == 255)
            run_hook(c.hooks.optimize_move_left);
        else
            run_hook(c.hooks.optimize_move_right);
    }
    const int rows = c.hooks.optimize_order_rows ? c.hooks.optimize_order_rows() : 0;
    run_hook(c.hooks.optimize_enable_apply, rows <= 1);
}

} // namespace

void Picture1_KeyUp(CanvasInput in, int key)
{
    CommandContext& c = in.c;
    if (!c.document.document_open.is_set()) {
        if (key == vk::CTRL)
            c.form.ctrl_held = Flag16::no();
        return;
    }
    switch (key) {
    case vk::CTRL:
        if (c.form.ctrl_held.is_set() && drag_mode(c.editor.edit_mode))
            ctrl_rebase(c, false);
        c.form.ctrl_held = Flag16::no();
        focus(c);
        break;
    case vk::ESCAPE:
        escape_command(c);
        break;
    case vk::SPACE:
        move_in_milling_order(c);
        focus(c);
        break;
    case vk::DELETE_KEY:
        delete_command(c);
        focus(c);
        break;
    case vk::A:
        break;
    default:
        focus(c);
        break;
    }
}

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

// Hands the second press of a double click to the press handler.
void reissue_press(CommandContext& c)
{
    const IntPoint at = c.hooks.cursor_on_canvas ? c.hooks.cursor_on_canvas() : IntPoint {};
    int button = 0;
    if (c.hooks.left_button_down && c.hooks.left_button_down())
        button = 1;
    if (c.hooks.right_button_down && c.hooks.right_button_down())
        button = 2;
    run_hook(c.hooks.canvas_mouse_down, button, 0, static_cast<double>(at.x), static_cast<double>(at.y));
}

// Writes the node list as the current object's new chain: a general contour.
void write_nodes(CommandContext& c, DrawObject& o)
{
    EditorState& e = c.editor;
    std::vector<PathVector> list(static_cast<size_t>(e.edit_points_last) + 2);
    list[0] = {CODE_HEADER, e.construct_line_tool, 0, 0};
    for (int32_t i = 0; i <= e.edit_points_last; ++i) {
        const IntPoint& n = e.edit_points[static_cast<size_t>(i)];
        list[static_cast<size_t>(i) + 1] = {i == 0 ? CODE_FIRST : CODE_FOLLOWING, n.x, n.y, 0};
    }
    o.kind = KIND_CONTOUR;
    o.vector_count = e.edit_points_last + 2;
    c.pool.free_vector_chain(o.vector_chain);
    o.vector_chain = c.pool.alloc_vector_chain(o.vector_count);
    c.pool.write_vector_chain(o.vector_count, o.vector_chain, list);
}

} // namespace

void Picture1_DblClick(CanvasInput in)
{
    CommandContext& c = in.c;
    EditorState& e = c.editor;
    e.move_in_snap = Flag16::no();
    const int32_t t = c.hooks.screen_to_model_length ? c.hooks.screen_to_model_length(5) : 5;
    const IntPoint click = c.hooks.snap_point ? c.hooks.snap_point(e.press_pixel) : e.press_pixel;
    DrawObject* o = c.current();
    if (!o || !c.document.document_open.is_set() || o->kind == KIND_DRILL)
        return;
    if (!e.node_edit_active.is_set()) {
        reissue_press(c);
        return;
    }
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
    run_hook(c.hooks.record_undo_step, QStringLiteral("Knoten setzen"));
    const IntPoint node =
        foot_point(e.edit_points[static_cast<size_t>(hit)], e.edit_points[static_cast<size_t>(hit) + 1], click);
    run_hook(c.hooks.draw_node_markers, c.model.current_object, Flag16::yes());
    e.edit_points.resize(static_cast<size_t>(last) + 1);
    e.edit_points.insert(e.edit_points.begin() + hit + 1, node);
    e.edit_points_last = last + 1;
    // The selection flags follow their nodes: the new node is not selected.
    e.node_selected.resize(std::max(e.node_selected.size(), static_cast<size_t>(last) + 1), 0);
    e.node_selected.insert(e.node_selected.begin() + hit + 1, 0);
    run_hook(c.hooks.draw_node_markers, c.model.current_object, Flag16::no());
    write_nodes(c, *o);
    run_hook(c.hooks.build_segment_list);
    c.form.set_cursor(CanvasCursor::Arrow);
    e.edit_mode = mode::NODE_EDIT;
    run_hook(c.hooks.record_undo_step, QStringLiteral("Knoten setzen"));
    e.move_in_snap = Flag16::yes();
}

void MouseWheel(CanvasInput in, int rotation, int px, int py)
{
    CommandState& f = in.c.form;
    if (f.wheel_busy.is_set())
        return;
    f.wheel_busy = Flag16::yes();
    struct Release {
        CommandState& f;
        ~Release() { f.wheel_busy = Flag16::no(); }
    } release {f};
    CanvasViewPort* v = in.view;
    if (!in.c.document.document_open.is_set() || !v)
        return;
    const IntPoint a = v->snap_point({px, py});
    if (rotation > 0)
        v->set_view_scale(std::max(v->view_scale() * 0.5, MIN_VIEW_SCALE));
    else if (rotation < 0)
        v->set_view_scale(std::min(v->view_scale() / 0.5, WHEEL_MAX_VIEW_SCALE));
    const IntPoint b = v->snap_point({px, py});
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const IntPoint centre = v->centre_on_plane();
    const double s = v->view_scale();
    const double h =
        round_half_even((v->canvas_width() / 2 * s + (v->view_min_x() + dx) - centre.x) / v->scroll_factor_x());
    const double vv =
        round_half_even(-(v->canvas_height() / 2 * s + (v->view_min_y() + dy) - centre.y) / v->scroll_factor_y());
    v->set_scroll_positions(saturate_to_int32(h), saturate_to_int32(vv));
    v->redraw_canvas(Flag16::no());
}

void scroll_bar_changed(CanvasInput in)
{
    if (in.view && !in.view->scroll_guard())
        in.view->redraw_canvas(Flag16::no());
}

} // namespace korvida
