// The table of shape objects by kind.
#include <array>

#include "construct/shape.h"
#include "construct/shape_objects.h"

namespace korvida {

namespace {

struct ShapeRow {
    ShapeKind kind;
    const Shape& (*object)();
};

constexpr ShapeRow kShapes[] = {
    {ShapeKind::Drill, drill_shape},       {ShapeKind::Circle, circle_shape}, {ShapeKind::Line, line_shape},
    {ShapeKind::Polyline, polyline_shape}, {ShapeKind::Rect, rect_shape},
};
static_assert(std::size(kShapes) == std::size(kShapeKinds), "every shape kind has its object");

} // namespace

const Shape* shape_of_object(uint8_t object_kind)
{
    for (const ShapeRow& row : kShapes)
        if (object_kind_of(row.kind) == object_kind)
            return &row.object();
    return nullptr;
}

const Shape& shape(ShapeKind kind)
{
    // Every enumerator has its row (checked above), so the lookup finds one.
    return *shape_of_object(object_kind_of(kind));
}

PathVector path_point(int32_t code, int32_t x, int32_t y)
{
    return PathVector {code, x, y, 0};
}

PreviewPoint pixel(IntPoint p)
{
    return {p.x, p.y};
}

} // namespace korvida
