// Backlash compensation: when an axis reverses, its move is lengthened by
// the axis' backlash, and the compensation now held in the controller's step
// count is remembered so the position display can take it off again.
#pragma once

#include <array>
#include <cstdint>

namespace korvida {

struct BacklashState {
    std::array<int16_t, 3> backlash_direction{}; // -1, +1, or 0 while unknown
    std::array<double, 3> backlash_state{};      // 0 or +-backlash_steps, motor steps
};

// Adjusts a move's signed step deltas (motor steps) for the axes that
// reverse. A move of one step or less neither compensates nor changes the
// remembered direction; the first move of an axis is not compensated.
void berechne_umkehrspiel(BacklashState& state, const std::array<double, 3>& backlash_steps,
                          std::array<double, 3>& delta);

// A changed backlash takes effect without losing the direction: a negative
// state becomes -backlash_steps, a positive one +backlash_steps.
void apply_backlash_steps(BacklashState& state, const std::array<double, 3>& backlash_steps);

} // namespace korvida
