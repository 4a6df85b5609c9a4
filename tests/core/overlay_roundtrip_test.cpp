// Every overlay drawn and drawn again leaves the canvas byte for byte as it
// was, over a real drawing and not only over the background.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas_fixture.h"

using namespace korvida;
using korvida::test::CanvasFixture;

namespace {

struct DemoCanvas : CanvasFixture {
    DemoCanvas() : CanvasFixture(640, 480)
    {
        build_demo_drawing(env);
        for (const char* k : {"raster", "maschinenbereich", "startpunkte", "anbogen", "fraeswege"})
            press(k);
        snap_press("kein", false);
        editor.cursor_pixel = {320, 240}; // where the redraw puts the snap ring
        r.zoom_to_fit();
    }
};

} // namespace

TEST(Overlays, DrawnTwiceLeaveTheImageUnchanged)
{
    for (const double scale : {1.0, 2000.0, 12000.0, 30000.0}) {
        DemoCanvas f;
        f.cv.view.view_scale = scale;
        f.r.redraw_canvas(false);
        // A small selected triangle in the middle of the view, whatever the scale.
        auto model = [&](double px, double py) {
            const RealPoint m = f.cv.view.screen_to_model({px, py});
            return IntPoint {static_cast<int32_t>(m.x), static_cast<int32_t>(m.y)};
        };
        const int32_t tri = f.add({model(300, 220), model(360, 230), model(330, 280), model(300, 220)}, 2);
        f.obj(tri).selected = ByteFlag::yes();
        const IntPoint centre = model(320, 240);
        f.machine.tool_position = {static_cast<double>(centre.x), static_cast<double>(centre.y), 0.0};
        f.r.redraw_canvas(false);
        const QImage before = f.image();
        auto twice = [&](const char* what, auto&& draw) {
            draw();
            EXPECT_NE(f.image(), before) << what << " draws nothing at scale " << scale;
            draw();
            EXPECT_EQ(f.image(), before) << what << " at scale " << scale;
        };
        for (uint8_t code = 20; code <= 24; ++code) {
            // The circle's left edge in the middle of the canvas, whatever its radius.
            const double r = std::round((code == 20 ? 90000.0 : 70000.0) / scale) - (code == 20 ? 0 : 1);
            twice("reference mark", [&] { f.r.draw_marker(code, model(320 - r, 200 + 10 * code)); });
        }
        f.r.draw_marker(30, {});
        twice("selection frame", [&] { f.r.draw_marker(31, {}); });
        twice("drag preview", [&] {
            f.r.draw_drag_preview(tri, 0,
                                  IntPoint {static_cast<int32_t>(10 * scale), static_cast<int32_t>(-20 * scale)},
                                  centre, 30.0, 1.5, -0.5, false, true, false);
        });
        twice("snap ring", [&] { f.r.draw_snap_marker({0, 0}, false, true); });
        twice("tool marker", [&] { f.r.draw_tool_marker(3); }); // 3 lifts, the second 3 puts it back
    }
}

TEST(Overlays, NodeMarkersComeOffWhereTheirCentresLieOnTheBackground)
{
    CanvasFixture f(300, 200);
    f.set_view(100.0, 0, 0);
    const QImage blank = f.image();
    f.editor.edit_points = {{1000, 1000}, {5000, 1000}, {5000, 5000}, {5040, 5040}, {9000, 15000}, {9000, 15000}};
    f.editor.edit_points_last = 5;
    const int32_t s = f.add({{0, 0}, {1, 1}});
    f.editor.node_selected = {0, 1, 0, 1, 0, 0, 0, 0};
    f.editor.node_drag_offset = {300, -200};
    f.r.draw_node_markers(s, false);
    EXPECT_EQ(f.px(10, 190), win_rgb(254, 255, 0)) << "the square's centre carries the mark";
    f.r.draw_node_markers(s, true);
    EXPECT_EQ(f.image(), blank);

    // One node: no polyline, one square, and it comes off again.
    f.editor.edit_points_last = 0;
    f.r.draw_node_markers(s, false);
    EXPECT_NE(f.image(), blank);
    f.r.draw_node_markers(s, true);
    EXPECT_EQ(f.image(), blank);
    f.r.draw_node_markers(-1, false);
    EXPECT_EQ(f.image(), blank);
}

TEST(Overlays, ToolMarkerMovesByLiftAndPutBack)
{
    CanvasFixture f(300, 200);
    f.set_view(100.0, 0, 0);
    const QImage blank = f.image();
    f.r.draw_tool_marker(4); // not shown: nothing
    EXPECT_EQ(f.image(), blank);
    f.r.draw_tool_marker(1);
    f.machine.tool_position = {5000, 3000, 0};
    f.r.draw_tool_marker(2);
    const QImage moved = f.image();
    f.r.draw_tool_marker(2); // same pixel: nothing
    EXPECT_EQ(f.image(), moved);
    f.machine.tool_position = {9000, 6000, 0};
    f.r.draw_tool_marker(3);
    f.r.draw_tool_marker(4);
    CanvasFixture g(300, 200);
    g.set_view(100.0, 0, 0);
    g.machine.tool_position = {9000, 6000, 0};
    g.r.draw_tool_marker(1);
    EXPECT_EQ(f.image(), g.image()) << "exactly one marker, at the new place";
    EXPECT_EQ(f.editor.view_3d_rebuild, 2);
}
