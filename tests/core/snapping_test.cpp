// Snapping: the 15-pixel rules, ties, the grid and the switches that turn it off.
#include <gtest/gtest.h>

#include <functional>

#include "canvas_fixture.h"

using namespace korvida;
using korvida::test::CanvasFixture;

namespace {

// Canvas 400 x 300 at 100 units per pixel: pixel (px, py) is model (100 px, 100 (300 - py)).
IntPoint model_at(int px, int py)
{
    return {100 * px, 100 * (300 - py)};
}

// Snap points given as they are, indexed as a rebuild indexes them.
struct SnapCanvas : CanvasFixture {
    SnapCanvas()
    {
        snap_press("kein", false);
        options.grid_size = 1000000;
    }
    void set_points(std::vector<IntPoint> pts)
    {
        cv.snap.snap_point_count = static_cast<int32_t>(pts.size());
        cv.snap.snap_points = std::move(pts);
        cv.index_snap_points();
    }
    IntPoint snap(std::vector<IntPoint> pts, IntPoint pixel)
    {
        set_points(std::move(pts));
        return cv.snap_point(pixel);
    }
};

// Runs `on_messages` where the canvas lets pending messages through.
struct MessagePlatform final : CanvasPlatform {
    std::function<void()> on_messages;
    void process_pending_messages() override { on_messages(); }
};

} // namespace

TEST(Snapping, SnapPointRadiusTiesAndGridTable)
{
    const IntPoint cursor {100, 100};
    const IntPoint plain = model_at(100, 100);
    struct Case {
        const char* what;
        std::vector<IntPoint> points; // pixels
        bool grid;
        int32_t grid_size; // model units; grid origin 0
        IntPoint expected; // model
    };
    const Case cases[] = {
        {"nothing near", {{300, 30}}, false, 0, plain},
        {"15 px along an axis is no candidate", {{115, 100}}, false, 0, plain},
        {"10 px away is taken", {{110, 100}}, false, 0, model_at(110, 100)},
        {"of equal distances the first wins", {{105, 100}, {95, 100}}, false, 0, model_at(105, 100)},
        {"a nearer later point wins", {{110, 100}, {96, 100}}, false, 0, model_at(96, 100)},
        {"within the square but 17.7 px away", {{112, 113}}, false, 0, plain},
        // Grid spacing 1400 units = 14 px; the cursor's model point (10000, 20000)
        // has its grid point (9800, 19600): 2 px and 4 px away, 4.5 px.
        {"grid nearer than the snap point", {{110, 100}}, true, 1400, {9800, 19600}},
        // Spacing 2000 = 20 px: the grid point (10000, 20000) is the cursor itself.
        {"grid at the cursor", {{104, 100}}, true, 2000, {10000, 20000}},
        // Spacing 3000: grid point (9000, 21000), 10 px and 10 px away = 14.1 px.
        {"snap point nearer than the grid", {{104, 100}}, true, 3000, model_at(104, 100)},
        // Candidate at 17.7 px keeps best at 17.7: the grid point at 20 px is not taken.
        {"a far candidate bars a farther grid point", {{112, 113}}, true, 4000, plain},
        {"no candidate: the grid point at any distance", {}, true, 5000000, {0, 0}},
        {"grid spacing 0 is skipped", {}, true, 0, plain},
    };
    for (const Case& c : cases) {
        SnapCanvas f;
        f.snap_press("grid", c.grid);
        f.options.grid_size = c.grid_size;
        std::vector<IntPoint> model;
        for (const IntPoint& p : c.points)
            model.push_back(model_at(p.x, p.y));
        EXPECT_EQ(f.snap(model, cursor), c.expected) << c.what;
    }
}

TEST(Snapping, GridRoundsHalvesUpwards)
{
    SnapCanvas f;
    f.snap_press("grid");
    f.options.grid_size = 1000;
    f.set_view(100.0, 0, 0);
    EXPECT_EQ(f.snap({}, {25, 300}).x, 3000); // 2.5 g -> 3 g
    f.set_view(100.0, -5000, 0);
    EXPECT_EQ(f.snap({}, {25, 300}).x, -2000); // -2.5 g -> -2 g
    f.machine.zero_point = {250, 0, 0};
    EXPECT_EQ(f.snap({}, {25, 300}).x, -2750);
}

TEST(Snapping, OffSwitchesAndOffCanvasPoints)
{
    SnapCanvas f;
    f.snap_press("grid");
    const IntPoint near = model_at(105, 100);
    const IntPoint plain = model_at(100, 100);
    EXPECT_EQ(f.snap({near}, {100, 100}), near);
    f.snap_press("kein");
    EXPECT_EQ(f.cv.snap_point({100, 100}), plain);
    f.snap_press("kein", false);
    f.editor.move_in_snap = false;
    EXPECT_EQ(f.cv.snap_point({100, 100}), plain);
    const QImage before = f.image();
    f.r.draw_snap_marker({100, 100}, false, false);
    EXPECT_EQ(f.image(), before);

    // A point scrolled off the canvas is not indexed until the next build.
    SnapCanvas g;
    g.snap({model_at(3, 3)}, {3, 3});
    EXPECT_EQ(g.cv.snap.snap_index_count, 1);
    g.set_view(100.0, 1000, 0); // scrolled: the point lies 7 px left of the canvas
    EXPECT_EQ(g.snap({model_at(3, 3)}, {0, 3}), (IntPoint {1000, 29700}));
    EXPECT_EQ(g.cv.snap.snap_index_count, 0);
}

TEST(Snapping, ARebuildAskedForDuringTheSearchWaitsUntilItHasEnded)
{
    // Every candidate lets messages through; the first one asks for a
    // rebuild of an empty drawing. The walk still reaches the nearest point,
    // the last of 3000, and the rebuild follows it.
    SnapCanvas f;
    f.snap_press("next");
    std::vector<IntPoint> many(3000, model_at(110, 100));
    many.back() = model_at(101, 100);
    int calls = 0;
    uint64_t generation_inside = 0;
    MessagePlatform platform;
    platform.on_messages = [&] {
        if (++calls == 1) {
            const uint64_t before = f.cv.snap.index_generation;
            f.cv.build_snap_points(true);
            generation_inside = f.cv.snap.index_generation - before;
        }
    };
    f.hooks.platform = &platform;
    EXPECT_EQ(f.snap(many, {100, 100}), model_at(101, 100));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(generation_inside, 0u) << "the arrays stay while the search walks them";
    EXPECT_EQ(f.cv.snap.snap_point_count, 0) << "the rebuild ran after the search";
    EXPECT_EQ(f.cv.snap.snap_index.size(), 2u);
}
