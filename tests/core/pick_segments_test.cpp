// Pick segments, the angle helpers and the colour splitter.
#include <gtest/gtest.h>

#include "canvas_fixture.h"
#include "model/angles.h"
#include "platform/numeric.h"

using namespace korvida;
using korvida::test::CanvasFixture;

// The list is built twice over the same two objects, before and after the lead arcs are switched
// on, so the difference in count comes from the lead-in alone.
TEST(PickSegments, DrillPathsAndLeadArcs)
{
    CanvasFixture f;
    // Both points coincide, yet the drill still gets one segment, drawn one unit diagonally from
    // (100, 200) to (101, 201).
    const int32_t drill = f.add({{100, 200}, {100, 200}}, 1, KIND_DRILL);
    std::vector<IntPoint> five;
    for (int i = 0; i < 5; ++i)
        five.push_back({i * 10, i * 20});
    const int32_t path = f.add(five);
    std::vector<PathVector> arc;
    for (int i = 0; i < 10; ++i)
        arc.push_back({2, -i, -i, 0});
    DrawObject& o = f.obj(path);
    o.lead_in_chain = f.pool.alloc_vector_chain(10);
    f.pool.write_vector_chain(10, o.lead_in_chain, arc);
    o.lead_in_count = 10;
    o.lead_in_on = ByteFlag::yes();
    f.cv.view.view_plane = 1; // the list keeps model x and y in any plane

    f.cv.build_segment_list();
    // One drill segment plus the four legs between five path points.
    ASSERT_EQ(f.cv.segments.segment_count, 5);
    const PickSegment d = f.cv.segments.segment_list[0];
    EXPECT_EQ((std::array {d.x1, d.y1, d.x2, d.y2, d.object}), (std::array {100, 200, 101, 201, drill}));
    const PickSegment p = f.cv.segments.segment_list[4];
    EXPECT_EQ((std::array {p.x1, p.y1, p.x2, p.y2, p.object}), (std::array {30, 60, 40, 80, path}));

    f.press("anbogen");
    f.cv.build_segment_list();
    // Ten lead-in points, (0, 0) to (-9, -9), add nine legs, so index 13 is the last.
    EXPECT_EQ(f.cv.segments.segment_count, 5 + 9);
    EXPECT_EQ(f.cv.segments.segment_list[13].x2, -9);
}

TEST(PickSegments, ADinIsoProgramNeverLeavesTheReplacedDrawingsSegments)
{
    CanvasFixture f;
    for (int i = 0; i < 3; ++i)
        f.add({{0, 0}, {1000, 1000}, {2000, 0}});
    f.cv.build_segment_list();
    ASSERT_EQ(f.cv.segments.segment_count, 6);
    // A DIN/ISO program replaces the drawing with one of a single object.
    f.drawing.reset_new();
    f.document.diniso_document = true;
    f.add({{0, 0}, {5, 5}}, 1, KIND_DINISO);
    // No segment list is built after the swap, so a count of 0 means the six old entries are gone.
    f.cv.compute_extents();
    EXPECT_EQ(f.cv.segments.segment_count, 0);
    EXPECT_EQ(f.cv.view.extent_max_x, 5);
}

TEST(AngleHelpers, EdgeValues)
{
    struct Case {
        double a, b, expected;
    };
    // Arguments run as in atan2, sine part first; (0, 0) gives 0.
    const Case angles[] = {{0, 0, 0},         {0, -1, kPi},         {1, 0, kPi / 2},
                           {-1, 0, -kPi / 2}, {1, -1, 3 * kPi / 4}, {-1, -1, -3 * kPi / 4}};
    for (const Case& c : angles)
        EXPECT_NEAR(vector_angle(c.a, c.b), c.expected, 1e-14) << c.a << "," << c.b;
    EXPECT_EQ(vector_angle(0, -1), kPi);
    // An argument just above 1 counts as 1 instead of giving NaN.
    EXPECT_EQ(arccos(1.0000000001), 0.0);
    EXPECT_EQ(arccos(-1), kPi);
    // Compared exactly: pi / 2 as a double is 1.5707963267948966, slightly more than this literal.
    EXPECT_EQ(arcsin(1), 1.570796326794895);
    EXPECT_EQ(arcsin(-1), -1.570796326794895);
    EXPECT_NEAR(arccos(0.5), kPi / 3, 1e-12);
    // The top byte 0xAB must not leak into any colour.
    const ColorBytes c = split_color(win_rgb(10, 20, 30) | 0xAB000000u);
    EXPECT_EQ((std::array {c.red, c.green, c.blue}), (std::array<uint8_t, 3> {10, 20, 30}));
}
