// The command modes: the one entry point by which menus, toolbars, canvas
// keys, side windows and bars switch the editor into a command (selection,
// node editing, measuring, the CAM picks, the transform frame, delete, the
// drawing tools). Each sets `edit_mode`, the canvas cursor, the bars shown and
// the pressed buttons, and first tidies what the previous command left on the
// canvas: an open property bar, the node display, the transform frame.
#pragma once

#include <optional>

#include "editor/command_layer.h"
#include "state/shape_kind.h"

namespace korvida {

void select_cad_tool(CommandContext& c, int n);
void select_cam_tool(CommandContext& c, int n);
void enter_select_mode(CommandContext& c);
void enter_node_edit_mode(CommandContext& c);
void enter_measure_mode(CommandContext& c);
void enter_start_point_mode(CommandContext& c);
void reverse_direction_tool(CommandContext& c);
void enter_lead_in_mode(CommandContext& c);
void enter_lead_out_mode(CommandContext& c);
void enter_transform_mode(CommandContext& c);
// The transform bar's "setzen": the next left clicks on the canvas set the
// bar's relative point; the right button or Esc goes back to the frame.
void enter_relative_point_mode(CommandContext& c);
void leave_relative_point_mode(CommandContext& c);
void delete_command(CommandContext& c);
void enter_reference_point_mode(CommandContext& c);
// What the reference-point pick showed and locked goes: the cursor label and
// the button row hidden, the view buttons it disabled enabled again.
void leave_reference_point_mode(CommandContext& c);
// New and Open: the canvas mode of the drawing before ends with it, whichever
// it was. The reference-point pick is left as above; the transform frame's
// bar, cursor and relative-point label go; the tools a view tool interrupted
// no longer wait.
void end_modes_for_new_drawing(CommandContext& c);
void enter_draw_mode(CommandContext& c);
void release_cad_buttons(CommandContext& c);
void release_cam_buttons(CommandContext& c);
void enable_cad_toolbar(CommandContext& c);

// The clean-up steps the modes share. Closing the property bar takes the
// construct preview of the current object off the canvas; redraw draws the
// object again, start_marker also its start marker.
void close_property_bar(CommandContext& c, bool redraw, bool start_marker);
void end_node_edit(CommandContext& c, bool redraw);
void end_transform(CommandContext& c);

// Hides a command's own bar when it is shown.
void hide_frame(CommandContext& c, InputBar bar);
// Hides the shown bars that close on `occasion` (their rows in kInputBars),
// in the table's order; `except` is the bar of the command that closes them.
void close_bars(CommandContext& c, BarClosing occasion, std::optional<InputBar> except = std::nullopt);

// The input bar of a shape (its row in kInputBars); none for a shape without
// a bar of its own.
std::optional<InputBar> bar_of_shape(ShapeKind kind);

// Loads edit_points with the points of an object's chain (entries 1..); false
// when the chain cannot be read.
bool load_edit_points(CommandContext& c, const DrawObject& o);

} // namespace korvida
