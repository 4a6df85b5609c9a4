// The canvas handlers' drawing and command-layer side.
#include "canvas/render/canvas_command_port.h"

#include <optional>

#include "canvas/render/readout_text.h"
#include "editor/command_modes.h"
#include "editor/copy_bars.h"
#include "editor/corner_bar.h"
#include "editor/enable_state.h"
#include "model/units.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// The border the pan's copy leaves out of the canvas' outer size.
constexpr int kPanCopyBorder = 3;

} // namespace

// Carries out what the canvas handlers ask for, by passing it to the renderer, the construct, the
// CAM side or the free command functions on the shared context. Guide lines and rubber bands go
// straight to the surface with a NOT-XOR pen, so drawing the same one again takes it off. Tool
// effects arrive as one variant in take_effect and reach the apply overload for their type. Apart
// from its two references the port keeps only the pan copy, which is taken, shown at offsets and
// released.
void CanvasCommandPort::redraw_canvas()
{
    r_.redraw_canvas(false);
    scroll_positions_changed();
    refresh_picture();
}

void CanvasCommandPort::zoom_to_fit()
{
    // The renderer's fit already ends in a redraw, so only the scroll positions and the shown
    // picture remain to be brought up to date.
    r_.zoom_to_fit();
    scroll_positions_changed();
    refresh_picture();
}

void CanvasCommandPort::draw_object(int32_t slot, bool erase)
{
    // The options follow the object's present state and the view buttons; only erase is set by the
    // caller.
    DrawOptions o = r_.make_draw_options(slot);
    o.erase = erase;
    r_.draw_object(slot, o);
}

// Any two opposite corners will do. From a = (10, 10) and b = (50, 30) the pen visits (50, 10),
// (50, 30), (10, 30) and returns to (10, 10). To take the band off, the caller must pass the same
// corners again.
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

void CanvasCommandPort::apply(const GuideLine& line)
{
    const IntPoint from = line.from, to = line.to;
    CanvasSurface& s = r_.surface;
    s.set_rop(RasterOp::NotXorPen);
    s.set_width(1);
    s.set_style(PenStyle::Solid);
    s.set_color(canvas_colors::kBlackRgb);
    s.move_to(from.x, from.y);
    s.line_to(to.x, to.y);
}

void CanvasCommandPort::apply(const MeasurementOverlay& m)
{
    apply(GuideLine {m.from, m.to});
    // Each text line sits 20 pixels below the one before, so the third starts at anchor.y + 40.
    for (qsizetype i = 0; i < m.lines.size(); ++i)
        invert_readout_text(r_.surface, {m.anchor.x, static_cast<int32_t>(m.anchor.y + 20 * i)}, m.lines[i]);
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

void CanvasCommandPort::apply(const PanCopyTaken&)
{
    const QImage& image = r_.surface.image();
    // A canvas of 800 x 600 gives a copy of 797 x 597, cut at the right and bottom. The lower
    // limit of 1 keeps the size positive on a tiny canvas. QImage::copy yields an image of its
    // own, so later painting on the surface does not change it.
    pan_copy_ =
        image.copy(0, 0, std::max(image.width() - kPanCopyBorder, 1), std::max(image.height() - kPanCopyBorder, 1));
}

void CanvasCommandPort::apply(const PanCopyShown& shown)
{
    const IntPoint offset = shown.offset;
    // Without a taken copy the canvas is left as it is, rather than cleared with nothing to put
    // back.
    if (pan_copy_.isNull())
        return;
    // The shifted copy does not cover the whole canvas; without clearing, old pixels would stay in
    // the uncovered strip.
    r_.surface.clear();
    r_.surface.copy_image(pan_copy_, offset.x, offset.y);
    refresh_picture();
}

void CanvasCommandPort::apply(const PanCopyReleased&)
{
    // A null image is what the show step tests for, so this also ends the showing.
    pan_copy_ = QImage();
}

void CanvasCommandPort::select_cad_tool(int n)
{
    // The namespace is spelled out because the member of the same name hides the free function
    // here; the other forwards below do so for the same reason.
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
    // Only -1 reports a change of the list itself; any other flag reports changed marks.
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
    close_bars(c_, BarClosing::SelectionStep);
}

void CanvasCommandPort::show_bar(ShapeKind kind)
{
    // A shape without an input bar gives no value, and then nothing is shown.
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

void CanvasCommandPort::apply(const RelativePointFields& fields)
{
    c_.form.relative_point_x = fields.x;
    c_.form.relative_point_y = fields.y;
}

void CanvasCommandPort::apply(const RelativePointMark& mark)
{
    // The ring stands at the whole millimetres the fields read back, not at
    // the picked point: it shows what the bar will use. A field that is no
    // number counts as 0.
    r_.cv.refresh_machine_inputs();
    const MachineInputs& mi = r_.cv.env.machine;
    // Turns a field in millimetres into a model coordinate, then adds the axis' zero point, scaled
    // by the file unit and the axis scale. With a zero point of 0, a field of 10 gives 10 *
    // kModelUnitsPerMm.
    auto model = [&](const QString& text, size_t axis) {
        const double mm = parse_whole_number(text, 32).value_or(0);
        return round_to_int32(mm * kModelUnitsPerMm + mi.file_unit_factor * mi.zero_point[axis] * mi.axis_scale[axis]);
    };
    const IntPoint p =
        r_.cv.view.model_to_screen({model(c_.form.relative_point_x, 0), model(c_.form.relative_point_y, 1)});
    CanvasSurface& s = r_.surface;
    constexpr int64_t kRadius = 3;
    if (mark.erase) {
        s.set_color(canvas_colors::kBackground);
        s.circle({p.x, p.y}, kRadius);
        return;
    }
    s.set_color(canvas_colors::kWhite);
    s.set_rop(RasterOp::CopyPen);
    s.circle({p.x, p.y}, kRadius);
    s.set_rop(RasterOp::NotXorPen);
}

void CanvasCommandPort::apply(const RelativePointPickEnded&)
{
    leave_relative_point_mode(c_);
}

void CanvasCommandPort::apply(const CornerLeg& leg)
{
    CanvasSurface& s = r_.surface;
    // Only the colour is set; raster op, width and style stay as last left on the surface.
    s.set_color(canvas_colors::kYellow);
    s.move_to(leg.from.x, leg.from.y);
    s.line_to(leg.to.x, leg.to.y);
}

void CanvasCommandPort::apply(const CornerPickEnded&)
{
    close_corner_bar(c_, false);
}

void CanvasCommandPort::apply(const CopyCentrePicked& picked)
{
    pick_copy_centre(c_, picked.point);
}

void CanvasCommandPort::apply(const GuideObjectChosen& chosen)
{
    pick_guide_object(c_, chosen.slot);
}

void CanvasCommandPort::apply(const CopyCentrePickEnded&)
{
    end_centre_pick(c_);
}

void CanvasCommandPort::apply(const PickMarker& marker)
{
    r_.draw_marker(static_cast<uint8_t>(marker.code), marker.pixel);
}

void CanvasCommandPort::apply(const StartPointPicked& picked)
{
    c_.cam().change_start_point(picked.slot, picked.node);
}

void CanvasCommandPort::apply(const LeadArcPicked& picked)
{
    c_.cam().set_lead_arcs(picked.pick, picked.lead_in, picked.side_correction);
}

void CanvasCommandPort::apply(const ReferencePointPicked& picked)
{
    // The pick brings only the point. Which reference point is meant and the plane it lies in are
    // read from the form and the view at this moment, so neither may change before the effect
    // arrives.
    c_.cam().set_reference_point(c_.form.reference_point_choice, r_.cv.view.view_plane, picked.point);
}

void CanvasCommandPort::apply(const CamPickEnded&)
{
    // The commands are enabled before tool 1 is selected, and the CAM buttons are released last.
    korvida::enable_object_commands(c_, true);
    korvida::enable_cam_commands(c_, true);
    korvida::select_cad_tool(c_, 1);
    release_cam_buttons(c_);
}

void CanvasCommandPort::apply(const ReferencePointPickEnded&)
{
    // The mode is left before the commands are enabled. Unlike the end of a CAM pick, this selects
    // no tool.
    leave_reference_point_mode(c_);
    korvida::enable_object_commands(c_, true);
    korvida::enable_cam_commands(c_, true);
}

void CanvasCommandPort::apply(const ConstructCommitted& committed)
{
    c_.construct().commit_construct(committed.kind, committed.no_draw);
}

void CanvasCommandPort::apply(const SnapPointsBuilt& built)
{
    c_.construct().build_snap_points(built.collect);
}

void CanvasCommandPort::take_effect(const ToolEffect& effect)
{
    // The overload is chosen at compile time, so an effect type with no matching apply does not
    // build. The overloads are not virtual: a derived port that wants an effect for itself must
    // override take_effect.
    std::visit([this](const auto& e) { apply(e); }, effect);
}

} // namespace korvida
