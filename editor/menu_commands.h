// The commands of the menu bar and the toolbars as one table from command id
// (a menu entry or a toolbar button's own command) to command, and the few
// that carry logic of their own: select all, invert selection, the
// radius-compensation entries, the view planes, the bars opened from the
// menu, the milling-window button and the reference-point buttons.
#pragma once

#include <map>

#include "editor/command_layer.h"
#include "state/toolbar_state.h"

namespace korvida {

using CommandHandler = void (*)(CommandContext&);
using CommandTable = std::map<CommandId, CommandHandler>;

// Runs the command the table holds for `id`; false where it holds none (a
// menu, a separator, a window still to come, a button without a command).
bool run_table_command(CommandContext& c, const CommandId& id);
// Runs the command of a menu entry; false for an entry without a command.
bool run_menu_command(CommandContext& c, MenuItem item);
// Whether the table has a command for the id or the entry.
bool table_has_command(const CommandId& id);
bool menu_has_command(MenuItem item);

void select_all(CommandContext& c);
void invert_selection(CommandContext& c);
// side: COMP_NONE, COMP_INSIDE or COMP_OUTSIDE.
void set_radius_compensation(CommandContext& c, uint8_t side);
// plane: 0 XY, 1 XZ, 2 YZ.
void choose_view_plane(CommandContext& c, int plane);

// The bars the menu opens ("Radius oder Fase", "Kontur" ...):
// the other bars are hidden, this one shown, and its mode set.
void open_input_bar(CommandContext& c, InputBar bar);

// The milling button: the milling window.
void open_milling_window(CommandContext& c);
// A reference-point button, index 0..6.
void choose_reference_point(CommandContext& c, int index);

} // namespace korvida
