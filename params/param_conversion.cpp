// The parameter conversion.
#include "params/param_conversion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "model/drawing.h"
#include "model/units.h"
#include "params/param_pages.h"
#include "params/setup_commands.h"
#include "params/zero_point.h"
#include "platform/number_text.h"
#include "platform/numeric.h"
#include "platform/user_port.h"
#include "state/tool_layers.h"

namespace korvida {

namespace {

// Reads the dialog's fields; the first failure is kept with its field's name.
class Reader {
public:
    // Keeps a reference, so the dialog model has to outlive the reader.
    explicit Reader(const ParamDialogModel& d) : d_(d) { }

    // A field that holds whole numbers holds 16-bit ones: the dialog keeps
    // a larger one as typed, to be named here rather than cut to 32767.
    double number(const TextControl& c)
    {
        // A refused text gives 0, so a caller can go on calculating; whether the value counts is
        // told by ok() alone. In a field with the Whole format, 40000 parses as a number but is
        // refused because it exceeds 16 bits.
        const auto v = parse_number(c.text);
        if (!v || (c.rule && c.rule->format == LeaveFormat::Whole && !parse_whole_number(c.text, 16)))
            fail(c);
        return v.value_or(0);
    }
    double positive(const TextControl& c)
    {
        // Written as !(v > 0) so that 0, negative values and a NaN are all refused.
        const double v = number(c);
        if (ok() && !(v > 0))
            fail(c);
        return v;
    }
    int32_t whole(const TextControl& c, int width)
    {
        // The width is the number of bits the result must fit: 16 for fields kept as short counts,
        // 32 for larger ones.
        const auto v = parse_whole_number(c.text, width);
        if (!v)
            fail(c);
        return v.value_or(0);
    }
    // A scale every shown coordinate is divided by. The field makes a value
    // that shows as 0 at its three decimals 1 when it is left; one that
    // reaches the conversion unleft is refused rather than divided by.
    double scale(const TextControl& c)
    {
        // Example: 0.0004 rounds to 0.000 and is refused, while 0.001 passes. Negative scales pass
        // as well.
        const double v = number(c);
        if (ok() && round_decimals(v, 3) == 0)
            fail(c);
        return v;
    }
    // A length in mm (a speed in mm/s) in units (units/s): the machine
    // state keeps it as a double, but every use counts it in 32-bit units
    // or steps, so a value beyond them is refused as a length is.
    double millimetres(const TextControl& c)
    {
        // The rounded value is used for the range test only; the unrounded one is returned, so
        // fractions of a unit survive.
        const double v = number(c) * kModelUnitsPerMm;
        if (ok() && !fits32(round_half_even(v)))
            fail(c);
        return v;
    }
    // A length in mm as a 32-bit whole number of units.
    int32_t units(const TextControl& c)
    {
        // Rounded first and tested second. The cast happens only while no field has failed,
        // because converting a double outside the 32-bit range to int32_t is undefined; otherwise
        // the result is 0.
        const double v = round_half_even(number(c) * kModelUnitsPerMm);
        if (ok() && !fits32(v))
            fail(c);
        return ok() ? static_cast<int32_t>(v) : 0;
    }
    void fail(const TextControl& c) { fail(d_.field_caption(c), c.text); }
    void fail(const QString& caption, const QString& text)
    {
        // Later failures are dropped, so the message names the first field in conversion order.
        // The two-argument arg() fills both places in one pass, so a typed text that contains "%2"
        // is not replaced again.
        if (error_.isEmpty())
            error_ = QStringLiteral("Ungültiger Wert \"%1\" in \"%2\" - die Parameter wurden nicht übernommen!")
                         .arg(text, caption);
    }
    // The message doubles as the failure flag: there is no other state, and a reader that failed
    // once stays failed.
    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

    static bool fits32(double v)
    {
        // Meant for values already rounded: 2147483647.4 is refused as it stands but accepted once
        // it is rounded to 2147483647. Both limits are exact in a double.
        return std::isfinite(v) && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    }

private:
    const ParamDialogModel& d_;
    QString error_;
};

bool checked(const CheckControl& c)
{
    // Greyed (2) counts as checked here, but not in is_one; the two are not interchangeable.
    return c.value != 0;
}
bool is_one(const CheckControl& c)
{
    return c.value == 1;
}

// The rows the table converts in `step`, element by element.
void convert_step(Reader& r, const ParamDialogModel& d, MachineState& m, Step step)
{
    // The rows' controls function takes a non-const model, so the cast is needed to call it.
    auto& model = const_cast<ParamDialogModel&>(d); // only read
    std::vector<const ParamControl*> rows;
    size_t elements = 0;
    for (const ParamPageTable& page : param_page_tables())
        for (const ParamControl& row : page.controls)
            if (row.state.step == step) {
                // Rows may come from several pages. The longest one sets how many rounds the loop
                // below makes.
                rows.push_back(&row);
                elements = std::max(elements, row.controls(model).texts.size());
            }
    // Rows with the same turn keep their table order, which matters because the order decides
    // which of several bad fields is reported.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ParamControl* a, const ParamControl* b) { return a->state.turn < b->state.turn; });
    // Two rows A and B with three texts each are converted as A0, B0, A1, B1, A2, B2, so an axis
    // or tool is dealt with completely before the next one.
    for (size_t k = 0; k < elements; ++k)
        for (const ParamControl* row : rows) {
            // Rows may differ in length; a shorter one has nothing left for the later rounds.
            const ControlGroup g = row->controls(model);
            if (k >= g.texts.size())
                continue;
            const TextControl& c = g.texts[k];
            // The group's first element shifts the target: with first = 2, text 1 goes to element
            // 3 of the state array.
            const size_t e = g.first + k;
            const StateValue& v = row->state;
            // The unit selects the check and the accessor together: number_at for values kept as
            // double, whole_at for integers. A refused field still stores 0, so m may be used only
            // if r.ok() holds at the end.
            switch (v.unit) {
            case Unit::Number:
                *v.number_at(m, e) = r.number(c);
                break;
            case Unit::Scale:
                *v.number_at(m, e) = r.scale(c);
                break;
            case Unit::Millimetres:
                *v.number_at(m, e) = r.millimetres(c);
                break;
            case Unit::Units:
                *v.whole_at(m, e) = r.units(c);
                break;
            case Unit::Whole16:
                *v.whole_at(m, e) = r.whole(c, 16);
                break;
            }
        }
}

void convert_tools(Reader& r, const ParamDialogModel& d, MachineState& m)
{
    for (size_t i = 0; i < 10; ++i) {
        // Name, colour and active state are taken over without a check, so a failure in this
        // function can come only from the table rows below.
        ToolEntry& t = m.tool_table[i];
        t.name = d.tool_names[i].text;
        t.colour = d.tool_colours[i];
        t.active = static_cast<uint8_t>(d.tool_active[i].value);
    }
    convert_step(r, d, m, Step::Tools);
}

void convert_axes(Reader& r, const ParamDialogModel& d, MachineState& m)
{
    // Scales, heights and later the speeds are read in this sequence, which is also the sequence
    // in which a bad field is found.
    convert_step(r, d, m, Step::AxisScale);
    convert_step(r, d, m, Step::Heights);

    // X and Y share one rapid speed, and the slower axis sets it: 50 and 30 give 30. The third
    // field goes to the second entry.
    const double rx = r.millimetres(d.rapid_speeds[0]), ry = r.millimetres(d.rapid_speeds[1]);
    m.rapid_speed[0] = ry < rx ? ry : rx;
    m.rapid_speed[1] = r.millimetres(d.rapid_speeds[2]);
    convert_step(r, d, m, Step::Speeds);

    // Steps per revolution and mm per revolution must both be above 0: the
    // steps per unit divide here and in every length of the machine area.
    for (size_t a = 0; a < 3; ++a) {
        // Both divisors must be known to be good before the division below; after a failure they
        // may be 0, hence the return right behind them.
        m.steps_per_revolution[a] = r.positive(d.axis_resolutions[a]);
        m.mm_per_revolution[a] = r.positive(d.travel_per_revolution[a]);
        if (!r.ok())
            return;
        // Example: 400 steps and 4 mm per revolution are 100 steps per mm, which is then divided
        // by the units in one mm.
        m.steps_per_unit[a] = m.steps_per_revolution[a] / (m.mm_per_revolution[a] * kModelUnitsPerMm);
        // The area is kept in steps, not in mm: millimetres gives units, and the factor turns them
        // into steps. With 100 steps per mm, an end at 300 mm becomes 30000.
        m.machine_area[a][0] = r.millimetres(d.machine_area_from[a]) * m.steps_per_unit[a];
        m.machine_area[a][1] = r.millimetres(d.machine_area_to[a]) * m.steps_per_unit[a];
        if (!r.ok())
            return;
        // The area's ends are positions the controller counts in 32-bit
        // steps (the reference run sets them as such): a travel per
        // revolution so small, or a resolution so large, that they leave
        // that count would have them cut to a position never reached.
        if (!std::isfinite(m.steps_per_unit[a]) || !Reader::fits32(round_half_even(m.machine_area[a][0])) ||
            !Reader::fits32(round_half_even(m.machine_area[a][1]))) {
            // Either field can be the cause, so the message carries both captions and both texts,
            // joined by a slash.
            r.fail(d.field_caption(d.axis_resolutions[a]) + QStringLiteral(" / ") +
                       d.field_caption(d.travel_per_revolution[a]),
                   d.axis_resolutions[a].text + QStringLiteral(" / ") + d.travel_per_revolution[a].text);
            return;
        }
    }
    // The steps are divided back into units, so that axes with different resolutions can be
    // compared. abs allows an area whose from value lies above its to value.
    double longest = 0;
    for (size_t a = 0; a < 3; ++a) {
        const double length =
            round_half_even(std::abs(m.machine_area[a][0] - m.machine_area[a][1]) / m.steps_per_unit[a]);
        if (a == 0 || length > longest)
            longest = length;
    }
    // Needed although each end was checked: ends of -2000000000 and 2000000000 units fit one by
    // one, but their distance of 4000000000 does not.
    if (!Reader::fits32(longest))
        r.fail(d.machine_area_to[0]);
    m.max_travel_units = r.ok() ? static_cast<int32_t>(longest) : 0;

    // The flag is the inverse of the box: clear gives 1, checked or greyed gives 0.
    for (size_t a = 0; a < 3; ++a)
        m.direction_flags[a] = d.invert_direction[a].value == 0 ? 1 : 0;
}

void convert_placement(Reader& r, const ParamDialogModel& d, const DrawingExtents& e, MachineState& m)
{
    // A factor of 0 stands for an unknown unit text; the factor already in m then stays.
    if (const double f = file_unit_factor_of(d.file_unit.text()); f != 0)
        m.file_unit_factor = f;

    // Compared with the list's German entries, which are therefore part of the logic and not just
    // display. A text that matches none leaves the zero point as it was.
    const QString zero = d.file_zero_point.text();
    // The corner choices and the centre take z from the lowest point of the drawing; the
    // coordinate origin sets all three to 0. The centre subtracts in 64 bits because the extent of
    // a drawing can exceed 32, and halves as a double: -10 to 31 gives 41 / 2 - 10 = 10.5.
    auto set_zero = [&](double x, double y, double z) { m.zero_point = {x, y, z}; };
    if (zero == QLatin1String("Links oben"))
        set_zero(e.min_x, e.max_y, e.min_z);
    else if (zero == QLatin1String("Links unten"))
        set_zero(e.min_x, e.min_y, e.min_z);
    else if (zero == QLatin1String("Rechts oben"))
        set_zero(e.max_x, e.max_y, e.min_z);
    else if (zero == QLatin1String("Rechts unten"))
        set_zero(e.max_x, e.min_y, e.min_z);
    else if (zero == QLatin1String("Zentrum"))
        set_zero(static_cast<double>(static_cast<int64_t>(e.max_x) - e.min_x) / 2 + e.min_x,
                 static_cast<double>(static_cast<int64_t>(e.max_y) - e.min_y) / 2 + e.min_y, e.min_z);
    else if (zero == QLatin1String("Koordinaten Ursprung"))
        set_zero(0, 0, 0);

    convert_step(r, d, m, Step::Positions);
}

// "COM<n>" gives n; any other name is a port of this system, kept as typed.
// The stored setting holds ten characters, so a longer name is refused
// rather than cut.
void convert_port(Reader& r, const ParamDialogModel& d, MachineState& m)
{
    const QString text = d.com_port.text().trimmed();
    const QString caption = caption_of(d, &d.com_port);
    // No port chosen is a valid setting and not a failure; number and name are both cleared.
    if (text.isEmpty()) {
        m.com_port_number = 0;
        m.com_port_name.clear();
        return;
    }
    if (text.size() > kFixedParamText || text.contains(QLatin1Char(' '))) {
        r.fail(caption, text);
        return;
    }
    if (text.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        // "com12" gives 12, since case is ignored. The limit of 255 comes from the one-byte port
        // number, and a comma is refused even if the rest would parse.
        const auto n = parse_whole_number(text.mid(3), 16);
        if (!n || *n < 0 || *n > 255 || text.mid(3).contains(QLatin1Char(','))) {
            r.fail(caption, text);
            return;
        }
        m.com_port_number = static_cast<uint8_t>(*n);
    } else {
        // 0 tells that the port is known by its name alone, so the number left from an earlier
        // setting has to go.
        m.com_port_number = 0;
    }
    // The name is stored trimmed and for both kinds, so a COM port has a number and a name.
    m.com_port_name = text;
}

void convert_backlash_and_planning(Reader& r, const ParamDialogModel& d, MachineState& m)
{
    // Uses the steps_per_unit that convert_axes has just set, so this function must run after it;
    // otherwise the old resolution would be applied.
    for (size_t a = 0; a < 3; ++a)
        m.backlash_steps[a] = r.millimetres(d.backlash[a]) * m.steps_per_unit[a];
    for (size_t a = 0; a < 3; ++a) {
        // The sign of the state is kept and only its size follows the new setting: with 8 new
        // steps, -5 becomes -8 and 5 becomes 8. A state of 0 stays 0.
        double& s = m.backlash_state[a];
        if (s < 0)
            s = -m.backlash_steps[a];
        else if (s > 0)
            s = m.backlash_steps[a];
    }

    PathPlanning& p = m.path_planning;
    // The scale is turned round: a field of 0 gives 1000, 30 gives 700 and 99 gives 10. The
    // calculation is in 64 bits because a large negative entry times 10 would overflow 32.
    const int64_t smoothing = (100 - static_cast<int64_t>(r.whole(d.path_planning[0], 32))) * 10;
    if (!Reader::fits32(static_cast<double>(smoothing)))
        r.fail(d.path_planning[0]);
    p.smoothing = static_cast<int32_t>(r.ok() ? smoothing : 0);
    p.start_stop_speed = r.whole(d.path_planning[1], 32);
    p.segments = static_cast<int16_t>(r.whole(d.path_planning[2], 16));
    // The field counts tenths, and the result is in thousandths: 25 becomes 2.5 and then 2500.
    p.distance = static_cast<double>(r.whole(d.path_planning[3], 32)) / 10.0 * 1000.0;
    p.angle = r.number(d.path_planning[4]);
    p.const_speed = r.whole(d.path_planning[5], 32);
}

// Each value of the ports that does not convert keeps what it held.
void convert_ports(const ParamDialogModel& d, const IoPageTexts& io, MachineState& m)
{
    // The controls describe the one port on display. The loop over the four ports further down
    // runs later, so where its texts convert, they win for this port too.
    PortConfig& v = m.port_config[static_cast<size_t>(d.shown_port())];
    for (size_t j = 0; j < 8; ++j) {
        v.input_names[j] = fit_fixed_text(d.input_names[j].text, 15);
        v.input_logic[j] = checked(d.input_logic[j]);
        v.input_shown[j] = checked(d.input_shown[j]);
        v.output_names[j] = fit_fixed_text(d.output_names[j].text, 15);
        v.output_logic[j] = checked(d.output_logic[j]);
        v.output_manual[j] = checked(d.output_manual[j]);
        v.output_shown[j] = checked(d.output_shown[j]);
    }
    v.input_whole_port = checked(d.input_whole_port);
    v.input_scale_name = fit_fixed_text(d.input_scale_name.text, 15);
    // A factor that does not parse is skipped without a message; unlike the other stages, this one
    // has no Reader and cannot refuse the conversion.
    if (const auto f = parse_number(d.input_scale.text))
        v.input_scale_factor = *f;
    v.input_scale_unit = fit_fixed_text(d.input_scale_unit.text, 8);
    v.input_scale_shown = checked(d.input_scale_shown);
    v.output_whole_port = checked(d.output_whole_port);
    v.output_scale_name = fit_fixed_text(d.output_scale_name.text, 15);
    if (const auto f = parse_number(d.output_scale.text))
        v.output_scale_factor = *f;
    v.output_scale_unit = fit_fixed_text(d.output_scale_unit.text, 8);
    v.output_scale_manual = checked(d.output_scale_manual);
    v.output_scale_shown = checked(d.output_scale_shown);

    // Any number other than 0 sets the flag. A text that is not a number leaves the target alone.
    auto flag = [](const QString& text, bool& target) {
        if (const auto n = parse_number(text))
            target = *n != 0;
    };
    auto factor = [](const QString& text, double& target) {
        if (const auto n = parse_number(text))
            target = *n;
    };
    // Each port is one flat row of texts. Blocks of eight hold the pins: input names from 0, logic
    // from 8, shown from 16, output names from 24, logic from 32, manual from 40, shown from 48.
    // So the output logic of pin 3 is e[35]. The whole-port values follow, 56 to 60 for the input
    // and 61 to 66 for the output.
    for (size_t p = 0; p < 4; ++p) {
        const auto& e = io[p];
        PortConfig& c = m.port_config[p];
        for (size_t j = 0; j < 8; ++j) {
            // Names are taken as they are, even when empty; the rule of keeping the old value
            // applies to the flags and factors.
            c.input_names[j] = fit_fixed_text(e[j], 15);
            flag(e[8 + j], c.input_logic[j]);
            flag(e[16 + j], c.input_shown[j]);
            c.output_names[j] = fit_fixed_text(e[24 + j], 15);
            flag(e[32 + j], c.output_logic[j]);
            flag(e[40 + j], c.output_manual[j]);
            flag(e[48 + j], c.output_shown[j]);
        }
        // The whole-port flag comes last in its group, behind name, factor, unit and shown: index
        // 60 for the input and 66 for the output.
        flag(e[60], c.input_whole_port);
        c.input_scale_name = fit_fixed_text(e[56], 15);
        factor(e[57], c.input_scale_factor);
        c.input_scale_unit = fit_fixed_text(e[58], 8);
        flag(e[59], c.input_scale_shown);
        flag(e[66], c.output_whole_port);
        c.output_scale_name = fit_fixed_text(e[61], 15);
        factor(e[62], c.output_scale_factor);
        c.output_scale_unit = fit_fixed_text(e[63], 8);
        flag(e[64], c.output_scale_manual);
        flag(e[65], c.output_scale_shown);
    }
}

void convert_switches(const ParamDialogModel& d, MachineState& m)
{
    for (size_t i = 0; i < 6; ++i) {
        // A greyed box counts as not monitored.
        m.limit_switch_config.monitored[i] = is_one(d.limit_monitored[i]);
        // The first list entry means active high. With no entry chosen the index is -1, which
        // gives active low.
        m.limit_switch_config.active_high[i] = d.limit_polarity[i].index == 0;
    }
    for (size_t i = 0; i < 4; ++i) {
        m.signal_config.monitored[i] = is_one(d.signal_monitored[i]);
        m.signal_config.active_high[i] = d.signal_polarity[i].index == 0;
    }
    for (size_t i = 0; i < 2; ++i)
        m.signal_config.names[i] = d.signal_names[i].text;
    for (size_t a = 0; a < 3; ++a) {
        m.ref_switch_config.use_switch[a] = is_one(d.use_reference[a]);
        // True unless the box is exactly checked, so a greyed box also means a separate switch.
        m.ref_switch_config.separate_switch[a] = d.limit_is_reference[a].value != 1;
        // Only the text "- Ende" selects the minus end; any other text, an empty one included,
        // gives the plus end.
        m.ref_switch_config.at_plus_end[a] = d.reference_end[a].text() != QLatin1String("- Ende");
    }
    // The position in this table is the stored value, so "YXZ" gives 2 and the entries must not be
    // reordered. Just the first three characters of the list text are compared, and a text that
    // matches none keeps the old order.
    static const char* const ORDERS[6] = {"XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX"};
    const QString order = d.reference_order.text().left(3);
    for (uint8_t k = 0; k < 6; ++k)
        if (order == QLatin1String(ORDERS[k]))
            m.ref_switch_config.axis_order = k;
}

QString object_list(const std::vector<int32_t>& objects)
{
    // For the radius message: 3, 7 and 12 become "3, 7, 12".
    QStringList parts;
    for (int32_t s : objects)
        parts << QString::number(s);
    return parts.join(QStringLiteral(", "));
}

} // namespace

double file_unit_factor_of(const QString& text)
{
    struct Unit {
        const char* text;
        double factor;
    };
    // The factors tell how many fortieths of a millimetre one file unit measures: 1/10 mm is 4 of
    // them, and 1 mil, 0.0254 mm, is 1.016 or 254 / 250.
    static const Unit UNITS[] = {{"1/10mm", 4},
                                 {"1/40mm", 1},
                                 {"1/100mm", 0.4},
                                 {"1/1000mm", 0.04},
                                 {"1mil", 254.0 / 250},
                                 {"1/10mil", 254.0 / 2500},
                                 {"1/72inch", 14.111111111111}};
    for (const Unit& u : UNITS)
        if (text == QLatin1String(u.text))
            return u.factor;
    // No listed unit has the factor 0, so callers can use it as the sign for an unknown text.
    return 0;
}

ConversionOutcome convert_params(const ParamDialogModel& dialog, const IoPageTexts& io, const MachineState& current,
                                 const DrawingExtents& extents, MachineState& next)
{
    // Starting from the current state lets each stage leave out what it cannot convert, and the
    // old value stays. On a failure next is half converted and must be thrown away.
    next = current;
    Reader r(dialog);
    convert_tools(r, dialog, next);
    if (r.ok())
        convert_axes(r, dialog, next);
    if (r.ok())
        convert_placement(r, dialog, extents, next);
    if (r.ok())
        convert_port(r, dialog, next);
    if (r.ok())
        convert_backlash_and_planning(r, dialog, next);
    // The last point at which the conversion can fail; what follows has no way to report an error.
    if (!r.ok())
        return {ConversionResult::Invalid, r.error()};
    // Runs on next once the new zero point and scales are in it.
    versatz_auf_param_np(next);
    convert_ports(dialog, io, next);
    convert_switches(dialog, next);
    return {};
}

QString job_refused_message()
{
    return QStringLiteral("Während ein Job läuft, können Schritte, Geschwindigkeiten, Schalter und "
                          "Nullpunkt nicht geändert werden - die Parameter wurden nicht übernommen!");
}

ConversionOutcome process_param(const ParamDialogModel& dialog, const IoPageTexts& io, MachineState& machine,
                                const ConversionEnv& env)
{
    // Without a user port the refusals are silent, and the returned outcome is the one sign of
    // them.
    auto tell = [&](const QString& text) {
        if (env.user)
            env.user->message_box(text, QStringLiteral("Parameter"), QStringLiteral("OK"), QString());
    };
    const DrawingExtents extents = env.links ? env.links->extents() : DrawingExtents {};
    // The conversion fills a separate state, so a refusal leaves the machine exactly as it was.
    auto next = std::make_unique<MachineState>();
    ConversionOutcome outcome = convert_params(dialog, io, machine, extents, *next);
    if (!outcome.applied()) {
        tell(outcome.message);
        return outcome;
    }
    // Asked once and kept, so the refusal and the queueing below act on the same answer. If
    // job_runs is not set, no job is assumed.
    const bool job = env.job_runs && env.job_runs();
    // Has to come before the assignment, as it compares the old state with the new one. Changes
    // that do not touch the job's values go through while it runs.
    if (job && job_values_differ(machine, *next)) {
        outcome = {ConversionResult::JobRefused, job_refused_message()};
        tell(outcome.message);
        return outcome;
    }

    // From here on the parameters count as applied; a radius compensation that fails below does
    // not undo them.
    machine = *next;
    if (env.layers) {
        // tool_enabled is indexed by tool numbers 1 to 10, the other two arrays by 0 to 9, hence i
        // + 1. Its entry 0 is not touched here.
        for (size_t i = 0; i < 10; ++i) {
            env.layers->tool_colors[i] = static_cast<WinRgb>(dialog.tool_colours[i]);
            env.layers->tool_enabled[i + 1] = dialog.tool_active[i].value != 0;
            env.layers->tool_layer_checks[i] = env.layers->tool_enabled[i + 1] ? 1 : 0;
        }
        env.layers->draw_tool = 1;
    }
    // While a job runs nothing is added to the queue, even though the new state was accepted.
    if (env.queue && !job)
        queue_switch_setup(*env.queue, machine);

    // A last index of -1 means a drawing without objects, so there is no compensation to
    // recompute.
    if (!env.drawing || env.drawing->last_object_index == -1)
        return outcome;
    DrawingModel& drawing = *env.drawing;
    std::vector<int32_t> failed;
    // The last index is included. slot_at turns the position in the drawing into the slot of the
    // object table, and the slot number is what the message later shows.
    for (int32_t j = 0; j <= drawing.last_object_index; ++j) {
        const int32_t o = drawing.slot_at(j);
        DrawObject& obj = drawing.object_table[static_cast<size_t>(o)];
        if (obj.radius_comp == COMP_NONE)
            continue;
        if (env.links)
            env.links->compute_radius_compensation(o);
        // obj is a reference, so it shows what the computation did: a compensation that has
        // dropped to COMP_NONE could not be made. Objects without one were skipped above and are
        // not reported.
        if (obj.radius_comp == COMP_NONE)
            failed.push_back(o);
    }
    // The failures are gathered first so that the user gets one message for them all, worded for
    // one object or for several.
    if (!failed.empty() && env.user) {
        const QString head = failed.size() == 1 ? QStringLiteral("Radiuskorrektur bei Objekt ")
                                                : QStringLiteral("Radiuskorrektur bei Objekten ");
        env.user->message_box(head + object_list(failed) +
                                  QStringLiteral(" nicht möglich - setze auf Mittelpunktbahn!"),
                              QStringLiteral("Radiuskorrektur"), QStringLiteral("OK"), QStringLiteral("Abbrechen"));
    }
    show_applied_params(env);
    return outcome;
}

void show_applied_params(const ConversionEnv& env)
{
    // A change listener takes precedence; the plain redraw is the substitute without one, and both
    // never happen together.
    if (env.changes)
        env.changes->notify(Change::Parameters);
    else if (env.user)
        env.user->request_redraw();
}

} // namespace korvida
