// The canvas surface: raster operations, the left-out last pixel, wide
// figures painted once, and coordinates far outside the image.
#include <gtest/gtest.h>

#include <limits>

#include "platform/surface/canvas_surface.h"

using namespace korvida;

namespace {
constexpr WinRgb kGrey = win_rgb(187, 187, 187);
}

TEST(CanvasSurface, RasterOperations)
{
    struct Case {
        RasterOp op;
        WinRgb pen, under, expected;
    };
    const Case cases[] = {
        {RasterOp::CopyPen, win_rgb(1, 2, 3), kGrey, win_rgb(1, 2, 3)},
        // A NOT-XOR pen of w XOR RGB(68,68,68) shows w on the background.
        {RasterOp::NotXorPen, win_rgb(255, 0, 255) ^ win_rgb(68, 68, 68), kGrey, win_rgb(255, 0, 255)},
        {RasterOp::NotXorPen, win_rgb(0, 0, 0), win_rgb(10, 20, 30), win_rgb(245, 235, 225)},
        {RasterOp::MaskPen, win_rgb(230, 230, 230), win_rgb(255, 0, 200), win_rgb(230, 0, 192)},
    };
    for (const Case& c : cases) {
        CanvasSurface s(4, 4, c.under);
        s.set_rop(c.op);
        s.set_pixel(1, 1, c.pen);
        EXPECT_EQ(s.pixel(1, 1), c.expected);
        EXPECT_EQ(s.pixel(2, 2), c.under);
    }
}

TEST(CanvasSurface, LinesLeaveOutTheirLastPixelAndJointsArePaintedOnce)
{
    CanvasSurface s(20, 20, kGrey);
    s.set_color(win_rgb(0, 0, 0));
    s.line({2, 5}, {8, 5});
    EXPECT_EQ(s.pixel(2, 5), 0u);
    EXPECT_EQ(s.pixel(7, 5), 0u);
    EXPECT_EQ(s.pixel(8, 5), kGrey);
    EXPECT_EQ(s.position(), (SurfacePoint {8, 5}));

    // Under NOT-XOR a thin polyline inverts each joint once: it is dark there.
    CanvasSurface t(20, 20, kGrey);
    t.set_rop(RasterOp::NotXorPen);
    const SurfacePoint path[] = {{2, 2}, {10, 2}, {10, 10}, {2, 10}};
    t.polyline(path);
    EXPECT_EQ(t.pixel(10, 2), win_rgb(68, 68, 68));
    EXPECT_EQ(t.pixel(2, 10), kGrey) << "the end point is left out";
    // A wide polyline whose segments overlap still inverts every pixel once.
    t.set_width(5);
    t.polyline(path);
    EXPECT_EQ(t.pixel(10, 3), kGrey) << "thin line inverted back by the wide one";
    EXPECT_EQ(t.pixel(11, 3), win_rgb(68, 68, 68));
    EXPECT_EQ(t.pixel(9, 1), win_rgb(68, 68, 68)) << "the joint's overlap is inverted once";
}

TEST(CanvasSurface, FarCoordinatesAreClippedNotWrapped)
{
    constexpr int64_t kBig = std::numeric_limits<int32_t>::max();
    CanvasSurface s(50, 40, kGrey);
    s.set_color(win_rgb(255, 0, 0));
    s.line({-kBig, 10}, {kBig, 10});
    for (int x = 0; x < 50; ++x)
        ASSERT_EQ(s.pixel(x, 10), win_rgb(255, 0, 0)) << x;
    s.line({-kBig, -kBig}, {kBig, kBig}); // the diagonal through the image
    EXPECT_EQ(s.pixel(20, 20), win_rgb(255, 0, 0));
    s.set_width(2000);
    s.line({std::numeric_limits<int64_t>::min() / 2, -kBig}, {-kBig, kBig * 4});
    s.circle({kBig, kBig}, kBig);
    s.set_width(1);
    s.circle({-kBig, 0}, 3);
    EXPECT_EQ(s.pixel(5, 35), kGrey);
    EXPECT_EQ(s.pixel(-1, 0), 0xFFFFFFFFu);
}

TEST(CanvasSurface, NumberTextUsesItsOwnFont)
{
    CanvasSurface s(40, 12, kGrey);
    s.draw_text(1, 1, QStringLiteral("-1,5"), 0);
    EXPECT_EQ(CanvasSurface::text_width(QStringLiteral("-1,5")), 23);
    EXPECT_EQ(s.pixel(1, 4), 0u); // the minus
    EXPECT_EQ(s.pixel(1, 1), kGrey);
}
