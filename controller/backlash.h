// Backlash compensation: when an axis reverses, its move is lengthened by
// the axis' backlash, and the compensation now held in the controller's step
// count is remembered so the position display can take it off again.
#pragma once

#include <array>
#include <cstdint>

namespace korvida {

// Per axis the direction of its last move of more than one step (-1, +1, or
// 0 while unknown) and the compensation held in the controller's step count
// (0 or +-backlash_steps, motor steps; the machine state's backlash_state).
struct BacklashState {
    std::array<int16_t, 3> backlash_direction {};
    std::array<double, 3> backlash_state {};
};

// Adjusts a move's signed step deltas (motor steps) for the axes that
// reverse. A move of one step or less neither compensates nor changes the
// remembered direction; the first move of an axis is not compensated.
void berechne_umkehrspiel(BacklashState& state, const std::array<double, 3>& backlash_steps,
                          std::array<double, 3>& delta);

} // namespace korvida
