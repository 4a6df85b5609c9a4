// DXF import: the entries, the unit, the walk of the ENTITIES section, the
// pending object with its joining and storing, and the LINE entity.
#include "formats/dxf_reader.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "formats/dxf_internal.h"
#include "platform/large_tables.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

double dxf_unit_factor_for(const DxfUnitChoice& choice, double previous)
{
    const QString& t = choice.unit_text;
    if (t == QStringLiteral("Zoll"))
        return 1016.0;
    if (t == QStringLiteral("Fuß"))
        return 12191.6; // as the program has always converted feet
    if (t == QStringLiteral("Meter"))
        return 40000.0;
    if (t == QStringLiteral("Zentimeter"))
        return 400.0;
    if (t == QStringLiteral("Millimeter"))
        return 40.0;
    if (t == QStringLiteral("Benutzerspezifisch")) {
        const std::optional<double> v = parse_number(choice.user_value);
        if (v && *v > 0.0)
            return 1016.0 / *v;
    }
    // An unknown text keeps the last factor; before any, millimetres.
    return previous > 0.0 ? previous : 40.0;
}

namespace {

const QString MESSAGE_TITLE = QStringLiteral("DXF-Datei laden");

void tell(UserPort& port, const QString& text)
{
    port.message_box(text + QStringLiteral("\nDie geöffnete Zeichnung bleibt unverändert."), MESSAGE_TITLE,
                     QStringLiteral("OK"), QString());
}

QString file_name(const QString& path)
{
    return path.section(QLatin1Char('/'), -1);
}

enum class WalkEnd { Done, NoEntities, NoEndsec, BadCode };

// Hands the entities of the ENTITIES section to the reader, one code-0 pair
// and the pairs after it at a time. A POLYLINE collects the VERTEX entities
// that follow it up to SEQEND.
class Walk {
public:
    Walk(std::string_view text, dxf::Reader& reader, TextProgress& progress)
        : pairs_(text), reader_(reader), progress_(progress)
    { }

    WalkEnd run()
    {
        if (!find_section())
            return status_ == DxfPairReader::Status::BadCode ? WalkEnd::BadCode : WalkEnd::NoEntities;
        DxfPair pair;
        bool have = false;
        std::string_view name;
        for (;;) {
            status_ = pairs_.next(pair);
            if (status_ == DxfPairReader::Status::BadCode)
                return WalkEnd::BadCode;
            if (status_ == DxfPairReader::Status::End)
                return WalkEnd::NoEndsec;
            if (pair.code != 0) {
                if (have)
                    body_.push_back(pair);
                continue;
            }
            if (have)
                dispatch(name, body_);
            progress_.at(pairs_.position());
            if (pair.value == "ENDSEC") {
                if (reader_.polyline_open())
                    reader_.polyline_end();
                return WalkEnd::Done;
            }
            name = pair.value;
            have = true;
            body_.clear();
        }
    }

    int32_t bad_line() const { return pairs_.bad_line(); }

private:
    DxfPairReader pairs_;
    dxf::Reader& reader_;
    TextProgress& progress_;
    std::vector<DxfPair> body_;
    DxfPairReader::Status status_ = DxfPairReader::Status::Pair;

    // The pair (2, ENTITIES) right after a (0, SECTION).
    bool find_section()
    {
        DxfPair pair;
        bool after_section = false;
        while ((status_ = pairs_.next(pair)) == DxfPairReader::Status::Pair) {
            if (after_section && pair.code == 2 && pair.value == "ENTITIES")
                return true;
            after_section = pair.code == 0 && pair.value == "SECTION";
        }
        return false;
    }

    void dispatch(std::string_view name, std::span<const DxfPair> body)
    {
        if (reader_.polyline_open()) {
            if (name == "VERTEX") {
                reader_.polyline_vertex(body);
                return;
            }
            reader_.polyline_end();
            if (name == "SEQEND")
                return;
        }
        if (name == "LINE")
            reader_.line_entity(body);
        else if (name == "LWPOLYLINE")
            reader_.lwpolyline_entity(body);
        else if (name == "POLYLINE")
            reader_.polyline_begin(body);
        else if (name == "CIRCLE")
            reader_.circle_entity(body);
        else if (name == "ARC")
            reader_.arc_entity(body);
        else if (name == "ELLIPSE")
            reader_.ellipse_entity(body);
        // Every other entity (TEXT, INSERT, SPLINE, HATCH, ...) is passed over.
    }
};

// About how many objects the text can give, at most a sixty-fourth of its
// bytes (a LINE takes far more): every entity starts with a code line "0",
// so the lines "0" are counted (values "0" too, and a "0" with blanks after
// it is missed). Only a guess of the tables' room; the reading never
// depends on it. Sixteen bytes are tested at a time where the processor
// offers it.
size_t entity_guess(std::string_view text)
{
    const auto* const t = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    auto zero_line_at = [t](size_t i) {
        const unsigned char before = t[i - 1], after = t[i + 1];
        return t[i] == '0' && (after == '\n' || after == '\r') &&
            (before == '\n' || before == '\r' || before == ' ' || before == '\t');
    };
    size_t zeros = 0;
    size_t i = 1;
#ifdef __SSE2__
    const __m128i zero = _mm_set1_epi8('0'), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'),
                  blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t');
    // Each byte of `counts` counts the hits of its lane (a hit is -1), and is
    // added up before it could overflow.
    __m128i counts = _mm_setzero_si128();
    int rounds = 0;
    for (; i + 17 <= n; i += 16) {
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i - 1));
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + 1));
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(after, lf), _mm_cmpeq_epi8(after, cr));
        const __m128i starts = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(before, lf), _mm_cmpeq_epi8(before, cr)),
                                            _mm_or_si128(_mm_cmpeq_epi8(before, blank), _mm_cmpeq_epi8(before, tab)));
        const __m128i hits = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(here, zero), ends), starts);
        counts = _mm_sub_epi8(counts, hits);
        if (++rounds == 255 || i + 33 > n) {
            const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
            zeros += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
                static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
            counts = _mm_setzero_si128();
            rounds = 0;
        }
    }
#endif
    for (; i + 1 < n; ++i)
        zeros += zero_line_at(i) ? 1 : 0;
    return std::min(zeros, n / 64);
}

// The object table and the drawing order double as objects are stored
// (size 2, then 2 * size + 1 whenever a slot lies beyond): room for the size
// they reach with `objects` objects, taken at once, spares the copy at every
// doubling. Size and contents grow exactly as without.
void reserve_for_objects(DrawingModel& drawing, size_t objects)
{
    size_t size = 2;
    while (size < objects)
        size = 2 * size + 1;
    reserve_large_table(drawing.object_table, size);
    reserve_large_table(drawing.draw_order, size);
}

bool is_binary_dxf(std::string_view text)
{
    const size_t end = text.find('\n');
    return text.substr(0, end).find("Binary DXF") != std::string_view::npos;
}

} // namespace

int import_dxf_text(std::string_view text, const QString& name, double unit_factor, ImportTarget& target,
                    UserPort& port)
{
    grow_heap_in_large_steps();
    const QString shown = file_name(name);
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (is_binary_dxf(text)) {
        tell(port,
             QStringLiteral("Die Datei \"%1\" ist eine binäre DXF-Datei; gelesen werden nur DXF-Dateien im "
                            "Textformat.")
                 .arg(shown));
        return -1;
    }
    dxf::Reader reader(unit_factor, target.environment.segment_length());
    reserve_for_objects(reader.imported.drawing, entity_guess(text));
    WalkEnd end = WalkEnd::Done;
    int32_t bad_line = 0;
    try {
        TextProgress progress(port, text.size());
        Walk walk(text, reader, progress);
        end = walk.run();
        bad_line = walk.bad_line();
    } catch (const dxf::BadValue& bad) {
        tell(port,
             QStringLiteral("Die Datei \"%1\" ist fehlerhaft: in Zeile %2 steht \"%3\", wo eine Zahl stehen muss.")
                 .arg(shown)
                 .arg(bad.line + 1)
                 .arg(QString::fromLatin1(bad.value.data(), static_cast<qsizetype>(bad.value.size()))));
        return -1;
    }
    switch (end) {
    case WalkEnd::Done:
        break;
    case WalkEnd::NoEntities:
        tell(port, QStringLiteral("Die Datei \"%1\" enthält keinen Abschnitt ENTITIES.").arg(shown));
        return -1;
    case WalkEnd::NoEndsec:
        tell(port,
             QStringLiteral("Die Datei \"%1\" ist unvollständig: der Abschnitt ENTITIES endet nicht mit "
                            "ENDSEC.")
                 .arg(shown));
        return -1;
    case WalkEnd::BadCode:
        tell(port,
             QStringLiteral("Die Datei \"%1\" ist keine gültige DXF-Datei: Zeile %2 enthält keinen "
                            "Gruppencode.")
                 .arg(shown)
                 .arg(bad_line));
        return -1;
    }
    reader.finish();
    lock_file_unit(target);
    finish_import(std::move(reader.imported), target, ZeroPointStart::XYZero);
    target.state.import_pos = 0;
    target.state.import_tool = reader.import_tool();
    QStringList skipped;
    if (reader.skipped > 0)
        skipped << QStringLiteral("%1 Element(e) der Datei \"%2\" ohne Ausdehnung oder außerhalb des "
                                  "Zeichenbereichs wurden übersprungen.")
                       .arg(reader.skipped)
                       .arg(shown);
    if (reader.skipped_off_plane > 0)
        skipped << QStringLiteral("%1 Element(e) der Datei \"%2\" liegen nicht in der XY-Ebene (Extrusionsrichtung "
                                  "weder +Z noch -Z) und wurden übersprungen.")
                       .arg(reader.skipped_off_plane)
                       .arg(shown);
    if (!skipped.isEmpty())
        port.message_box(skipped.join(QLatin1Char('\n')), MESSAGE_TITLE, QStringLiteral("OK"), QString());
    return 0;
}

int import_dxf(const QString& path, const DxfUnitChoice& unit, ImportTarget& target, UserPort& port)
{
    // A user value that is no number gives no unit: the file is not read
    // in the unit of the import before instead.
    if (unit.unit_text == QStringLiteral("Benutzerspezifisch") && !parse_number(unit.user_value)) {
        tell(port,
             QStringLiteral("Die Datei \"%1\" wurde nicht gelesen: der Wert \"%2\" unter \"Benutzer "
                            "(Einheiten/Zoll)\" ist keine Zahl (etwa 25,4 für Millimeter).")
                 .arg(file_name(path), unit.user_value));
        return -1;
    }
    DxfReaderState& state = target.state.dxf;
    if (!state.dxf_text.Load(path, 1)) {
        tell(port, QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(file_name(path)));
        return -1;
    }
    state.dxf_unit_factor = dxf_unit_factor_for(unit, state.dxf_unit_factor);
    return import_dxf_text(state.dxf_text.view(), path, state.dxf_unit_factor, target, port);
}

int import_dxf(const QString& path, DxfUnitPrompt& prompt, ImportTarget& target, UserPort& port)
{
    DxfUnitChoice shown = target.state.dxf_unit_choice;
    if (!prompt.ask_dxf_unit(shown))
        return -1;
    target.state.dxf_unit_choice = shown;
    return import_dxf(path, shown, target, port);
}

namespace dxf {

IntPoint EntityPath::model_point(double x, double y)
{
    const double rx = round_half_even(x), ry = round_half_even(y);
    if (!(std::fabs(rx) <= 2147483647.0 && std::fabs(ry) <= 2147483647.0)) {
        valid = false;
        return {};
    }
    return {static_cast<int32_t>(rx), static_cast<int32_t>(ry)};
}

void EntityPath::add(double x, double y)
{
    const IntPoint p = model_point(x, y);
    if (valid)
        more.push_back(p);
}

double Reader::real(const DxfPair& p) const
{
    const std::optional<double> v = dxf_real(p.value);
    if (!v)
        throw BadValue {p.line, std::string(p.value)};
    return *v;
}

int32_t Reader::whole(const DxfPair& p) const
{
    const std::optional<int32_t> v = dxf_whole(p.value);
    if (!v)
        throw BadValue {p.line, std::string(p.value)};
    return *v;
}

Reader::Facing Reader::facing(std::span<const DxfPair> pairs)
{
    double n[3] = {0.0, 0.0, 1.0};
    for (const DxfPair& p : pairs)
        if (p.code == 210 || p.code == 220 || p.code == 230)
            n[(p.code - 210) / 10] = real(p);
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Written directions carry rounding noise; anything more is a tilt.
    if (!(length > 0.0) || std::fabs(n[0]) > 1e-9 * length || std::fabs(n[1]) > 1e-9 * length) {
        ++skipped_off_plane;
        return Facing::Other;
    }
    return n[2] > 0.0 ? Facing::Up : Facing::Down;
}

// Colours 1..8 are the tools 1..8; every higher colour (also 256, by layer)
// is tool 9. 0 (by block) counts as by layer. A negative colour marks a layer
// switched off; its absolute value is the colour.
int32_t Reader::colour_tool(const DxfPair& p) const
{
    int32_t c = whole(p);
    if (c < 0)
        c = c == INT32_MIN ? 9 : -c;
    if (c == 0 || c > 9)
        c = 9;
    return c;
}

void Reader::append(IntPoint p, int32_t code)
{
    if (static_cast<size_t>(dxf_point_count_) >= dxf_points_.size())
        dxf_points_.resize(2 * static_cast<size_t>(dxf_point_count_) + 2);
    dxf_points_[static_cast<size_t>(dxf_point_count_++)] = PathVector {code, p.x, p.y, 0};
}

void Reader::add_entity(const EntityPath& path, int32_t tool, int32_t kind, const CircleShape* shape)
{
    if (!path.valid || path.lost_its_extent()) {
        ++skipped;
        return;
    }
    ++dxf_join_count_;
    const bool joins = tool == import_tool_ && path.first == dxf_last_end_ && dxf_object_open_;
    if (!joins) {
        if (dxf_join_count_ > 1)
            dxf_pending_kind_ = KIND_CONTOUR;
        if (dxf_point_count_ > 0)
            store_pending_object();
        dxf_join_count_ = 0;
        import_tool_ = static_cast<uint8_t>(tool);
        dxf_point_count_ = 0;
        append(IntPoint {tool, 0}, CODE_HEADER);
        append(path.first, CODE_FIRST);
        dxf_object_open_ = true;
    }
    for (const IntPoint& p : path.more)
        append(p);
    dxf_last_end_ = path.more.empty() ? path.first : path.more.back();
    dxf_pending_kind_ = kind;
    if (shape)
        dxf_pending_shape_ = *shape;
}

void Reader::store_pending_object()
{
    DrawingModel& drawing = imported.drawing;
    const int32_t shape_index = drawing.circle_shape_last;
    const int32_t slot =
        imported.store_object(dxf_points_, dxf_point_count_, import_tool_, static_cast<uint8_t>(dxf_pending_kind_));
    drawing.object_table[static_cast<size_t>(slot)].shape_index = shape_index;
    if (dxf_pending_kind_ == KIND_CIRCLE) {
        const auto need = static_cast<size_t>(drawing.circle_shape_last) + 2;
        if (drawing.circle_shapes.size() < need)
            drawing.circle_shapes.resize(need);
        CircleShape record = dxf_pending_shape_;
        record.tool = import_tool_;
        record.clockwise = Flag16::no();
        record.edit_flag = Flag16::no();
        drawing.circle_shapes[static_cast<size_t>(drawing.circle_shape_last++)] = record;
    }
    dxf_point_count_ = 0;
}

void Reader::finish()
{
    if (polyline_active_)
        polyline_end();
    if (dxf_point_count_ > 0) {
        if (dxf_join_count_ >= 1)
            dxf_pending_kind_ = KIND_CONTOUR; // built from more than one entity
        store_pending_object();
    }
}

// LINE: start and end point, each coordinate rounded to whole 1/40 mm.
void Reader::line_entity(std::span<const DxfPair> pairs)
{
    int32_t tool = 256;
    double v[4] = {0.0, 0.0, 0.0, 0.0};
    for (const DxfPair& p : pairs) {
        switch (p.code) {
        case 62:
            tool = colour_tool(p);
            break;
        case 10:
            v[0] = real(p);
            break;
        case 20:
            v[1] = real(p);
            break;
        case 11:
            v[2] = real(p);
            break;
        case 21:
            v[3] = real(p);
            break;
        default:
            break;
        }
    }
    EntityPath& path = new_path();
    auto model = [&](double value) { return round_half_even(value * f_) * 1000.0; };
    path.first = path.model_point(model(v[0]), model(v[1]));
    path.add(model(v[2]), model(v[3]));
    path.extent_in_file = v[0] != v[2] || v[1] != v[3];
    add_entity(path, final_tool(tool), KIND_LINE);
}

} // namespace dxf
} // namespace korvida
