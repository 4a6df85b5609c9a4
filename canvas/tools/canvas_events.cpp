// The frames of the canvas' press, move and release handlers, their mode
// chains, and the preview frame.
#include "canvas/tools/canvas_events.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/units.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

constexpr int kClickSlack = 5;   // pixels between press and release that still make a click
constexpr int kLabelOffset = 15; // pixels from the cursor to its labels

bool left(const CanvasMouse& m)
{
    return m.event.button == PointerEvent::kLeft;
}
bool right(const CanvasMouse& m)
{
    return m.event.button == PointerEvent::kRight;
}
// A move's button is the set of buttons held.
bool left_held(const CanvasMouse& m)
{
    return (m.event.button & PointerEvent::kLeft) != 0;
}

bool is_node_stage(EditMode m)
{
    return m == EditMode::NodeEdit || m == EditMode::NodeOverSelected || m == EditMode::NodeDrag;
}

// The drag that a left press on the grip under the cursor starts.
std::optional<EditMode> transform_drag_from(EditMode m)
{
    switch (m) {
    case EditMode::TransformFrame:
        return EditMode::TransformMove;
    case EditMode::TransformCorner1:
        return EditMode::TransformScale1;
    case EditMode::TransformCorner2:
        return EditMode::TransformScale2;
    case EditMode::TransformCorner3:
        return EditMode::TransformScale3;
    case EditMode::TransformCorner4:
        return EditMode::TransformScale4;
    case EditMode::TransformRotateZone:
        return EditMode::TransformRotate;
    default:
        return std::nullopt;
    }
}

// The stages of the command layer's tools in which a press is the tool's:
// no selection at its release, no popup menu. The table's tools say so
// themselves (CanvasTool::takes_press).
bool view_tool_takes_press(EditMode m)
{
    return m == EditMode::ZoomWindow || m == EditMode::Pan || is_transform_hover(m);
}

// The stages that end into object selection on the right button: the
// selection's own, with the idle and start-up modes.
bool is_select_stage(EditMode m)
{
    return m == EditMode::Idle || m == EditMode::Startup || m == EditMode::Select;
}

double to_mm(double v, double zero, double unit_factor, double axis_scale)
{
    // + 0.0 keeps a negative zero out of the text.
    return round_decimals((v - zero) * unit_factor * axis_scale / kModelUnitsPerMm, 2) + 0.0;
}

} // namespace

QString coordinate_text(double x_mm, double y_mm)
{
    return QStringLiteral("X: ") + number_qtext(x_mm) + QStringLiteral("mm  |  Y: ") + number_qtext(y_mm) +
        QStringLiteral("mm");
}

QString relative_point_text(int32_t v, double zero_point)
{
    // + 0.0 keeps a negative zero out of the text.
    return number_qtext(round_decimals((v - zero_point) / kModelUnitsPerMm, 2) + 0.0);
}

CanvasEvents::CanvasEvents(CanvasView& cv, CanvasEventPort& port)
    : cv_(cv), port_(port), selection_(cv, port), zoom_pan_(cv, port)
{
    const CanvasToolEnv env {cv_, port_, selection_, nopopup, mousemove_flag};
    for (const ToolRow& row : tool_table())
        if (row.make)
            tools_.push_back({&row, row.make(env)});
}

const CanvasEvents::Registered* CanvasEvents::active() const
{
    const EditMode m = mode();
    for (const Registered& r : tools_)
        if (r.tool->owns(m))
            return &r;
    return nullptr;
}

CanvasTool* CanvasEvents::active_tool() const
{
    const Registered* r = active();
    return r ? r->tool.get() : nullptr;
}

const ToolRow* CanvasEvents::active_row() const
{
    const Registered* r = active();
    return r ? r->row : nullptr;
}

CanvasTool* CanvasEvents::tool(ToolId id) const
{
    for (const Registered& r : tools_)
        if (r.row->id == id)
            return r.tool.get();
    return nullptr;
}

void CanvasEvents::step(const char* what) const
{
    if (trace)
        trace(what);
}

void CanvasEvents::mouse_down(int button, int shift, double x, double y)
{
    if (!cv_.document_open())
        return;
    EditorState& e = cv_.env.editor;
    e.noselect = false;
    nopopup = false;
    if (const std::optional<IntPoint> c = port_.cursor_pixel())
        e.cursor_pixel = *c;
    if (press_running_)
        return;
    press_running_ = true;
    const CanvasMouse m {{button, shift, {round_to_int32(x), round_to_int32(y)}}, x, y};
    const CanvasTool* owner = active_tool();
    if (view_tool_takes_press(mode()) || (owner && owner->takes_press(mode()))) {
        nopopup = true;
        e.noselect = true;
    }
    if (e.edit_mode == EditMode::Pan)
        zoom_pan_.pan_press();
    coordinate_pick(x, y);
    // The picks see the press first, then the transform frame and node
    // editing, then the drawing tools and grips; each asks the stage anew.
    if (const Registered* r = active(); r && r->tool->presses_before_node_editing()) {
        step(r->row->name);
        r->tool->press(m.event);
    }
    if (left(m) && transform_drag_from(mode())) {
        step("transform frame");
        transform_press();
    }
    if (e.node_edit_active) {
        step("node editing");
        node_press(m);
    }
    if (const Registered* r = active(); r && !r->tool->presses_before_node_editing()) {
        step(r->row->name);
        r->tool->press(m.event);
    }
    if (right(m) && !nopopup) {
        port_.popup_edit_menu();
        after_popup();
    }
    if (left(m)) {
        e.mousedown_flag = true;
        mousemove_flag = false;
        e.mousedrawfirst = false;
    }
    e.press_pixel = m.event.pixel;
    e.first_trans = false;
    // What the press drew shows now, as after a move.
    port_.refresh_picture();
    press_running_ = false;
}

void CanvasEvents::after_popup()
{
    if (!port_.left_button_down())
        return;
    EditorState& e = cv_.env.editor;
    e.edit_mode = is_node_stage(e.edit_mode) ? EditMode::NodeEdit : EditMode::Select;
    port_.set_cursor(CanvasCursor::Arrow);
    port_.focus_canvas();
}

void CanvasEvents::coordinate_pick(double x, double y)
{
    if (!port_.coordinate_window_shown())
        return;
    cv_.refresh_machine_inputs();
    const MachineInputs& mi = cv_.env.machine;
    const IntPoint p = cv_.snap_point({round_to_int32(x), round_to_int32(y)});
    auto text = [&](double v, int axis) {
        const auto a = static_cast<size_t>(axis);
        return number_qtext(
            round_decimals((v - mi.zero_point[a]) * mi.file_unit_factor * mi.axis_scale[a] / kModelUnitsPerMm, 3) +
            0.0);
    };
    port_.set_coordinate_fields(text(p.x, 0), text(p.y, 1));
}

void CanvasEvents::mouse_move(int button, int shift, double x, double y)
{
    EditorState& e = cv_.env.editor;
    e.move_in_snap = true;
    if (move_running_)
        return;
    move_running_ = true;
    const CanvasMouse m {{button, shift, {round_to_int32(x), round_to_int32(y)}}, x, y};
    e.mouse_pixel = m.event.pixel;
    // The transform's hover measures in true positions.
    e.move_in_snap = false;
    unsnapped_move_point = cv_.snap_point(e.mouse_pixel);
    four_pixel_length = round_to_int32(
        std::fabs(static_cast<double>(cv_.snap_point({4, 0}).x) - static_cast<double>(cv_.snap_point({0, 0}).x)));
    e.move_in_snap = true;
    const EditMode labelled = mode();
    port_.move_cursor_labels({round_to_int32(x) + kLabelOffset, round_to_int32(y) + kLabelOffset},
                             labelled == EditMode::ReferencePoint || labelled == EditMode::LineDragP1 ||
                                 labelled == EditMode::LineDragP2);
    if (mode() == EditMode::Pan && button != 0) {
        step("pan");
        zoom_pan_.pan_move(x, y);
    }
    // Not in the move drag: it is no hover.
    if (is_transform_hover(mode())) {
        step("transform: grip hover");
        if (transform)
            transform->hover(unsnapped_move_point, four_pixel_length);
    }
    step("snapped point of the move");
    snapped_move_point = cv_.snap_point(e.mouse_pixel);
    transform_move(m);
    if (e.mousedown_flag &&
        ((left_held(m) && mode() == EditMode::NodeEdit) || mode() == EditMode::ZoomWindow ||
         mode() == EditMode::Select)) {
        step("rubber band");
        selection_.rubber_band(m.x, m.y, mousemove_flag);
    }
    if (is_transform_drag(mode()) && ctrl_held()) {
        step("transform: Ctrl re-base");
        if (transform) {
            transform_outlines_only();
            e.first_trans = true;
        }
    }
    if (is_node_stage(mode())) {
        step("node editing");
        if (node_tool)
            node_tool->move(m.event);
    }
    if (const Registered* r = active()) {
        step(r->row->name);
        r->tool->move(m.event);
    }
    e.last_mouse_pixel = m.event.pixel;
    if (cv_.document_open())
        show_status();
    port_.draw_snap_marker(e.mouse_pixel);
    port_.refresh_picture();
    move_running_ = false;
}

void CanvasEvents::show_status()
{
    // The zero point and scales as the parameters have them now, not as the
    // last redraw read them.
    cv_.refresh_machine_inputs();
    const MachineInputs& mi = cv_.env.machine;
    const IntPoint p = cv_.snap_point(cv_.env.editor.last_mouse_pixel);
    const double f = mi.file_unit_factor;
    port_.show_status(1,
                      coordinate_text(to_mm(p.x, mi.zero_point[0], f, mi.axis_scale[0]),
                                      to_mm(p.y, mi.zero_point[1], f, mi.axis_scale[1])));
    port_.show_status(2,
                      coordinate_text(to_mm(p.x, mi.zero_point[0] - mi.workpiece_zero[0], f, mi.axis_scale[0]),
                                      to_mm(p.y, mi.zero_point[1] - mi.workpiece_zero[1], f, mi.axis_scale[1])));
}

void CanvasEvents::mouse_up(int button, int shift, double x, double y)
{
    if (!cv_.document_open())
        return;
    // What the release drew shows when it is done, as after a move: a
    // drill hole set by a click has no move after it that would show it.
    struct ShownAfter {
        CanvasEventPort& port;
        ~ShownAfter() { port.refresh_picture(); }
    } shown_after {port_};
    EditorState& e = cv_.env.editor;
    const CanvasMouse m {{button, shift, {round_to_int32(x), round_to_int32(y)}}, x, y};
    mousemove_flag = !(std::fabs(x - e.press_pixel.x) <= kClickSlack && std::fabs(y - e.press_pixel.y) <= kClickSlack);
    if (e.edit_mode == EditMode::Pan)
        zoom_pan_.pan_release(x, y);
    if (left(m)) {
        if (left_release_running_)
            return;
        left_release_running_ = true;
        // A release in a transform drag belongs to the drag, also the ones
        // that code sends at pixel (0, 0): it must not pick whatever lies
        // there when the last press happened to be at (0, 0) as well.
        const bool in_transform_release = is_transform_drag(mode());
        if (in_transform_release) {
            step("transform release");
            if (transform)
                transform->release(m.event.shift);
        }
        if (shift != PointerEvent::kDragGoesOn) {
            e.mousedown_flag = false;
            move_trans = false;
        }
        if (!in_transform_release)
            selection_.selection_step(x == e.press_pixel.x && y == e.press_pixel.y);
        if (mode() == EditMode::NodeDrag) {
            step("node drag");
            if (node_tool)
                node_tool->release(m.event);
        }
        if (const Registered* r = active(); r && !r->tool->releases_after_zoom()) {
            step(r->row->name);
            r->tool->release(m.event);
        }
    }
    if (!second_section_running_) {
        second_section_running_ = true;
        if (e.edit_mode == EditMode::ZoomWindow)
            zoom_pan_.zoom_release({button, x, y, mousemove_flag});
        if (const Registered* r = active(); left(m) && r && r->tool->releases_after_zoom()) {
            step(r->row->name);
            r->tool->release(m.event);
        }
        second_section_running_ = false;
    }
    left_release_running_ = false;
    if (m.event.button == PointerEvent::kMiddle) {
        if (const Registered* r = active()) {
            step(r->row->name);
            r->tool->middle_release(m.event);
        }
        return;
    }
    if (!right(m))
        return;
    bool to_selection = false;
    if (const Registered* r = active()) {
        step(r->row->name);
        to_selection = r->tool->right_release(m.event);
    } else if (in_transform(mode())) {
        step("transform ends");
        end_transform();
        to_selection = true;
    } else {
        to_selection = is_select_stage(mode());
    }
    if (to_selection) {
        step("back to object selection");
        back_to_object_selection();
    }
}

void CanvasEvents::draw_mode_preview()
{
    EditorState& e = cv_.env.editor;
    const std::optional<IntPoint> c = port_.cursor_pixel();
    if (c)
        e.cursor_pixel = *c;
    const PointerEvent at {0, 0, e.cursor_pixel};
    if (in_transform(mode()) || mode() == EditMode::RelativePoint) {
        step("transform frame");
        if (transform) {
            transform->preview();
            port_.take_effect(RelativePointMark {false});
        }
    }
    if (const Registered* r = active()) {
        step(r->row->name);
        r->tool->redraw(at);
    }
    if (mode() == EditMode::NodeDrag) {
        step("node drag");
        if (node_tool && port_.left_button_down()) {
            node_tool->redraw_drag(e.cursor_pixel);
            port_.refresh_picture();
        }
    }
    // Only a cursor the window places on the canvas is the last mouse point.
    if (c)
        Set_m_last(c->x, c->y);
}

void CanvasEvents::Set_m_last(int32_t x, int32_t y)
{
    cv_.env.editor.last_mouse_pixel = {x, y};
}

// The steps of the transform frame and node editing, whose tools the
// command layer holds.

void CanvasEvents::transform_press()
{
    if (const std::optional<EditMode> drag = transform_drag_from(mode()))
        cv_.env.editor.edit_mode = *drag;
}

void CanvasEvents::node_press(const CanvasMouse& m)
{
    if (node_tool) {
        node_tool->press(m.event, ctrl_held());
        return;
    }
    EditorState& e = cv_.env.editor;
    if (e.edit_mode == EditMode::NodeOverSelected)
        e.edit_mode = EditMode::NodeDrag;
}

void CanvasEvents::transform_move(const CanvasMouse& m)
{
    if (!is_transform_drag(mode()))
        return;
    step("transform drags");
    if (!transform)
        return;
    EditorState& e = cv_.env.editor;
    // The outlines that Ctrl shows come off before the frame moves.
    if (ctrl_held() && e.first_trans)
        transform_outlines_only();
    transform->drag(m.event.pixel, m.x, m.y);
}

// The inverting outlines at the frame as it stands, the drag going on.
void CanvasEvents::transform_outlines_only()
{
    const EditMode kept = cv_.env.editor.edit_mode;
    transform->release(PointerEvent::kDragGoesOn);
    cv_.env.editor.edit_mode = kept;
}

void CanvasEvents::end_transform()
{
    EditorState& e = cv_.env.editor;
    if (transform) {
        transform->stop_scrolling();
        port_.set_cursor(CanvasCursor::Default);
        // The frame taken afresh from the selection, drawn once more.
        cv_.compute_selection_frame();
        transform->draw_frame();
        // Chosen while the tool still runs, the select tool ends it whole:
        // the transform bar closes and gives the toolbar row back, which
        // nothing in selection would do later.
        port_.select_cad_tool(1);
    }
    e.edit_mode = EditMode::Idle;
    if (transform) {
        port_.enable_object_commands();
        selection_.open_property_bar();
        port_.redraw_canvas();
    }
}

void CanvasEvents::back_to_object_selection()
{
    port_.select_cad_tool(1);
    cv_.env.editor.edit_mode = EditMode::Select;
    port_.update_edit_commands();
    port_.update_cam_commands();
    selection_.open_property_bar();
    port_.redraw_canvas();
    port_.enter_select_mode();
}

} // namespace korvida
