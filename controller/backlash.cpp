// Backlash compensation of the planners' moves.
#include "controller/backlash.h"

#include <cmath>

namespace korvida {

// Lengthens the move of an axis that turns round and books the same amount in the state, each axis
// on its own.
void berechne_umkehrspiel(BacklashState& state, const std::array<double, 3>& backlash_steps,
                          std::array<double, 3>& delta)
{
    for (size_t a = 0; a < 3; ++a) {
        double& d = delta[a];
        if (!(std::fabs(d) > 1))
            continue;
        const int16_t sign = d < 0 ? -1 : 1;
        if (state.backlash_direction[a] == 0) {
            state.backlash_direction[a] = sign;
            state.backlash_state[a] = 0;
        }
        if (sign * state.backlash_direction[a] < 0) {
            state.backlash_direction[a] = sign;
            d += sign * backlash_steps[a];
            // With 5 steps of backlash, +20 then -20 sends -25 and holds -5; the next +20 sends 25
            // and holds 0.
            state.backlash_state[a] += sign * backlash_steps[a];
        }
    }
}

} // namespace korvida
