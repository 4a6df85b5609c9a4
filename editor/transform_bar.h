// The transform bar's actions on the transform frame: its display of the
// frame's reference point, size and angle, the typed move, size and angle
// that reshape the frame, the keep-aspect and mirror boxes, the relative
// point, OK (the transform applied in one undo step) and X.
//
// Sizes: the width and height fields are the frame's sides in plain model
// millimetres both ways, shown and typed without the axis scale factors, as
// the bar's positions are; so a shown value typed back changes nothing.
//
// Every action first asks `transform_bar_live`: with the bar closed, the
// selection emptied or changed since the frame was built, it does nothing.
#pragma once

#include <QString>
#include <optional>

#include "canvas/canvas_view.h"
#include "editor/command_layer.h"
#include "editor/transform_bar_state.h"

namespace korvida {

// The reference point choices of "Bezug:" (Combo1), by index.
inline constexpr const char* kTransformReferenceNames[] = {"Mittelpunkt", "oben links", "oben rechts", "unten links",
                                                           "unten rechts"};

// A typed angle brought into (0, 360] for positive and [0, 360) for
// negative values, as subtracting or adding whole turns one at a time would,
// but in one step: 370 gives 10, 720 gives 360, 360 stays, -30 gives 330.
double normalized_angle(double degrees);

// A field's value: a lone "-" counts 0; a text that is no number (or
// beyond a double) none, so that it changes nothing.
std::optional<double> transform_field_value(const QString& text);
// A value as a field shows it (number_to_field_text), never "-0".
QString transform_field_text(double value);

// The fields' texts for the frame: reference point from the zero point (and
// the relative point with "rel."), sides and angle. Written into
// form.bar<TransformBarState>(); tells Change::Commands.
void show_transform_values(CommandState& form, const MachineInputs& machine, const SelectionFrame& frame, double angle);

// The frame was built for the selection as it stands: remembered, so that
// the actions can tell when it is no longer the one shown.
void transform_bar_opened(CommandContext& c);
// Whether the bar's actions may act: bar shown, in the frame's stages or the
// relative-point pick, the same non-empty selection as at its opening.
bool transform_bar_live(const CommandContext& c);

// The canvas' release in a scale stage, run where no mouse is: it derives
// the move and scales from the frame and draws the ghost.
void run_transform_preview(CommandContext& c);

// What starts apply_typed_position: Enter in X or Y, a new "Bezug:" entry, a
// click on "rel.".
enum class TypedPositionFrom { X, Y, Reference, Relative };

// The actions. Each returns false when it refused a value or could not
// act, and then has changed nothing. A value the frame cannot take (a place
// or size outside the model's 32-bit range, a width or height below 0, or
// 0 where the side is not 0 already) is told to the user, and the fields
// show the frame as it stands again; the bar adds the beep.
bool apply_typed_position(CommandContext& c, TypedPositionFrom from);
bool apply_typed_width(CommandContext& c);
bool apply_typed_height(CommandContext& c);
bool apply_typed_angle(CommandContext& c);
// "Bezug:" set to index (0 "Mittelpunkt" .. 4 "unten rechts").
bool choose_transform_reference(CommandContext& c, int index);
// "rel." set or cleared.
bool set_transform_relative(CommandContext& c, bool checked);
// Keep-aspect box set or cleared: set, the frame takes the aspect of the
// selection it was built from about its centre.
bool set_transform_keep_aspect(CommandContext& c, bool checked);
// A mirror box (mirror_y top to bottom, else left to right) set or cleared.
bool set_transform_mirror(CommandContext& c, bool mirror_y, bool checked);
// Enter in the relative point's X or Y field.
bool apply_relative_point(CommandContext& c, bool y_field);

// OK: the transform the frame describes, applied to the selection in one
// undo step "Objekt transformieren"; the bar closes. X: the bar closes and
// the drawing stays as it was.
bool transform_ok(CommandContext& c);
void transform_cancel(CommandContext& c);

} // namespace korvida
