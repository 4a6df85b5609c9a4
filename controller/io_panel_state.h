// The milling window's panel "Ein- und Ausgänge" without its widgets: which
// inputs and outputs it shows (up to eight rows), their texts from the port
// states, and switching an output or setting an output port's value through
// the controller. The controller reports only port 0's outputs, so the panel
// keeps what it commanded on every port and judges each output by its own
// port.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "controller/controller_link.h"
#include "params/machine_state.h"

namespace korvida {

struct IoPanelRow {
    enum Kind : int32_t { InputPin = 0, InputValue = 1, OutputPin = 2, OutputValue = 3 };
    int32_t kind = 0;
    int32_t port = 0;
    int32_t pin = 0; // pins only
};

// One line of the panel as shown: "0/3" or "P1", the name, the state.
struct IoPanelLine {
    enum class Look { Off, On, Value };
    QString port_pin, name, state;
    Look look = Look::Value;
};

// What a click on an output opens: the set-output dialog's texts.
struct SetOutputDialog {
    QString caption;
    bool value_field = false; // the value field and its unit are shown
    QString button;           // "EIN", "AUS" or "setzen"
    QString value, unit;
};

// The value field of the set-output dialog after a change: the text it
// keeps, whether the change was refused (beep), and whether the text is
// selected so that the next key replaces it.
struct ValueFieldEdit {
    QString text;
    bool refused = false;
    bool select_all = false;
};
// A point is the decimal separator, as the comma; a minus sign, a second
// separator or any other character is refused and the last good text comes back.
ValueFieldEdit set_output_value_changed(const QString& typed, const QString& last_good);

class IoPanelState {
public:
    IoPanelState(ControllerLink& link, const MachineState& machine) : link(link), machine(machine) { }

    ControllerLink& link;
    const MachineState& machine;
    std::array<IoPanelRow, 8> rows {};
    int32_t row_count = 0;

    // Chooses the rows anew from the I/O set-up (at the window's activation).
    void layout();
    // Takes the port states the controller reported since the last look.
    void refresh();
    std::vector<IoPanelLine> input_lines() const;
    std::vector<IoPanelLine> output_lines() const;

    // The output byte of a port as the panel knows it.
    uint8_t output_byte(int port) const { return commanded_[static_cast<size_t>(port & 3)]; }

    // A click on the n-th output line: sets curPort/curPin; the dialog to
    // show, none when that output is not switchable by hand.
    std::optional<SetOutputDialog> output_click(int n);
    // The dialog's button: switches the pin (32 off when on, else 33) or sets
    // the port's value (34). False, with nothing sent, for a value that is
    // not a number, negative, or without a factor.
    bool SetIO(const QString& value_text);

private:
    bool pin_on(uint8_t byte, int pin, bool low_is_on) const;
    IoPanelLine line_of(const IoPanelRow& r) const;
    std::array<uint8_t, 4> commanded_ {};
    uint8_t reported_port0_ = 0;
};

} // namespace korvida
