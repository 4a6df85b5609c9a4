// The corner bar's actions: opening it (from "Radius oder Fase" in the edit
// menu or "Radius / Fase" on the CAD toolbar), OK on the picked corner and
// its closing. While it is open the editor is in the corner pick: the canvas
// selects nothing, each left click picks a corner (canvas/tools/corner_pick.h)
// and the object and CAM commands are off.
#pragma once

#include "edit/corner_rounding.h"
#include "editor/command_layer.h"
#include "editor/corner_bar_values.h"

namespace korvida {

// The command's values from the bar's texts.
CornerEdit corner_edit(const CornerBarValues& v);

void open_corner_bar(CommandContext& c);
// OK: nothing without a picked corner; after a change nothing is picked and
// the bar stays open for the next corner. A symmetric chamfer shows its
// angle in "Winkel".
void corner_bar_ok(CommandContext& c);
// X gives the object and CAM commands back; the right button and Esc on the
// canvas leave that to the selection mode they enter.
void close_corner_bar(CommandContext& c, bool enable_commands);

} // namespace korvida
