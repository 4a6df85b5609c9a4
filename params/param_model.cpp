// The parameter dialog's model: the controls' values at load, the fields'
// change checks and leave formats, and the handlers of the check and list
// boxes.
#include "params/param_model.h"

#include <cmath>
#include <limits>

#include "params/machine_state.h"
#include "params/param_pages.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

const char* const AXIS[3] = {"X", "Y", "Z"};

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
    for (const ParamPageTable& page : param_page_tables()) {
        for (const ParamControl& row : page.controls) {
            const ControlGroup g = row.controls(*this);
            for (size_t e = 0; e < g.texts.size(); ++e) {
                TextControl& c = g.texts[e];
                c.text = initial_value(row, e);
                c.rule = row.rule;
                c.index = static_cast<int>(g.first + e);
                c.max_length = row.max_length;
            }
            for (size_t e = 0; e < g.checks.size(); ++e)
                g.checks[e].value = initial_value(row, e).toInt();
            for (ListControl& c : g.lists)
                c.entries = QString::fromUtf8(row.initial).split(QLatin1Char('|'));
            for (size_t e = 0; e < g.labels.size(); ++e)
                g.labels[e].caption = initial_value(row, e);
        }
    }

    // "Werkzeugwechsel" is held at "nein" from the start, so that the stored
    // text is the same before and after the first restore and a saved file
    // saves again unchanged.
    tool_change.index = 0;
    tool_change.enabled = false;
    // The other list boxes start on the entry the program acts on while none
    // is chosen, so that the built-in values show what is in effect instead
    // of an empty box: the start file unit 1/40 mm, no zero-point rule (the
    // zero point stays), standing still after the job, port 0 on the I/O
    // page, the reference switches at the plus end, taken in the order XYZ.
    file_unit.set_text(QStringLiteral("1/40mm"));
    file_zero_point.set_text(QStringLiteral("User defined"));
    position_after_job.index = 0;
    io_port.index = 0;
    for (ListControl& c : reference_end)
        c.set_text(QStringLiteral("+ Ende"));
    reference_order.index = 0;
    com_port.editable = true;
    // The limit switches are the reference switches.
    for (CheckControl& c : limit_is_reference)
        c.enabled = false;
    // The supervision inputs' rows are kept but not offered.
    for (size_t i = 0; i < 2; ++i) {
        signal_monitored[2 + i].visible = signal_monitored[2 + i].enabled = false;
        signal_polarity[2 + i].visible = signal_polarity[2 + i].enabled = false;
        signal_names[i].visible = signal_names[i].enabled = false;
    }
    // The logic boxes' captions and the whole-port rows as their boxes say.
    for (size_t j = 0; j < 8; ++j) {
        check_handler(input_logic[j]);
        check_handler(output_logic[j]);
    }
    apply_whole_port_enabling();
    name_fields();
}

void ParamDialogModel::name_fields()
{
    for (const ParamPageTable& page : param_page_tables()) {
        for (const ParamControl& row : page.controls) {
            const ControlGroup g = row.controls(*this);
            const QString name = QString::fromUtf8(row.name ? row.name : row.caption);
            for (size_t e = 0; e < g.texts.size(); ++e) {
                const size_t element = g.first + e;
                switch (row.naming) {
                case Naming::None:
                    break;
                case Naming::Plain:
                    captions_.emplace_back(&g.texts[e], name);
                    break;
                case Naming::Tool:
                    captions_.emplace_back(&g.texts[e], QStringLiteral("Werkzeug %1: %2").arg(element + 1).arg(name));
                    break;
                case Naming::Axis:
                    captions_.emplace_back(&g.texts[e],
                                           QStringLiteral("%1 %2").arg(name, QLatin1String(AXIS[element])));
                    break;
                }
            }
        }
    }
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
        update_total_depth(c.index);
        break;
    case FieldKind::MacroParam:
        macro_param_check(c);
        break;
    case FieldKind::Scale:
        scale_check(c);
        break;
    case FieldKind::Autark:
        update_autark_readout();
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
    // The fallback stands selected: the user was typing a value, and the
    // next key replaces it instead of being added to it.
    c.text = c.rule->fallback;
    c.caret = 0;
    c.selection = static_cast<int>(c.text.size());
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
    if (input_scale_busy)
        return;
    input_scale_busy = true;
    QString t = c.text;
    t.remove(QLatin1Char('.'));
    if (t.size() > 1 && t.endsWith(QLatin1Char('-')))
        t.chop(1);
    c.text = t;
    if (t == QLatin1String("-") || t.isEmpty() || parse_number(t)) {
        input_scale_last_valid = t;
    } else {
        ++beep_count;
        c.text = input_scale_last_valid;
    }
    c.caret = std::min(c.caret, static_cast<int>(c.text.size()));
    if (c.text.isEmpty())
        c.text = QStringLiteral("0");
    if (c.text == QLatin1String("0")) {
        c.caret = 0;
        c.selection = 1;
    }
    input_scale_busy = false;
}

void ParamDialogModel::leave(TextControl& c)
{
    if (!c.rule)
        return;
    c.selection = 0; // a field left shows no selection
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
        // A number beyond 16 bits stays as typed, rounded: the conversion
        // names the field then. Held at the end of the range it would be
        // another setting than the one typed, and nobody would be told.
        t = number_qtext(round_half_even(*parse_number(c.text)));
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

void ParamDialogModel::update_total_depth(int row)
{
    if (row < 0 || row >= 10)
        return;
    const double t5 = parse_number(first_depths[row].text).value_or(0);
    const double t6 = parse_number(step_downs[row].text).value_or(0);
    const double t7 = parse_number(pass_counts[row].text).value_or(0);
    total_depths[row].caption = text_dblformat(number_qtext(t5 + t6 * t7)) + QStringLiteral("mm");
}

void ParamDialogModel::update_autark_readout()
{
    const double spu_x = machine && machine->steps_per_unit[0] > 0 ? machine->steps_per_unit[0] : 1600.0 / 120000.0;
    const auto n = parse_whole_number(autark_acceleration.text, 32);
    const int64_t m = n ? static_cast<int64_t>(*n) * 5000 : 0;
    if (m < 1 || m > std::numeric_limits<int32_t>::max()) {
        autark_readout.caption = QStringLiteral("tmax = ?  ungültige Beschleunigung");
        return;
    }
    const double c = static_cast<double>(round_half_even(23030.0 / std::sqrt(static_cast<double>(m))));
    if (c == 0) {
        autark_readout.caption = QStringLiteral("tmax = ?  ungültige Beschleunigung");
        return;
    }
    double t = static_cast<double>(round_half_even(2303750.0 / c / 1000.0));
    if (t > 39)
        t = 39;
    const double v = t / spu_x / 40.0;
    autark_readout.caption =
        QStringLiteral("tmax = ") + number_qtext(t) + QStringLiteral("KHz Vmax_X =") + number_qtext(v);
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
        if (&c == &input_logic[j])
            c.caption = c.value == 1 ? QStringLiteral("LOW = EIN") : QStringLiteral("LOW = AUS");
        if (&c == &output_logic[j])
            c.caption = c.value == 1 ? QStringLiteral("EIN = LOW") : QStringLiteral("AUS = LOW");
    }
    if (&c == &input_whole_port || &c == &output_whole_port)
        apply_whole_port_enabling();
}

void ParamDialogModel::apply_whole_port_enabling()
{
    // A greyed box counts as not checked.
    const bool in = input_whole_port.value == 1;
    input_pin_heads.enabled = !in;
    input_scale_heads.enabled = in;
    for (int j = 0; j < 8; ++j) {
        input_names[j].enabled = !in;
        input_logic[j].enabled = !in;
    }
    input_scale_name.enabled = input_scale.enabled = input_scale_unit.enabled = input_scale_shown.enabled = in;

    const bool out = output_whole_port.value == 1;
    output_pin_heads.enabled = !out;
    output_scale_heads.enabled = out;
    for (int j = 0; j < 8; ++j) {
        output_names[j].enabled = !out;
        output_logic[j].enabled = !out;
    }
    output_scale_name.enabled = output_scale.enabled = output_scale_unit.enabled = output_scale_shown.enabled =
        output_scale_manual.enabled = out;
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
    if (&c == &tool_change)
        c.index = 0; // "Werkzeugwechsel" stays "nein"
}

void ParamDialogModel::set_list_text(ListControl& c, const QString& text)
{
    c.set_text(text);
    if (&c == &tool_change)
        c.index = 0;
}

void ParamDialogModel::select_page(int page)
{
    if (page >= PAGE_WERKZEUGE && page <= PAGE_BAHNPLANUNG)
        selected_page = page;
}

// ------------------------------------------------------------- I/O-port page

void ParamDialogModel::store_io_page(IoPageTexts& io) const
{
    auto& entries = io[static_cast<size_t>(shown_port())];
    // Only read: the page table hands out the model's members as they are.
    auto& self = const_cast<ParamDialogModel&>(*this);
    for (const ParamControl& row : param_page_table(PAGE_EIN_AUSGAENGE).controls) {
        if (row.stored.where != Stored::IoEntry)
            continue;
        const ControlGroup g = row.controls(self);
        for (size_t e = 0; e < g.texts.size(); ++e)
            entries[row.stored.item + e] = g.texts[e].text;
        for (size_t e = 0; e < g.checks.size(); ++e)
            entries[row.stored.item + e] = QString::number(g.checks[e].value);
    }
}

void ParamDialogModel::show_io_port(const IoPageTexts& io)
{
    const auto& entries = io[static_cast<size_t>(shown_port())];
    for (const ParamControl& row : param_page_table(PAGE_EIN_AUSGAENGE).controls) {
        if (row.stored.where != Stored::IoEntry)
            continue;
        const ControlGroup g = row.controls(*this);
        for (size_t e = 0; e < g.texts.size(); ++e)
            write(g.texts[e], entries[row.stored.item + e]);
        for (size_t e = 0; e < g.checks.size(); ++e)
            set_check(g.checks[e], check_value_of(entries[row.stored.item + e]));
    }
}

void ParamDialogModel::pick_port(int index, const IoPageTexts& io)
{
    io_port.index = index >= 0 && index < 4 ? index : -1;
    show_io_port(io);
}

} // namespace korvida
