// What the canvas reads of the other subsystems, as plain data: the machine
// state values, the live-trace ring, and the interface of the other
// subsystems that the redraw calls. Until their owners fill them, the start
// values below are in force.
#pragma once

#include "controller/trace_ring.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/records.h"
#include "platform/flags.h"
#include "state/editor_state.h"
#include "state/options.h"

namespace korvida {

struct SelectionFrame;

// Machine state read by the grid, the machine area, the extents of an empty
// drawing, the line widths and the tool marker. Start values are those the
// program has before any parameter file is read.
struct MachineInputs {
    std::array<double, 3> zero_point {}; // model units
    double file_unit_factor = 1.0;
    std::array<double, 3> axis_scale {1.0, 1.0, 1.0};
    std::array<double, 3> steps_per_unit {1600.0 / 120000.0, 1600.0 / 120000.0, 1600.0 / 120000.0};
    std::array<double, 3> drawing_offset {};
    std::array<std::array<double, 2>, 3> machine_area {}; // [axis][0 from, 1 to], motor steps
    std::array<double, 3> workpiece_zero {};
    std::array<double, 11> tool_diameters {};    // the diameter column of tool_table, tool t at t - 1
    std::array<double, 3> tool_position {};      // written by the controller link
    int32_t executed_record_count = 0;           // written by the controller link
    std::array<double, 4> reference_points_x {}; // R1 .. R4
    std::array<double, 4> reference_points_y {};
    std::array<double, 3> trace_start_position {}; // set by the milling run at a job start
};

// The platform's side of the canvas: the cursor, the focus, message
// processing inside long walks and a clock. The canvas widget implements it;
// without one (tools, tests) there is no cursor or clock and nothing to do.
class CanvasPlatform {
public:
    virtual std::optional<IntPoint> read_cursor_pixel() { return std::nullopt; }
    virtual void focus_canvas() { }
    virtual void process_pending_messages() { }
    // Seconds of a running clock; none: long trace drawings do not yield.
    virtual std::optional<double> timer_seconds() { return std::nullopt; }

protected:
    ~CanvasPlatform() = default;
};

// What the canvas asks of other subsystems; each does nothing by default.
class CanvasLinks {
public:
    virtual ~CanvasLinks() = default;

    // Brings the machine values up to date from their owner; called before
    // every redraw and every computation of the extents, so the canvas never
    // draws from values older than the machine state.
    virtual void read_machine_inputs(MachineInputs& /*inputs*/) { }
    // Puts the preview of the command in progress back after a redraw.
    virtual void draw_mode_preview() { }
    // The compensated paths of an object whose paths are out of date.
    virtual void compute_radius_compensation(int32_t /*object*/) { }
    virtual void show_transform_values(const SelectionFrame& /*frame*/, double /*angle*/) { }
};

// The canvas' links and its platform, set once by their owners; none: nothing
// is asked.
struct CanvasHooks {
    CanvasLinks* links = nullptr;
    CanvasPlatform* platform = nullptr;

    CanvasLinks& linked() const
    {
        static CanvasLinks none;
        return links ? *links : none;
    }
};

} // namespace korvida
