// The step records of the I/O macros: one 13-byte record per macro line,
// queued into the data stream with the motion so that the controller runs
// each step between two moves.
#include <cmath>

#include "controller/milling_job.h"
#include "params/macro_table.h"

namespace korvida {

bool macro_step_moves(int16_t command_code)
{
    return command_code >= MACRO_MOVE_FIRST && command_code <= MACRO_REFERENCE_LAST;
}

bool macro_step_record(const MacroCell& cell, const std::array<PortConfig, 4>& ports, std::string& record)
{
    const double v = std::floor(cell.value);
    // The record carries the value as an unsigned 16-bit number; anything
    // else would reach the controller as a different step.
    if (!(v >= 0 && v <= 65535))
        return false;
    const auto value = static_cast<uint32_t>(v);
    const uint32_t pin = std::min<uint32_t>(value & 0xFF, 7);
    const uint32_t port = std::min<uint32_t>(value / 256, 3);
    int code = cell.code + 1;
    if (ports[port].input_logic[pin] && (code == 2 || code == 3))
        code = code == 2 ? 3 : 2;
    if (ports[port].output_logic[pin] && (code == 4 || code == 5))
        code = code == 4 ? 5 : 4;
    record.assign(13, '\0');
    record[0] = 7;
    record[1] = static_cast<char>(code);
    record[3] = static_cast<char>(value & 0xFF);
    record[4] = static_cast<char>(value >> 8);
    return true;
}

} // namespace korvida
