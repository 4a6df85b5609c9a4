// The contour-offset bar's actions: opening it (from "Kontur" in the edit
// menu or on the CAD toolbar), OK (the rings made from its values in one
// undo step) and X. While it is open the editor waits in its own stage: the
// canvas selects nothing and the object and CAM commands are off; closing
// gives them back as the selection allows.
#pragma once

#include "edit/contour_offset.h"
#include "editor/command_layer.h"
#include "editor/contour_offset_bar_state.h"

namespace korvida {

// The command's values from the bar's: "Abstand" in millimetres to whole
// model units (half to even), "Schritte" as a whole number (1 for "zur
// Mitte", whatever it holds), the tool from the list entry.
ContourOffsetRequest contour_offset_request(const ContourOffsetBarState& bar);

void open_contour_offset_bar(CommandContext& c);
// OK: the rings are made, then the bar closes as X does.
void contour_offset_ok(CommandContext& c);
void close_contour_offset_bar(CommandContext& c);

} // namespace korvida
