// The values of a construct as its input bar shows them: positions in
// millimetres from the drawing's zero point through the file unit and the
// axis scale, sizes in plain millimetres, angles in degrees, the tool and
// the direction.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "construct/construct_bars.h"
#include "model/records.h"
#include "state/editor_state.h"

namespace korvida {

// What the position texts are measured against (the canvas' machine values).
struct BarScale {
    std::array<double, 3> zero_point {}; // model units
    double file_unit_factor = 1.0;
    std::array<double, 3> axis_scale {1.0, 1.0, 1.0};
};

// A model coordinate on axis 0 (x) or 1 (y) as the bars write it.
QString position_text(double p, int axis, const BarScale& scale);
// A length in model units in millimetres, two decimals.
QString size_text(double s);
QString angle_text(double degrees);

// A typed value in model units: none beyond the 32-bit range (or not finite).
std::optional<int32_t> whole_unit(double v);
// Typed millimetres through the axis scale and the file unit, no zero point.
double typed_size(double mm, int axis, const BarScale& scale);
// A typed position in millimetres from the zero point, in model units.
std::optional<int32_t> typed_position(double mm, int axis, const BarScale& scale);
// A typed diameter's radius at a fixed 40000 units per mm.
std::optional<int32_t> typed_radius(double mm);
// The largest angle a bar takes, in degrees either way: up to it, the
// rounding of the angle moves a point of the largest circle the model holds
// by less than half a unit, and a step of a degree or a turn still counts.
inline constexpr double kMaxTypedAngle = 1e8;
// A typed angle in degrees as typed; none beyond kMaxTypedAngle (or not finite).
std::optional<double> typed_angle(double degrees);

// The direction from p1 to p2 in degrees, 0 ... below 360, counter-clockwise
// from +x; 180 for a line of zero length.
double line_angle(IntPoint p1, IntPoint p2);

// The rectangle's reference point for a choice other than None.
IntPoint rect_reference_point(const RectShape& r, RectReference choice);

// Fills the bar of `kind` from the construct (the shape's bar values; a
// shape without a bar changes nothing): value fields, then the direction box
// and tool list, then the tab order.
void show_construct_values(const EditorState& e, const BarScale& scale, ConstructBars& bars, ShapeKind kind);

} // namespace korvida
