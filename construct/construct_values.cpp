// The bar values of the constructs, and the stand-in bars that keep them.
#include "construct/construct_values.h"

#include <algorithm>
#include <cmath>

#include "model/angles.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

void ConstructBarTexts::select_tool(int kind, int index)
{
    if (kind >= 0 && static_cast<size_t>(kind) < tool_index.size())
        tool_index[static_cast<size_t>(kind)] = index;
}

void ConstructBarTexts::put_first_in_tab_order(BarField field)
{
    std::erase(tab_order, field);
    tab_order.insert(tab_order.begin(), field);
}

QString position_text(double p, int axis, const BarScale& scale)
{
    const auto a = static_cast<size_t>(axis);
    return number_qtext(
        round_decimals((p - scale.zero_point[a]) * scale.file_unit_factor * scale.axis_scale[a] / 40000.0, 2));
}

QString size_text(double s)
{
    return number_qtext(round_decimals(s / 40000.0, 2));
}

QString angle_text(double degrees)
{
    return number_qtext(round_decimals(degrees, 2));
}

double line_angle(IntPoint p1, IntPoint p2)
{
    const double dx = static_cast<double>(p1.x) - p2.x;
    const double dy = static_cast<double>(p1.y) - p2.y;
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
        return {round_to_int32(left + (static_cast<double>(right) - left) / 2.0),
                round_to_int32(top + (static_cast<double>(bottom) - top) / 2.0)};
    }
}

namespace {

// Each field put first in turn: the fields end in the order given.
void tab_head(ConstructBars& bars, std::initializer_list<BarField> order)
{
    for (auto it = std::rbegin(order); it != std::rend(order); ++it)
        bars.put_first_in_tab_order(*it);
}

} // namespace

void show_construct_values(const EditorState& e, const BarScale& scale, ConstructBars& bars, int kind)
{
    using enum BarField;
    switch (kind) {
    case KIND_CIRCLE: {
        const CircleShape& c = e.construct_ellipse;
        bars.set_field_text(CircleCentreX, position_text(c.centre.x, 0, scale));
        bars.set_field_text(CircleCentreY, position_text(c.centre.y, 1, scale));
        bars.set_field_text(CircleStart, angle_text(c.start_angle));
        bars.set_field_text(CircleEnd, angle_text(c.end_angle));
        bars.set_field_text(CircleDiameterA, size_text(2.0 * c.radius_a));
        bars.set_field_text(CircleDiameterB, size_text(2.0 * c.radius_b));
        bars.set_clockwise_box(c.clockwise.raw == -1);
        bars.select_tool(kind, c.tool - 1);
        tab_head(bars, {CircleCentreX, CircleCentreY, CircleDiameterA, CircleDiameterB, CircleStart, CircleEnd});
        break;
    }
    case KIND_LINE: {
        const IntPoint p1 = e.edit_points.size() > 0 ? e.edit_points[0] : IntPoint {};
        const IntPoint p2 = e.edit_points.size() > 1 ? e.edit_points[1] : IntPoint {};
        bars.set_field_text(LineStartX, position_text(p1.x, 0, scale));
        bars.set_field_text(LineStartY, position_text(p1.y, 1, scale));
        bars.set_field_text(LineEndX, position_text(p2.x, 0, scale));
        bars.set_field_text(LineEndY, position_text(p2.y, 1, scale));
        const double dx = static_cast<double>(p1.x) - p2.x;
        const double dy = static_cast<double>(p1.y) - p2.y;
        bars.set_field_text(LineLength, size_text(std::sqrt(dx * dx + dy * dy)));
        bars.set_field_text(LineAngle, angle_text(line_angle(p1, p2)));
        bars.select_tool(kind, e.construct_line_tool - 1);
        tab_head(bars, {LineStartX, LineStartY, LineEndX, LineEndY, LineLength, LineAngle});
        break;
    }
    case KIND_RECT: {
        const RectShape& r = e.construct_rect;
        bars.set_field_text(RectWidth, size_text(std::fabs(static_cast<double>(r.corner2.x) - r.corner1.x)));
        bars.set_field_text(RectHeight, size_text(std::fabs(static_cast<double>(r.corner2.y) - r.corner1.y)));
        const RectReference choice = bars.rect_reference();
        if (choice != RectReference::None) {
            const IntPoint p = rect_reference_point(r, choice);
            bars.set_field_text(RectReferenceX, position_text(p.x, 0, scale));
            bars.set_field_text(RectReferenceY, position_text(p.y, 1, scale));
        }
        bars.select_tool(kind, r.tool - 1);
        tab_head(bars, {RectReferenceX, RectReferenceY, RectWidth, RectHeight});
        break;
    }
    case KIND_DRILL: {
        const DrillPoint& p = e.construct_point;
        bars.set_field_text(DrillX, position_text(p.x, 0, scale));
        bars.set_field_text(DrillY, position_text(p.y, 1, scale));
        bars.select_tool(kind, p.tool - 1);
        tab_head(bars, {DrillX, DrillY});
        break;
    }
    default:
        break;
    }
}

} // namespace korvida
