// View transform: conversions, saturation, scroll bars, fits and extents.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "canvas_fixture.h"

using namespace korvida;
using korvida::test::CanvasFixture;

TEST(ViewTransform, ConversionsRoundHalfEvenClampTheScaleAndSaturate)
{
    struct Case {
        double scale;
        int32_t min_x, min_y;
        IntPoint model;
        IntPoint pixel;
        double scale_after;
    };
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const Case cases[] = {
        {100.0, 0, 0, {1000, 1000}, {10, 490}, 100.0}, // the worked example
        {1.0, 0, 0, {2, 0}, {2, 500}, 1.0},
        {2.0, 0, 0, {5, 0}, {2, 500}, 2.0},  // 2.5 -> 2
        {2.0, 0, 0, {7, 0}, {4, 500}, 2.0},  // 3.5 -> 4
        {0.25, 0, 0, {3, 0}, {3, 500}, 1.0}, // computed with scale 1, which is kept
        {0.0, 0, 0, {3, 0}, {3, 500}, 1.0},
        // Far from the view: the pixel saturates instead of wrapping onto the canvas.
        {1.0, kMin, 0, {kMax, 0}, {kMax, 500}, 1.0},
        {1.0, kMax, kMax, {kMin, kMin}, {kMin, kMax}, 1.0},
    };
    for (const Case& c : cases) {
        ViewState v;
        v.canvas_height = 500;
        v.view_scale = c.scale;
        v.view_min_x = c.min_x;
        v.view_min_y = c.min_y;
        const IntPoint p = v.model_to_screen(c.model);
        EXPECT_EQ(p, c.pixel) << c.model.x << "," << c.model.y << " at scale " << c.scale;
        EXPECT_EQ(v.view_scale, c.scale_after);
    }
    ViewState v;
    v.canvas_height = 500;
    v.view_scale = 100;
    const RealPoint m = v.screen_to_model({10, 490});
    EXPECT_DOUBLE_EQ(m.x, 1000);
    EXPECT_DOUBLE_EQ(m.y, 1000);
    // A length is the difference of two whole pixel rows.
    EXPECT_EQ(v.model_to_screen_length(250), 2);
    EXPECT_EQ(v.model_to_screen_length(350), 4);
}

TEST(ViewTransform, PlanesChooseTheAxes)
{
    ViewState v;
    const int32_t planes[3][2] = {{1, 2}, {1, 3}, {2, 3}};
    for (uint8_t p = 0; p < 3; ++p) {
        v.view_plane = p;
        EXPECT_EQ(v.project(1, 2, 3), (IntPoint {planes[p][0], planes[p][1]}));
    }
}

TEST(ViewTransform, ScreenToModelLengthFollowsSnapping)
{
    CanvasFixture f;
    f.set_view(100.0, 0, 0);
    EXPECT_EQ(f.cv.screen_to_model_length(5), 500); // "kein" pressed at start
    f.snap_press("kein", false);
    f.snap_press("grid");
    f.options.grid_size = 400000;
    EXPECT_EQ(f.cv.screen_to_model_length(5), 0); // both ends pulled onto one grid point
}

TEST(ViewFit, ExtentsOfEmptySinglePointAndFarDrawings)
{
    // An empty drawing shows the machine's work area.
    CanvasFixture f(1000, 700);
    f.machine.steps_per_unit = {0.5, 0.5, 0.5};
    f.machine.machine_area = {{{0, 1000}, {-200, 400}, {-50, 0}}};
    f.r.zoom_to_fit();
    const ViewState& v = f.cv.view;
    EXPECT_EQ(v.extent_min_x, 0);
    EXPECT_EQ(v.extent_max_x, 2000);
    EXPECT_EQ(v.extent_min_y, -400);
    EXPECT_EQ(v.extent_max_y, 800);
    EXPECT_EQ(v.extent_min_z, -100);
    EXPECT_DOUBLE_EQ(v.view_scale, 2000.0 / 920.0); // the wider of the two ratios
    EXPECT_DOUBLE_EQ(v.scroll_factor_x, 3125.0);

    // One drill hole: nothing to divide, the fit takes 500; the centred fit 1.
    CanvasFixture g(1000, 700);
    g.add({{40000, 40000}, {40000, 40000}}, 1, KIND_DRILL);
    g.r.zoom_to_fit();
    EXPECT_DOUBLE_EQ(g.cv.view.view_scale, 500.0);
    EXPECT_EQ(g.cv.view.horizontal_scroll.position, 13); // 40000 / 3125 = 12.8
    g.r.init_view_from_extents();
    EXPECT_DOUBLE_EQ(g.cv.view.view_scale, 1.0);
    EXPECT_EQ(g.cv.view.view_centre_x, 40000);
    EXPECT_EQ(g.cv.view.horizontal_scroll.large_change, 0); // written as it comes

    // 3 m away from the view centre: the bar stops at its end.
    CanvasFixture h(1000, 700);
    h.add({{120000000, 0}, {120040000, 40000}});
    h.r.zoom_to_fit();
    EXPECT_EQ(h.cv.view.horizontal_scroll.position, 32000);
    EXPECT_GE(h.cv.view.horizontal_scroll.large_change, 1);
}

// The fit after reading a drawing: a line at 5000..5100 x 5000..5050 mm lies
// twice as far from the view centre as the scroll bars reach, and must still
// open on the canvas; a drawing within reach keeps the view centre.
TEST(ViewFit, ALoadedDrawingOpensOnTheCanvasWhereverItLies)
{
    struct Case {
        const char* what;
        IntPoint from, to;
        bool centre_on_drawing;
        IntPoint centre_after;
    };
    constexpr int32_t kMm = 40000;
    const Case cases[] = {
        {"far, fitted", {5000 * kMm, 5000 * kMm}, {5100 * kMm, 5050 * kMm}, false, {5050 * kMm, 5025 * kMm}},
        {"far, plot file", {5000 * kMm, 5000 * kMm}, {5100 * kMm, 5050 * kMm}, true, {5050 * kMm, 5025 * kMm}},
        {"near, fitted", {100 * kMm, 0}, {200 * kMm, 50 * kMm}, false, {0, 0}},
        {"far below, fitted",
         {-4000 * kMm, -3100 * kMm},
         {-3990 * kMm, -3000 * kMm},
         false,
         {-3995 * kMm, -3050 * kMm}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CanvasFixture f(1000, 700);
        f.add({c.from, c.to});
        f.r.fit_loaded_drawing(c.centre_on_drawing);
        ViewState& v = f.cv.view;
        EXPECT_EQ(v.view_centre_x, c.centre_after.x);
        EXPECT_EQ(v.view_centre_y, c.centre_after.y);
        for (const IntPoint end : {c.from, c.to}) {
            const IntPoint px = v.model_to_screen(end);
            EXPECT_GE(px.x, 0);
            EXPECT_LE(px.x, 1000);
            EXPECT_GE(px.y, 0);
            EXPECT_LE(px.y, 700);
        }
        // The bars are not stopped at their ends: the drawing lies within
        // their reach, with room to scroll past it either way.
        EXPECT_LT(std::abs(v.horizontal_scroll.position), kScrollLimit);
        EXPECT_LT(std::abs(v.vertical_scroll.position), kScrollLimit);
    }
}

TEST(ViewFit, ScrollBarWritesByCodeDoNotRedrawTwice)
{
    CanvasFixture f(400, 300);
    f.add({{0, 0}, {400000, 400000}});
    int previews = 0;
    f.links.preview = [&] {
        ++previews;
        if (f.cv.view.scroll_guard)
            f.r.scroll_bar_changed();
    };
    f.r.zoom_to_fit();
    EXPECT_EQ(previews, 1);
    f.cv.view.horizontal_scroll.position = 10; // the user moves the bar
    f.r.scroll_bar_changed();
    EXPECT_EQ(previews, 2);
}

TEST(Extents, BoundsAndLeadArcsOnlyWidenXAndYWhileShown)
{
    CanvasFixture f;
    const int32_t s = f.add({{0, 0}, {1000, 0}, {1000, 500}});
    DrawObject& o = f.obj(s);
    o.min_x = o.max_x = 77; // stale
    f.cv.object_bounds(s);
    EXPECT_EQ(o.min_x, 0);
    EXPECT_EQ(o.max_x, 1000);
    EXPECT_EQ(o.max_y, 500);

    const std::vector<PathVector> arc = {{2, -3000, -2000, 900}, {2, 0, 0, 0}};
    o.lead_in_chain = f.pool.alloc_vector_chain(2);
    f.pool.write_vector_chain(2, o.lead_in_chain, arc);
    o.lead_in_count = 2;
    o.lead_in_on = ByteFlag::yes();
    f.cv.compute_extents();
    EXPECT_EQ(f.cv.view.extent_min_x, 0);
    f.press("anbogen");
    f.cv.compute_extents();
    EXPECT_EQ(f.cv.view.extent_min_x, -3000);
    EXPECT_EQ(f.cv.view.extent_min_y, -2000);
    EXPECT_EQ(f.cv.view.extent_max_z, 0);
    f.cv.object_bounds(s);
    EXPECT_EQ(f.obj(s).min_x, 0); // the box never holds the arc
}
