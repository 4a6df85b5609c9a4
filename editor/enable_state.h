// Which editing and CAM commands can be chosen: buttons of the CAD and CAM
// toolbars and entries of the edit menu, switched as whole groups, recomputed
// from the selection, or locked while the document is a DIN/ISO program. The
// state is not derived by itself: every command that changes the selection,
// the drawing or the editor mode calls these afterwards.
#pragma once

#include <vector>

#include "editor/command_layer.h"
#include "platform/change_hub.h"

namespace korvida {

// Every caller passes -1 for all_commands.
void enable_object_commands(CommandContext& c, bool all_commands);
void disable_object_commands(CommandContext& c, bool all_commands);
void enable_cam_commands(CommandContext& c, bool ignored);
void disable_cam_commands(CommandContext& c, bool ignored);

// From the selection: the edit commands with the compensation marks, and the
// CAM commands.
void update_edit_commands(CommandContext& c);
void update_cam_commands(CommandContext& c);

// A DIN/ISO program is shown and run, not edited: the CAD toolbar keeps only
// "Objekte auswählen" and the measuring button, the CAM toolbar only
// "Referenzpunkte setzen".
void lock_cad_toolbar(CommandContext& c);
void lock_cam_toolbar(CommandContext& c);
// Both, on the toolbars alone (after a DIN/ISO drawing file was read).
void lock_din_iso_toolbars(Toolbars& toolbars);

// The modes that disable the object and CAM commands when they start and
// enable them when they end (the CAM picks, the transform frame): nothing in
// between enables them, or a command taken from the middle would leave the
// mode half-way.
bool mode_holds_commands(EditMode m);

// Undo and redo put recorded objects back and select them again: the edit and
// CAM commands follow that selection (Change::Selection; not during a CAM or
// reference-point pick or the transform frame, which keep them off until they
// end), and the full refresh
// closes the drawing tools' input bars and the property bar (Change::View), so
// that no bar edits an object the restore replaced. The subscriptions live as
// long as the command layer `c`.
[[nodiscard]] std::vector<ChangeHub::Subscription> follow_restores(ChangeHub& hub, CommandContext& c);

} // namespace korvida
