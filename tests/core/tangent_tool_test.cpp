// The tangent arc driven by mouse events: it touches the picked segment at
// its nearer end and leaves it in the segment's own direction, also for a
// vertical segment; a click without a construction for the current pick
// makes nothing; no mark stays on the canvas.
#include <gtest/gtest.h>

#include "drawing_tool_world.h"

using namespace korvida;
using namespace korvida::test;

namespace {

constexpr int kLeft = PointerEvent::kLeft;

struct TangentWorld : DrawingToolWorld {
    IntPoint origin; // the model point of pixel (100, 200)
    TangentWorld() { origin = model({100, 200}); }
    IntPoint at(int32_t dx, int32_t dy) const { return {origin.x + dx, origin.y + dy}; }
    void add_segment(IntPoint a, IntPoint b)
    {
        add({a, b}, 1, KIND_LINE);
        cv.build_segment_list();
        r.redraw_canvas(true);
    }
    IntPoint pixel(IntPoint p) { return cv.view.model_to_screen(p); }
    // Press off the segments at `off`, drag to p, release there.
    void drag_to(IntPoint off, IntPoint p)
    {
        move(off);
        down(kLeft, off);
        move({(off.x + p.x) / 2, (off.y + p.y) / 2}, kLeft);
        move(p, kLeft);
        up(kLeft, p);
    }
    const CircleShape& last_circle() { return drawing.circle_shapes[static_cast<size_t>(last_object().shape_index)]; }
};
struct TangentTool : ::testing::Test, TangentWorld { };

} // namespace

TEST_F(TangentTool, HorizontalSegmentPickedNearItsRightEnd)
{
    add_segment(at(0, 0), at(10000, 0));
    mode(EditMode::TangentArcSegment);
    click(pixel(at(9500, 0)));
    EXPECT_EQ(mode(), EditMode::TangentArcPicked);
    drag_to({250, 150}, pixel(at(20000, 10000)));
    EXPECT_EQ(mode(), EditMode::TangentArcSegment);
    ASSERT_EQ(object_count(), 2);
    const CircleShape& c = last_circle();
    EXPECT_EQ(c.centre, at(10000, 10000));
    EXPECT_EQ(c.radius_a, 10000);
    EXPECT_DOUBLE_EQ(c.start_angle, -90.0);
    EXPECT_DOUBLE_EQ(c.end_angle, 0.0);
    EXPECT_FALSE(c.clockwise.is_set());
    EXPECT_EQ(residue(), 0);
}

// The arc leaves T upwards, the way the segment runs into it, on either side.
TEST_F(TangentTool, VerticalSegmentGivesAnArcWithoutAKink)
{
    struct Case {
        int32_t px;
        bool clockwise;
    };
    for (const Case& k : {Case {10000, true}, Case {-10000, false}}) {
        TangentWorld w;
        w.add_segment(w.at(0, 0), w.at(0, 10000));
        w.mode(EditMode::TangentArcSegment);
        w.click(w.pixel(w.at(0, 9500)));
        w.drag_to({250, 250}, w.pixel(w.at(k.px, 20000)));
        ASSERT_EQ(w.object_count(), 2) << k.px;
        const CircleShape& c = w.last_circle();
        EXPECT_EQ(c.centre.y, w.at(0, 10000).y) << k.px;
        EXPECT_EQ(c.clockwise.is_set(), k.clockwise) << k.px;
    }
}

TEST_F(TangentTool, AClickWithoutAConstructionForThisPickMakesNothing)
{
    add_segment(at(0, 0), at(10000, 0));
    mode(EditMode::TangentArcSegment);
    click(pixel(at(9500, 0)));
    drag_to({250, 150}, pixel(at(20000, 10000)));
    ASSERT_EQ(object_count(), 2);
    // The next pick, then a click off the segments and one more click on
    // the same spot: no move built an arc for this pick.
    click(pixel(at(9500, 0)));
    click({250, 150});
    down(kLeft, {250, 150});
    up(kLeft, {250, 150});
    EXPECT_EQ(object_count(), 2);
    EXPECT_EQ(mode(), EditMode::TangentArcSegment);
    EXPECT_EQ(residue(), 0);
}
