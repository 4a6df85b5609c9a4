// The circle, arc and two-point arc tools driven by mouse events on a canvas
// of their own: the shapes the picks mean, the guide figures and previews
// gone after every commit and abandon, and a redraw during a construction
// whose figures the next move takes off again.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing_tool_world.h"

using namespace korvida;
using namespace korvida::test;

namespace {

constexpr int kLeft = PointerEvent::kLeft;
constexpr int kRight = PointerEvent::kRight;

struct CircleWorld : DrawingToolWorld {
    const CircleShape& last_circle() { return drawing.circle_shapes[static_cast<size_t>(last_object().shape_index)]; }
};
struct CircleTools : ::testing::Test, CircleWorld { };

int32_t distance(IntPoint a, IntPoint b)
{
    return static_cast<int32_t>(std::lround(std::hypot(double(a.x) - b.x, double(a.y) - b.y)));
}

} // namespace

TEST_F(CircleTools, CircleByDragAndByClicksHasTheRadiusOfTheLastMove)
{
    for (bool by_drag : {true, false}) {
        CircleWorld w;
        w.mode(EditMode::CircleCentre);
        const IntPoint c {150, 150};
        if (by_drag) {
            w.drag(c, {170, 150});
        } else {
            w.click(c);
            EXPECT_EQ(w.mode(), EditMode::CircleRadius);
            w.move({190, 150});
            w.move({170, 150});
            w.down(kLeft, {170, 150});
            w.up(kLeft, {175, 152});
        }
        ASSERT_EQ(w.object_count(), 1) << by_drag;
        const CircleShape& s = w.last_circle();
        EXPECT_EQ(w.last_object().kind, KIND_CIRCLE);
        EXPECT_EQ(s.centre, w.model(c));
        EXPECT_EQ(s.radius_a, distance(w.model(c), w.model({170, 150})));
        EXPECT_EQ(s.radius_b, s.radius_a);
        EXPECT_EQ(s.start_angle, 0.0);
        EXPECT_EQ(s.end_angle, 360.0);
        EXPECT_FALSE(s.clockwise.is_set());
        EXPECT_EQ(w.mode(), EditMode::CircleMade);
        EXPECT_EQ(w.residue(), 0) << by_drag;
    }
}

TEST_F(CircleTools, ArcByCentreRadiusAndAngles)
{
    mode(EditMode::ArcCentre);
    const IntPoint c {200, 150};
    click(c);
    // The cursor on the centre gives 90 degrees.
    move(c);
    EXPECT_EQ(bars.text(BarField::CircleStart), QStringLiteral("90"));
    move({250, 150}); // to +x: 0 degrees
    EXPECT_EQ(bars.text(BarField::CircleStart), QStringLiteral("0"));
    click({250, 150});
    EXPECT_EQ(mode(), EditMode::ArcEndAngle);
    move({200, 100}); // straight up on the canvas: 90 degrees
    // A redraw brings the figures back; the next move takes them off.
    r.redraw_canvas(false);
    ev.draw_mode_preview();
    move({200, 101});
    move({200, 100});
    click({200, 100});
    ASSERT_EQ(object_count(), 1);
    const CircleShape& s = last_circle();
    EXPECT_EQ(s.centre, model(c));
    EXPECT_EQ(s.radius_a, distance(model(c), model({250, 150})));
    EXPECT_EQ(s.start_angle, 0.0);
    EXPECT_EQ(s.end_angle, 90.0);
    EXPECT_EQ(mode(), EditMode::ArcMade);
    EXPECT_EQ(residue(), 0);
}

TEST_F(CircleTools, TwoPointArcOnTheChordIsTheHalfCircleFromBToA)
{
    mode(EditMode::TwoPointFirst);
    const IntPoint a {100, 150}, b {200, 150};
    click(a);
    move(b);
    click(b);
    EXPECT_EQ(mode(), EditMode::TwoPointCentre);
    move({300, 150}); // on the line through A and B
    click({300, 150});
    ASSERT_EQ(object_count(), 1);
    const CircleShape& s = last_circle();
    EXPECT_EQ(s.centre, (IntPoint {(model(a).x + model(b).x) / 2, model(a).y}));
    EXPECT_EQ(s.radius_a, (model(b).x - model(a).x) / 2);
    EXPECT_EQ(s.start_angle, 0.0);
    EXPECT_EQ(s.end_angle, 180.0);
    EXPECT_TRUE(s.clockwise.is_set());
    EXPECT_EQ(mode(), EditMode::TwoPointMade);
    EXPECT_EQ(residue(), 0);
}

TEST_F(CircleTools, TwoPointArcWithBothEndsTogetherIsAFullCircleBelowThem)
{
    mode(EditMode::TwoPointFirst);
    const IntPoint a {200, 150};
    click(a);
    click(a);
    move({200, 100});
    click({200, 100});
    ASSERT_EQ(object_count(), 1);
    const CircleShape& s = last_circle();
    const int32_t r = model({200, 100}).y - model(a).y;
    EXPECT_EQ(s.centre, (IntPoint {model(a).x, model(a).y - r}));
    EXPECT_EQ(s.radius_a, r);
    EXPECT_EQ(s.start_angle, 90.0);
    EXPECT_EQ(s.end_angle, 90.0);
    EXPECT_EQ(residue(), 0);
}

// A right press in every following step takes every figure off and makes
// nothing; the tool's made state follows.
TEST_F(CircleTools, ARightPressAbandonsEveryStep)
{
    struct Case {
        EditMode first;
        int clicks; // left clicks before the right press
        EditMode step;
        EditMode made;
    };
    using enum EditMode;
    const Case cases[] = {{CircleCentre, 1, CircleRadius, CircleMade},
                          {ArcCentre, 1, ArcRadius, ArcMade},
                          {ArcCentre, 2, ArcEndAngle, ArcMade},
                          {TwoPointFirst, 1, TwoPointSecond, TwoPointMade},
                          {TwoPointFirst, 2, TwoPointCentre, TwoPointMade}};
    for (const Case& k : cases) {
        CircleWorld w;
        w.mode(k.first);
        const IntPoint picks[] = {{100, 100}, {200, 180}};
        for (int i = 0; i < k.clicks; ++i) {
            w.move(picks[i]);
            w.click(picks[i]);
        }
        w.move({260, 120});
        ASSERT_EQ(w.mode(), k.step);
        w.down(kRight, {260, 120});
        w.up(kRight, {260, 120});
        EXPECT_EQ(w.mode(), k.made) << ::testing::PrintToString(k.step);
        EXPECT_EQ(w.object_count(), 0) << ::testing::PrintToString(k.step);
        EXPECT_EQ(w.port.popups, 0) << ::testing::PrintToString(k.step);
        EXPECT_EQ(w.residue(), 0) << ::testing::PrintToString(k.step);
    }
}
