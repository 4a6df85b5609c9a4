// The construct preview: drawn twice it is gone, the rubber band shows the
// tool's colour, grips that fall on each other cancel, and the drill cross
// keeps its reach.
#include <gtest/gtest.h>

#include <limits>

#include "canvas_fixture.h"

using namespace korvida;
using namespace korvida::canvas_colors;
using korvida::test::CanvasFixture;

namespace {

constexpr WinRgb kGrip = win_rgb(128, 0, 0);

// 400 x 300 pixels at 100 units per pixel; model (20000, 15000) is pixel (200, 150).
struct PreviewCanvas : CanvasFixture {
    PreviewCanvas()
    {
        layers.tool_colors[0] = win_rgb(0, 0, 255);
        layers.tool_colors[1] = kYellow;
        editor.construct_ellipse = {};
        editor.construct_ellipse.centre = {20000, 15000};
        editor.construct_ellipse.radius_a = 5000;
        editor.construct_ellipse.radius_b = 3000;
        editor.construct_ellipse.start_angle = 30;
        editor.construct_ellipse.end_angle = 200;
        editor.construct_ellipse.tool = 1;
        editor.edit_points = {{1000, 1000}, {30000, 20000}, {5000, 25000}};
        editor.edit_points_last = 2;
        editor.construct_line_tool = 1;
        editor.construct_rect = {{3000, 4000}, {25000, 12000}, 1, {}};
        editor.construct_point = {20000, 15000, 1};
    }
    // A grip of `size` lines in the grip pen, as the preview draws them.
    void grip(IntPoint c, int size)
    {
        surface.set_rop(RasterOp::NotXorPen);
        surface.set_color((kGrip ^ 0x444444u) & 0xFFFFFFu);
        const int h = size / 2;
        for (int i = 0; i < size; ++i)
            surface.line({c.x - h, c.y - h + i}, {c.x + h, c.y - h + i});
    }
    // The canvas after `draw` on a fresh background.
    template <typename Draw>
    QImage drawn(Draw draw)
    {
        surface.clear();
        draw();
        return image();
    }
};

} // namespace

TEST(ConstructPreview, DrawnTwiceEveryKindAndDisplayIsGone)
{
    PreviewCanvas f;
    f.add({{0, 0}, {40000, 30000}}, 3); // something under the preview
    f.layers.tool_enabled.fill(true);
    f.r.redraw_canvas(true);
    const QImage before = f.image();
    for (const ShapeKind kind : kShapeKinds) {
        for (const bool grips : {false, true}) {
            f.r.draw_construct_preview(kind, grips);
            EXPECT_NE(f.image(), before) << object_kind_of(kind) << grips;
            EXPECT_EQ(f.surface.rop(), RasterOp::NotXorPen);
            f.r.draw_construct_preview(kind, grips);
            EXPECT_EQ(f.image(), before) << object_kind_of(kind) << grips;
        }
    }
    // Nothing to draw: the canvas stays and the pen is back in copy mode.
    f.editor.construct_ellipse.radius_a = 0;
    f.editor.edit_points_last = 0;
    f.editor.edit_points[1] = f.editor.edit_points[0];
    f.editor.construct_rect.corner2 = f.editor.construct_rect.corner1;
    for (const ShapeKind kind : {ShapeKind::Circle, ShapeKind::Line, ShapeKind::Polyline, ShapeKind::Rect}) {
        f.surface.set_rop(RasterOp::NotXorPen);
        f.r.draw_construct_preview(kind, true);
        EXPECT_EQ(f.image(), before) << object_kind_of(kind);
        EXPECT_EQ(f.surface.rop(), RasterOp::CopyPen) << object_kind_of(kind);
    }
}

TEST(ConstructPreview, TheRubberBandShowsExactlyTheToolColour)
{
    PreviewCanvas f;
    f.r.draw_construct_preview(ShapeKind::Line, false);
    const QImage im = f.image();
    int coloured = 0;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
            const WinRgb p = f.px(x, y);
            ASSERT_TRUE(p == kBackground || p == win_rgb(0, 0, 255)) << x << "," << y;
            coloured += p != kBackground;
        }
    EXPECT_EQ(coloured, 290) << "one pixel per column from 10 to 299, the end left out";
    // The polyline of the same two points draws the same pixels: it erases the line.
    f.editor.edit_points_last = 1;
    f.r.draw_construct_preview(ShapeKind::Polyline, false);
    const QImage erased = f.image();
    EXPECT_EQ(erased, f.drawn([] {}));
}

TEST(ConstructPreview, GripsOnTheSamePixelsCancel)
{
    // With the tool drawn in yellow, the selected display is the rubber band
    // plus the grips that show.
    PreviewCanvas f;
    f.editor.construct_ellipse.tool = 2;
    f.editor.construct_rect.tool = 2;
    CircleShape& c = f.editor.construct_ellipse;

    // A full circle: the 5-pixel grips at 0 and 360 degrees cancel; the
    // 7-pixel grips sit on the centre and the box of its radii (50 x 30 px).
    c.start_angle = 0;
    c.end_angle = 360;
    const QImage full = f.drawn([&] { f.r.draw_construct_preview(ShapeKind::Circle, true); });
    const QImage expected = f.drawn([&] {
        f.r.draw_construct_preview(ShapeKind::Circle, false);
        f.grip({200, 150}, 7);
        for (const int dx : {-50, 0, 50})
            for (const int dy : {-30, 0, 30})
                if (dx != 0 || dy != 0)
                    f.grip({200 + dx, 150 + dy}, 7);
    });
    EXPECT_EQ(full, expected);

    // A rectangle without width: its corner grips cancel pairwise, the
    // centre grip is left.
    f.editor.construct_rect = {{10000, 4000}, {10000, 12000}, 2, {}};
    const QImage thin = f.drawn([&] { f.r.draw_construct_preview(ShapeKind::Rect, true); });
    const QImage outline_and_centre = f.drawn([&] {
        f.r.draw_construct_preview(ShapeKind::Rect, false);
        f.grip({100, 220}, 7);
    });
    EXPECT_EQ(thin, outline_and_centre);
}

TEST(ConstructPreview, TheDrillCrossReachesOneMillimetreAndAtLeastTwoPixels)
{
    struct Case {
        double scale;
        int reach; // pixels from the centre
    };
    for (const Case c : {Case {400.0, 100}, Case {20000.0, 2}, Case {40000.0, 2}}) {
        PreviewCanvas f;
        f.set_view(c.scale, 20000 - static_cast<int32_t>(200 * c.scale), 15000 - static_cast<int32_t>(150 * c.scale));
        f.r.draw_construct_preview(ShapeKind::Drill, false);
        const WinRgb tool = win_rgb(0, 0, 255);
        EXPECT_EQ(f.px(200 - c.reach, 150 - c.reach), tool) << c.scale;
        EXPECT_EQ(f.px(200 - c.reach - 1, 150 - c.reach - 1), kBackground) << c.scale;
        EXPECT_EQ(f.px(200 - c.reach, 150 + c.reach), tool) << c.scale;
    }
}

TEST(ConstructPreview, AnArcFarOutIsDrawnInBoundedSteps)
{
    // Angles as a stored file may hold them: beside 1E+20 neither a turn
    // nor a degree changes the sum, and a loop that adds them never ends.
    // The preview comes back and draws the same on the way in and out.
    const struct {
        double start, end;
    } cases[] = {{1e20, 0},
                 {0, -1e20},
                 {-1e20, 1e20},
                 {1e16, 0},
                 {9007199254740993.0, 1},
                 {1e300, -1e300},
                 {std::numeric_limits<double>::max(), 0}};
    for (const auto& c : cases) {
        PreviewCanvas f;
        f.editor.construct_ellipse.start_angle = c.start;
        f.editor.construct_ellipse.end_angle = c.end;
        for (const bool grips : {false, true}) {
            const QImage blank = f.drawn([] {});
            f.r.draw_construct_preview(ShapeKind::Circle, grips);
            f.r.draw_construct_preview(ShapeKind::Circle, grips);
            EXPECT_EQ(f.image(), blank) << c.start << " " << c.end;
        }
    }
}
