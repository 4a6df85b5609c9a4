// The simulation's animation with ticks given by the test, and its views'
// fit and zoom: steps per tick at the speed factors, a plunge, the end of a
// run, play during play, a new path after a long run, a paused run redrawn,
// and scales that stay at least 2.
#include <gtest/gtest.h>

#include "document/drawing_samples.h"
#include "simulation/render/simulation_pictures.h"
#include "simulation/simulation_run.h"
#include "simulation/simulation_views.h"

namespace korvida {
namespace {

struct RunRig {
    SimulationState state;
    SimulationViews views;
    SimulationPictures pictures {state, views};
    SimulationRun run {state, pictures};
    RunRig(std::vector<SimulationPoint> path)
    {
        state.simulation_path = std::move(path);
        state.workpiece_box = {-400000, -400000, -40000, 4400000, 400000, 0};
        views.top = {2000000, 0, 10000, 600, 400};
        views.xz = {2000000, 0, 10000, 300, 300};
        views.yz = {0, 0, 10000, 300, 300};
        pictures.match_sizes();
    }
};

// A cut of 100 mm at 10 mm/s (400000 units/s), then back.
std::vector<SimulationPoint> long_cut()
{
    return {{0, 0, 0, 40000, 0, 0}, {4000000, 0, 0, 40000, 400000, 0}, {0, 0, 0, 40000, 400000, 1}};
}

TEST(SimulationRun, OneTickGoesAsFarAsTheFeedAndSpeedAllow)
{
    const struct {
        int button;
        int32_t step;
    } cases[] = {{3, 10000}, {0, 2000}, {6, 50000}, {1, 3300}};
    for (const auto& c : cases) {
        RunRig r(long_cut());
        r.run.choose_speed(c.button);
        ASSERT_TRUE(r.run.play());
        r.run.tick();
        EXPECT_EQ(r.state.sim_tool_x, c.step) << c.button;
        r.run.tick();
        EXPECT_EQ(r.state.sim_tool_x, 2 * c.step) << c.button;
        EXPECT_EQ(r.state.sim_tool_y, 0);
    }
}

TEST(SimulationRun, PlungeMovesOnlyZ)
{
    RunRig r({{100, 200, 0, 40000, 0, 0}, {100, 200, -100000, 40000, 400000, 1}, {0, 0, 0, 0, 400000, 1}});
    r.run.play();
    r.run.tick();
    EXPECT_EQ(r.state.sim_tool_x, 100);
    EXPECT_EQ(r.state.sim_tool_y, 200);
    EXPECT_EQ(r.state.sim_tool_z, -10000);
}

TEST(SimulationRun, EndStopsAndTheNextPlayBeginsAtPointZero)
{
    RunRig r({{0, 0, 0, 40000, 0, 0}, {25000, 0, 0, 40000, 400000, 0}, {0, 0, 0, 40000, 400000, 1}});
    r.run.play();
    int ticks = 0;
    while (r.state.sim_play_state == kSimPlaying && ticks < 100) {
        r.run.tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 5); // 25000 out and back at 10000 a tick
    EXPECT_EQ(r.state.sim_play_state, kSimStopped);
    EXPECT_TRUE(r.pictures.ended);
    EXPECT_EQ(r.state.sim_point_index, 2);
    r.run.play();
    EXPECT_EQ(r.state.sim_point_index, 0);
    EXPECT_EQ(r.state.sim_tool_x, 0);
    EXPECT_FALSE(r.pictures.ended);
}

TEST(SimulationRun, PlayDuringPlayKeepsTheRun)
{
    RunRig r(long_cut());
    r.run.play();
    r.run.tick();
    const QImage before = r.pictures.top.image();
    EXPECT_TRUE(r.run.play());
    EXPECT_EQ(r.state.sim_tool_x, 10000);
    EXPECT_EQ(r.pictures.top.image(), before);
}

// Start after a long run with a drawing whose path is three points: the
// run stands on point 0 of the new path, stopped, and a redraw stays in it.
TEST(SimulationRun, NewPathBeginsAtPointZero)
{
    samples::OwnedDrawing d;
    d.machine.safety_height = 80000;
    d.machine.rapid_speed = {400000, 400000};
    RunRig r(long_cut());
    r.state.simulation_path.resize(40, r.state.simulation_path[1]);
    r.run.play();
    r.state.sim_point_index = 30;
    start_simulation(r.state, r.run, {d.model, d.pool, d.machine, d.tool_layers.tool_enabled}, {0, 0, -1, 5, 5, 0});
    EXPECT_EQ(r.state.point_count(), 3);
    EXPECT_EQ(r.state.sim_point_index, 0);
    EXPECT_EQ(r.state.sim_play_state, kSimStopped);
    r.pictures.redraw();
    r.run.play();
    r.run.tick();
    EXPECT_EQ(r.state.sim_tool_z, 10000); // rising to the safety height
    EXPECT_EQ(r.state.sim_tool_x, 0);
}

// Pause, a redraw as "zentriere" makes it, play: the picture is the one a
// fresh redraw of the same state gives, with no marks left behind.
TEST(SimulationRun, PausedRunRedrawnGoesOnWithoutLeftovers)
{
    RunRig r(long_cut());
    r.run.play();
    for (int i = 0; i < 7; ++i)
        r.run.tick();
    r.run.pause();
    r.views.top.zoom = 8000;
    r.pictures.redraw();
    r.run.play();
    r.run.tick();
    EXPECT_EQ(r.state.sim_tool_x, 80000);

    SimulationPictures fresh(r.state, r.views);
    fresh.match_sizes();
    fresh.redraw();
    EXPECT_EQ(r.pictures.top.image(), fresh.top.image());
    EXPECT_EQ(r.pictures.xz.image(), fresh.xz.image());
    EXPECT_EQ(r.pictures.yz.image(), fresh.yz.image());
}

TEST(SimulationViews, FitGridAndZoomsKeepTheScale)
{
    samples::OwnedDrawing d;
    d.machine.safety_height = 80000;
    SimulationState state;
    SimulationViews views;
    views.top = {0, 0, 1, 600, 600};
    views.xz = views.yz = {0, 0, 1, 300, 300};
    // A drawing 400 mm wide.
    fit_simulation_views(state, views,
                         {d.model, d.pool, d.machine, d.tool_layers.tool_enabled, 0, 0, 16000000, 4000000});
    EXPECT_NEAR(views.top.zoom, 30769.23, 0.01);
    const double spacing = simulation_grid_spacing(views.top.zoom);
    EXPECT_EQ(spacing, 4000000.0);
    EXPECT_EQ(views.top.pixels_vertical(spacing), 130);

    // One drill hole: no span at all.
    fit_simulation_views(state, views, {d.model, d.pool, d.machine, d.tool_layers.tool_enabled, 5, 5, 5, 5});
    EXPECT_EQ(views.top.zoom, kMinSimZoom);
    EXPECT_GE(views.xz.zoom, kMinSimZoom);

    views.top.zoom = 2.5;
    EXPECT_TRUE(zoom_simulation_view(views, {300, 300}, {305, 300}, ZoomButton::Left));
    EXPECT_EQ(views.top.zoom, 2.0);
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(zoom_simulation_view(views, {300, 300}, {310, 300}, ZoomButton::Left));
    EXPECT_GE(views.top.zoom, kMinSimZoom);
    const SimViewTransform before = views.top;
    EXPECT_FALSE(zoom_simulation_view(views, {100, 100}, {300, 300}, ZoomButton::Right));
    EXPECT_EQ(views.top.zoom, before.zoom);
    EXPECT_EQ(views.top.cx, before.cx);
}

} // namespace
} // namespace korvida
