// The grips of a selected circle driven by mouse events: an edge dragged
// past the opposite one mirrors the shape and the object takes it with
// positive radii, the angle grip measures the parametric angle, a redraw
// during a drag keeps the object's tool, and a release that would leave a
// zero radius changes nothing.
#include <gtest/gtest.h>

#include "drawing_tool_world.h"

using namespace korvida;
using namespace korvida::test;

namespace {

constexpr int kLeft = PointerEvent::kLeft;

struct SelectedCircle : ::testing::Test, DrawingToolWorld {
    int32_t slot = 0;
    IntPoint centre {200, 150}; // pixels
    void select(int32_t a, int32_t b, double end = 360.0)
    {
        set_circle(model(centre), a, b, 0.0, end);
        slot = append(ShapeKind::Circle);
        drawing.current_object = slot;
        editor.property_bar_open = true;
        mode(EditMode::CircleSelected);
        r.redraw_canvas(true);
    }
    const CircleShape& shape() { return drawing.circle_shapes[static_cast<size_t>(obj(slot).shape_index)]; }
    IntPoint pixel(IntPoint model_point) { return cv.view.model_to_screen(model_point); }
};

} // namespace

TEST_F(SelectedCircle, TopEdgeDraggedBelowTheBottomMirrorsTheShape)
{
    select(8000, 8000);
    const int32_t old_bottom = obj(slot).min_y;
    const int steps = ring.undo_count;
    const IntPoint top = pixel({(obj(slot).min_x + obj(slot).max_x) / 2, obj(slot).max_y});
    move(top);
    EXPECT_EQ(mode(), EditMode::CircleGripTop);
    down(kLeft, top);
    move({top.x, top.y + 100}, kLeft);
    move({top.x, top.y + 200}, kLeft);
    EXPECT_LT(editor.construct_ellipse.radius_b, 0);
    EXPECT_FALSE(bars.text(BarField::CircleDiameterB).startsWith(QLatin1Char('-')))
        << bars.text(BarField::CircleDiameterB).toStdString();
    up(kLeft, {top.x, top.y + 200});
    EXPECT_EQ(mode(), EditMode::CircleSelected);
    EXPECT_EQ(object_count(), 1);
    EXPECT_EQ(ring.undo_count, steps + 2) << "one undo pair";
    EXPECT_GT(shape().radius_a, 0);
    EXPECT_GT(shape().radius_b, 0);
    EXPECT_EQ(shape().radius_a, 8000);
    // Mirrored across the bottom edge, which stayed.
    EXPECT_LE(obj(slot).max_y, old_bottom + 1);
    EXPECT_EQ(editor.construct_ellipse.radius_b, shape().radius_b) << "the construct is the object's";
    EXPECT_EQ(residue(), 0);
}

TEST_F(SelectedCircle, AngleGripTakesTheParametricAngle)
{
    // Radii 2:1 and the cursor at dx = dy: about 63.43 degrees, not 45.
    // The start point is also the box's bottom right corner: the angle
    // grip wins.
    select(16000, 8000, 180.0);
    const IntPoint start = pixel({model(centre).x + 16000, model(centre).y});
    move(start);
    EXPECT_EQ(mode(), EditMode::CircleGripStartAngle);
    EXPECT_EQ(port.cursor, CanvasCursor::UpArrow);
    down(kLeft, start);
    move({250, 120}, kLeft);
    move({280, 70}, kLeft);
    EXPECT_EQ(bars.text(BarField::CircleStart), QStringLiteral("63,43"));
    up(kLeft, {280, 70});
    EXPECT_NEAR(shape().start_angle, 63.4349, 1e-3);
    EXPECT_EQ(shape().end_angle, 180.0);
    EXPECT_EQ(residue(), 0);
}

TEST_F(SelectedCircle, ARedrawDuringADragKeepsTheObjectsTool)
{
    select(8000, 8000);
    layers.draw_tool = 5;
    const IntPoint left = pixel({obj(slot).min_x, (obj(slot).min_y + obj(slot).max_y) / 2});
    move(left);
    EXPECT_EQ(mode(), EditMode::CircleGripLeft);
    down(kLeft, left);
    move({left.x - 20, left.y}, kLeft);
    port.left_held = true;
    r.redraw_canvas(false); // a wheel zoom's redraw puts the band back
    EXPECT_EQ(mode(), EditMode::CircleGripLeft);
    move({left.x - 40, left.y}, kLeft);
    port.left_held = false;
    up(kLeft, {left.x - 40, left.y});
    EXPECT_EQ(obj(slot).tool, 2);
    EXPECT_GT(shape().radius_a, 8000);
    EXPECT_EQ(residue(), 0);
}

TEST_F(SelectedCircle, APressAndReleaseOnTheSpotCommitsNothing)
{
    select(8000, 8000);
    const int steps = ring.undo_count;
    move(centre);
    EXPECT_EQ(mode(), EditMode::CircleGripMove);
    down(kLeft, centre);
    up(kLeft, centre);
    EXPECT_EQ(ring.undo_count, steps);
    EXPECT_EQ(shape().centre, model(centre));
}

TEST_F(SelectedCircle, AReleaseThatLeavesARadiusOfZeroChangesNothing)
{
    select(8000, 8000);
    const int steps = ring.undo_count;
    const int32_t my = (obj(slot).min_y + obj(slot).max_y) / 2;
    const IntPoint left = pixel({obj(slot).min_x, my});
    // The circle's first point is its rightmost: the right edge lies on a pixel.
    const IntPoint right = pixel({obj(slot).max_x, my});
    ASSERT_EQ(model(right).x, obj(slot).max_x);
    move(left);
    EXPECT_EQ(mode(), EditMode::CircleGripLeft);
    down(kLeft, left);
    move({left.x + 30, left.y}, kLeft);
    move(right, kLeft);
    EXPECT_EQ(editor.construct_ellipse.radius_a, 0);
    up(kLeft, right);
    EXPECT_EQ(ring.undo_count, steps);
    EXPECT_EQ(shape().radius_a, 8000);
    EXPECT_EQ(editor.construct_ellipse.radius_a, 8000) << "reloaded from the object";
    EXPECT_EQ(residue(), 0);
}
