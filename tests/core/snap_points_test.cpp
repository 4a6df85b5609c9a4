// The snap points: which points each snap kind offers, in which order, from
// which objects and constructs, and the index of those on the canvas.
#include <gtest/gtest.h>

#include <algorithm>

#include "construct_fixture.h"

using namespace korvida;
using korvida::test::ConstructFixture;

namespace {

struct SnapPoints : ConstructFixture {
    SnapPoints() { snap_press("kein", false); }
    // Presses exactly the given snap kinds.
    void kinds(std::initializer_list<const char*> keys)
    {
        for (const char* k : {"kein", "grid", "start", "next", "mittelpunkt", "zentrum", "schnittpunkt"})
            snap_press(k, false);
        for (const char* k : keys)
            snap_press(k);
    }
    std::vector<IntPoint> points(bool collect = true)
    {
        cv.build_snap_points(collect);
        const auto& s = cv.snap;
        return {s.snap_points.begin(), s.snap_points.begin() + s.snap_point_count};
    }
};

} // namespace

TEST(SnapPoints, EachKindInItsOrderPerObject)
{
    SnapPoints f;
    f.add({{0, 0}, {4000, 0}, {4000, 3000}}, 1, KIND_CONTOUR);
    f.kinds({"start", "next", "mittelpunkt", "zentrum"});
    const std::vector<IntPoint> expected {
        {0, 0},       {4000, 3000},               // start and end
        {0, 0},       {4000, 0},    {4000, 3000}, // every path point
        {2000, 0},    {4000, 1500},               // segment midpoints
        {2000, 1500},                             // the contour's box middle
    };
    EXPECT_EQ(f.points(), expected);

    // A closed polyline offers its start four times: start, end, first and last point.
    SnapPoints g;
    g.add({{100, 100}, {900, 100}, {900, 900}, {100, 100}}, 2, KIND_POLYLINE);
    g.kinds({"start", "next"});
    const std::vector<IntPoint> p = g.points();
    EXPECT_EQ(std::count(p.begin(), p.end(), IntPoint {100, 100}), 4);
    EXPECT_EQ(p.size(), 6u);

    // Nothing but "kein": no points, an index of two zero entries.
    g.kinds({"kein"});
    EXPECT_TRUE(g.points().empty());
    ASSERT_EQ(g.cv.snap.snap_index.size(), 2u);
    EXPECT_EQ(g.cv.snap.snap_index[1].point, 0);
}

TEST(SnapPoints, ShapesOfferTheirStoredCentresAndSwitchedOffLayersNothing)
{
    SnapPoints f;
    f.editor.construct_rect.corner1 = {0, 0};
    f.editor.construct_rect.corner2 = {3, 5};
    f.editor.construct_rect.tool = 1;
    f.append(ShapeKind::Rect);
    f.set_circle({7000, 8000}, 400000, 400000, 0, 0);
    f.append(ShapeKind::Circle);
    f.kinds({"zentrum"});
    EXPECT_EQ(f.points(), (std::vector<IntPoint> {{2, 2}, {7000, 8000}})) << "halves to even";
    f.kinds({"mittelpunkt"});
    EXPECT_EQ(f.points().size(), 4u) << "the rectangle's four segment middles, none of the circle";

    // Tool 2 (the circle's) switched off: even the current object offers nothing.
    f.drawing.current_object = 1;
    f.layers.tool_enabled[2] = false;
    f.kinds({"zentrum", "start", "next"});
    const std::vector<IntPoint> p = f.points();
    EXPECT_EQ(p.size(), 1u + 2u + 5u);
    EXPECT_EQ(std::count(p.begin(), p.end(), IntPoint {7000, 8000}), 0);
}

TEST(SnapPoints, LeadArcsReplaceStartAndEndWhileShown)
{
    SnapPoints f;
    const int32_t slot = f.add({{0, 0}, {4000, 0}}, 1, KIND_CONTOUR);
    DrawObject& o = f.obj(slot);
    o.lead_in_on = o.lead_out_on = ByteFlag::yes();
    o.lead_in_count = o.lead_out_count = 2;
    o.lead_in_chain = f.pool.alloc_vector_chain(2);
    o.lead_out_chain = f.pool.alloc_vector_chain(2);
    const PathVector in[2] = {{1, -100, -100, 0}, {2, 0, 0, 0}};
    const PathVector out[2] = {{1, 4000, 0, 0}, {2, 4100, 100, 0}};
    f.pool.write_vector_chain(2, o.lead_in_chain, in);
    f.pool.write_vector_chain(2, o.lead_out_chain, out);
    f.kinds({"start"});
    EXPECT_EQ(f.points(), (std::vector<IntPoint> {{0, 0}, {4000, 0}}));
    f.press("anbogen");
    EXPECT_EQ(f.points(), (std::vector<IntPoint> {{-100, -100}, {4100, 100}}));
}

TEST(SnapPoints, TheConstructOffersItsPointsWhileADrawingToolRuns)
{
    SnapPoints f;
    f.editor.edit_points = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};
    f.editor.edit_points_last = 3;
    f.editor.construct_ellipse.radius_a = 5;
    f.editor.construct_ellipse.centre = {9, 9};
    f.kinds({"start", "next", "mittelpunkt"});
    EXPECT_TRUE(f.points().empty()) << "the drawing button is up";

    f.toolbars.cad.set_pressed(kDrawingToolButton, true);
    EXPECT_EQ(f.points(), (std::vector<IntPoint> {{1, 0}, {4, 0}, {1, 0}, {2, 0}, {3, 0}, {9, 9}}))
        << "start: first and last; next: all but the cursor's; middle: the circle's centre";

    // A rectangle that has a size offers its first corner, four corners and middle.
    f.editor.construct_rect.corner1 = {0, 0};
    f.editor.construct_rect.corner2 = {10, 5};
    f.editor.edit_points_last = 0;
    f.editor.construct_ellipse.radius_a = 0;
    EXPECT_EQ(f.points(), (std::vector<IntPoint> {{0, 0}, {0, 0}, {10, 0}, {10, 5}, {0, 5}, {5, 2}}));
    f.editor.construct_rect.corner2 = {0, 5}; // no width yet
    EXPECT_TRUE(f.points().empty());

    // Appending without collecting keeps the earlier copies.
    f.editor.construct_rect.corner2 = {10, 5};
    f.kinds({"start"});
    f.points(true);
    EXPECT_EQ(f.points(false), (std::vector<IntPoint> {{0, 0}, {0, 0}}));
}

TEST(SnapPoints, TheIndexHoldsThePointsOnTheCanvasEdgesIncluded)
{
    // 400 x 300 pixels at 100 units per pixel: column c is model x 100 c.
    SnapPoints f;
    f.add({{40000, 10000}, {-100, 10000}, {40100, 10000}, {0, 30000}}, 1, KIND_CONTOUR);
    f.kinds({"next"});
    f.points();
    const SnapState& s = f.cv.snap;
    EXPECT_EQ(s.snap_point_count, 4);
    ASSERT_EQ(s.snap_index.size(), 6u);
    ASSERT_EQ(s.snap_index_count, 2) << "column 400 (the width) and row 0 are on the canvas, -1 and 401 not";
    EXPECT_EQ(s.snap_index[0].point, 0);
    EXPECT_EQ(s.snap_index[0].cell_x, 400 / 15);
    EXPECT_EQ(s.snap_index[0].cell_y, 200 / 15);
    EXPECT_EQ(s.snap_index[1].point, 3);
    EXPECT_EQ(s.snap_index[1].cell_y, 0);
    for (size_t i = 2; i < s.snap_index.size(); ++i) {
        EXPECT_EQ(s.snap_index[i].point, 0);
        EXPECT_EQ(s.snap_index[i].cell_x, 0);
    }
}
