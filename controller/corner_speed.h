// The speed limit of a junction between two planned segments: from the
// curvature radius stored with the junction (speed grows with the radius to
// the power 2/3), or, without a radius, from each axis' change of direction
// looked up in the ramp's junction table.
#pragma once

#include <array>
#include <cstdint>

#include "controller/ramp_tables.h"

namespace korvida {

inline constexpr int32_t kTopJunctionSpeed = 39999;

// Highest lead-axis speed (steps per second, at most 39999) at which the
// junction from the step vector `in` to `out` may be passed; `radius` in
// model units (0: direction rule; a magnitude above 1e13 counts as 1e13);
// `v_konst` is the path-planning constant "V konst".
int32_t corner_speed_limit(const std::array<double, 3>& in, double radius, const std::array<double, 3>& out,
                           int32_t v_konst, const RampTables& tables);

} // namespace korvida
