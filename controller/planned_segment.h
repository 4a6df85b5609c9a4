// The planned segment record shared by the motion planners: per segment its
// step deltas, lead axis and rate, ramp positions, braking steps and time.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/ramp_tables.h"

namespace korvida {

struct PlannedSegment {
    double step_delta_x = 0, step_delta_y = 0, step_delta_z = 0; // signed motor steps
    double junction_radius = 0; // curvature radius limiting the junction speed; 0 = corner rule
    int32_t start_speed = 0;    // lead-axis speed a move starts at (running-speed moves only)
    int32_t trace_speed = 0;    // factor of the live-trace speed
    int32_t lead_rate = 0;      // lead-axis steps per second at the programmed feed
    int32_t braking_steps = 0;  // lead steps before the end at which braking starts
    int32_t lead_steps = 0;     // lead-axis steps of the segment
    uint8_t lead_axis = 0;      // 0 X, 1 Y, 2 Z
    RampPoint entry, exit, peak;
    double time_ms = 0;

    double delta(int axis) const { return axis == 0 ? step_delta_x : axis == 1 ? step_delta_y : step_delta_z; }
    double& delta(int axis) { return axis == 0 ? step_delta_x : axis == 1 ? step_delta_y : step_delta_z; }
};

using PlannedSegments = std::vector<PlannedSegment>;

} // namespace korvida
