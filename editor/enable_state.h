// Which editing and CAM commands can be chosen: buttons of the CAD and CAM
// toolbars and entries of the edit menu, switched as whole groups, recomputed
// from the selection, or locked while the document is a DIN/ISO program. The
// state is not derived by itself: every command that changes the selection,
// the drawing or the editor mode calls these afterwards.
#pragma once

#include "editor/command_layer.h"

namespace korvida {

// Every caller passes -1 for all_commands.
void enable_object_commands(CommandContext& c, Flag16 all_commands);
void disable_object_commands(CommandContext& c, Flag16 all_commands);
void enable_cam_commands(CommandContext& c, Flag16 ignored);
void disable_cam_commands(CommandContext& c, Flag16 ignored);

// From the selection: the edit commands with the compensation marks, and the
// CAM commands.
void update_edit_commands(CommandContext& c);
void update_cam_commands(CommandContext& c);

// A DIN/ISO program is shown and run, not edited: the CAD toolbar keeps only
// "Objekte auswählen" and the measuring button, the CAM toolbar only
// "Referenzpunkte setzen".
void lock_cad_toolbar(CommandContext& c);
void lock_cam_toolbar(CommandContext& c);

} // namespace korvida
