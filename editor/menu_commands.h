// The commands of the menu bar as one table from entry name to command, and
// the few that carry logic of their own: select all, invert selection, the
// radius-compensation entries, the view planes, the bars opened from the
// menu, the milling-window button and the reference-point buttons.
#pragma once

#include "editor/command_layer.h"

namespace korvida {

// Runs the command of a menu entry; false for an entry without a command
// (a menu, a separator, a window still to come).
bool run_menu_command(CommandContext& c, MenuItem item);
// Whether the table has a command for the entry.
bool menu_has_command(MenuItem item);

void select_all(CommandContext& c);
void invert_selection(CommandContext& c);
// side: COMP_NONE, COMP_INSIDE or COMP_OUTSIDE.
void set_radius_compensation(CommandContext& c, uint8_t side);
// plane: 0 XY, 1 XZ, 2 YZ.
void choose_view_plane(CommandContext& c, int plane);

// The bars the menu opens (mnuToolsRadius_Click, mnuToolsKontur_Click ...):
// the other bars are hidden, this one shown, and its mode set.
void open_input_bar(CommandContext& c, InputBar bar);

// The milling button: the milling window.
void open_milling_window(CommandContext& c);
// A reference-point button, index 0..6.
void choose_reference_point(CommandContext& c, int index);

} // namespace korvida
