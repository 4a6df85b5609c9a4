// The frames of the canvas' press, move and release handlers, their mode
// chains, and the preview frame.
#include "canvas/tools/canvas_events.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

constexpr int kClickSlack = 5;   // pixels between press and release that still make a click
constexpr int kLabelOffset = 15; // pixels from the cursor to its labels
constexpr double kUnitsPerMm = 40000.0;
constexpr int kDrawButton = 13; // the CAD toolbar's drawing button

int code(const CanvasEvents& ev)
{
    return edit_mode_code(ev.mode());
}
bool in(int c, int lo, int hi)
{
    return c >= lo && c <= hi;
}
bool one_of(int c, std::initializer_list<int> codes)
{
    return std::ranges::find(codes, c) != codes.end();
}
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

// Tests by code, for the rows whose test is the mode alone.
template <int... Codes>
bool mode_is(const CanvasEvents& ev, const CanvasMouse&)
{
    return ((code(ev) == Codes) || ...);
}
template <int Lo, int Hi>
bool mode_in(const CanvasEvents& ev, const CanvasMouse&)
{
    return in(code(ev), Lo, Hi);
}
template <int... Codes>
bool left_and_mode_is(const CanvasEvents& ev, const CanvasMouse& m)
{
    return left(m) && ((code(ev) == Codes) || ...);
}
template <int Lo, int Hi>
bool left_and_mode_in(const CanvasEvents& ev, const CanvasMouse& m)
{
    return left(m) && in(code(ev), Lo, Hi);
}
bool in_transform_drag(const CanvasEvents& ev, const CanvasMouse&)
{
    return code(ev) == 31 || in(code(ev), 37, 41);
}

using E = CanvasEvents;

// Press, in order.
constexpr ChainRow kPressChain[] = {
    {"lead arc: right press while shaping", [](const E& ev, const CanvasMouse& m) { return code(ev) == 9 && right(m); },
     &E::lead_arc_right_press},
    {"reference point", left_and_mode_is<20>, &E::reference_point_press},
    {"reference point, transform frame, bar picks",
     [](const E& ev, const CanvasMouse& m) {
         const int c = code(ev);
         return left(m) && (c == 20 || c == 30 || in(c, 32, 36) || in(c, 171, 174));
     },
     &E::transform_press},
    {"node editing", [](const E& ev, const CanvasMouse&) { return ev.node_edit_active(); }, &E::node_press},
    {"selected line", mode_is<1201>, &E::selected_line_press},
    {"rectangle grips", left_and_mode_in<143, 147>, &E::rect_grip_press},
    {"circle grips", left_and_mode_in<105, 115>, &E::circle_grip_press},
    {"restart of a finished tool",
     [](const E& ev, const CanvasMouse&) {
         return ev.draw_button_pressed() && one_of(code(ev), {116, 165, 125, 137, 148, 154, 158});
     },
     &E::restart_tool},
    {"circle and arcs: later points", mode_is<101, 118, 120, 161, 163>, &E::circle_later_press},
    {"line and polyline: later points", mode_is<133, 152, 151>, &E::line_later_press},
    {"rectangle: second corner", mode_is<139>, &E::rect_second_press},
    {"measuring", mode_is<169, 168, 167>, &E::tool_block},
    {"tangent arc: follow", mode_is<128>, &E::tangent_press},
    {"drill hole", left_and_mode_is<155>, &E::drill_press},
    {"circle and arcs: first point", left_and_mode_is<100, 160, 117>, &E::circle_first_press},
    {"tangent arc: segment", mode_is<126, 127>, &E::tangent_press},
    {"line and polyline: first point", left_and_mode_is<132, 150>, &E::line_first_press},
    {"rectangle: first corner", left_and_mode_is<138>, &E::rect_first_press},
};

// Move, in order.
constexpr ChainRow kMoveChain[] = {
    {"pan", [](const E& ev, const CanvasMouse& m) { return code(ev) == 181 && m.event.button != 0; }, &E::pan_move},
    // Not in 31: the move drag is no hover.
    {"transform: grip hover", [](const E& ev, const CanvasMouse&) { return code(ev) == 30 || in(code(ev), 32, 36); },
     &E::transform_hover},
    {"snapped point of the move", [](const E&, const CanvasMouse&) { return true; }, &E::compute_move_point},
    {"transform drags", in_transform_drag, &E::transform_drag},
    {"CAM picks: hover", mode_is<4, 9, 12>, &E::cam_hover},
    {"rubber band",
     [](const E& ev, const CanvasMouse& m) {
         const int c = code(ev);
         return ev.mousedown_flag() && ((left_held(m) && c == 1000) || c == 2 || c == 3);
     },
     &E::rubber_band},
    {"transform: Ctrl re-base",
     [](const E& ev, const CanvasMouse& m) { return in_transform_drag(ev, m) && ev.ctrl_held(); },
     &E::transform_outlines},
    {"selected line", mode_is<1201>, &E::selected_line_hover},
    {"circle grips: hover", [](const E& ev, const CanvasMouse&) { return code(ev) == 1202 || in(code(ev), 105, 115); },
     &E::circle_grip_hover},
    {"rectangle grips: hover",
     [](const E& ev, const CanvasMouse&) { return code(ev) == 149 || in(code(ev), 143, 147); }, &E::rect_grip_hover},
    {"drill hole: hover", mode_is<159, 157>, &E::drill_hover},
    {"node editing", mode_is<1002, 1000, 1001>, &E::node_move},
    {"circle: radius", mode_is<101>, &E::circle_move},
    {"tangent arc", mode_is<128>, &E::tangent_move},
    {"arcs", mode_is<161, 163, 118, 120>, &E::circle_move},
    {"line", mode_is<133, 135, 136>, &E::line_move},
    {"circle grips: drags", mode_in<105, 115>, &E::circle_grip_drag},
    {"rectangle grips: drags", mode_in<143, 147>, &E::rect_grip_drag},
    {"drill point drag", mode_is<157>, &E::drill_drag},
    {"polyline", mode_is<151, 152>, &E::polyline_move},
    {"rectangle; drill hole", mode_is<139, 156>, &E::rect_move},
    {"measuring", mode_is<169>, &E::tool_block},
    {"text box", [](const E& ev, const CanvasMouse& m) { return left_held(m) && code(ev) == 177; }, &E::tool_block},
};

// Left release, after the selection step, in order.
constexpr ChainRow kLeftReleaseChain[] = {
    {"node drag", mode_is<1002>, &E::node_release},
    {"line end drags", mode_is<135, 136>, &E::end_line_drag_release},
    {"rectangle grips", mode_in<143, 147>, &E::rect_grip_release},
    {"circle grips", mode_in<105, 115>, &E::circle_grip_release},
    {"drill hole drag", mode_is<157>, &E::drill_drag_release},
    {"two-point arc: centre", mode_is<163>, &E::circle_release},
    {"two-point arc: second point", mode_is<161, 162>, &E::circle_release},
    {"tangent arc", mode_is<128, 129>, &E::tangent_release},
    {"circle", mode_is<101, 102>, &E::circle_release},
    {"arc: end angle", mode_is<120>, &E::circle_release},
    {"arc: radius", mode_is<118, 119>, &E::circle_release},
    {"line", mode_is<133, 134>, &E::line_release},
    {"drill hole", mode_is<156>, &E::drill_release},
    {"measuring", mode_is<169, 170>, &E::tool_block},
    {"polyline", mode_is<151, 152>, &E::polyline_release},
    {"rectangle", mode_is<139, 140>, &E::rect_release},
    {"tangent arc made", mode_is<131>, &E::tangent_made},
    {"measuring: first point", mode_is<168>, &E::tool_block},
    {"corner pick", mode_is<176>, &E::tool_block},
};

// Right release, in order.
constexpr ChainRow kRightReleaseChain[] = {
    {"lead arc: right button up", mode_is<12>, &E::lead_arc_held_to_shape},
    {"reference point ends", mode_is<20>, &E::end_reference_point},
    {"start point ends", mode_is<4>, &E::end_start_point},
    {"transform ends", mode_in<30, 41>, &E::end_transform},
    {"back to object selection",
     [](const E& ev, const CanvasMouse&) {
         return code(ev) < 31 && !one_of(code(ev), {2, 8, 9, 12});
     },
     &E::general_right_release},
    {"line end drags end", mode_is<135, 136>, &E::end_line_drag},
    {"polyline ends", mode_is<152>, &E::end_polyline},
    {"measuring ends", mode_is<167, 169>, &E::tool_block},
    {"relative point ends", mode_is<171>, &E::end_relative_point},
    {"copy bars: centre pick ends", mode_is<172, 173>, &E::end_copy_pick},
    {"corner pick ends", mode_is<176>, &E::tool_block},
};

// Preview, in order.
constexpr ChainRow kPreviewChain[] = {
    {"transform frame", [](const E& ev, const CanvasMouse&) { return in(code(ev), 30, 41) || code(ev) == 171; },
     &E::transform_preview},
    {"lead arc", mode_is<9, 12>, &E::cam_preview},
    {"circle and arc made", mode_is<116, 125>, &E::tool_block},
    {"line made", mode_is<137>, &E::tool_block},
    {"rectangle made", mode_is<148>, &E::tool_block},
    {"polyline ended", mode_is<154>, &E::tool_block},
    {"measurement", mode_is<167>, &E::tool_block},
    {"circle and arcs", mode_is<101, 118, 120, 161, 163>, &E::circle_preview},
    {"measuring", mode_is<169>, &E::tool_block},
    {"line", mode_is<133>, &E::line_preview},
    {"tangent arc", mode_is<128>, &E::tangent_preview},
    {"polyline", mode_is<151, 152>, &E::polyline_preview},
    {"rectangle; drill hole", mode_is<139, 156>, &E::rect_preview},
    {"circle grips", mode_in<105, 115>, &E::circle_grip_preview},
    {"line end drags", mode_is<135, 136>, &E::line_preview},
    {"rectangle grips", mode_in<143, 147>, &E::rect_grip_preview},
    {"node drag", mode_is<1002>, &E::node_preview},
    {"text box", mode_is<177>, &E::tool_block},
};

// The modes in which a press belongs to a tool: no selection at its
// release, no popup menu.
bool press_belongs_to_tool(int c)
{
    return one_of(c, {2, 4, 8, 9, 20}) || in(c, 30, 36) ||
        one_of(c, {100, 116, 117, 125, 126, 127, 128, 131, 132, 137, 148, 150, 151,
                   154, 155, 158, 160, 165, 171, 172, 173, 174, 176, 179, 181});
}

double to_mm(double v, double zero, double unit_factor, double axis_scale)
{
    // + 0.0 keeps a negative zero out of the text.
    return round_decimals((v - zero) * unit_factor * axis_scale / kUnitsPerMm, 2) + 0.0;
}

} // namespace

std::span<const ChainRow> CanvasEvents::press_chain()
{
    return kPressChain;
}
std::span<const ChainRow> CanvasEvents::move_chain()
{
    return kMoveChain;
}
std::span<const ChainRow> CanvasEvents::left_release_chain()
{
    return kLeftReleaseChain;
}
std::span<const ChainRow> CanvasEvents::right_release_chain()
{
    return kRightReleaseChain;
}
std::span<const ChainRow> CanvasEvents::preview_chain()
{
    return kPreviewChain;
}

QString coordinate_text(double x_mm, double y_mm)
{
    return QStringLiteral("X: ") + number_qtext(x_mm) + QStringLiteral("mm  |  Y: ") + number_qtext(y_mm) +
        QStringLiteral("mm");
}

CanvasEvents::CanvasEvents(CanvasView& cv, CanvasEventPort& port)
    : cv_(cv), port_(port), selection_(cv, port), zoom_pan_(cv, port)
{ }

bool CanvasEvents::draw_button_pressed() const
{
    return cv_.env.toolbars.cad.pressed(kDrawButton);
}

void CanvasEvents::run(std::span<const ChainRow> chain, const CanvasMouse& m)
{
    for (const ChainRow& row : chain)
        if (row.applies(*this, m)) {
            if (trace)
                trace(row.what);
            (this->*row.block)(m);
        }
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
    if (press_belongs_to_tool(code(*this))) {
        nopopup = true;
        e.noselect = true;
    }
    if (e.edit_mode == EditMode::Pan)
        zoom_pan_.pan_press();
    coordinate_pick(x, y);
    run(kPressChain, m);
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
    press_running_ = false;
}

void CanvasEvents::after_popup()
{
    if (!port_.left_button_down())
        return;
    EditorState& e = cv_.env.editor;
    const int c = code(*this);
    e.edit_mode = in(c, 1000, 1002) ? EditMode::NodeEdit : EditMode::Select;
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
            round_decimals((v - mi.zero_point[a]) * mi.file_unit_factor * mi.axis_scale[a] / kUnitsPerMm, 3) + 0.0);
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
    const int c = code(*this);
    port_.move_cursor_labels({round_to_int32(x) + kLabelOffset, round_to_int32(y) + kLabelOffset},
                             c == 20 || c == 135 || c == 136);
    run(kMoveChain, m);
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
        const bool in_transform_release = in_transform_drag(*this, m);
        if (in_transform_release) {
            if (trace)
                trace("transform release");
            transform_release(m);
        }
        if (shift != PointerEvent::kDragGoesOn) {
            e.mousedown_flag = false;
            move_trans = false;
        }
        if (!in_transform_release)
            selection_.selection_step(x == e.press_pixel.x && y == e.press_pixel.y);
        run(kLeftReleaseChain, m);
    }
    if (!second_section_running_) {
        second_section_running_ = true;
        if (e.edit_mode == EditMode::ZoomWindow)
            zoom_pan_.zoom_release({button, x, y, mousemove_flag});
        if (left(m))
            cam_release(m);
        second_section_running_ = false;
    }
    left_release_running_ = false;
    if (right(m))
        run(kRightReleaseChain, m);
}

void CanvasEvents::draw_mode_preview()
{
    EditorState& e = cv_.env.editor;
    const std::optional<IntPoint> c = port_.cursor_pixel();
    if (c)
        e.cursor_pixel = *c;
    const CanvasMouse m {
        {0, 0, e.cursor_pixel}, static_cast<double>(e.cursor_pixel.x), static_cast<double>(e.cursor_pixel.y)};
    run(kPreviewChain, m);
    // Only a cursor the window places on the canvas is the last mouse point.
    if (c)
        Set_m_last(c->x, c->y);
}

void CanvasEvents::Set_m_last(int32_t x, int32_t y)
{
    cv_.env.editor.last_mouse_pixel = {x, y};
}

// The blocks whose whole work is a change of mode, as the chains give them;
// what else their tools do joins them with the tools.

void CanvasEvents::lead_arc_right_press(const CanvasMouse&)
{
    cv_.env.editor.edit_mode = EditMode::LeadArcRightHeld;
}

void CanvasEvents::transform_press(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    const int c = code(*this);
    if (c == 30)
        e.edit_mode = EditMode::TransformMove;
    else if (in(c, 32, 36))
        e.edit_mode = static_cast<EditMode>(c + 5);
    else if (c == 171)
        pick_relative_point(m);
}

// A click sets the bar's relative point, inside the frame or not, and the
// pick goes on: the next click moves it again.
void CanvasEvents::pick_relative_point(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    port_.draw_relative_point_mark(true);
    e.relative_point = cv_.snap_point(m.event.pixel);
    cv_.refresh_machine_inputs();
    const MachineInputs& mi = cv_.env.machine;
    auto text = [&](int32_t v, size_t axis) {
        // + 0.0 keeps a negative zero out of the text.
        return number_qtext(round_decimals((v - mi.zero_point[axis]) / kUnitsPerMm, 2) + 0.0);
    };
    port_.set_relative_point_fields(text(e.relative_point.x, 0), text(e.relative_point.y, 1));
    port_.draw_relative_point_mark(false);
    cv_.env.hooks.linked().show_transform_values(cv_.selection_frame, e.rotation_angle);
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

void CanvasEvents::node_move(const CanvasMouse& m)
{
    if (node_tool)
        node_tool->move(m.event);
}

void CanvasEvents::node_release(const CanvasMouse& m)
{
    if (node_tool)
        node_tool->release(m.event);
}

void CanvasEvents::node_preview(const CanvasMouse&)
{
    if (node_tool && port_.left_button_down()) {
        node_tool->redraw_drag(cv_.env.editor.cursor_pixel);
        port_.refresh_picture();
    }
}

void CanvasEvents::transform_hover(const CanvasMouse&)
{
    if (transform)
        transform->hover(unsnapped_move_point, four_pixel_length);
}

void CanvasEvents::transform_drag(const CanvasMouse& m)
{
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

void CanvasEvents::transform_outlines(const CanvasMouse&)
{
    if (!transform)
        return;
    transform_outlines_only();
    cv_.env.editor.first_trans = true;
}

void CanvasEvents::transform_release(const CanvasMouse& m)
{
    if (transform)
        transform->release(m.event.shift);
}

void CanvasEvents::transform_preview(const CanvasMouse&)
{
    if (!transform)
        return;
    transform->preview();
    port_.draw_relative_point_mark(false);
}

void CanvasEvents::restart_tool(const CanvasMouse&)
{
    EditorState& e = cv_.env.editor;
    switch (e.edit_mode) {
    case EditMode::CircleMade:
        e.edit_mode = EditMode::CircleCentre;
        e.edited_shape.reset();
        break;
    case EditMode::TwoPointMade:
        e.edit_mode = EditMode::TwoPointFirst;
        e.edited_shape.reset();
        break;
    case EditMode::ArcMade:
        e.edit_mode = EditMode::ArcCentre;
        e.edited_shape.reset();
        break;
    case EditMode::LineMade:
        e.edit_mode = EditMode::LineFirst;
        e.edited_shape.reset();
        break;
    case EditMode::RectMade:
        e.edit_mode = EditMode::RectFirst;
        e.edited_shape.reset();
        break;
    case EditMode::PolylineEnded:
        e.edit_mode = EditMode::PolylineFirst;
        e.edited_shape.reset();
        break;
    case EditMode::DrillMade:
        e.edit_mode = EditMode::DrillPoint;
        e.edited_shape.reset();
        break;
    default:
        break;
    }
}

void CanvasEvents::pan_move(const CanvasMouse& m)
{
    zoom_pan_.pan_move(m.x, m.y);
}

void CanvasEvents::compute_move_point(const CanvasMouse&)
{
    snapped_move_point = cv_.snap_point(cv_.env.editor.mouse_pixel);
}

void CanvasEvents::rubber_band(const CanvasMouse& m)
{
    selection_.rubber_band(m.x, m.y, mousemove_flag);
}

void CanvasEvents::lead_arc_held_to_shape(const CanvasMouse&)
{
    cv_.env.editor.edit_mode = EditMode::LeadArcShape;
}

void CanvasEvents::end_transform(const CanvasMouse&)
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

void CanvasEvents::general_right_release(const CanvasMouse&)
{
    port_.select_cad_tool(1);
    cv_.env.editor.edit_mode = EditMode::Select;
    port_.update_edit_commands();
    port_.update_cam_commands();
    selection_.open_property_bar();
    port_.redraw_canvas();
    port_.enter_select_mode();
}

void CanvasEvents::end_relative_point(const CanvasMouse&)
{
    cv_.env.editor.edit_mode = EditMode::TransformFrame;
    port_.leave_relative_point_pick();
}

void CanvasEvents::end_copy_pick(const CanvasMouse&)
{
    cv_.env.editor.edit_mode = EditMode::Select;
}

} // namespace korvida
