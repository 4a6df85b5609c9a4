// The 2-D simulation's data: the points the simulated tool visits, built
// from the drawing's own chains tool by tool, the workpiece box with its
// default from the drawing and its place in the options file, and the run
// position the animation advances.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/drawing.h"
#include "model/vector_pool.h"
#include "params/machine_state.h"

namespace korvida {

class PrivateProfile;

// One point of the path. The move from point i - 1 to point i is made at
// point i's feed, with its tool diameter and kind; point 0 serves no move.
struct SimulationPoint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t tool_diameter = 0; // units, rounded
    int32_t feed = 0;          // units per second
    int32_t move_kind = 0;     // 0 a cut that leaves a trace, 1 positioning
    friend bool operator==(const SimulationPoint&, const SimulationPoint&) = default;
};

inline constexpr int32_t kMoveCut = 0;
inline constexpr int32_t kMovePositioning = 1;

struct SimulationBox {
    int32_t xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
    friend bool operator==(const SimulationBox&, const SimulationBox&) = default;
};

// What the path and the default box read; nothing of it is changed.
struct SimulationSource {
    const DrawingModel& drawing;
    const VectorPool& pool;
    const MachineState& machine;
    const std::array<bool, 11>& tool_enabled; // indexes 1..10
    int32_t extent_min_x = 0, extent_min_y = 0, extent_max_x = 0, extent_max_y = 0;
};

// The path: approach, descend, plunge, cuts, retract and lift per object and
// pass, tool 1 to 10; points 0 and 1 at the origin, an end point there too.
std::vector<SimulationPoint> build_simulation_path(const SimulationSource& source);

// The lowest Z a switched-on tool reaches, starting from the safety height.
double simulation_lowest_z(const SimulationSource& source);
SimulationBox default_workpiece_box(const SimulationSource& source);

// The section "Simulation" of the options file: each key read over its
// default (zmax's is 0); a value that is no number keeps the default.
SimulationBox read_workpiece_box(const PrivateProfile& options, const SimulationBox& defaults);
void store_workpiece_box(PrivateProfile& options, const SimulationBox& box);

// The run position and the animation's state, kept while the program runs.
struct SimulationState {
    std::vector<SimulationPoint> simulation_path; // its size is the point count
    SimulationBox default_workpiece_box;
    SimulationBox workpiece_box;
    double lowest_z = 0; // frames the side views with the safety height

    int32_t sim_point_index = 0; // the point reached last
    int32_t sim_tool_x = 0, sim_tool_y = 0, sim_tool_z = 0;
    float sim_speed_factor = 0;
    int32_t sim_step = 0;
    int32_t sim_play_state = 0; // 0 stopped, 1 paused, 2 playing
    int speed_button = 3;       // "x1"

    int32_t point_count() const { return static_cast<int32_t>(simulation_path.size()); }
    // The point the tool moves towards; the last point once it stands there.
    const SimulationPoint& heading_point() const;
};

inline constexpr int32_t kSimStopped = 0;
inline constexpr int32_t kSimPaused = 1;
inline constexpr int32_t kSimPlaying = 2;

} // namespace korvida
