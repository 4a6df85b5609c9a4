// The links between the canvas, the machine state and radius compensation.
#include "editor/program_links.h"

namespace korvida {

void fill_machine_inputs(const MachineState& m, MachineInputs& in)
{
    in.zero_point = m.zero_point;
    in.file_unit_factor = m.file_unit_factor;
    in.axis_scale = m.axis_scale;
    in.steps_per_unit = m.steps_per_unit;
    in.drawing_offset = m.drawing_offset;
    in.machine_area = m.machine_area;
    in.workpiece_zero = m.workpiece_zero;
    // The loop is bounded by the canvas' array, so the tool table must hold at least as many
    // entries.
    for (size_t t = 0; t < in.tool_diameters.size(); ++t)
        in.tool_diameters[t] = m.tool_table[t].diameter;
    for (int r = 0; r < 4; ++r) {
        in.reference_points_x[static_cast<size_t>(r)] = m.ref_x(r);
        in.reference_points_y[static_cast<size_t>(r)] = m.ref_y(r);
    }
}

DrawingExtents drawing_extents_of(const ViewState& v)
{
    // The order is positional: the three minima in x, y, z, then the three maxima.
    return {v.extent_min_x, v.extent_min_y, v.extent_min_z, v.extent_max_x, v.extent_max_y, v.extent_max_z};
}

void place_new_drawing_on_machine_area(CanvasView& cv, MachineState& m)
{
    // An empty drawing's extents are the machine area divided by the steps
    // per unit, rounded half to even.
    cv.compute_extents();
    // A reference, taken after compute_extents so that the corners come from fresh values.
    const ViewState& v = cv.view;
    const double xs[4] = {double(v.extent_min_x), double(v.extent_max_x), double(v.extent_max_x),
                          double(v.extent_min_x)};
    const double ys[4] = {double(v.extent_max_y), double(v.extent_max_y), double(v.extent_min_y),
                          double(v.extent_min_y)};
    // ref_points holds the four x values at 0..3 and the y values at 4..7. Extents of 0..100 by
    // 0..50 give R1 (0, 50), R2 (100, 50), R3 (100, 0) and R4 (0, 0).
    for (size_t r = 0; r < 4; ++r) {
        m.ref_points[r] = xs[r];
        m.ref_points[r + 4] = ys[r];
    }
    // Must follow the loop, or the canvas would go on with the old reference points.
    cv.refresh_machine_inputs();
}

MacroPinNames macro_pin_names(const MachineState& m)
{
    MacroPinNames n;
    // One index serves the port table and all four name arrays, so these need room for every port.
    for (size_t p = 0; p < m.port_config.size(); ++p) {
        const PortConfig& c = m.port_config[p];
        n.input_names[p] = c.input_names;
        n.output_names[p] = c.output_names;
        n.input_scale_name[p] = c.input_scale_name;
        n.output_scale_name[p] = c.output_scale_name;
    }
    return n;
}

} // namespace korvida
