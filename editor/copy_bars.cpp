// The copy bars' actions on their texts and the multiple copy they start.
#include "editor/copy_bars.h"

#include <cmath>
#include <limits>
#include <optional>

#include "canvas/canvas_view.h"
#include "edit/multiple_copies.h"
#include "edit/object_edits.h"
#include "editor/command_modes.h"
#include "editor/field_rules.h"
#include "editor/menu_commands.h"
#include "model/units.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Counts are read as whole numbers; anything beyond this is "too many"
// however it is written, so that no product of two counts overflows.
constexpr double kCountReadLimit = 1e15;

// The text is rounded half to even, so "2.5" reads as 2 and "3.5" as 4. Callers that must refuse a
// fraction therefore test count_field_value before they come here.
int64_t whole(const QString& text)
{
    const double v = round_half_even(field_value(text));
    // The test has to come before the cast: converting an infinity or a NaN to int64_t is
    // undefined. Such a value counts as 0.
    if (!std::isfinite(v))
        return 0;
    return static_cast<int64_t>(std::clamp(v, -kCountReadLimit, kCountReadLimit));
}

QString whole_text(double v)
{
    // Format 'f' with no decimals keeps large numbers in plain digits; QString's default format
    // would turn 1000000 into "1e+06".
    return QString::number(v, 'f', 0);
}

// A count field above the cap is cut to it, one below its negative (which
// makes no copies either) to that; false when it was.
bool cap_count(QString& text)
{
    const int64_t n = whole(text);
    if (n >= -kMaxCopyPlaces && n <= kMaxCopyPlaces)
        return true;
    // The sign is kept. With a cap of 1000, "2500" becomes "1000" and "-2500" becomes "-1000",
    // while a count already within the cap keeps its text exactly as typed.
    text = whole_text(static_cast<double>(n > 0 ? kMaxCopyPlaces : -kMaxCopyPlaces));
    return false;
}

// The bars' captions, the titles of their words.
constexpr const char* kGridTitle = "Nutzen XY";
constexpr const char* kCircleTitle = "Anordnung Kreis";
constexpr const char* kGuideTitle = "auf Kontur";

bool tell(CommandContext& c, const QString& why, const char* title)
{
    c.user.message_box(why, QString::fromUtf8(title), QStringLiteral("OK"), QString());
    return false;
}

// A count as the bar takes it: a fraction gives way to the count in force,
// a count above the cap is cut to it, each with the bar's word; false then.
bool take_count(CommandContext& c, QString& text, QString& taken, const char* title)
{
    // The fraction test comes before cap_count, which would round the fraction away unnoticed.
    // With "4" in force, a typed "2.5" goes back to "4" and the count in force is left alone.
    if (!count_field_value(text)) {
        text = taken;
        return tell(c, count_not_whole_message(), title);
    }
    const bool kept = cap_count(text);
    // Stored after the cut, so the count in force is within the cap and can replace a later
    // refused text as it stands.
    taken = text;
    if (!kept)
        tell(c, too_many_copies_message(kMaxCopyPlaces), title);
    return kept;
}

// The word for a count OK cannot take, or none; a fraction gives way to
// the count in force.
std::optional<QString> count_refusal(QString& text, const QString& taken)
{
    // Unlike take_count, this neither cuts a count above the cap nor records a new count in force:
    // OK refuses such a count and leaves its text for the user to correct.
    if (!count_field_value(text)) {
        text = taken;
        return count_not_whole_message();
    }
    // Only the upper side is refused here; zero and negative counts pass on to the command.
    if (whole(text) > kMaxCopyPlaces)
        return too_many_copies_message(kMaxCopyPlaces);
    return std::nullopt;
}

// A typed angle, or none when it is beyond what the copies take.
std::optional<double> angle_value(const QString& text)
{
    const double v = field_value(text);
    // The finite test is needed beside the limit: any comparison with a NaN is false, so a NaN
    // would pass the second condition alone. Angles of exactly plus or minus kMaxCopyAngle are
    // accepted.
    if (!std::isfinite(v) || std::fabs(v) > kMaxCopyAngle)
        return std::nullopt;
    return v;
}

bool in_model_range(double v)
{
    // Callers ask this before they cast to int32_t, because casting a double outside that range is
    // undefined. Both limits are exact as doubles, so the end values themselves are accepted.
    return std::isfinite(v) && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Millimetres as whole model units, without scale or zero point.
std::optional<int32_t> length_units(const QString& text)
{
    // Rounded first and range-checked after, so the value tested is the very one that is cast.
    const double v = round_half_even(field_value(text) * kModelUnitsPerMm);
    if (!in_model_range(v))
        return std::nullopt;
    return static_cast<int32_t>(v);
}

// The zero point, unit and scales as the parameters have them now.
MachineInputs machine_inputs(CommandContext& c)
{
    MachineInputs mi;
    // Without a view the default MachineInputs are returned. With one, the refresh must come
    // before the copy, or the caller would work with inputs from before the last parameter change.
    if (c.view) {
        c.view->refresh_machine_inputs();
        mi = c.view->env.machine;
    }
    return mi;
}

// A centre typed from the zero point in the drawing's scale, in model
// units: the inverse of what a canvas pick writes into the fields.
std::optional<IntPoint> centre_point(CommandContext& c, const QString& x, const QString& y)
{
    const MachineInputs mi = machine_inputs(c);
    const auto axis = [&](const QString& text, int a) -> std::optional<int32_t> {
        // The typed number is first fixed to three decimals, so "12.3456" enters the conversion as
        // 12346 thousandths. The second rounding, after scale and zero point, gives the whole
        // model unit.
        const double thousandths = round_half_even(field_value(text) * 1000);
        const double v =
            round_half_even(thousandths / (mi.axis_scale[static_cast<size_t>(a)] * mi.file_unit_factor / 40) +
                            mi.zero_point[static_cast<size_t>(a)]);
        // This also catches a division by a zero scale or unit factor, whose result is infinite or
        // NaN.
        if (!in_model_range(v))
            return std::nullopt;
        return static_cast<int32_t>(v);
    };
    const std::optional<int32_t> px = axis(x, 0);
    const std::optional<int32_t> py = axis(y, 1);
    // One axis out of range refuses the whole point; no half-converted centre reaches the command.
    if (!px || !py)
        return std::nullopt;
    return IntPoint {*px, *py};
}

void changed(CommandContext& c)
{
    notify(c.form.changes, Change::Commands);
}

// After an OK that ran: every copy bar closed, object selection.
void copies_done(CommandContext& c)
{
    close_bars(c, BarClosing::CopiesMade);
    c.editor.edit_mode = EditMode::Select;
    c.canvas().redraw_canvas(false);
    changed(c);
}

bool run_copies(CommandContext& c, const MultipleCopies& copies, IntPoint target)
{
    // An empty text from the command means the copies were made. Otherwise the bar stays open with
    // its fields as they are, and false goes back to the caller.
    if (!c.edits().insert_multiple_copies(copies, target).isEmpty())
        return false;
    copies_done(c);
    return true;
}

} // namespace

// The field just edited wins: its own count is checked and cut first, then the other count gives
// way if the product is still above the cap.
bool limit_grid_counts(CommandContext& c, bool rows_field)
{
    CopyBarsState& s = c.form.bar<CopyBarsState>();
    QString& own = rows_field ? s.rows : s.columns;
    QString& other = rows_field ? s.columns : s.rows;
    const bool kept = take_count(c, own, rows_field ? s.rows_taken : s.columns_taken, kGridTitle);
    const auto mine = static_cast<double>(whole(own));
    // Multiplied as doubles, since the other field may hold a count that has not been cut yet.
    if (static_cast<double>(whole(s.columns)) * static_cast<double>(whole(s.rows)) > kMaxCopyPlaces && mine != 0) {
        // Rounding down matters: with 300 in this field and 5 in the other, 1500 is above 1000, so
        // the other becomes floor(1000 / 300) = 3 and the total 900. The new text is also recorded
        // as the count in force.
        other = whole_text(std::floor(static_cast<double>(kMaxCopyPlaces) / mine));
        (rows_field ? s.columns_taken : s.rows_taken) = other;
        // When this field's own count was refused or cut, take_count has already shown a message,
        // so a second one is left out.
        if (kept)
            tell(c, too_many_copies_message(kMaxCopyPlaces), kGridTitle);
    }
    s.grid_total = QStringLiteral("gesamt: ") +
        whole_text(static_cast<double>(whole(s.columns)) * static_cast<double>(whole(s.rows)));
    changed(c);
    return kept;
}

bool update_angle_step(CommandContext& c)
{
    CopyBarsState& s = c.form.bar<CopyBarsState>();
    // The count is checked even without "aufteilen". If it was refused, the step below is worked
    // out from the count that took its place, and the result is still false.
    const bool kept = take_count(c, s.circle_count, s.circle_count_taken, kCircleTitle);
    if (!s.divide_angle) {
        changed(c);
        return kept;
    }
    const std::optional<double> end = angle_value(s.end_angle);
    const std::optional<double> start = angle_value(s.start_angle);
    const int64_t n = whole(s.circle_count);
    // A count of 0 is caught here because the step is a division by it. The old step text stays in
    // the field.
    if (!end || !start || n == 0) {
        changed(c);
        return tell(c, out_of_range_message(), kCircleTitle);
    }
    // From 0 to 360 with 8 copies gives 45. Only the size of the span counts: 270 to 90 gives the
    // same step as 90 to 270.
    s.angle_step = number_to_field_text(std::fabs(*end - *start) / static_cast<double>(n));
    changed(c);
    return kept;
}

bool update_guide_spacing(CommandContext& c)
{
    CopyBarsState& s = c.form.bar<CopyBarsState>();
    const bool kept = take_count(c, s.guide_count, s.guide_count_taken, kGuideTitle);
    if (!s.divide_guide) {
        changed(c);
        return kept;
    }
    // No guide is chosen while the entry is -1, as in an empty drawing; this must be caught before
    // object_at is asked for it.
    if (s.guide_entry < 0 || s.guide_entry > c.model.last_object_index) {
        changed(c);
        return false;
    }
    const double length = guide_length(read_object_chain(c.pool, c.model.object_at(s.guide_entry)));
    const int64_t n = whole(s.guide_count);
    // n copies have n - 1 gaps between them: 5 copies on a guide of 200 mm get 50 mm. Below 2
    // copies there is no gap to divide by, so the spacing is 0.
    s.guide_spacing =
        n < 2 ? QStringLiteral("0") : number_to_field_text(length / static_cast<double>(n - 1) / kModelUnitsPerMm);
    changed(c);
    return kept;
}

void choose_guide(CommandContext& c, int entry)
{
    CopyBarsState& s = c.form.bar<CopyBarsState>();
    if (entry < 0 || entry > c.model.last_object_index)
        return;
    // Set before update_guide_spacing is called, which reads the guide from this field and not
    // from an argument.
    s.guide_entry = entry;
    if (s.divide_guide)
        update_guide_spacing(c);
    // Every old mark is cleared first, then the chosen object gets its own, which holds also when
    // it was marked before. The loop runs over drawing positions, while the canvas is given the
    // slot found at each.
    for (int32_t p = 0; p <= c.model.last_object_index; ++p) {
        DrawObject& o = c.model.object_at(p);
        if (o.marked.is_set()) {
            o.marked = ByteFlag::no();
            c.canvas().draw_object_normal(c.model.slot_at(p));
        }
    }
    c.model.object_at(entry).marked = ByteFlag::yes();
    c.canvas().draw_object_normal(c.model.slot_at(entry));
    c.canvas().repaint_canvas();
    changed(c);
}

void copy_bar_opened(CommandContext& c, InputBar bar)
{
    if (bar != InputBar::ContourCopy)
        return;
    CopyBarsState& s = c.form.bar<CopyBarsState>();
    s.guide_entries.clear();
    for (int32_t p = 0; p <= c.model.last_object_index; ++p)
        s.guide_entries << QStringLiteral("Objekt %1").arg(c.model.slot_at(p));
    // The reset matters for an empty drawing: choose_guide then returns at once, the entry stays
    // -1 and guide_copy_ok refuses it, instead of a guide left from the last opening being used.
    s.guide_entry = -1;
    choose_guide(c, 0);
    changed(c);
}

bool grid_copy_ok(CommandContext& c)
{
    CopyBarsState& s = c.form.bar<CopyBarsState>();
    MultipleCopies copies;
    copies.mode = CopyArrangement::Grid;
    copies.columns = whole(s.columns);
    copies.rows = whole(s.rows);
    const std::optional<int32_t> px = length_units(s.pitch_x);
    const std::optional<int32_t> py = length_units(s.pitch_y);
    const std::optional<IntPoint> centre = centre_point(c, s.grid_centre_x, s.grid_centre_y);
    // The single counts are tested first, so the integer product is formed only when both lie
    // between 1 and the cap and cannot overflow.
    const bool too_many = copies.columns > kMaxCopyPlaces || copies.rows > kMaxCopyPlaces ||
        (copies.columns > 0 && copies.rows > 0 && copies.columns * copies.rows > kMaxCopyPlaces);
    std::optional<QString> why = count_refusal(s.columns, s.columns_taken);
    if (!why)
        why = count_refusal(s.rows, s.rows_taken);
    // count_refusal may have put an old count back into a field, so the change is announced before
    // the message appears. The counts already read into copies are dropped with the return.
    if (why) {
        changed(c);
        return tell(c, *why, kGridTitle);
    }
    if (too_many)
        return tell(c, too_many_copies_message(kMaxCopyPlaces), kGridTitle);
    if (!px || !py || !centre)
        return tell(c, out_of_range_message(), kGridTitle);
    copies.pitch_x = *px;
    copies.pitch_y = *py;
    return run_copies(c, copies, *centre);
}

bool circle_copy_ok(CommandContext& c)
{
    CopyBarsState& s = c.form.bar<CopyBarsState>();
    MultipleCopies copies;
    copies.mode = CopyArrangement::Circle;
    copies.places = whole(s.circle_count);
    // The step is taken from its text even with "aufteilen" ticked; update_angle_step must have
    // written it there beforehand.
    const std::optional<double> step = angle_value(s.angle_step);
    const std::optional<double> start = angle_value(s.start_angle);
    const std::optional<double> end = angle_value(s.end_angle);
    const std::optional<int32_t> radius = length_units(s.radius);
    const std::optional<IntPoint> centre = centre_point(c, s.circle_centre_x, s.circle_centre_y);
    if (const std::optional<QString> why = count_refusal(s.circle_count, s.circle_count_taken)) {
        changed(c);
        return tell(c, *why, kCircleTitle);
    }
    if (!step || !start || !end || !radius || !centre)
        return tell(c, out_of_range_message(), kCircleTitle);
    // "UZS" cleared places the copies as ticked: clockwise from the start.
    copies.step = *step;
    copies.start_angle = *start;
    copies.end_angle = *end;
    copies.radius = *radius;
    return run_copies(c, copies, *centre);
}

bool guide_copy_ok(CommandContext& c)
{
    CopyBarsState& s = c.form.bar<CopyBarsState>();
    MultipleCopies copies;
    copies.mode = CopyArrangement::Guide;
    copies.places = whole(s.guide_count);
    copies.guide_position = s.guide_entry;
    const std::optional<int32_t> spacing = length_units(s.guide_spacing);
    // Refused without a message, and before any count text is touched.
    if (s.guide_entry < 0 || s.guide_entry > c.model.last_object_index)
        return false;
    if (const std::optional<QString> why = count_refusal(s.guide_count, s.guide_count_taken)) {
        changed(c);
        return tell(c, *why, kGuideTitle);
    }
    if (!spacing)
        return tell(c, out_of_range_message(), kGuideTitle);
    if (*spacing < 0)
        return tell(c, QStringLiteral("Der Abstand darf nicht negativ sein. Der Befehl wurde nicht ausgeführt."),
                    kGuideTitle);
    copies.spacing = *spacing;
    // This arrangement has no centre fields, so a fixed origin is passed as the target.
    return run_copies(c, copies, {0, 0});
}

void pick_copy_centre(CommandContext& c, IntPoint point)
{
    CopyBarsState& s = c.form.bar<CopyBarsState>();
    // The edit mode alone decides which bar's fields are written; in any other mode the pick is
    // ignored.
    const bool grid = c.editor.edit_mode == EditMode::GridCopyCentre;
    if (!grid && c.editor.edit_mode != EditMode::CircleCopyCentre)
        return;
    const MachineInputs mi = machine_inputs(c);
    const auto text = [&](int32_t v, size_t axis) {
        return number_to_field_text((v - mi.zero_point[axis]) * mi.file_unit_factor * mi.axis_scale[axis] /
                                    kModelUnitsPerMm);
    };
    (grid ? s.grid_centre_x : s.circle_centre_x) = text(point.x, 0);
    (grid ? s.grid_centre_y : s.circle_centre_y) = text(point.y, 1);
    changed(c);
}

void pick_guide_object(CommandContext& c, int32_t slot)
{
    // The canvas reports a slot, but the list and guide_entry count drawing positions, so the
    // position is searched for. A slot that is not in the drawing changes nothing.
    for (int32_t p = 0; p <= c.model.last_object_index; ++p)
        if (c.model.slot_at(p) == slot) {
            choose_guide(c, p);
            return;
        }
}

void end_centre_pick(CommandContext& c)
{
    // The mode tells which bar is open, so it must be read before it is set to Select below.
    hide_frame(c, c.editor.edit_mode == EditMode::GridCopyCentre ? InputBar::GridCopy : InputBar::CircleCopy);
    c.editor.edit_mode = EditMode::Select;
    c.canvas().open_property_bar();
    c.canvas().redraw_canvas(false);
    changed(c);
}

void close_copy_bar(CommandContext& c, InputBar bar)
{
    hide_frame(c, bar);
    c.editor.edit_mode = EditMode::Select;
    changed(c);
}

namespace {

// Each bar with its centre pick or guide pick; "auf Kontur" lists the
// drawing's objects as it opens.
const CommandRows kCopyBarCommands {
    {MenuItem::EditMultiCopyGrid,
     [](CommandContext& c) { open_input_bar(c, InputBar::GridCopy, EditMode::GridCopyCentre); }},
    {MenuItem::EditMultiCopyCircle,
     [](CommandContext& c) { open_input_bar(c, InputBar::CircleCopy, EditMode::CircleCopyCentre); }},
    {MenuItem::EditMultiCopyContour,
     [](CommandContext& c) {
         open_input_bar(c, InputBar::ContourCopy, EditMode::ContourCopyGuide,
                        [](CommandContext& cc) { copy_bar_opened(cc, InputBar::ContourCopy); });
     }},
};

} // namespace

} // namespace korvida
