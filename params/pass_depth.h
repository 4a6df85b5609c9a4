// The depth of a tool's pass: one rule for the milling job, the simulation
// and the 3-D scene, which each lay out their own passes, all at these depths.
#pragma once

#include <cstdint>

#include "params/machine_state.h"

namespace korvida {

// Pass `pass` (0 the first) of tool `t`, in units below the surface.
inline double pass_depth(const ToolEntry& t, int32_t pass)
{
    return t.first_depth + pass * t.step_down;
}

} // namespace korvida
