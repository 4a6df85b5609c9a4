// The parameter dialog's model: the controls' values at load, the fields'
// change checks and leave formats, and the handlers of the check and list
// boxes.
#include "params/param_model.h"

#include <cmath>
#include <limits>

#include "params/machine_state.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

using LF = LeaveFormat;

// One rule per field family; `zero` "1,00" etc. replaces a zero on leaving.
const FieldRule RULE_SPEED_TOOL {FieldKind::Standard, QStringLiteral("1,00"), LF::TwoDecimals, QStringLiteral("1,00"),
                                 true};
const FieldRule RULE_DEPTH {FieldKind::Depth, QStringLiteral("0,00"), LF::TwoDecimals, {}, true};
const FieldRule RULE_PASSES {FieldKind::Depth, QStringLiteral("0"), LF::Whole, {}, true};
const FieldRule RULE_RESOLUTION {FieldKind::Standard, QStringLiteral("200"), LF::Whole, QStringLiteral("200"), true};
const FieldRule RULE_TRAVEL {FieldKind::Standard, QStringLiteral("0,000"), LF::ThreeDecimals, {}, false};
const FieldRule RULE_MAX_SPEED {FieldKind::Standard, QStringLiteral("20,00"), LF::TwoDecimals, {}, false};
const FieldRule RULE_SPEED_ENTER {FieldKind::Standard, QStringLiteral("1,00"), LF::TwoDecimals, QStringLiteral("1,00"),
                                  true};
const FieldRule RULE_SPEED_REF {FieldKind::Standard, QStringLiteral("1,00"), LF::TwoDecimals, QStringLiteral("1,00"),
                                false};
const FieldRule RULE_AREA {FieldKind::Standard, QStringLiteral("0,00"), LF::TwoDecimals, {}, false};
const FieldRule RULE_POSITION {FieldKind::Standard, QStringLiteral("0,00"), LF::TwoDecimals, {}, true};
const FieldRule RULE_SCALE {FieldKind::Standard, QStringLiteral("1,000"), LF::ThreeDecimals, QStringLiteral("1,000"),
                            true};
const FieldRule RULE_PLAIN {};
const FieldRule RULE_MACRO_PARAM {FieldKind::MacroParam, {}, LF::None, {}, false};
const FieldRule RULE_INPUT_SCALE {FieldKind::Scale, {}, LF::None, {}, false};
const FieldRule RULE_AUTARK {FieldKind::Autark, {}, LF::None, {}, false};
const FieldRule RULE_SMOOTHING {FieldKind::Smoothing, {}, LF::None, {}, false};

const char* const AXIS[3] = {"X", "Y", "Z"};

template <size_t N>
void init_texts(Texts<N>& t, const FieldRule& rule, const QString& text)
{
    for (size_t i = 0; i < N; ++i) {
        t[i].text = text;
        t[i].rule = &rule;
        t[i].index = static_cast<int>(i);
    }
}

ListControl list_of(QStringList entries)
{
    ListControl c;
    c.entries = std::move(entries);
    return c;
}

// A check value stored as text: "1" checked, "2" greyed, anything else clear.
int check_value_of(const QString& text)
{
    const auto v = parse_whole_number(text, 16);
    if (!v)
        return 0;
    return *v == 2 ? 2 : (*v != 0 ? 1 : 0);
}

} // namespace

ParamDialogModel::ParamDialogModel()
{
    for (int i = 0; i < 10; ++i) {
        Text1[i].text = QStringLiteral("Werkzeug %1").arg(i + 1);
        Text1[i].rule = &RULE_PLAIN;
        Text1[i].index = i;
        Check1[i].value = 1;
        Label1[i].caption = QStringLiteral("  1,00mm");
    }
    init_texts(Text80, RULE_SPEED_TOOL, QStringLiteral("1,00"));
    init_texts(Text2, RULE_SPEED_TOOL, QStringLiteral("1,00"));
    init_texts(Text3, RULE_SPEED_TOOL, QStringLiteral("1,00"));
    init_texts(Text4, RULE_SPEED_TOOL, QStringLiteral("5,00"));
    init_texts(Text5, RULE_DEPTH, QStringLiteral("0,00"));
    init_texts(Text6, RULE_DEPTH, QStringLiteral("0,00"));
    init_texts(Text7, RULE_PASSES, QStringLiteral("0"));

    init_texts(Text8, RULE_RESOLUTION, QStringLiteral("1600"));
    init_texts(Text9, RULE_TRAVEL, QStringLiteral("3,000"));
    init_texts(Text24, RULE_TRAVEL, QStringLiteral("0,010"));
    init_texts(Text10, RULE_MAX_SPEED, QStringLiteral("50,00"));
    Text36.text = QStringLiteral("20");
    Text36.rule = &RULE_AUTARK;
    Label81.caption = QStringLiteral("Tmax=31KHz  Vmax_X=98mm/s");

    init_texts(Text11, RULE_SPEED_ENTER, QStringLiteral("30,00"));
    init_texts(Text12, RULE_SPEED_ENTER, QStringLiteral("25,00"));
    init_texts(Text13, RULE_SPEED_ENTER, QStringLiteral("10,00"));
    init_texts(Text20, RULE_SPEED_REF, QStringLiteral("10,00"));
    init_texts(Text21, RULE_SPEED_REF, QStringLiteral("2,00"));

    init_texts(Text22, RULE_AREA, QStringLiteral("0,00"));
    init_texts(Text23, RULE_AREA, QStringLiteral("0,00"));
    Text23[0].text = QStringLiteral("1000,00");
    Text23[1].text = QStringLiteral("600,00");
    Text23[2].text = QStringLiteral("200,00");
    init_texts(Text14, RULE_POSITION, QStringLiteral("0,00"));
    init_texts(Text15, RULE_POSITION, QStringLiteral("0,00"));
    init_texts(Text16, RULE_SCALE, QStringLiteral("1,000"));
    init_texts(Text17, RULE_POSITION, QStringLiteral("1,00"));
    Combo1 = list_of({QStringLiteral("1/10mm"), QStringLiteral("1/40mm"), QStringLiteral("1/100mm"),
                      QStringLiteral("1/1000mm"), QStringLiteral("1mil"), QStringLiteral("1/10mil"),
                      QStringLiteral("1/72inch")});
    Combo2 = list_of({QStringLiteral("Links oben"), QStringLiteral("Links unten"), QStringLiteral("Rechts oben"),
                      QStringLiteral("Rechts unten"), QStringLiteral("Koordinaten Ursprung"), QStringLiteral("Zentrum"),
                      QStringLiteral("User defined")});
    Combo5 = list_of({QStringLiteral("stehen bleiben"), QStringLiteral("Parkposition"), QStringLiteral("Nullpunkt")});
    Combo6 = list_of({QStringLiteral("nein"), QStringLiteral("ja"), QStringLiteral("ja, an Parkposition")});
    // Held at "nein" from the start, so that the stored text is the same
    // before and after the first restore and a saved file saves again
    // unchanged.
    Combo6.index = 0;
    Combo6.enabled = false;

    Combo3.editable = true;
    for (int n = 1; n <= 10; ++n)
        Combo3.entries << QStringLiteral("COM%1").arg(n);

    for (int i = 0; i < 6; ++i) {
        Check3[i].value = i < 5 ? 1 : 0;
        Combo4[i] = list_of({QStringLiteral("high"), QStringLiteral("low")});
    }
    for (int i = 0; i < 4; ++i) {
        Check6[i].value = i < 2 ? 1 : 0;
        Combo9[i] = list_of({QStringLiteral("high"), QStringLiteral("low")});
    }
    init_texts(Text35, RULE_PLAIN, {});
    Text35[0].text = QStringLiteral("Überwachung 1");
    Text35[1].text = QStringLiteral("Überwachung 2");
    // The supervision inputs' rows are kept but not offered.
    for (int i = 0; i < 2; ++i) {
        Check6[2 + i].visible = Check6[2 + i].enabled = false;
        Combo9[2 + i].visible = Combo9[2 + i].enabled = false;
        Text35[i].visible = Text35[i].enabled = false;
    }

    for (int a = 0; a < 3; ++a) {
        Check12[a].value = 1;
        Check12[a].enabled = false;
        Combo7[a] = list_of({QStringLiteral("+ Ende"), QStringLiteral("- Ende")});
    }
    Combo10 = list_of({QStringLiteral("XYZ"), QStringLiteral("XZY"), QStringLiteral("YXZ"), QStringLiteral("YZX"),
                       QStringLiteral("ZXY"), QStringLiteral("ZYX")});

    const char* const planning[6] = {"50", "100", "3", "10", "5", "100"};
    for (int i = 0; i < 6; ++i) {
        Text25[i].text = QString::fromLatin1(planning[i]);
        Text25[i].rule = i == 0 ? &RULE_SMOOTHING : &RULE_PLAIN;
        Text25[i].index = i;
    }

    Combo8 = list_of(
        {QStringLiteral("Port 0"), QStringLiteral("Port 1"), QStringLiteral("Port 2"), QStringLiteral("Port 3")});
    for (int j = 0; j < 8; ++j) {
        Text27[j] = TextControl {QStringLiteral("Text27"), 0, 0, true, true, 15, {}, &RULE_PLAIN, j};
        Text28[j] = TextControl {QStringLiteral("Text28"), 0, 0, true, true, 15, {}, &RULE_PLAIN, j};
        Check5[j].caption = QStringLiteral("LOW = AUS");
        Check7[j].caption = QStringLiteral("AUS = LOW");
    }
    Text29 = TextControl {QStringLiteral("Text29"), 0, 0, false, true, 15, {}, &RULE_PLAIN, 0};
    Text30 = TextControl {QStringLiteral("1"), 0, 0, false, true, 8, {}, &RULE_INPUT_SCALE, 0};
    Text31 = TextControl {QStringLiteral("Text31"), 0, 0, false, true, 8, {}, &RULE_PLAIN, 0};
    Text32 = TextControl {QStringLiteral("Text29"), 0, 0, false, true, 15, {}, &RULE_PLAIN, 0};
    Text33 = TextControl {QStringLiteral("1"), 0, 0, false, true, 8, {}, &RULE_PLAIN, 0};
    Text34 = TextControl {QStringLiteral("Text31"), 0, 0, false, true, 8, {}, &RULE_PLAIN, 0};
    Check13.enabled = Check15.enabled = Check16.enabled = false;
    input_scale_heads.enabled = output_scale_heads.enabled = false;

    Text18.rule = &RULE_MACRO_PARAM;
    name_fields();
}

void ParamDialogModel::name_fields()
{
    auto tool = [&](Texts<10>& t, const char* what) {
        for (int i = 0; i < 10; ++i)
            captions_.emplace_back(&t[i], QStringLiteral("Werkzeug %1: %2").arg(i + 1).arg(QString::fromUtf8(what)));
    };
    auto axis = [&](Texts<3>& t, const char* what) {
        for (int a = 0; a < 3; ++a)
            captions_.emplace_back(&t[a], QStringLiteral("%1 %2").arg(QString::fromUtf8(what), QLatin1String(AXIS[a])));
    };
    tool(Text2, "Einstechen");
    tool(Text3, "Vorschub");
    tool(Text4, "Ausziehen");
    tool(Text5, "1.Tiefe");
    tool(Text6, "Zustellung");
    tool(Text7, "Anzahl");
    tool(Text80, "Durchmesser");
    axis(Text8, "Achsauflösung");
    axis(Text9, "Weg pro Umdrehung");
    axis(Text24, "Umkehrspiel");
    axis(Text10, "Maximale Geschwindigkeit");
    axis(Text11, "Eilgeschwindigkeit");
    axis(Text12, "Manuell schnell");
    axis(Text13, "Manuell langsam");
    axis(Text20, "Referenz 1");
    axis(Text21, "Referenz 2");
    axis(Text22, "Maschinenbereich von");
    axis(Text23, "Maschinenbereich bis");
    axis(Text14, "Werkstück-Nullpunkt");
    axis(Text15, "Parkposition");
    axis(Text16, "Skalierungsfaktor");
    captions_.emplace_back(&Text17[0], QStringLiteral("Sicherheitsabstand"));
    captions_.emplace_back(&Text17[1], QStringLiteral("Strecke Ausziehen bei Spanbrechen"));
    captions_.emplace_back(&Text36, QStringLiteral("Beschleunigung AUTARK"));
    const char* const planning[6] = {"Glättung", "V Start/Stopp", "Segmente", "Distanz", "Winkel", "V konst"};
    for (int i = 0; i < 6; ++i)
        captions_.emplace_back(&Text25[i], QString::fromUtf8(planning[i]));
    captions_.emplace_back(&Text30, QStringLiteral("Skalierung Eingänge"));
    captions_.emplace_back(&Text33, QStringLiteral("Skalierung Ausgänge"));
}

QString ParamDialogModel::field_caption(const TextControl& c) const
{
    for (const auto& [field, caption] : captions_)
        if (field == &c)
            return caption;
    return {};
}

// ---------------------------------------------------------------- text fields

void ParamDialogModel::edit(TextControl& c, const QString& text, int caret)
{
    if (text == c.text) {
        c.caret = caret;
        return;
    }
    c.text = text;
    c.caret = caret;
    c.selection = 0;
    change_check(c);
}

void ParamDialogModel::write(TextControl& c, const QString& text)
{
    if (text == c.text)
        return;
    c.text = text;
    c.caret = static_cast<int>(text.size());
    c.selection = 0;
    change_check(c);
}

void ParamDialogModel::change_check(TextControl& c)
{
    const FieldKind kind = c.rule ? c.rule->kind : FieldKind::Plain;
    switch (kind) {
    case FieldKind::Standard:
        standard_check(c);
        break;
    case FieldKind::Depth:
        standard_check(c);
        update_label1(c.index);
        break;
    case FieldKind::MacroParam:
        macro_param_check(c);
        break;
    case FieldKind::Scale:
        scale_check(c);
        break;
    case FieldKind::Autark:
        update_label81();
        break;
    case FieldKind::Plain:
    case FieldKind::Smoothing:
        break;
    }
}

void ParamDialogModel::standard_check(TextControl& c)
{
    if (validate_textval(c.text)) {
        c.last_valid = c.text;
        return;
    }
    if (!c.last_valid.isEmpty()) {
        const int p = c.caret;
        c.text = c.last_valid;
        if (p > 0) {
            c.caret = std::min(p - 1, static_cast<int>(c.text.size()));
        } else {
            c.text = QStringLiteral("0");
            c.caret = 1;
            c.last_valid = c.text;
        }
        return;
    }
    c.text = c.rule->fallback;
    c.caret = static_cast<int>(c.text.size());
    c.last_valid = c.text;
}

void ParamDialogModel::macro_param_check(TextControl& c)
{
    const auto whole = validate_textval(c.text) ? parse_whole_number(c.text, 32) : std::nullopt;
    if (!whole) {
        c.text.clear();
        c.caret = 0;
        return;
    }
    const QString t = number_qtext(*whole);
    if (t != c.text) {
        c.text = t;
        c.caret = static_cast<int>(t.size());
    }
}

void ParamDialogModel::scale_check(TextControl& c)
{
    if (text30_busy)
        return;
    text30_busy = true;
    QString t = c.text;
    t.remove(QLatin1Char('.'));
    if (t.size() > 1 && t.endsWith(QLatin1Char('-')))
        t.chop(1);
    c.text = t;
    if (t == QLatin1String("-") || t.isEmpty() || parse_number(t)) {
        text30_last_valid = t;
    } else {
        ++beep_count;
        c.text = text30_last_valid;
    }
    c.caret = std::min(c.caret, static_cast<int>(c.text.size()));
    if (c.text.isEmpty())
        c.text = QStringLiteral("0");
    if (c.text == QLatin1String("0")) {
        c.caret = 0;
        c.selection = 1;
    }
    text30_busy = false;
}

void ParamDialogModel::leave(TextControl& c)
{
    if (!c.rule)
        return;
    const FieldRule& r = *c.rule;
    if (r.kind == FieldKind::Scale) {
        if (c.text == QLatin1String("-"))
            write(c, QStringLiteral("0"));
        return;
    }
    if (r.kind == FieldKind::Smoothing) {
        // Held to 0..99; a text that is no number is left for the conversion
        // to report.
        const auto v = parse_number(c.text);
        if (v && *v < 0)
            write(c, QStringLiteral("0"));
        else if (v && *v > 99)
            write(c, QStringLiteral("99"));
        return;
    }
    if (!parse_number(c.text))
        return;
    QString t;
    switch (r.format) {
    case LeaveFormat::None:
        return;
    case LeaveFormat::TwoDecimals:
        t = text_dblformat(c.text);
        if (t == QLatin1String("0,00") && r.zero == QLatin1String("1,00"))
            t = r.zero;
        break;
    case LeaveFormat::ThreeDecimals:
        t = text_dblformat3(c.text);
        if (t == QLatin1String("0,000") && !r.zero.isEmpty())
            t = r.zero;
        break;
    case LeaveFormat::Whole: {
        // A number beyond 16 bits is held at the nearest end of the range.
        const double v = std::clamp(*parse_number(c.text), -32768.0, 32767.0);
        t = number_qtext(static_cast<double>(round_to_int32(v)));
        if (t == QLatin1String("0") && !r.zero.isEmpty())
            t = r.zero;
        break;
    }
    }
    write(c, t);
}

void ParamDialogModel::press_enter(TextControl& c)
{
    if (c.rule && c.rule->enter)
        leave(c);
}

void ParamDialogModel::update_label1(int row)
{
    if (row < 0 || row >= 10)
        return;
    const double t5 = parse_number(Text5[row].text).value_or(0);
    const double t6 = parse_number(Text6[row].text).value_or(0);
    const double t7 = parse_number(Text7[row].text).value_or(0);
    Label1[row].caption = text_dblformat(number_qtext(t5 + t6 * t7)) + QStringLiteral("mm");
}

void ParamDialogModel::update_label81()
{
    const double spu_x = machine && machine->steps_per_unit[0] > 0 ? machine->steps_per_unit[0] : 1600.0 / 120000.0;
    const auto n = parse_whole_number(Text36.text, 32);
    const int64_t m = n ? static_cast<int64_t>(*n) * 5000 : 0;
    if (m < 1 || m > std::numeric_limits<int32_t>::max()) {
        Label81.caption = QStringLiteral("tmax = ?  ungültige Beschleunigung");
        return;
    }
    const double c = static_cast<double>(round_half_even(23030.0 / std::sqrt(static_cast<double>(m))));
    if (c == 0) {
        Label81.caption = QStringLiteral("tmax = ?  ungültige Beschleunigung");
        return;
    }
    double t = static_cast<double>(round_half_even(2303750.0 / c / 1000.0));
    if (t > 39)
        t = 39;
    const double v = t / spu_x / 40.0;
    Label81.caption = QStringLiteral("tmax = ") + number_qtext(t) + QStringLiteral("KHz Vmax_X =") + number_qtext(v);
}

// ------------------------------------------------------ check and list boxes

void ParamDialogModel::click(CheckControl& c)
{
    c.value = c.value == 1 ? 0 : 1;
    check_handler(c);
}

void ParamDialogModel::set_check(CheckControl& c, int value)
{
    if (c.value == value)
        return;
    c.value = value;
    check_handler(c);
}

void ParamDialogModel::check_handler(CheckControl& c)
{
    for (int j = 0; j < 8; ++j) {
        if (&c == &Check5[j])
            c.caption = c.value == 1 ? QStringLiteral("LOW = EIN") : QStringLiteral("LOW = AUS");
        if (&c == &Check7[j])
            c.caption = c.value == 1 ? QStringLiteral("EIN = LOW") : QStringLiteral("AUS = LOW");
    }
    if (&c == &Check11 || &c == &Check14)
        apply_whole_port_enabling();
}

void ParamDialogModel::apply_whole_port_enabling()
{
    // A greyed box counts as not checked.
    const bool in = Check11.value == 1;
    input_pin_heads.enabled = !in;
    input_scale_heads.enabled = in;
    for (int j = 0; j < 8; ++j) {
        Text27[j].enabled = !in;
        Check5[j].enabled = !in;
    }
    Text29.enabled = Text30.enabled = Text31.enabled = Check13.enabled = in;

    const bool out = Check14.value == 1;
    output_pin_heads.enabled = !out;
    output_scale_heads.enabled = out;
    for (int j = 0; j < 8; ++j) {
        Text28[j].enabled = !out;
        Check7[j].enabled = !out;
    }
    Text32.enabled = Text33.enabled = Text34.enabled = Check15.enabled = Check16.enabled = out;
}

void ParamDialogModel::choose(ListControl& c, int index)
{
    set_list_index(c, index);
}

void ParamDialogModel::set_list_index(ListControl& c, int index)
{
    c.index = index >= 0 && index < c.entries.size() ? index : -1;
    if (c.editable)
        c.edit_text = c.index >= 0 ? c.entries[c.index] : c.edit_text;
    if (&c == &Combo6)
        c.index = 0; // "Werkzeugwechsel" stays "nein"
}

void ParamDialogModel::set_list_text(ListControl& c, const QString& text)
{
    c.set_text(text);
    if (&c == &Combo6)
        c.index = 0;
}

void ParamDialogModel::TabStrip1_Click(int page)
{
    if (page >= PAGE_WERKZEUGE && page <= PAGE_BAHNPLANUNG)
        selected_page = page;
}

// ------------------------------------------------------------- I/O-port page

void ParamDialogModel::store_io_page(IoPageTexts& io) const
{
    auto& e = io[static_cast<size_t>(shown_port())];
    auto v = [](const CheckControl& c) { return QString::number(c.value); };
    for (size_t j = 0; j < 8; ++j) {
        e[j] = Text27[j].text;
        e[8 + j] = v(Check5[j]);
        e[16 + j] = v(Check4[j]);
        e[24 + j] = Text28[j].text;
        e[32 + j] = v(Check7[j]);
        e[40 + j] = v(Check8[j]);
        e[48 + j] = v(Check10[j]);
    }
    e[56] = Text29.text;
    e[57] = Text30.text;
    e[58] = Text31.text;
    e[59] = v(Check13);
    e[60] = v(Check11);
    e[61] = Text32.text;
    e[62] = Text33.text;
    e[63] = Text34.text;
    e[64] = v(Check16);
    e[65] = v(Check15);
    e[66] = v(Check14);
}

void ParamDialogModel::show_io_port(const IoPageTexts& io)
{
    const auto& e = io[static_cast<size_t>(shown_port())];
    for (size_t j = 0; j < 8; ++j) {
        write(Text27[j], e[j]);
        set_check(Check5[j], check_value_of(e[8 + j]));
        set_check(Check4[j], check_value_of(e[16 + j]));
        write(Text28[j], e[24 + j]);
        set_check(Check7[j], check_value_of(e[32 + j]));
        set_check(Check8[j], check_value_of(e[40 + j]));
        set_check(Check10[j], check_value_of(e[48 + j]));
    }
    write(Text29, e[56]);
    write(Text30, e[57]);
    write(Text31, e[58]);
    set_check(Check13, check_value_of(e[59]));
    set_check(Check11, check_value_of(e[60]));
    write(Text32, e[61]);
    write(Text33, e[62]);
    write(Text34, e[63]);
    set_check(Check16, check_value_of(e[64]));
    set_check(Check15, check_value_of(e[65]));
    set_check(Check14, check_value_of(e[66]));
}

void ParamDialogModel::pick_port(int index, const IoPageTexts& io)
{
    Combo8.index = index >= 0 && index < 4 ? index : -1;
    show_io_port(io);
}

} // namespace korvida
