// The commands of the menu bar and the toolbars as one table from command id
// (a menu entry or a toolbar button's own command) to command, and the few
// that carry logic of their own: select all, invert selection, the
// radius-compensation entries, the view planes, the bars opened from the
// menu, the milling-window button and the reference-point buttons.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <utility>

#include "editor/command_layer.h"
#include "state/toolbar_state.h"

namespace korvida {

using CommandHandler = void (*)(CommandContext&);
using CommandTable = std::map<CommandId, CommandHandler>;

// A feature's own rows of the command table (an input bar's opening from its
// menu entry or toolbar button), in a file-scope CommandRows of the
// feature's own file; the table takes them in when it is first asked. An id
// the table holds already stops the program then.
class CommandRows {
public:
    CommandRows(std::initializer_list<std::pair<CommandId, CommandHandler>> rows);
};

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

// A bar opened from the menu: the other bars are hidden, this one shown, its
// mode set (none: the mode stays as it is), then `opened` fills what the
// bar shows from the drawing.
void open_input_bar(CommandContext& c, InputBar bar, std::optional<EditMode> mode, CommandHandler opened = nullptr);

// The milling button: the milling window.
void open_milling_window(CommandContext& c);
// A reference-point button, index 0..6.
void choose_reference_point(CommandContext& c, int index);

} // namespace korvida
