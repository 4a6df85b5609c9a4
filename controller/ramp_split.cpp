// Braking share of a segment on the ramp.
#include "controller/ramp_split.h"

#include "platform/numeric.h"

namespace korvida {

namespace {

// The two ramps do not both fit: climb for half of what is left beyond the
// entry-to-exit distance, brake for the rest.
int32_t split_short(int64_t d, int64_t steps, bool slowing)
{
    const auto h = static_cast<int64_t>(round_half_even(static_cast<double>(steps - d) / 2.0));
    return saturate_to_int32(static_cast<double>(slowing ? steps - h : h));
}

} // namespace

int32_t ramp_point_distance(const RampPoint& a, const RampPoint& b)
{
    if (a.ramp_index == b.ramp_index)
        return (a.half_flag != 0 || b.half_flag != 0) ? 1 : 0;
    if (a.ramp_index < b.ramp_index)
        return b.ramp_index - a.ramp_index + (b.half_flag == -1 ? 1 : 0);
    return a.ramp_index - b.ramp_index + (a.half_flag == -1 ? 1 : 0);
}

int32_t split_segment_ramp(const RampPoint& entry, const RampPoint& exit, const RampPoint& peak, int32_t steps)
{
    const int64_t accel = ramp_point_distance(entry, peak);
    const int64_t decel = ramp_point_distance(peak, exit);
    if (accel + decel < steps)
        return static_cast<int32_t>(decel);
    return split_short(ramp_point_distance(entry, exit), steps, exit.ramp_index < entry.ramp_index);
}

int32_t split_ramp_steps(const RampTables& tables, int32_t entry_speed, int32_t exit_speed, int32_t peak_speed,
                         int32_t steps)
{
    const int64_t accel = ramp_steps_between(tables, entry_speed, peak_speed);
    const int64_t decel = ramp_steps_between(tables, peak_speed, exit_speed);
    if (accel + decel < steps)
        return static_cast<int32_t>(decel);
    return split_short(ramp_steps_between(tables, entry_speed, exit_speed), steps, entry_speed > exit_speed);
}

} // namespace korvida
