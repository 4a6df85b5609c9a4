// Switches that follow the simulated axes: limit switches on input port 0,
// the axes' own reference switches and the tool-length sensor on the
// reference inputs. A real machine's switches close where the axis stands;
// a test that only sets pins cannot show a search ending at its switch.
#include <sstream>

#include "sim_controller.h"

namespace korvida::sim {

namespace {

bool active(bool placed, int32_t at, bool plus_end, int32_t position)
{
    return placed && (plus_end ? position >= at : position <= at);
}

} // namespace

void SimController::place_limit_switch(int pin, int32_t at)
{
    if (pin < 0 || pin > 5)
        return;
    // Even pins are the minus ends, odd pins the plus ends.
    limit_switches_[pin] = Switch {true, at, (pin & 1) != 0};
    update_switches();
}

void SimController::place_reference_switch(int axis, int32_t at, bool plus_end)
{
    if (axis < 0 || axis > 2)
        return;
    reference_switches_[axis] = Switch {true, at, plus_end};
    update_switches();
}

void SimController::place_tool_sensor(int32_t z)
{
    tool_sensor_ = Switch {true, z, false};
    update_switches();
}

void SimController::remove_switches()
{
    for (Switch& s : limit_switches_)
        s = Switch {};
    for (Switch& s : reference_switches_)
        s = Switch {};
    tool_sensor_ = Switch {};
}

bool SimController::switch_script(const std::string& line)
{
    std::istringstream in(line);
    std::string word, kind, end;
    long a = 0, b = 0;
    in >> word >> kind;
    if (kind == "off") {
        remove_switches();
        return true;
    }
    if (kind == "limit" && (in >> a >> b)) {
        place_limit_switch(static_cast<int>(a), static_cast<int32_t>(b));
        return true;
    }
    if (kind == "ref" && (in >> a >> b >> end) && (end == "plus" || end == "minus")) {
        place_reference_switch(static_cast<int>(a), static_cast<int32_t>(b), end == "plus");
        return true;
    }
    if (kind == "sensor" && (in >> a)) {
        place_tool_sensor(static_cast<int32_t>(a));
        return true;
    }
    return false;
}

void SimController::shift_switches(int axis, int32_t by)
{
    limit_switches_[2 * axis].at += by;
    limit_switches_[2 * axis + 1].at += by;
    reference_switches_[axis].at += by;
    if (axis == 2)
        tool_sensor_.at += by;
}

// Pins of placed switches follow the position; the others keep what the
// script set. Runs every tick after the motion, before the triggers look.
void SimController::update_switches()
{
    uint8_t port0 = inputs_[0];
    for (int pin = 0; pin < 6; ++pin) {
        const Switch& s = limit_switches_[pin];
        if (!s.placed)
            continue;
        const auto bit = static_cast<uint8_t>(1 << pin);
        port0 = active(true, s.at, s.plus_end, position_[pin / 2]) ? (port0 | bit) : (port0 & ~bit);
    }
    if (port0 != inputs_[0])
        set_input_port(0, port0);
    uint8_t refs = reference_inputs_;
    for (int axis = 0; axis < 3; ++axis) {
        const Switch& s = reference_switches_[axis];
        if (s.placed)
            refs = active(true, s.at, s.plus_end, position_[axis]) ? (refs | (1 << axis)) : (refs & ~(1 << axis));
    }
    if (tool_sensor_.placed)
        refs = active(true, tool_sensor_.at, false, position_[2]) ? (refs | 0x20) : (refs & ~0x20);
    if (refs != reference_inputs_)
        set_reference_inputs(refs);
}

// The stop of a search at its switch: while a switch step is on (the last
// command 50 was 1), a trigger of slots 1..3 ends the move and drops the
// buffer without message 60 + slot; the sequence's own 36 re-arms the slot.
// Slot 0 (the limit and emergency-stop watch) always reports.
bool SimController::quiet_trigger(int slot) const
{
    return slot != 0 && switch_step_;
}

} // namespace korvida::sim
