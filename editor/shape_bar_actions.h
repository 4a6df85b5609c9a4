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
// nothing. A typed position or size beyond the 32-bit model range, or an
// angle beyond kMaxTypedAngle, changes nothing either and is told to the
// user before anything is computed from it.
#pragma once

#include "construct/construct_bars.h"
#include "construct/shape.h"
#include "editor/command_layer.h"

namespace korvida {

// Enter in a typed field of a shape's bar (`entered`): the bar's shape
// takes the bar's values (Shape::apply_bar_entry). A refused value is told
// in words, and the bar's fields show the shape as it stands again.
BarApply apply_bar_field(CommandContext& c, ConstructBarTexts& bars, BarField entered);
// The word for a size of 0 that leaves no shape (BarApply::NoSize).
QString no_size_message();
// The user ticked or cleared "UZS".
BarApply set_circle_direction(CommandContext& c, bool clockwise);
// The user chose entry `index` (tool index + 1) in the bar of `kind`.
BarApply set_shape_tool(CommandContext& c, ConstructBarTexts& bars, ShapeKind kind, int index);
// The user chose another reference corner: the reference fields show that
// corner of the rectangle as it is; nothing is committed.
void show_rect_reference(CommandContext& c, ConstructBarTexts& bars, int entry);

} // namespace korvida
