// The copy bars' actions: the grid bar's limit of its counts, the circle
// bar's angle step, the guide choice and spacing of the contour bar, each
// bar's OK (the multiple copy in one undo step) and X. They read and write
// the texts of CopyBarsState (form.bar<CopyBarsState>()) and tell Change::Commands.
//
// Every action that refuses a value says why in the bar's words and returns
// false; the bar adds the beep. Counts above kMaxCopyPlaces are cut to it;
// a count that is a fraction gives way to the count in force; angles beyond
// kMaxCopyAngle, places beyond the model's range and texts that are no
// number are refused.
#pragma once

#include "editor/command_layer.h"
#include "editor/copy_bars_state.h"

namespace korvida {

// Enter in, or leaving, "Anzahl X" (rows_field false) or "Anzahl Y": this
// count cut to 1000, the other one cut so that their product stays within
// 1000, and "gesamt: " with the product.
bool limit_grid_counts(CommandContext& c, bool rows_field);

// With "aufteilen": "Abstand" becomes |Endwinkel - Startwinkel| / Anzahl.
bool update_angle_step(CommandContext& c);

// The guide list's entry chosen: the spacing follows when "aufteilen" is
// ticked, and the chosen object alone is marked.
void choose_guide(CommandContext& c, int entry);
// With "aufteilen": "Abstand" becomes the guide's length / (Anzahl - 1).
bool update_guide_spacing(CommandContext& c);

// A copy bar was opened: the contour bar fills its list and marks the first
// object.
void copy_bar_opened(CommandContext& c, InputBar bar);

// The canvas' picks. A press in "Nutzen XY" or "Anordnung Kreis" writes the
// model point into the bar's "MPx" and "MPy" as the user would type it:
// millimetres from the zero point in the drawing's unit and scale, two
// decimals; OK reads them back to that point. A press on a guide chooses the
// list's entry of the object in `slot` (its position in the drawing order).
void pick_copy_centre(CommandContext& c, IntPoint point);
void pick_guide_object(CommandContext& c, int32_t slot);
// Right button or Esc in a centre pick: its bar closes into object
// selection, with the bar of a single selected shape.
void end_centre_pick(CommandContext& c);

// OK: the copies, and the bar closes; false (the bar stays open) when a
// value was refused.
bool grid_copy_ok(CommandContext& c);
bool circle_copy_ok(CommandContext& c);
bool guide_copy_ok(CommandContext& c);
// X: the bar closes, nothing redrawn; the guide keeps its mark.
void close_copy_bar(CommandContext& c, InputBar bar);

} // namespace korvida
