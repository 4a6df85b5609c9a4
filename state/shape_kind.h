// The kinds of shape the drawing tools construct, typed: each is the object
// kind its commit gives the new object, so a drawing object of one of these
// kinds can be edited as that shape again.
#pragma once

#include <cstdint>
#include <optional>

#include "model/records.h"

namespace korvida {

enum class ShapeKind : uint8_t {
    Drill = KIND_DRILL,
    Circle = KIND_CIRCLE, // circle, arc and ellipse
    Line = KIND_LINE,
    Polyline = KIND_POLYLINE,
    Rect = KIND_RECT,
};

inline constexpr ShapeKind kShapeKinds[] = {ShapeKind::Drill, ShapeKind::Circle, ShapeKind::Line, ShapeKind::Polyline,
                                            ShapeKind::Rect};

// The object kind byte a committed shape stores.
constexpr uint8_t object_kind_of(ShapeKind k)
{
    return static_cast<uint8_t>(k);
}

// The shape an object of `object_kind` was drawn as; none for contours,
// DIN/ISO paths and unknown kinds.
constexpr std::optional<ShapeKind> shape_kind_of(uint8_t object_kind)
{
    for (const ShapeKind k : kShapeKinds)
        if (object_kind_of(k) == object_kind)
            return k;
    return std::nullopt;
}

} // namespace korvida
