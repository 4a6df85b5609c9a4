// The bar values of the constructs, and the stand-in bars that keep them.
#include "construct/construct_values.h"

#include <algorithm>
#include <cmath>

#include "construct/shape.h"
#include "model/angles.h"
#include "model/units.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

// Converts construct values into the texts an input bar shows, and typed numbers back into model
// units. On the way out, show_construct_values takes the shape's bar values and passes them to the
// bars; the text functions round to two decimals. On the way back, typed_position and typed_radius
// undo the scaling and give no value when the result does not fit 32 bits. ConstructBarTexts keeps
// the tool choice and tab order as plain data.
void ConstructBarTexts::select_tool(ShapeKind kind, int index)
{
    tool_index.at(object_kind_of(kind)) = index;
}

void ConstructBarTexts::put_first_in_tab_order(BarField field)
{
    // Erasing first keeps the field in the list once, so a repeated call moves it to the front
    // instead of adding it again.
    std::erase(tab_order, field);
    tab_order.insert(tab_order.begin(), field);
}

QString position_text(double p, int axis, const BarScale& scale)
{
    const auto a = static_cast<size_t>(axis);
    return number_qtext(
        round_decimals((p - scale.zero_point[a]) * scale.file_unit_factor * scale.axis_scale[a] / kModelUnitsPerMm, 2));
}

std::optional<int32_t> whole_unit(double v)
{
    // Rounding comes before the range test, so 2147483647.4 still passes as 2147483647. The test
    // must precede the cast, which is undefined for a double outside the range of int32_t.
    const double r = round_half_even(v);
    if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return static_cast<int32_t>(r);
}

double typed_size(double mm, int axis, const BarScale& scale)
{
    const auto a = static_cast<size_t>(axis);
    // The inverse of position_text without the zero point: with an axis scale of 2 and a file unit
    // factor of 1, 10 mm becomes 200000 units, which position_text shows as 10 again.
    return mm * kModelUnitsPerMm / (scale.axis_scale[a] * scale.file_unit_factor);
}

std::optional<int32_t> typed_position(double mm, int axis, const BarScale& scale)
{
    return whole_unit(typed_size(mm, axis, scale) + scale.zero_point[static_cast<size_t>(axis)]);
}

std::optional<int32_t> typed_radius(double mm)
{
    return whole_unit(mm * kModelUnitsPerMm / 2.0);
}

std::optional<double> typed_angle(double degrees)
{
    if (!std::isfinite(degrees) || std::fabs(degrees) > kMaxTypedAngle)
        return std::nullopt;
    return degrees;
}

QString size_text(double s)
{
    return number_qtext(round_decimals(s / kModelUnitsPerMm, 2));
}

QString angle_text(double degrees)
{
    return number_qtext(round_decimals(degrees, 2));
}

double line_angle(IntPoint p1, IntPoint p2)
{
    // Widening to double before subtracting keeps the difference of two far apart coordinates from
    // overflowing 32 bits.
    const double dx = static_cast<double>(p1.x) - p2.x;
    const double dy = static_cast<double>(p1.y) - p2.y;
    // The difference points from p2 back to p1, so half a turn is added to get the direction from
    // p1 to p2. A sum of exactly 360 is folded to 0 to keep the result below 360.
    const double w = vector_angle(dy, dx) * 180.0 / kPi + 180.0;
    return w == 360.0 ? 0.0 : w;
}

IntPoint rect_reference_point(const RectShape& r, RectReference choice)
{
    const int32_t left = std::min(r.corner1.x, r.corner2.x);
    const int32_t right = std::max(r.corner1.x, r.corner2.x);
    const int32_t bottom = std::min(r.corner1.y, r.corner2.y);
    const int32_t top = std::max(r.corner1.y, r.corner2.y);
    switch (choice) {
    case RectReference::TopLeft:
        return {left, top};
    case RectReference::TopRight:
        return {right, top};
    case RectReference::BottomLeft:
        return {left, bottom};
    case RectReference::BottomRight:
        return {right, bottom};
    default:
        // Half the extent is taken in double: corners at -2000000000 and 2000000000 are 4000000000
        // apart, more than an int32_t holds.
        return {round_to_int32(left + (static_cast<double>(right) - left) / 2.0),
                round_to_int32(top + (static_cast<double>(bottom) - top) / 2.0)};
    }
}

void show_construct_values(const EditorState& e, const BarScale& scale, ConstructBars& bars, ShapeKind kind)
{
    const std::optional<ShapeBarValues> v = shape(kind).bar_values(e, scale, bars.rect_reference());
    if (!v)
        return;
    for (const auto& [field, text] : v->fields)
        bars.set_field_text(field, text);
    if (v->clockwise)
        bars.set_clockwise_box(*v->clockwise);
    bars.select_tool(kind, v->tool_index);
    // Each field put first in turn, from the last: they end in the order given.
    for (auto it = v->tab_order.rbegin(); it != v->tab_order.rend(); ++it)
        bars.put_first_in_tab_order(*it);
}

} // namespace korvida
