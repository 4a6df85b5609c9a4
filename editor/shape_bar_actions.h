// What the bars of a single selected circle or arc, line, rectangle and
// drill hole do with their values: Enter in a field rewrites the bar's
// shape from the bar's texts through the construction layer's commit (one
// undo pair), a tool choice gives it another tool, the circle bar's box
// "UZS" its direction, and the rectangle's reference choice shows another
// corner. The texts are the ones the construction layer writes
// (ConstructBarTexts); the widgets only type into them.
//
// A bar applies only to the shape it was opened for: once the selection
// moved on (select all, a side window's selection, Esc) its values change
// nothing. A typed position or size beyond the 32-bit model range changes
// nothing either.
#pragma once

#include "construct/construct_bars.h"
#include "editor/command_layer.h"

namespace korvida {

enum class BarApply : uint8_t {
    Applied,
    NotOpen,    // the bar's shape is no longer the open current object
    OutOfRange, // a typed value lies beyond the model's range: refused
};

// Enter in one of the circle bar's six fields.
BarApply apply_circle_bar(CommandContext& c, ConstructBarTexts& bars);
// Enter in P1x, P1y, P2x or P2y.
BarApply apply_line_points(CommandContext& c, ConstructBarTexts& bars);
// Enter in "Länge" or "Winkel": P2 from the stored P1 by length and angle.
BarApply apply_line_length(CommandContext& c, ConstructBarTexts& bars);
// Enter in a rectangle field; `entered` is the field Enter was pressed in.
BarApply apply_rect_bar(CommandContext& c, ConstructBarTexts& bars, BarField entered);
// Enter released in Px or Py.
BarApply apply_drill_bar(CommandContext& c, ConstructBarTexts& bars);
// The user ticked or cleared "UZS".
BarApply set_circle_direction(CommandContext& c, bool clockwise);
// The user chose entry `index` (tool index + 1) in the bar of `kind`.
BarApply set_shape_tool(CommandContext& c, ConstructBarTexts& bars, ShapeKind kind, int index);
// The user chose another reference corner: the reference fields show that
// corner of the rectangle as it is; nothing is committed.
void show_rect_reference(CommandContext& c, ConstructBarTexts& bars, int entry);

} // namespace korvida
