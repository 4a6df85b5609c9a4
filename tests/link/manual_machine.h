// The machine the manual-operation tests jog: a cube of `travel_mm` per axis
// at 400 motor steps per millimetre, its jog and rapid speeds, a 2 mm safety
// height and the path planning the tests time against.
#pragma once

#include <cstdint>

#include "params/machine_state.h"

namespace korvida::test {

inline constexpr double kMm = 40000; // 400 motor steps at 0.01 steps per unit

inline void set_manual_machine(MachineState& m, double travel_mm)
{
    for (size_t a = 0; a < 3; ++a)
        m.machine_area[a] = {0, travel_mm * kMm * 0.01};
    m.max_travel_units = static_cast<int32_t>(travel_mm * kMm);
    m.manual_speed = {{{10 * kMm, 10 * kMm, 5 * kMm}, {kMm, kMm, kMm}}};
    m.rapid_speed = {10 * kMm, 5 * kMm};
    m.safety_height = static_cast<int32_t>(2 * kMm);
    m.path_planning = PathPlanning {500, 100, 1000, 3, 5, 100};
}

} // namespace korvida::test
