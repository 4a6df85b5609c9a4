// The transform bar's actions on the transform frame.
#include "editor/transform_bar.h"

#include <algorithm>
#include <cmath>

#include "canvas/tools/tool_stages.h"
#include "canvas/tools/transform_frame.h"
#include "edit/object_edits.h"
#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "editor/field_rules.h"
#include "model/units.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Applies the values typed or chosen in the transform bar to the selection frame, and on OK to the
// selected objects. Each action first asks transform_bar_live whether the bar still belongs to the
// selection it was opened for, then reads the texts, checks them against the model range, changes
// the frame's corners and runs the canvas preview. Size and angle changes keep the frame's centre
// and then go through apply_typed_position, which brings the reference point back to the X and Y
// fields and stores the move. transform_ok combines that move with the angle, the scales and the
// mirror flags into one edit.
constexpr double kDegToRad = kPi / 180.0;
constexpr double kNoWidthAspect = 1e9; // frame_aspect of a selection without width

// The values are the bar's reference entries. Range tests rely on Centre being first and
// BottomRight last, so a new entry must not go outside them.
enum Reference { Centre = 0, TopLeft, TopRight, BottomLeft, BottomRight };

// A model coordinate within the 32-bit range once rounded.
bool in_model_range(double v)
{
    // The limit is tested after rounding: 2147483647.4 passes, 2147483647.5 rounds to 2147483648
    // and fails. The finite test keeps NaN and infinity out.
    return std::isfinite(v) && std::fabs(round_half_even(v)) <= 2147483647.0;
}

// Slots of the selected objects in draw order. transform_bar_live compares two such lists, so a
// changed order counts as a changed selection too.
std::vector<int32_t> selected_slots(const DrawingModel& m)
{
    std::vector<int32_t> found;
    // last_object_index is inclusive, and the size test keeps the walk inside draw_order should
    // the two disagree.
    for (int32_t p = 0; p <= m.last_object_index && static_cast<size_t>(p) < m.draw_order.size(); ++p) {
        const int32_t slot = m.slot_at(p);
        if (slot >= 0 && static_cast<size_t>(slot) < m.object_table.size() &&
            m.object_table[static_cast<size_t>(slot)].selected.is_set())
            found.push_back(slot);
    }
    return found;
}

// Refreshes the inputs before handing them out, so the zero point is current. It needs c.view,
// which its callers have checked through transform_bar_live.
const MachineInputs& machine_of(CommandContext& c)
{
    c.view->refresh_machine_inputs();
    return c.view->env.machine;
}

// A lone "-" in an acted-on field becomes "0" before it is read.
void settle_minus(QString& text)
{
    if (text == QStringLiteral("-"))
        text = QStringLiteral("0");
}

// The relative point's offset from the zero point in model units, or 0
// while "rel." is clear; none when its fields hold no number.
std::optional<std::array<double, 2>> relative_offset(const CommandState& form)
{
    // Switched off gives a real offset of 0, while unreadable fields give none:
    // apply_typed_position then stops, but show_transform_values carries on with 0.
    if (!form.bar<TransformBarState>().relative)
        return std::array<double, 2> {0.0, 0.0};
    const std::optional<double> rx = transform_field_value(form.relative_point_x);
    const std::optional<double> ry = transform_field_value(form.relative_point_y);
    if (!rx || !ry)
        return std::nullopt;
    return std::array<double, 2> {kModelUnitsPerMm * *rx, kModelUnitsPerMm * *ry};
}

// The frame's reference point over its four corners as they stand.
std::array<double, 2> frame_reference_point(const SelectionFrame& f, int index)
{
    // An index outside the four corners falls back to the centre.
    if (index <= Centre || index > BottomRight)
        return {f.centre_x, f.centre_y};
    // Uses the extents of the corners, not a corner of the frame itself. A 100 by 100 frame about
    // 0,0 turned by 45 degrees has its top left at about -70.7, 70.7, where none of its corners
    // lies.
    const auto [min_x, max_x] = std::minmax_element(f.x.begin(), f.x.end());
    const auto [min_y, max_y] = std::minmax_element(f.y.begin(), f.y.end());
    const bool left = index == TopLeft || index == BottomLeft;
    const bool top = index == TopLeft || index == TopRight;
    return {left ? *min_x : *max_x, top ? *max_y : *min_y};
}

// Distance between two corners. Corners 0 to 3 run bottom left, bottom right, top right, top left
// in the unturned frame, so 0-1 is the width and 0-3 or 1-2 the height.
double side(const SelectionFrame& f, size_t a, size_t b)
{
    return std::hypot(f.x[b] - f.x[a], f.y[b] - f.y[a]);
}

// Callers run this in pairs, once before the corners change and once after; a new action on the
// frame needs both calls.
void redraw_frame(CommandContext& c)
{
    c.canvas().draw_marker(31, IntPoint {});
}

// Overwrites the position, size and angle texts from the frame, so a caller that still needs a
// typed text must save it first.
void show_values(CommandContext& c)
{
    show_transform_values(c.form, machine_of(c), c.view->selection_frame, c.editor.rotation_angle);
}

// A typed value the frame cannot take: said in words, and the fields show
// the frame as it stands again, so that no refused value stays to be read
// by the next action.
bool refuse(CommandContext& c, const QString& why)
{
    // The result is false in every case, so that an action can return the refusal directly.
    c.user.message_box(why, QStringLiteral("Objekt transformieren"), QStringLiteral("OK"), QString());
    show_values(c);
    return false;
}

// The frame's new corners about its unchanged centre, width W along its
// axis u and height H along v.
void set_frame_sides(SelectionFrame& f, double angle, double w, double h)
{
    // Builds the corners afresh from the centre: width 40 and height 20 at angle 0 about 0,0 give
    // -20,-10, then 20,-10, 20,10 and -20,10.
    const double a = angle * kDegToRad;
    const double ux = std::cos(a), uy = std::sin(a), vx = -uy, vy = ux;
    const double sx[4] = {-0.5, 0.5, 0.5, -0.5};
    const double sy[4] = {-0.5, -0.5, 0.5, 0.5};
    for (size_t i = 0; i < 4; ++i) {
        f.x[i] = f.centre_x + sx[i] * w * ux + sy[i] * h * vx;
        f.y[i] = f.centre_y + sx[i] * w * uy + sy[i] * h * vy;
    }
    // The start corners are what apply_typed_angle turns from, so they must follow each change of
    // the frame.
    f.start_x = f.x;
    f.start_y = f.y;
}

// resize_frame: each side moved by half the change, so the centre stays.
void resize_frame(SelectionFrame& f, double angle, double width, double height)
{
    const double w_new = round_half_even(width), h_new = round_half_even(height);
    // Half the change on each side: from width 100 to 60, dw is 20, corners 0 and 3 move 20 along
    // u and corners 1 and 2 move 20 back. Growing makes dw negative.
    const double dw = (side(f, 0, 1) - w_new) / 2.0, dh = (side(f, 0, 3) - h_new) / 2.0;
    const double a = angle * kDegToRad;
    // The directions come from the angle and not from the corners, so a side of length 0 can grow
    // again.
    const double ux = std::cos(a), uy = std::sin(a), vx = -uy, vy = ux;
    const double su[4] = {1.0, -1.0, -1.0, 1.0};
    const double sv[4] = {1.0, 1.0, -1.0, -1.0};
    for (size_t i = 0; i < 4; ++i) {
        f.x[i] += su[i] * dw * ux + sv[i] * dh * vx;
        f.y[i] += su[i] * dw * uy + sv[i] * dh * vy;
    }
    f.start_x = f.x;
    f.start_y = f.y;
}

// Union of the selected objects' own extents, independent of where the frame now stands.
SelectionBox box_of_selection(const DrawingModel& m)
{
    SelectionBox b;
    for (int32_t slot : selected_slots(m)) {
        const DrawObject& o = m.object_table[static_cast<size_t>(slot)];
        b.min_x = std::min<double>(b.min_x, o.min_x);
        b.min_y = std::min<double>(b.min_y, o.min_y);
        b.max_x = std::max<double>(b.max_x, o.max_x);
        b.max_y = std::max<double>(b.max_y, o.max_y);
    }
    return b;
}

} // namespace

// Brings an angle into 0 to 360 with both ends kept: 370 gives 10, 720 gives 360, -90 gives 270
// and -360 gives 0. A value that is not finite comes back unchanged.
double normalized_angle(double degrees)
{
    if (!std::isfinite(degrees))
        return degrees;
    // fmod is exact, so no whole turn is lost however large the value.
    if (degrees > 360.0) {
        const double r = std::fmod(degrees, 360.0);
        return r == 0.0 ? 360.0 : r;
    }
    if (degrees < 0.0) {
        // fmod keeps the sign of its first argument, so the remainder is between -360 and 0; the
        // test for 0 stops -720 from becoming 360.
        const double r = std::fmod(degrees, 360.0);
        return r == 0.0 ? 0.0 : r + 360.0;
    }
    return degrees;
}

// Reads a lone "-" as 0 without changing the text, so a field that settle_minus did not touch
// still counts as a number.
std::optional<double> transform_field_value(const QString& text)
{
    if (text == QStringLiteral("-"))
        return 0.0;
    const std::optional<double> v = field_text_to_number(text);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

// Keeps two decimals. An action that reads a field back therefore gets the shown value, not the
// frame's exact one.
QString transform_field_text(double value)
{
    // Rounded here first, so that a value just below zero shows "0", not "-0".
    return number_to_field_text(round_decimals(value, 2) + 0.0);
}

void show_transform_values(CommandState& form, const MachineInputs& machine, const SelectionFrame& f, double angle)
{
    TransformBarState& bar = form.bar<TransformBarState>();
    const std::array<double, 2> rel = relative_offset(form).value_or(std::array<double, 2> {0.0, 0.0});
    // Rounding is done on a copy; the frame keeps its fractions.
    SelectionFrame r = f;
    for (size_t i = 0; i < 4; ++i) {
        r.x[i] = round_half_even(f.x[i]);
        r.y[i] = round_half_even(f.y[i]);
    }
    r.centre_x = round_half_even(f.centre_x);
    r.centre_y = round_half_even(f.centre_y);
    const std::array<double, 2> p = frame_reference_point(r, form.transform_reference_corner);
    // The reverse of apply_typed_position: a reference point at 150 mm, with the zero point at 20
    // and the relative point at 30, shows 100.
    bar.x = transform_field_text((p[0] - machine.zero_point[0] - rel[0]) / kModelUnitsPerMm);
    bar.y = transform_field_text((p[1] - machine.zero_point[1] - rel[1]) / kModelUnitsPerMm);
    bar.width = transform_field_text(side(r, 0, 1) / kModelUnitsPerMm);
    bar.height = transform_field_text(side(r, 1, 2) / kModelUnitsPerMm);
    bar.angle = transform_field_text(angle);
    notify(form.changes, Change::Commands);
}

// Remembers the selection the bar is opened for. Until the list matches the current selection, the
// actions guarded by transform_bar_live change no frame.
void transform_bar_opened(CommandContext& c)
{
    c.form.bar<TransformBarState>().selection = selected_slots(c.model);
}

bool transform_bar_live(const CommandContext& c)
{
    const EditMode m = c.editor.edit_mode;
    // The view is tested here, so actions that pass this check use c.view without testing it
    // again.
    if (!c.view || !c.form.frame_shown(InputBar::Transform) || !(in_transform(m) || m == EditMode::RelativePoint))
        return false;
    const std::vector<int32_t>& opened = c.form.bar<TransformBarState>().selection;
    // An empty selection is not live, even when it equals the remembered one.
    return !opened.empty() && selected_slots(c.model) == opened;
}

// Runs the canvas's mouse-up handling in the scale mode, so a typed change takes the path of a
// finished drag. The caller's mode is put back whatever mouse_up left behind.
void run_transform_preview(CommandContext& c)
{
    const EditMode saved = c.editor.edit_mode;
    c.editor.edit_mode = EditMode::TransformScale1;
    c.canvas().mouse_up(1, 0, 0.0, 0.0);
    c.editor.edit_mode = saved;
}

bool apply_typed_position(CommandContext& c, TypedPositionFrom from)
{
    if (!transform_bar_live(c))
        return false;
    TransformBarState& bar = c.form.bar<TransformBarState>();
    switch (from) {
    case TypedPositionFrom::X:
        settle_minus(bar.x);
        break;
    case TypedPositionFrom::Y:
        settle_minus(bar.y);
        break;
    case TypedPositionFrom::Reference:
        settle_minus(bar.x);
        break;
    case TypedPositionFrom::Relative:
        // Ends the picking of a relative point. This happens before the texts are read, so it
        // holds even when one of them is no number.
        c.form.maus_label_shown = false;
        c.editor.edit_mode = EditMode::TransformFrame;
        settle_minus(bar.x);
        break;
    }
    const std::optional<double> x = transform_field_value(bar.x);
    const std::optional<double> y = transform_field_value(bar.y);
    const std::optional<std::array<double, 2>> rel = relative_offset(c.form);
    // Text that is no number ends the action without a message and leaves the frame alone.
    if (!x || !y || !rel)
        return false;
    const MachineInputs& mi = machine_of(c);
    const double tx = kModelUnitsPerMm * *x + mi.zero_point[0];
    const double ty = kModelUnitsPerMm * *y + mi.zero_point[1];
    // Both range tests come before the first change to the frame, so a refused position leaves it
    // where it was.
    if (!in_model_range(tx) || !in_model_range(ty))
        return refuse(c, out_of_range_message());
    SelectionFrame& f = c.view->selection_frame;
    const int index = c.form.transform_reference_corner;
    const std::array<double, 2> r = frame_reference_point(f, index);
    // Way from the present reference point to the target. With X 100, zero point 20, relative
    // offset 30 and the reference at 150 (all in mm), dx is 100 + 20 - 150 + 30 = 0: entering an
    // unchanged value moves nothing.
    const double dx = round_half_even(tx) - r[0] + (*rel)[0];
    const double dy = round_half_even(ty) - r[1] + (*rel)[1];
    if (!in_model_range(f.centre_x + dx) || !in_model_range(f.centre_y + dy))
        return refuse(c, out_of_range_message());

    // The move OK applies takes the reference point of the selection's box
    // after the scaling to the target.
    redraw_frame(c);
    for (size_t i = 0; i < 4; ++i) {
        f.x[i] += dx;
        f.y[i] += dy;
    }
    f.centre_x += dx;
    f.centre_y += dy;
    f.start_x = f.x;
    f.start_y = f.y;
    redraw_frame(c);
    run_transform_preview(c);

    DrawingModel& m = c.model;
    // Without a current object the first selected one in draw order takes its place, so that
    // c.current() below can find one.
    if (m.current_object == -1)
        if (const std::vector<int32_t> s = selected_slots(m); !s.empty())
            m.current_object = s.front();
    SelectionBox b = box_of_selection(m);
    // The current object's extents count as well, even if it is not among the selected ones.
    if (const DrawObject* o = c.current()) {
        b.min_x = std::min<double>(b.min_x, o->min_x);
        b.min_y = std::min<double>(b.min_y, o->min_y);
        b.max_x = std::max<double>(b.max_x, o->max_x);
        b.max_y = std::max<double>(b.max_y, o->max_y);
    }
    const double bcx = (b.max_x - b.min_x) / 2.0 + b.min_x;
    const double bcy = (b.max_y - b.min_y) / 2.0 + b.min_y;
    double ex = bcx, ey = bcy;
    // The box's reference edge after scaling about the centre: a box from 0 to 100 with scale 0.5
    // has its left edge at 50 + 0.5 * (0 - 50) = 25. The y term is subtracted, so there a scale of
    // -1 leaves the edge in place.
    if (index > Centre && index <= BottomRight) {
        const bool left = index == TopLeft || index == BottomLeft;
        const bool top = index == TopLeft || index == TopRight;
        ex = bcx + c.editor.transform_scale_x * ((left ? b.min_x : b.max_x) - bcx);
        ey = bcy - c.editor.transform_scale_y * ((top ? b.max_y : b.min_y) - bcy);
    }
    // Computed anew from the objects' box each time instead of adding dx and dy, so repeated
    // entries do not pile up. transform_ok passes it on.
    c.editor.transform_move = {round_to_int32(tx - ex + (*rel)[0]), round_to_int32(ty - ey + (*rel)[1])};
    return true;
}

namespace {

// Enter in the width or the height field.
bool apply_typed_size(CommandContext& c, bool width_field)
{
    if (!transform_bar_live(c))
        return false;
    TransformBarState& bar = c.form.bar<TransformBarState>();
    settle_minus(width_field ? bar.width : bar.height);
    const std::optional<double> typed = transform_field_value(width_field ? bar.width : bar.height);
    if (!typed)
        return false;
    SelectionFrame& f = c.view->selection_frame;
    // The value typed is the side the frame gets: a side below 0 would turn
    // the frame inside out (and every later size be read against it), 0
    // collapses it. A side that shows 0 already may be passed through.
    const double present = side(f, 0, width_field ? 1 : 3);
    if (*typed < 0.0 || (*typed == 0.0 && transform_field_text(present / kModelUnitsPerMm) != QStringLiteral("0")))
        return refuse(c, size_not_positive_message());
    const bool keep = c.form.transform_keep_aspect;
    double w = 0.0, h = 0.0;
    bool other_written = false;
    if (width_field) {
        w = kModelUnitsPerMm * *typed;
        // The aspect is height over width: at 0.5 a typed width of 40 gives height 20, and a typed
        // height of 20 gives width 40. A selection without width has no usable ratio, so the
        // height field is read instead.
        other_written = keep && f.aspect != kNoWidthAspect;
        const std::optional<double> other = transform_field_value(bar.height);
        if (!other_written && !other)
            return false;
        h = other_written ? f.aspect * w : kModelUnitsPerMm * *other;
    } else {
        h = kModelUnitsPerMm * *typed;
        // An aspect of 0 would be divided by below, so the width then comes from its own field.
        other_written = keep && f.aspect != 0.0;
        const std::optional<double> other = transform_field_value(bar.width);
        if (!other_written && !other)
            return false;
        w = other_written ? h / f.aspect : kModelUnitsPerMm * *other;
    }
    // Tests the derived side too, which can leave the range although the typed one is within it.
    if (!in_model_range(w) || !in_model_range(h))
        return refuse(c, out_of_range_message());
    // The typed side is already known not to be negative; this catches a negative text standing in
    // the other field.
    if (w < 0.0 || h < 0.0)
        return refuse(c, size_not_positive_message());
    if (other_written)
        (width_field ? bar.height : bar.width) = transform_field_text((width_field ? h : w) / kModelUnitsPerMm);
    redraw_frame(c);
    resize_frame(f, c.editor.rotation_angle, w, h);
    redraw_frame(c);
    // The preview comes before the position, which reads the transform scales to work out the
    // move.
    run_transform_preview(c);
    // Resizing keeps the centre, so the reference point has shifted: a left edge at 10 goes to 30
    // when the width drops from 100 to 60, and this brings it back to the 10 in the X field.
    apply_typed_position(c, TypedPositionFrom::X);
    show_values(c);
    return true;
}

} // namespace

bool apply_typed_width(CommandContext& c)
{
    return apply_typed_size(c, true);
}

bool apply_typed_height(CommandContext& c)
{
    return apply_typed_size(c, false);
}

bool apply_typed_angle(CommandContext& c)
{
    if (!transform_bar_live(c))
        return false;
    TransformBarState& bar = c.form.bar<TransformBarState>();
    settle_minus(bar.angle);
    const std::optional<double> typed = transform_field_value(bar.angle);
    if (!typed)
        return false;
    // Saved because show_values below replaces both texts with the frame's position, and the typed
    // ones are applied after the turn.
    const QString typed_x = bar.x, typed_y = bar.y;
    EditorState& e = c.editor;
    SelectionFrame& f = c.view->selection_frame;
    redraw_frame(c);
    const double old = e.rotation_angle;
    e.rotation_angle = normalized_angle(*typed);
    e.frame_angle = e.rotation_angle;
    run_transform_preview(c);
    show_values(c);
    // The frame turns from its reference corners by the change of angle.
    const double d = (e.rotation_angle - old) * kDegToRad;
    // Only the difference is turned, since the start corners already stand at the old angle.
    // Normalizing does no harm: going from 0 to -90 turns by 270 and ends in the same place.
    const double cs = std::cos(d), sn = std::sin(d);
    for (size_t i = 0; i < 4; ++i) {
        const double dx = f.start_x[i] - f.centre_x, dy = f.start_y[i] - f.centre_y;
        f.x[i] = round_half_even(f.centre_x + dx * cs - dy * sn);
        f.y[i] = round_half_even(f.centre_y + dx * sn + dy * cs);
    }
    // The turned corners become the next start; otherwise the next change of angle would be added
    // to corners of an older one.
    f.start_x = f.x;
    f.start_y = f.y;
    redraw_frame(c);
    bar.x = typed_x;
    bar.y = typed_y;
    apply_typed_position(c, TypedPositionFrom::X);
    notify(c.form.changes, Change::Commands);
    return true;
}

bool choose_transform_reference(CommandContext& c, int index)
{
    if (index < Centre || index > BottomRight)
        return false;
    // Stored even when the bar is not live, so the next values shown refer to this corner.
    c.form.transform_reference_corner = index;
    if (!transform_bar_live(c))
        return false;
    // X and Y keep their texts and the frame moves, so that the newly chosen point lies on them.
    return apply_typed_position(c, TypedPositionFrom::Reference);
}

bool set_transform_relative(CommandContext& c, bool checked)
{
    // On a live bar the X and Y texts stay and are now measured from the other origin, so the
    // frame shifts by the relative offset.
    c.form.bar<TransformBarState>().relative = checked;
    if (!transform_bar_live(c))
        return false;
    return apply_typed_position(c, TypedPositionFrom::Relative);
}

bool set_transform_keep_aspect(CommandContext& c, bool checked)
{
    c.form.transform_keep_aspect = checked;
    if (!transform_bar_live(c))
        return false;
    c.canvas().focus_canvas();
    if (!checked)
        return true;
    SelectionFrame& f = c.view->selection_frame;
    const double aspect = f.aspect;
    if (!std::isfinite(aspect) || aspect == kNoWidthAspect || aspect <= 0.0)
        return true; // a selection without width or height has no aspect to keep
    // The sum of width and height stays: the frame's half sides measured
    // from the centre to c1 along its own axes.
    const double a = c.editor.rotation_angle * kDegToRad;
    // Corner 1 seen from the centre, projected on the frame's own axes below, gives half the width
    // and half the height at any angle.
    const double dx = round_half_even(f.x[1]) - f.centre_x, dy = round_half_even(f.y[1]) - f.centre_y;
    const double w = 2.0 * std::fabs(dx * std::cos(a) + dy * std::sin(a));
    const double h = 2.0 * std::fabs(-dx * std::sin(a) + dy * std::cos(a));
    // Width 60 and height 40 with aspect 0.25 give 100 / 1.25 = 80, and so a height of 20; the sum
    // stays 100.
    const double width = (w + h) / (1.0 + aspect);
    redraw_frame(c);
    set_frame_sides(f, c.editor.rotation_angle, width, aspect * width);
    redraw_frame(c);
    show_values(c);
    run_transform_preview(c);
    return true;
}

// The flag is stored whether or not the bar is live; the preview and transform_ok work from it
// later.
bool set_transform_mirror(CommandContext& c, bool mirror_y, bool checked)
{
    (mirror_y ? c.form.transform_mirror_y : c.form.transform_mirror_x) = checked;
    if (!transform_bar_live(c))
        return false;
    run_transform_preview(c);
    c.canvas().focus_canvas();
    return true;
}

bool apply_relative_point(CommandContext& c, bool y_field)
{
    if (!transform_bar_live(c))
        return false;
    settle_minus(y_field ? c.form.relative_point_y : c.form.relative_point_x);
    const std::optional<double> x = transform_field_value(c.form.relative_point_x);
    const std::optional<double> y = transform_field_value(c.form.relative_point_y);
    if (!x || !y)
        return false;
    const MachineInputs& mi = machine_of(c);
    const double px = mi.zero_point[0] + kModelUnitsPerMm * *x, py = mi.zero_point[1] + kModelUnitsPerMm * *y;
    if (!in_model_range(px) || !in_model_range(py)) {
        // The fields show the point in force again.
        const IntPoint r = c.editor.relative_point;
        // relative_offset reads these texts and not the stored point, so a refused value left here
        // would enter the next position.
        c.form.relative_point_x = transform_field_text((r.x - mi.zero_point[0]) / kModelUnitsPerMm);
        c.form.relative_point_y = transform_field_text((r.y - mi.zero_point[1]) / kModelUnitsPerMm);
        return refuse(c, out_of_range_message());
    }
    // Stored as an absolute model position, zero point included, while the fields hold it relative
    // to the zero point.
    c.editor.relative_point = {round_to_int32(px), round_to_int32(py)};
    // The frame stays where it is; with "rel." set, X and Y now show its distance from the new
    // point.
    show_values(c);
    // The redraw takes the ring off its old place and draws it at the new.
    c.canvas().redraw_canvas(false);
    return true;
}

bool transform_ok(CommandContext& c)
{
    if (!transform_bar_live(c))
        return false;
    const SelectionBox b = box_of_selection(c.model);
    // The scales are worked out from the frame as it stands against the objects' box, not taken
    // from the size texts.
    const FrameRelease r = frame_release(c.view->selection_frame, b, c.editor.rotation_angle, c.form.transform_mirror_y,
                                         c.form.transform_mirror_x);
    TransformParams t;
    t.move_x = c.editor.transform_move.x;
    t.move_y = c.editor.transform_move.y;
    // The reference handed to the edit is the centre of the selection's box, whichever corner the
    // bar refers to.
    t.ref_x = round_to_int32((b.max_x - b.min_x) / 2.0 + b.min_x);
    t.ref_y = round_to_int32((b.max_y - b.min_y) / 2.0 + b.min_y);
    t.angle = c.editor.rotation_angle;
    t.scale_x = r.ghost.scale_x;
    t.scale_y = r.ghost.scale_y;
    t.mirror_y = c.form.transform_mirror_y;
    t.mirror_x = c.form.transform_mirror_x;
    // The edit runs while the selection is still the one the bar was checked for; closing the bar
    // and returning to select mode follow.
    c.edits().transform_selection(t);
    hide_frame(c, InputBar::Transform);
    select_cad_tool(c, 1);
    c.editor.edit_mode = EditMode::Select;
    enable_object_commands(c, true);
    enable_cam_commands(c, true);
    c.canvas().open_property_bar();
    c.canvas().redraw_canvas(false);
    return true;
}

void transform_cancel(CommandContext& c)
{
    // Asks only whether the bar is shown, not whether it is live, so it can be closed after the
    // selection has moved on.
    if (!c.form.frame_shown(InputBar::Transform))
        return;
    hide_frame(c, InputBar::Transform);
    // Goes back to button 2 when node editing was active, else to the select tool.
    select_cad_tool(c, c.editor.node_edit_active ? 2 : 1);
    enable_object_commands(c, true);
    enable_cam_commands(c, true);
    c.editor.edit_mode = EditMode::Select;
    c.canvas().open_property_bar();
    c.canvas().redraw_canvas(false);
}

} // namespace korvida
