// The drawing's placement on the machine: zero point, reference points,
// drawing offset, workpiece zero and park position. The parameter block and
// every undo step carry these; the parameter conversion fills the rest of the
// machine state beside them.
#pragma once

#include <array>
#include <cstddef>

namespace korvida {

struct MachineState {
    std::array<double, 3> zero_point{};      // X, Y, Z in model units: the drawing's zero point
    std::array<double, 8> ref_points{};      // R1..R4 x, then R1..R4 y, model units
    std::array<double, 3> drawing_offset{};  // machine + offset = scaled drawing coordinates
    std::array<double, 3> workpiece_zero{};  // where the zero point lies in machine coordinates
    std::array<double, 3> park_position{};   // machine coordinates, units

    double ref_x(int r) const { return ref_points[static_cast<std::size_t>(r)]; }
    double ref_y(int r) const { return ref_points[static_cast<std::size_t>(r + 4)]; }
};

MachineState& the_machine_state();

} // namespace korvida
