// The table of shape objects: every kind finds its own object, an object
// kind without a shape finds none, and a shape's bar values name only fields
// of its own bar, which the bars bind to by field.
#include <gtest/gtest.h>

#include <algorithm>

#include "construct/shape.h"

using namespace korvida;

namespace {

ShapeKind bar_of_field(BarField f)
{
    const auto* e = std::find_if(std::begin(kBarFields), std::end(kBarFields),
                                 [f](const BarFieldEntry& entry) { return entry.field == f; });
    return e->kind;
}

} // namespace

TEST(ShapeTable, EveryKindFindsItsOwnObject)
{
    for (const ShapeKind k : kShapeKinds) {
        EXPECT_EQ(shape(k).kind(), k) << object_kind_of(k);
        const Shape* by_object = shape_of_object(object_kind_of(k));
        ASSERT_NE(by_object, nullptr) << object_kind_of(k);
        EXPECT_EQ(by_object, &shape(k)) << object_kind_of(k);
    }
    for (const uint8_t no_shape : {uint8_t {KIND_CONTOUR}, uint8_t {KIND_DINISO}, uint8_t {6}, uint8_t {255}})
        EXPECT_EQ(shape_of_object(no_shape), nullptr) << int {no_shape};
}

TEST(ShapeTable, BarValuesNameOnlyTheShapesOwnFields)
{
    EditorState e;
    e.construct_ellipse.radius_a = e.construct_ellipse.radius_b = 40000;
    e.construct_rect.corner2 = {80000, 40000};
    for (const ShapeKind k : kShapeKinds) {
        for (const RectReference reference : {RectReference::None, RectReference::TopLeft}) {
            const std::optional<ShapeBarValues> v = shape(k).bar_values(e, BarScale {}, reference);
            // A shape has a bar exactly when it has a stage with its bar open.
            EXPECT_EQ(v.has_value(), shape(k).bar_mode().has_value()) << object_kind_of(k);
            if (!v)
                continue;
            for (const auto& [field, text] : v->fields)
                EXPECT_EQ(bar_of_field(field), k) << object_kind_of(k) << " " << text.toStdString();
            for (const BarField field : v->tab_order)
                EXPECT_EQ(bar_of_field(field), k) << object_kind_of(k);
        }
    }
}
