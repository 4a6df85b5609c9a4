// Rows, texts and output commands of the milling window's I/O panel.
#include "controller/io_panel_state.h"

#include <algorithm>
#include <cmath>

#include "controller/command_catalogue.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Chooses which machine inputs and outputs the panel shows, builds their texts and switches
// outputs through queued controller messages. layout fills the rows that the line lists and
// output_click read, so it has to run before them. output_click stores the chosen port and pin in
// the link's shared state, and SetIO acts on that choice. The bytes in commanded_ tie this
// together: SetIO writes them, refresh takes port 0 from the controller's report, and the output
// texts are made from them.
QString value_text(double v)
{
    return number_qtext(round_decimals(v, 2));
}

} // namespace

// Works on the whole text after each change: points become commas first, so the separator count
// and the parsing see one kind only. A refused text is replaced by last_good, which the caller has
// to keep from the previous accepted change.
ValueFieldEdit set_output_value_changed(const QString& typed, const QString& last_good)
{
    QString t = typed;
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    // Only the "0" of an emptied field is selected: a "0" the user typed is
    // the start of "0,5", which must not become "5".
    if (t.isEmpty())
        return {QStringLiteral("0"), false, true};
    bool plain = true;
    for (QChar c : t)
        plain = plain && (c.isDigit() || c == QLatin1Char(','));
    if (!plain || t.count(QLatin1Char(',')) > 1 || !parse_number(t))
        return {last_good, true};
    // A digit typed after the field's "0" replaces it ("03" is 3).
    if (t.size() > 1 && t[0] == QLatin1Char('0') && t[1].isDigit())
        t.remove(0, 1);
    return {t, false};
}

// Rows are filled port by port, inputs before outputs, and whatever comes after the eighth row is
// left out. A port used as a whole takes one value row or none; otherwise each shown pin takes its
// own row, so eight shown inputs on port 0 already fill the panel.
void IoPanelState::layout()
{
    row_count = 0;
    const auto add = [&](int32_t kind, int32_t port, int32_t pin) {
        if (row_count < 8)
            rows[static_cast<size_t>(row_count++)] = IoPanelRow {kind, port, pin};
    };
    for (int32_t port = 0; port < 4 && row_count < 8; ++port) {
        const PortConfig& c = machine.port_config[static_cast<size_t>(port)];
        if (!c.input_whole_port) {
            for (int32_t pin = 0; pin < 8; ++pin)
                if (c.input_shown[static_cast<size_t>(pin)])
                    add(IoPanelRow::InputPin, port, pin);
        } else if (c.input_scale_shown) {
            add(IoPanelRow::InputValue, port, 0);
        }
        if (!c.output_whole_port) {
            for (int32_t pin = 0; pin < 8; ++pin)
                if (c.output_shown[static_cast<size_t>(pin)])
                    add(IoPanelRow::OutputPin, port, pin);
        } else if (c.output_scale_shown) {
            add(IoPanelRow::OutputValue, port, 0);
        }
    }
}

void IoPanelState::refresh()
{
    // Port 0's report replaces what was commanded once it changes; an
    // unchanged report may predate the last command.
    if (link.output_ports[0] != reported_port0_) {
        // The comparison is with the previous report, not with the commanded byte. If the report
        // stays at 0 after a click commanded 1, the 1 is kept; a report that then changes replaces
        // the whole byte.
        reported_port0_ = link.output_ports[0];
        commanded_[0] = reported_port0_;
    }
}

bool IoPanelState::pin_on(uint8_t byte, int pin, bool low_is_on) const
{
    // With byte 5 and pin 2 the bit is 1: on for a normal pin, off for one whose low level means
    // on.
    const bool bit = (byte >> pin) & 1;
    return bit != low_is_on;
}

IoPanelLine IoPanelState::line_of(const IoPanelRow& r) const
{
    const PortConfig& c = machine.port_config[static_cast<size_t>(r.port)];
    const auto pin = static_cast<size_t>(r.pin);
    IoPanelLine l;
    const bool input = r.kind == IoPanelRow::InputPin || r.kind == IoPanelRow::InputValue;
    const uint8_t byte = input ? link.input_ports[r.port] : output_byte(r.port);
    if (r.kind == IoPanelRow::InputPin || r.kind == IoPanelRow::OutputPin) {
        l.port_pin = QStringLiteral("%1/%2").arg(r.port).arg(r.pin);
        l.name = input ? c.input_names[pin] : c.output_names[pin];
        const bool on = pin_on(byte, r.pin, input ? c.input_logic[pin] : c.output_logic[pin]);
        l.look = on ? IoPanelLine::Look::On : IoPanelLine::Look::Off;
        l.state = on ? QStringLiteral("EIN") : QStringLiteral("AUS");
    } else {
        l.port_pin = QStringLiteral("P%1").arg(r.port);
        l.name = input ? c.input_scale_name : c.output_scale_name;
        const double factor = input ? c.input_scale_factor : c.output_scale_factor;
        // The raw byte times the factor is the shown value: 128 with factor 0.5 gives 64. Value
        // rows keep the default look, as on and off do not apply to them.
        l.state = value_text(byte * factor) + QLatin1Char(' ') + (input ? c.input_scale_unit : c.output_scale_unit);
    }
    return l;
}

std::vector<IoPanelLine> IoPanelState::input_lines() const
{
    std::vector<IoPanelLine> out;
    // The test relies on the order of IoPanelRow::Kind, where both input kinds come before both
    // output kinds; output_lines and output_click use the other half.
    for (int32_t i = 0; i < row_count; ++i)
        if (rows[static_cast<size_t>(i)].kind <= IoPanelRow::InputValue)
            out.push_back(line_of(rows[static_cast<size_t>(i)]));
    return out;
}

std::vector<IoPanelLine> IoPanelState::output_lines() const
{
    std::vector<IoPanelLine> out;
    for (int32_t i = 0; i < row_count; ++i)
        if (rows[static_cast<size_t>(i)].kind >= IoPanelRow::OutputPin)
            out.push_back(line_of(rows[static_cast<size_t>(i)]));
    return out;
}

std::optional<SetOutputDialog> IoPanelState::output_click(int n)
{
    const IoPanelRow* row = nullptr;
    int seen = 0;
    // seen counts output rows only, because the kind is tested first. n therefore starts at 0 and
    // matches the index in output_lines.
    for (int32_t i = 0; i < row_count && !row; ++i)
        if (rows[static_cast<size_t>(i)].kind >= IoPanelRow::OutputPin && seen++ == n)
            row = &rows[static_cast<size_t>(i)];
    if (!row)
        return std::nullopt;
    MillingState& f = link.fraes;
    f.curPort = row->port;
    f.curPin = row->pin;
    const PortConfig& c = machine.port_config[static_cast<size_t>(row->port)];
    SetOutputDialog d;
    if (row->kind == IoPanelRow::OutputPin) {
        const auto pin = static_cast<size_t>(row->pin);
        if (!c.output_manual[pin])
            return std::nullopt;
        d.caption =
            QStringLiteral("(%1/%2) ").arg(row->port).arg(row->pin) + c.output_names[pin] + QStringLiteral(" setzen");
        const bool on = pin_on(output_byte(row->port), row->pin, c.output_logic[pin]);
        // The button names the state the click will bring about, the opposite of the present one.
        d.button = on ? QStringLiteral("AUS") : QStringLiteral("EIN");
        return d;
    }
    if (!c.output_scale_manual)
        return std::nullopt;
    d.value_field = true;
    d.button = QStringLiteral("setzen");
    d.caption = QStringLiteral("(P%1) ").arg(row->port) + c.output_scale_name + QStringLiteral(" setzen");
    d.value = value_text(output_byte(row->port) * c.output_scale_factor);
    d.unit = c.output_scale_unit;
    return d;
}

bool IoPanelState::SetIO(const QString& value_text)
{
    const MillingState& f = link.fraes;
    // Both numbers are used as an array index, a shift count and message bytes, so they are
    // checked before any of that.
    if (f.curPort < 0 || f.curPort > 3 || f.curPin < 0 || f.curPin > 7)
        return false;
    const auto port = static_cast<size_t>(f.curPort);
    const PortConfig& c = machine.port_config[port];
    const std::string where {static_cast<char>(f.curPort), static_cast<char>(f.curPin)};
    if (!c.output_whole_port) {
        const auto mask = static_cast<uint8_t>(1u << f.curPin);
        // The raw bit is flipped, without regard to the pin's logic. For a pin that is on when
        // low, a set bit shows as off with the button EIN, and clearing the bit turns it on, so
        // button and command agree.
        const bool set = (commanded_[port] & mask) != 0;
        link.queue_message(command(set ? cmd::output_off : cmd::output_on, where));
        commanded_[port] = static_cast<uint8_t>(set ? commanded_[port] & ~mask : commanded_[port] | mask);
        return true;
    }
    QString t = value_text;
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    const std::optional<double> v = parse_number(t);
    // Written as a negated comparison, the factor test also refuses a factor that is not a number,
    // and it keeps the division below from dividing by zero.
    if (!v || *v < 0 || !(c.output_scale_factor > 0))
        return false;
    // A value too large for the byte is capped, not refused: with factor 0.5, 200 gives 400 steps
    // and 255 is sent. Halves go to the even step, so 1.25 gives 2.5 and then 2.
    const double steps = std::min(255.0, round_half_even(*v / c.output_scale_factor));
    const auto value = static_cast<uint8_t>(steps);
    link.queue_message(command(cmd::port_value, std::string {static_cast<char>(f.curPort), static_cast<char>(value)}));
    commanded_[port] = value;
    return true;
}

} // namespace korvida
