// What the canvas reads of the other subsystems, as plain data: the machine
// state values, the editor's state, the live-trace ring, and the routines of
// other subsystems that the redraw calls. Each is a small struct with the
// names its owner uses; the owners fill them (or replace the hooks) as they
// land, and until then the start values below are in force.
#pragma once

#include "controller/trace_ring.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/records.h"
#include "platform/flags.h"

namespace korvida {

struct SelectionFrame;

// Machine state read by the grid, the machine area, the extents of an empty
// drawing, the line widths and the tool marker. Start values are those the
// program has before any parameter file is read.
struct MachineInputs {
    std::array<double, 3> zero_point{};              // model units
    double file_unit_factor = 1.0;
    std::array<double, 3> axis_scale{1.0, 1.0, 1.0};
    std::array<double, 3> steps_per_unit{1600.0 / 120000.0, 1600.0 / 120000.0, 1600.0 / 120000.0};
    std::array<double, 3> drawing_offset{};
    std::array<std::array<double, 2>, 3> machine_area{}; // [axis][0 from, 1 to], motor steps
    std::array<double, 3> workpiece_zero{};
    std::array<double, 11> tool_diameters{};         // the diameter column of tool_table, tool t at t - 1
    std::array<double, 3> tool_position{};           // written by the controller link
    int32_t executed_record_count = 0;               // written by the controller link
    std::array<double, 4> reference_points_x{};      // R1 .. R4
    std::array<double, 4> reference_points_y{};
    std::array<double, 3> trace_start_position{};    // set by the milling run at a job start
};

// The editor's state that drawing and snapping read.
struct EditorInputs {
    int32_t edit_mode = 0;
    Flag16 node_edit_active;
    Flag16 property_bar_open;
    Flag16 mousedown_flag;
    Flag16 move_in_snap = Flag16::yes();
    int32_t current_node = 0;
    Flag16 vertex_hit;
    std::vector<IntPoint> edit_points;
    int32_t edit_points_last = 0;
    std::vector<uint8_t> node_selected; // 1 = selected
    IntPoint node_drag_offset;
    int32_t grid_size = 400000;         // snap grid spacing of the options, model units
    IntPoint mouse_pixel;
    IntPoint cursor_pixel;
    double rotation_angle = 0.0;
    uint8_t view_3d_rebuild = 0;        // 1 scene, 2 workpiece box
};

// Routines of other subsystems that the canvas calls. Empty ones do nothing.
struct CanvasHooks {
    std::function<void(int kind, Flag16 grips)> draw_construct_preview;
    std::function<void()> draw_mode_preview;
    std::function<void(int32_t object)> compute_radius_compensation;
    std::function<void(const SelectionFrame&, double angle)> show_transform_values;
    // Fills snap_points for the pressed snap kinds (flag -1: collect anew).
    std::function<void(Flag16 collect, std::vector<IntPoint>& snap_points)> collect_snap_points;
    // The hover feedback of the CAM commands: draw_marker codes below 20 and 50.
    std::function<void(int code, IntPoint point)> hover_marker;
    std::function<std::optional<IntPoint>()> read_cursor_pixel;
    std::function<void()> process_pending_messages;
    std::function<double()> timer_seconds;
    std::function<void()> focus_canvas;
};

} // namespace korvida
