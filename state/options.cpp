// The options file: reading with defaults, taking the dialog's fields, writing
// back in the program's order, and the checks of the dialog's number fields.
#include "state/options.h"

#include <cmath>

#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

const QString HPGL = QStringLiteral("HPGL");
const QString DINISO = QStringLiteral("DIN-ISO");
const QString GRID = QStringLiteral("Fangraster");
const QString ARCS = QStringLiteral("Kreisauflösung");
const QString PROBE = QStringLiteral("Antasten");
const QString INTERN = QStringLiteral("intern");

constexpr double kMm = 40.0 * 1000.0;    // model units per mm
constexpr int32_t kDefaultSegments = 10; // 1/100 mm
constexpr double kDefaultGridMm = 10.0;
// The largest segment length (1/100 mm) whose model length still fits 32 bits.
constexpr int32_t kMaxSegments = 2147483647 / 400;

QString get(const PrivateProfile& f, const QString& section, const QString& key, const char* def)
{
    return f.value(section, key).value_or(QString::fromUtf8(def)).left(255);
}

int32_t whole_or(const QString& text, int32_t fallback)
{
    return parse_whole_number(text, 32).value_or(fallback);
}

double real_or(const QString& text, double fallback)
{
    const auto v = parse_number(text);
    return v && std::isfinite(*v) ? *v : fallback;
}

// Grid spacing in model units from millimetres; nothing when it would be 0 or
// less or beyond 32 bits.
std::optional<int32_t> grid_units(double mm)
{
    const double units = round_half_even(mm * kMm);
    if (!(units > 0.0 && units <= 2147483647.0))
        return std::nullopt;
    return static_cast<int32_t>(units);
}

// A user factor of the DIN/ISO units: one file unit in mm, one feed unit in
// mm/s. At 0 or less every coordinate or feed of a program collapses or turns
// round; beyond the 32-bit range of units a single unit leaves the model.
bool factor_fits(double f)
{
    return f > 0.0 && round_half_even(f * kMm) <= 2147483647.0;
}

double segment_units(int32_t n)
{
    return static_cast<double>(n) * 40.0 / 100.0 * 1000.0;
}

} // namespace

void load_options(const PrivateProfile& file, OptionValues& v, OptionFields& fields)
{
    v.hpgl_glatt = whole_or(get(file, HPGL, QStringLiteral("Glättungsfaktor"), "1"), 1);
    v.ignore_speed = get(file, DINISO, QStringLiteral("Geschw. ignorieren"), "ja") == QStringLiteral("ja");
    v.speed_mode = whole_or(get(file, DINISO, QStringLiteral("Einheit Vorschub"), "0"), 0);
    v.speed_factor = real_or(get(file, DINISO, QStringLiteral("Benutzer Vorschub"), "1"), 1.0);
    if (!factor_fits(v.speed_factor))
        v.speed_factor = 1.0;
    // Without a setting the program's own G20 / G21 decide (inch until
    // G21): a program that says it is in mm is not read 25.4 times too big.
    v.scale_mode = whole_or(get(file, DINISO, QStringLiteral("Einheit"), "2"), 2);
    v.scale_factor = real_or(get(file, DINISO, QStringLiteral("Benutzer Einheit"), "1"), 1.0);
    if (!factor_fits(v.scale_factor))
        v.scale_factor = 1.0;
    // A spacing or segment length of 0 or less would stall the grid and the
    // arc breaking; such a file value gives the default.
    const double grid_mm = real_or(get(file, GRID, QStringLiteral("Raster-Abstand"), "10"), kDefaultGridMm);
    v.grid_size = grid_units(grid_mm).value_or(*grid_units(kDefaultGridMm));
    int32_t n = whole_or(get(file, ARCS, QStringLiteral("Segmentlänge"), "10"), kDefaultSegments);
    if (n <= 0 || n > kMaxSegments)
        n = kDefaultSegments;
    v.arc_segment_length = segment_units(n);

    v.versatz_x = get(file, PROBE, QStringLiteral("VersatzX"), "0");
    v.versatz_y = get(file, PROBE, QStringLiteral("VersatzY"), "0");
    v.fraes_form_posx = whole_or(get(file, INTERN, QStringLiteral("fraes_x"), "0"), 0);
    v.fraes_form_posy = whole_or(get(file, INTERN, QStringLiteral("fraes_y"), "0"), 0);
    v.manager_posx = whole_or(get(file, INTERN, QStringLiteral("manager_x"), "833"), 833);

    fields.hpgl_smoothing = QString::number(v.hpgl_glatt);
    fields.ignore_file_feed = v.ignore_speed;
    fields.grid_spacing_mm = number_qtext(v.grid_size / 40.0 / 1000.0);
    fields.arc_segment = number_qtext(v.arc_segment_length / 40.0 / 1000.0 * 100.0);
    fields.feed_factor = number_qtext(v.speed_factor);
    fields.length_factor = number_qtext(v.scale_factor);
    // Out-of-range modes show the mm choices and keep the value itself.
    fields.feed_unit = v.speed_mode >= 0 && v.speed_mode <= 3 ? v.speed_mode : 1;
    fields.length_unit = v.scale_mode >= 0 && v.scale_mode <= 3 ? v.scale_mode : 1;
}

OptionValues built_in_options()
{
    OptionValues v;
    OptionFields unused;
    load_options(PrivateProfile {}, v, unused);
    return v;
}

std::optional<QString> take_option_fields(const OptionFields& f, OptionValues& values)
{
    // A field that holds only "-" counts as 0, as leaving it would make it.
    const auto real = [](const QString& t) { return real_or(finish_option_field(t), 0.0); };

    const auto grid = grid_units(real(f.grid_spacing_mm));
    if (!grid)
        return QStringLiteral("Der Abstand der Fangpunkte muss größer als 0 mm und kleiner als 53687 mm sein.");
    const auto n = parse_whole_number(finish_option_field(f.arc_segment), 32);
    if (!n || *n <= 0 || *n > kMaxSegments)
        return QStringLiteral("Die Segmentlänge muss eine ganze Zahl zwischen 1 und %1 (1/100 mm) sein.")
            .arg(kMaxSegments);
    if (!factor_fits(real(f.feed_factor)))
        return QStringLiteral(
            "Der Umrechnungsfaktor des Vorschubs muss größer als 0 und höchstens 53687,09 mm/sek sein.");
    if (!factor_fits(real(f.length_factor)))
        return QStringLiteral("1 Einheit muss größer als 0 mm und höchstens 53687,09 mm sein.");

    // The smoothing is a 32-bit area threshold; a larger one would be kept
    // cut to another value than the one typed.
    const double smoothing = round_half_even(real(f.hpgl_smoothing));
    if (std::fabs(smoothing) > 2147483647.0)
        return QStringLiteral("Der Glättungsfaktor darf höchstens 2147483647 sein.");

    OptionValues v = values;
    v.hpgl_glatt = saturate_to_int32(smoothing);
    v.ignore_speed = f.ignore_file_feed;
    v.grid_size = *grid;
    v.arc_segment_length = segment_units(*n);
    if (f.feed_unit >= 0 && f.feed_unit <= 3)
        v.speed_mode = f.feed_unit;
    if (f.length_unit >= 0 && f.length_unit <= 3)
        v.scale_mode = f.length_unit;
    v.speed_factor = real(f.feed_factor);
    v.scale_factor = real(f.length_factor);
    values = v;
    return std::nullopt;
}

void write_options(const OptionValues& v, PrivateProfile& file)
{
    const auto yes_no = [](bool f) { return f ? QStringLiteral("ja") : QStringLiteral("nein"); };
    file.set_value(HPGL, QStringLiteral("Glättungsfaktor"), QString::number(v.hpgl_glatt));
    file.set_value(DINISO, QStringLiteral("Geschw. ignorieren"), yes_no(v.ignore_speed));
    file.set_value(DINISO, QStringLiteral("Einheit Vorschub"), QString::number(v.speed_mode));
    file.set_value(DINISO, QStringLiteral("Benutzer Vorschub"), number_qtext(v.speed_factor));
    file.set_value(DINISO, QStringLiteral("Einheit"), QString::number(v.scale_mode));
    file.set_value(DINISO, QStringLiteral("Benutzer Einheit"), number_qtext(v.scale_factor));
    file.set_value(GRID, QStringLiteral("Raster-Abstand"), number_qtext(v.grid_size / 40.0 / 1000.0));
    file.set_value(ARCS, QStringLiteral("Segmentlänge"), number_qtext(v.arc_segment_length * 100.0 / 40.0 / 1000.0));
    file.set_value(PROBE, QStringLiteral("VersatzX"), v.versatz_x);
    file.set_value(PROBE, QStringLiteral("VersatzY"), v.versatz_y);
    file.set_value(INTERN, QStringLiteral("fraes_x"), QString::number(v.fraes_form_posx));
    file.set_value(INTERN, QStringLiteral("fraes_y"), QString::number(v.fraes_form_posy));
    file.set_value(INTERN, QStringLiteral("manager_x"), QString::number(v.manager_posx));
}

FieldCheck check_option_field(const QString& typed, PointRule rule, QString& last_accepted)
{
    QString t = typed;
    if (rule == PointRule::ToComma)
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    else
        t.remove(QLatin1Char('.'));
    if (t.size() > 1 && t.endsWith(QLatin1Char('-')))
        t.chop(1); // a minus sign stands only in front
    // A comma typed over the selected "0" begins a fraction: refused, it
    // would leave the "0" selected again, and "0,001" typed key by key
    // would end as 1.
    if (t == QStringLiteral(",") || t == QStringLiteral("-,"))
        t.insert(t.size() - 1, QLatin1Char('0'));
    FieldCheck r;
    if (t == QStringLiteral("-") || t.isEmpty() || parse_number(t)) {
        last_accepted = t;
    } else {
        r.beep = true;
        t = last_accepted;
    }
    if (t.isEmpty())
        t = QStringLiteral("0");
    r.select = t == QStringLiteral("0");
    r.text = t;
    return r;
}

QString finish_option_field(const QString& text)
{
    return text == QStringLiteral("-") ? QStringLiteral("0") : text;
}

} // namespace korvida
