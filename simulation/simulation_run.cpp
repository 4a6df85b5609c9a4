// The animation's steps.
#include "simulation/simulation_run.h"

#include <algorithm>
#include <cmath>

#include "model/angles.h"
#include "platform/numeric.h"

namespace korvida {

// Moves the tool along the simulation path in timer ticks and tells SimulationDrawing what to
// paint. The run holds no position of its own: index, tool coordinates, play state and speed live
// in the SimulationState it refers to. A new path must be followed by begin_path, as
// start_simulation does; play then sets the scene, and each tick advances the tool until the last
// point stops the run. Speed buttons outside the factor table are clamped to its ends.
void SimulationRun::choose_speed(int button)
{
    s_.speed_button = std::clamp(button, 0, static_cast<int>(kSimSpeedFactors.size()) - 1);
    s_.sim_speed_factor = kSimSpeedFactors[static_cast<size_t>(s_.speed_button)];
}

void SimulationRun::show_labels()
{
    draw_.show_position(s_.sim_tool_x, s_.sim_tool_y, s_.sim_tool_z);
}

// The path must not be empty, which play checks. The index is reset before heading_point is asked,
// so the marks get the diameter of point 1.
void SimulationRun::begin_at_first_point()
{
    draw_.clear_views();
    s_.sim_point_index = 0;
    const SimulationPoint& p0 = s_.simulation_path.front();
    s_.sim_tool_x = p0.x, s_.sim_tool_y = p0.y, s_.sim_tool_z = p0.z;
    draw_.draw_grid();
    draw_.show_tool(p0.x, p0.y, p0.z, s_.heading_point());
    show_labels();
}

bool SimulationRun::play()
{
    if (s_.sim_play_state == kSimPlaying)
        return true;
    if (s_.simulation_path.empty())
        return false;
    // The former state is kept because it decides below between a fresh start and a continued run.
    const int32_t was = s_.sim_play_state;
    s_.sim_play_state = kSimPlaying;
    // Loads the factor from the chosen button; the state starts with a factor of 0, which would
    // give steps of 0.
    choose_speed(s_.speed_button);
    if (was == kSimStopped)
        begin_at_first_point();
    else
        draw_.redraw();
    return true;
}

void SimulationRun::pause()
{
    s_.sim_play_state = kSimPaused;
}

void SimulationRun::stop()
{
    s_.sim_play_state = kSimStopped;
}

void SimulationRun::begin_path()
{
    s_.sim_play_state = kSimStopped;
    s_.sim_point_index = 0;
    if (!s_.simulation_path.empty()) {
        const SimulationPoint& p0 = s_.simulation_path.front();
        s_.sim_tool_x = p0.x, s_.sim_tool_y = p0.y, s_.sim_tool_z = p0.z;
    }
}

void SimulationRun::tick()
{
    if (s_.sim_play_state != kSimPlaying)
        return;
    const int32_t last = s_.point_count() - 1;
    // With an empty path last is -1, so this also ends a run that has nothing to move along.
    if (s_.sim_point_index >= last) {
        stop();
        draw_.run_ended();
        return;
    }
    // The step is fixed for the whole tick, from the point headed for when
    // it begins; after reaching a point the tool still takes a full step
    // towards the next one, so a tick carries it at least one step.
    s_.sim_step = round_to_int32(s_.heading_point().feed / (1000.0 / kSimTickMs) * s_.sim_speed_factor);
    // A feed of 40000 at factor 1 gives 40000 / 40 = 1000 units a tick, and 500 at factor 0.5.
    // With a step of 0 the loop is not entered and the tool stays.
    const int32_t step = s_.sim_step;
    int64_t travelled = 0;
    // With a step of 1000 and a point 300 away, the tool lands on it, then takes a full 1000
    // towards the next point if that is far enough, 1300 in all.
    while (travelled < step) {
        const SimulationPoint& to = s_.heading_point();
        // Widened before subtracting, so far-apart coordinates cannot overflow 32 bits.
        const double dx = static_cast<double>(s_.sim_tool_x) - to.x;
        const double dy = static_cast<double>(s_.sim_tool_y) - to.y;
        const double dz = static_cast<double>(s_.sim_tool_z) - to.z;
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The marks must be off before the trace paints beneath them, or taking them off later
        // would leave wrong pixels.
        draw_.hide_tool();
        if (d >= step) {
            // A full step in XY along the move's direction; Z by the step
            // times the Z share of the (dx, dz) direction.
            const double a1 = vector_angle(dy, dx);
            const double a2 = vector_angle(dz, dx);
            // The differences run from the target to the tool, hence the reversed signs. An axis
            // with nothing left to travel keeps its coordinate exactly.
            const int32_t x = dx != 0 ? s_.sim_tool_x + round_to_int32(-std::sin(kPi / 2 - a1) * step) : s_.sim_tool_x;
            const int32_t y = dy != 0 ? s_.sim_tool_y - round_to_int32(std::cos(kPi / 2 - a1) * step) : s_.sim_tool_y;
            const int32_t z = dz != 0 ? s_.sim_tool_z + round_to_int32(-std::cos(kPi / 2 - a2) * step) : s_.sim_tool_z;
            if (to.move_kind == kMoveCut)
                draw_.trace(s_.sim_tool_x, s_.sim_tool_y, x, y, to);
            s_.sim_tool_x = x, s_.sim_tool_y = y, s_.sim_tool_z = z;
            draw_.show_tool(x, y, z, to);
            show_labels();
            travelled += step;
            continue;
        }
        if (to.move_kind == kMoveCut)
            draw_.trace(s_.sim_tool_x, s_.sim_tool_y, to.x, to.y, to);
        draw_.show_tool(to.x, to.y, to.z, to);
        travelled += round_to_int32(d);
        ++s_.sim_point_index;
        // The reference was bound before the index advanced, so it still names the point just
        // reached.
        s_.sim_tool_x = to.x, s_.sim_tool_y = to.y, s_.sim_tool_z = to.z;
        if (s_.sim_point_index == last) {
            // The labels keep the point before.
            stop();
            draw_.run_ended();
            return;
        }
        show_labels();
    }
}

} // namespace korvida

namespace korvida {

void start_simulation(SimulationState& state, SimulationRun& run, const SimulationSource& source,
                      const SimulationBox& box)
{
    // begin_path reads the first point of the state's path, so the path must be replaced before
    // it. The run must have been created on this same state.
    state.simulation_path = build_simulation_path(source);
    state.workpiece_box = box;
    run.begin_path();
}

} // namespace korvida
