// Canvas keys, double click, wheel and scroll bars.
#include "editor/canvas_keys.h"

#include <algorithm>

#include "editor/canvas_tools.h"
#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

void focus(CommandContext& c)
{
    c.canvas().focus_canvas();
}

// A smaller scale is a closer view: from 100, zooming in gives 50 and zooming out gives 200.
// Unlike the wheel, this leaves the scroll bars alone and holds no point under the cursor.
void zoom_by_key(CanvasInput in, bool closer)
{
    if (!in.view)
        return;
    const double s = in.view->view_scale();
    // The limit cuts the last step short: 1.5 would halve to 0.75 and becomes 1.0.
    in.view->set_view_scale(closer ? std::max(s * 0.5, kMinViewScale) : std::min(s / 0.5, kKeyMaxViewScale));
    in.view->redraw_canvas(false);
}

} // namespace

void canvas_key_down(CanvasInput in, int key)
{
    CommandContext& c = in.c;
    switch (key) {
    case vk::kCtrl:
        // A held key repeats its down event; the flag lets only the first one reach the tool.
        if (!c.form.ctrl_held) {
            // The tool set lives for this one event, so whatever a tool must remember until the
            // key comes up has to be kept in the context's state.
            EditorTools tools(c);
            if (CanvasTool* t = tools.active())
                t->key_down(key);
            c.form.ctrl_held = true;
        }
        break;
    case vk::kAdd:
    case vk::kOemPlus:
        zoom_by_key(in, true);
        break;
    case vk::kSubtract:
    case vk::kOemMinus:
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
    // The bound is inclusive because it is an index, not a count; at -1 the loop does not run.
    for (int32_t p = 0; p <= c.model.last_object_index; ++p) {
        const DrawObject& o = c.model.object_at(p);
        if (o.selected.raw != 255)
            continue;
        if (o.marked.raw == 255)
            c.cam().optimize_move_left();
        else
            c.cam().optimize_move_right();
    }
    // The rows are counted after the moves, since these may change the number. The call below gets
    // true for 0 rows and false for 3.
    const int rows = c.cam().optimize_order_rows();
    c.cam().optimize_enable_apply(rows == 0);
}

} // namespace

void canvas_key_up(CanvasInput in, int key)
{
    CommandContext& c = in.c;
    if (!c.document.document_open) {
        // The flag is cleared even with no document open; left set, it would make the next Ctrl
        // press look like a repeat.
        if (key == vk::kCtrl)
            c.form.ctrl_held = false;
        return;
    }
    switch (key) {
    case vk::kCtrl:
        // The tool gets a release only if the press was recorded, which keeps its two calls
        // paired.
        if (c.form.ctrl_held) {
            EditorTools tools(c);
            if (CanvasTool* t = tools.active())
                t->key_up(key);
        }
        c.form.ctrl_held = false;
        focus(c);
        break;
    case vk::kEscape:
        escape_command(c);
        break;
    case vk::kSpace:
        move_in_milling_order(c);
        focus(c);
        break;
    case vk::kDeleteKey:
        delete_command(c);
        focus(c);
        break;
    // This key leaves the focus where it is; without the case, the default would move it to the
    // canvas.
    case vk::A:
        break;
    default:
        focus(c);
        break;
    }
}

namespace {

// Hands the second press of a double click to the press handler.
void reissue_press(CommandContext& c)
{
    CanvasPort& canvas = c.canvas();
    const IntPoint at = canvas.cursor_pixel();
    int button = 0;
    if (canvas.left_button_down())
        button = 1;
    // Tested last, so the right button wins when both are down; with neither down, 0 is passed.
    if (canvas.right_button_down())
        button = 2;
    canvas.mouse_down(button, 0, static_cast<double>(at.x), static_cast<double>(at.y));
}

} // namespace

void canvas_double_click(CanvasInput in)
{
    CommandContext& c = in.c;
    EditorState& e = c.editor;
    // Cleared before the checks, so it also happens when the double click does nothing else.
    e.move_in_snap = false;
    DrawObject* o = c.current();
    if (!o || !c.document.document_open || o->kind == KIND_DRILL)
        return;
    if (!e.node_edit_active) {
        reissue_press(c);
        return;
    }
    EditorTools tools(c);
    tools.node_edit().double_click({PointerEvent::kLeft, 0, e.press_pixel});
}

void MouseWheel(CanvasInput in, int rotation, int px, int py)
{
    CommandState& f = in.c.form;
    // A wheel event that arrives while this one is still running is dropped.
    if (f.wheel_busy)
        return;
    f.wheel_busy = true;
    // The destructor clears the flag on each way out, including the early return just below.
    struct Release {
        CommandState& f;
        ~Release() { f.wheel_busy = false; }
    } release {f};
    CanvasViewPort* v = in.view;
    if (!in.c.document.document_open || !v)
        return;
    // Must be read before the scale changes: a and b are the model points under the same pixel
    // before and after the zoom.
    const IntPoint a = v->snap_point({px, py});
    if (rotation > 0)
        v->set_view_scale(std::max(v->view_scale() * 0.5, kMinViewScale));
    else if (rotation < 0)
        v->set_view_scale(std::min(v->view_scale() / 0.5, kWheelMaxViewScale));
    const IntPoint b = v->snap_point({px, py});
    // With a.x 100 and b.x 60, the view has to shift by 40 to bring the old point back under the
    // cursor.
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const IntPoint centre = v->centre_on_plane();
    const double s = v->view_scale();
    // Example: width 800 at scale 2 gives a half width of 800; with view_min_x 100, dx 40 and
    // centre 900, 40 remains, and a factor of 10 makes it position 4.
    const double h =
        round_half_even((v->canvas_width() / 2 * s + (v->view_min_x() + dx) - centre.x) / v->scroll_factor_x());
    // The vertical position has the opposite sign: the same numbers would give -4.
    const double vv =
        round_half_even(-(v->canvas_height() / 2 * s + (v->view_min_y() + dy) - centre.y) / v->scroll_factor_y());
    // Quotients beyond the 32-bit range are held at its ends before they reach the scroll bars.
    v->set_scroll_positions(saturate_to_int32(h), saturate_to_int32(vv));
    v->redraw_canvas(false);
}

void scroll_bar_changed(CanvasInput in)
{
    if (in.view && !in.view->scroll_guard())
        in.view->redraw_canvas(false);
}

} // namespace korvida
