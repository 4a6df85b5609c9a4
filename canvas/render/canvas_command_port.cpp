// The canvas handlers' drawing and command-layer side.
#include "canvas/render/canvas_command_port.h"

#include <optional>

#include "canvas/render/readout_text.h"
#include "editor/command_modes.h"
#include "editor/corner_bar.h"
#include "editor/copy_bars.h"
#include "editor/enable_state.h"
#include "model/units.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// The border the pan's copy leaves out of the canvas' outer size.
constexpr int kPanCopyBorder = 3;

} // namespace

void CanvasCommandPort::redraw_canvas()
{
    r_.redraw_canvas(false);
    scroll_positions_changed();
    refresh_picture();
}

void CanvasCommandPort::zoom_to_fit()
{
    r_.zoom_to_fit();
    scroll_positions_changed();
    refresh_picture();
}

void CanvasCommandPort::draw_object(int32_t slot, bool erase)
{
    DrawOptions o = r_.make_draw_options(slot);
    o.erase = erase;
    r_.draw_object(slot, o);
}

void CanvasCommandPort::draw_rubber_band(IntPoint a, IntPoint b)
{
    CanvasSurface& s = r_.surface;
    s.set_rop(RasterOp::NotXorPen);
    s.set_width(1);
    s.set_style(PenStyle::Solid);
    s.set_color(canvas_colors::kBlackRgb);
    s.move_to(a.x, a.y);
    s.line_to(b.x, a.y);
    s.line_to(b.x, b.y);
    s.line_to(a.x, b.y);
    s.line_to(a.x, a.y);
}

void CanvasCommandPort::draw_guide_line(IntPoint from, IntPoint to)
{
    CanvasSurface& s = r_.surface;
    s.set_rop(RasterOp::NotXorPen);
    s.set_width(1);
    s.set_style(PenStyle::Solid);
    s.set_color(canvas_colors::kBlackRgb);
    s.move_to(from.x, from.y);
    s.line_to(to.x, to.y);
}

void CanvasCommandPort::draw_measurement(IntPoint from, IntPoint to, IntPoint anchor, const QStringList& lines)
{
    draw_guide_line(from, to);
    for (qsizetype i = 0; i < lines.size(); ++i)
        invert_readout_text(r_.surface, {anchor.x, static_cast<int32_t>(anchor.y + 20 * i)}, lines[i]);
}

void CanvasCommandPort::draw_snap_marker(IntPoint pixel)
{
    r_.draw_snap_marker(pixel, false, false);
}

void CanvasCommandPort::draw_node_markers(int32_t slot, bool erase)
{
    r_.draw_node_markers(slot, erase);
}

void CanvasCommandPort::draw_construct_preview(ShapeKind kind, bool grips)
{
    c_.construct().draw_construct_preview(kind, grips);
}

void CanvasCommandPort::take_pan_copy()
{
    const QImage& image = r_.surface.image();
    pan_copy_ =
        image.copy(0, 0, std::max(image.width() - kPanCopyBorder, 1), std::max(image.height() - kPanCopyBorder, 1));
}

void CanvasCommandPort::show_pan_copy(IntPoint offset)
{
    if (pan_copy_.isNull())
        return;
    r_.surface.clear();
    r_.surface.copy_image(pan_copy_, offset.x, offset.y);
    refresh_picture();
}

void CanvasCommandPort::release_pan_copy()
{
    pan_copy_ = QImage();
}

void CanvasCommandPort::select_cad_tool(int n)
{
    korvida::select_cad_tool(c_, n);
}

void CanvasCommandPort::enter_select_mode()
{
    korvida::enter_select_mode(c_);
}

void CanvasCommandPort::enable_object_commands()
{
    korvida::enable_object_commands(c_, true);
    korvida::enable_cam_commands(c_, true);
}

void CanvasCommandPort::update_edit_commands()
{
    korvida::update_edit_commands(c_);
}

void CanvasCommandPort::update_cam_commands()
{
    korvida::update_cam_commands(c_);
}

void CanvasCommandPort::refresh_object_manager(int flag)
{
    notify(c_.form.changes, flag == -1 ? Change::ObjectList : Change::ObjectMarks);
}

void CanvasCommandPort::selection_changed()
{
    notify(c_.form.changes, Change::Selection);
}

void CanvasCommandPort::set_cursor(CanvasCursor cursor)
{
    c_.form.set_cursor(cursor);
}

void CanvasCommandPort::focus_canvas()
{
    c_.canvas().focus_canvas();
}

void CanvasCommandPort::press_cad_button(int n)
{
    c_.toolbars.cad.set_pressed(n, true);
}

void CanvasCommandPort::hide_property_bars()
{
    hide_frames(c_, {InputBar::Circle, InputBar::Line, InputBar::Rectangle, InputBar::Drill, InputBar::Corner});
}

void CanvasCommandPort::show_bar(ShapeKind kind)
{
    if (const std::optional<InputBar> bar = bar_of_shape(kind))
        c_.form.show_frame(*bar, true);
}

void CanvasCommandPort::fill_tool_list(ShapeKind kind, int tool)
{
    if (const std::optional<InputBar> bar = bar_of_shape(kind))
        c_.bars().fill_tool_choice(*bar, tool);
}

void CanvasCommandPort::show_construct_values(ShapeKind kind)
{
    c_.construct().show_construct_values(kind);
}

void CanvasCommandPort::set_relative_point_fields(const QString& x, const QString& y)
{
    c_.form.relative_point_x = x;
    c_.form.relative_point_y = y;
}

void CanvasCommandPort::draw_relative_point_mark(bool erase)
{
    // The ring stands at the whole millimetres the fields read back, not at
    // the picked point: it shows what the bar will use. A field that is no
    // number counts as 0.
    r_.cv.refresh_machine_inputs();
    const MachineInputs& mi = r_.cv.env.machine;
    auto model = [&](const QString& text, size_t axis) {
        const double mm = parse_whole_number(text, 32).value_or(0);
        return round_to_int32(mm * kModelUnitsPerMm + mi.file_unit_factor * mi.zero_point[axis] * mi.axis_scale[axis]);
    };
    const IntPoint p =
        r_.cv.view.model_to_screen({model(c_.form.relative_point_x, 0), model(c_.form.relative_point_y, 1)});
    CanvasSurface& s = r_.surface;
    constexpr int64_t kRadius = 3;
    if (erase) {
        s.set_color(canvas_colors::kBackground);
        s.circle({p.x, p.y}, kRadius);
        return;
    }
    s.set_color(canvas_colors::kWhite);
    s.set_rop(RasterOp::CopyPen);
    s.circle({p.x, p.y}, kRadius);
    s.set_rop(RasterOp::NotXorPen);
}

void CanvasCommandPort::leave_relative_point_pick()
{
    leave_relative_point_mode(c_);
}

void CanvasCommandPort::draw_corner_leg(IntPoint from, IntPoint to)
{
    CanvasSurface& s = r_.surface;
    s.set_color(canvas_colors::kYellow);
    s.move_to(from.x, from.y);
    s.line_to(to.x, to.y);
}

void CanvasCommandPort::end_corner_pick()
{
    close_corner_bar(c_, false);
}

void CanvasCommandPort::set_copy_centre(IntPoint point)
{
    pick_copy_centre(c_, point);
}

void CanvasCommandPort::choose_guide_object(int32_t slot)
{
    pick_guide_object(c_, slot);
}

void CanvasCommandPort::end_copy_centre_pick()
{
    end_centre_pick(c_);
}

void CanvasCommandPort::draw_marker(int code, IntPoint pixel)
{
    r_.draw_marker(static_cast<uint8_t>(code), pixel);
}

void CanvasCommandPort::change_start_point(int32_t slot, int32_t node)
{
    c_.cam().change_start_point(slot, node);
}

void CanvasCommandPort::set_lead_arcs(IntPoint pick, bool lead_in, double side_correction)
{
    c_.cam().set_lead_arcs(pick, lead_in, side_correction);
}

void CanvasCommandPort::set_reference_point(IntPoint point)
{
    c_.cam().set_reference_point(c_.form.reference_point_choice, r_.cv.view.view_plane, point);
}

void CanvasCommandPort::end_cam_pick()
{
    korvida::enable_object_commands(c_, true);
    korvida::enable_cam_commands(c_, true);
    korvida::select_cad_tool(c_, 1);
    release_cam_buttons(c_);
}

void CanvasCommandPort::end_reference_point_pick()
{
    leave_reference_point_mode(c_);
    korvida::enable_object_commands(c_, true);
    korvida::enable_cam_commands(c_, true);
}

} // namespace korvida
