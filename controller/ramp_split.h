// The braking share of one planned segment: how many lead steps before its
// end the controller starts braking, from the segment's entry, exit and peak
// ramp positions and its length in lead steps.
#pragma once

#include <cstdint>

#include "controller/ramp_tables.h"

namespace korvida {

// Ramp steps between two ramp points; a set half flag of the upper point
// counts one step more. Symmetric.
int32_t ramp_point_distance(const RampPoint& a, const RampPoint& b);

// Braking steps of a segment. When entry and exit lie further apart than the
// segment is long the result can fall outside 0..steps; callers clamp.
int32_t split_segment_ramp(const RampPoint& entry, const RampPoint& exit, const RampPoint& peak, int32_t steps);

// The same decision on three speeds, with distances from ramp_steps_between.
int32_t split_ramp_steps(const RampTables& tables, int32_t entry_speed, int32_t exit_speed, int32_t peak_speed,
                         int32_t steps);

} // namespace korvida
