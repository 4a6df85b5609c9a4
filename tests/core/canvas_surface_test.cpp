// The canvas surface: raster operations, the left-out last pixel, wide
// figures painted once, coordinates far outside the image, and thin lines
// pixel for pixel against the digital-line rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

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

namespace {

int64_t floor_div(int64_t n, int64_t d)
{
    const int64_t q = n / d;
    return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

// The pixels a thin line from a to b should invert, by the rule written out
// in closed form: step i of the longer axis has the other coordinate
// rounded from i * dminor / n with halves upwards; the end pixel is left out
// and a dotted pen paints three steps of every six, counted from the figure's
// start. A pixel reached twice in one figure is inverted twice.
void expect_line(std::vector<int>& toggles, int w, int h, SurfacePoint a, SurfacePoint b, bool dotted, int64_t& phase)
{
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    const bool x_major = std::llabs(dx) >= std::llabs(dy);
    const int64_t n = x_major ? std::llabs(dx) : std::llabs(dy);
    const int64_t s = (x_major ? dx : dy) > 0 ? 1 : -1;
    const int64_t dminor = x_major ? dy : dx;
    for (int64_t i = 0; i < n; ++i) {
        const int64_t major = (x_major ? a.x : a.y) + s * i;
        const int64_t minor = (x_major ? a.y : a.x) + floor_div(2 * i * dminor + n, 2 * n);
        const int64_t x = x_major ? major : minor, y = x_major ? minor : major;
        if ((!dotted || (phase + i) % 6 < 3) && x >= 0 && y >= 0 && x < w && y < h)
            ++toggles[static_cast<size_t>(y * w + x)];
    }
    phase += n;
}

} // namespace

// Every octant, the rounding halves, ends on and off the image on each side,
// a path that doubles back on itself, solid and dotted: each pixel is
// compared with the rule under NOT-XOR, so a pixel painted twice or skipped
// shows.
TEST(CanvasSurface, ThinLinesFollowTheRoundedDigitalLinePixelForPixel)
{
    constexpr int W = 23, H = 17;
    const std::vector<std::vector<SurfacePoint>> paths = {
        {{2, 3}, {20, 8}},
        {{20, 8}, {2, 3}},
        {{3, 1}, {9, 15}},
        {{9, 15}, {3, 1}},
        {{1, 1}, {7, 4}, {13, 1}, {19, 4}}, // halves: 3 over 6
        {{11, 8}, {11, 8}, {12, 8}, {12, 9}},
        {{0, 0}, {22, 16}, {0, 16}, {22, 0}},
        {{-9, 4}, {30, 11}, {-5, 13}},      // off the image left and right
        {{4, -12}, {9, 40}, {17, -3}},      // above and below
        {{-30, -20}, {40, 30}},             // corner to corner from outside
        {{-40, 2}, {60, -9}},               // passes above the image
        {{5, 30}, {40, -60}},               // crosses one corner steeply
        {{2, 2}, {15, 9}, {2, 2}, {15, 9}}, // doubles back: pixels cancel
        {{20, 2}, {3, 14}, {20, 2}},
        {{10, 8}, {11, 8}, {12, 10}, {11, 12}, {9, 13}, {7, 12}, {6, 10}, {7, 8}, {9, 7}, {10, 8}}, // short, every
                                                                                                    // octant
    };
    for (const bool dotted : {false, true})
        for (const auto& path : paths) {
            CanvasSurface s(W, H, kGrey);
            s.set_rop(RasterOp::NotXorPen);
            s.set_color(0);
            s.set_style(dotted ? PenStyle::Dotted : PenStyle::Solid);
            s.polyline(path);
            std::vector<int> toggles(W * H, 0);
            int64_t phase = 0;
            for (size_t k = 1; k < path.size(); ++k)
                if (!(path[k - 1] == path[k]))
                    expect_line(toggles, W, H, path[k - 1], path[k], dotted, phase);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const WinRgb expected = toggles[static_cast<size_t>(y * W + x)] % 2 ? win_rgb(68, 68, 68) : kGrey;
                    ASSERT_EQ(s.pixel(x, y), expected)
                        << "path " << (&path - paths.data()) << (dotted ? " dotted" : "") << " at " << x << "," << y;
                }
        }
}

namespace {

void apply(WinRgb& px, WinRgb pen, RasterOp op)
{
    switch (op) {
    case RasterOp::CopyPen:
        px = pen;
        break;
    case RasterOp::MaskPen:
        px = pen & px;
        break;
    case RasterOp::XorPen:
        px = (pen ^ px) & 0xFFFFFFu;
        break;
    case RasterOp::NotXorPen:
        px = ~(pen ^ px) & 0xFFFFFFu;
        break;
    }
}

} // namespace

// Random solid figures over a random picture under each raster operation,
// compared pixel for pixel with the rule: short segments (a drawing seen
// whole is made of them), long ones, ones that leave the image, repeated
// points and segments that double back, so that a pixel lit by a different
// segment, skipped or lit once too often shows under every pen.
TEST(CanvasSurface, SolidPolylinesMatchTheRuleUnderEveryRasterOperation)
{
    constexpr int W = 41, H = 29;
    uint32_t seed = 2024;
    auto next = [&seed](uint32_t n) { return ((seed = seed * 1664525u + 1013904223u) >> 8) % n; };
    for (const RasterOp op : {RasterOp::CopyPen, RasterOp::MaskPen, RasterOp::XorPen, RasterOp::NotXorPen})
        for (int figure = 0; figure < 200; ++figure) {
            CanvasSurface s(W, H, kGrey);
            std::vector<WinRgb> expected(W * H);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const WinRgb c = next(1u << 24);
                    s.set_pixel(x, y, c);
                    expected[static_cast<size_t>(y * W + x)] = c;
                }
            std::vector<SurfacePoint> path {{static_cast<int64_t>(next(W)), static_cast<int64_t>(next(H))}};
            const auto points = 2 + next(60);
            for (uint32_t k = 1; k < points; ++k) {
                const SurfacePoint p = path.back();
                switch (next(8)) {
                case 0: // anywhere near the image, or beyond its edges
                    path.push_back({static_cast<int64_t>(next(W + 20)) - 10, static_cast<int64_t>(next(H + 20)) - 10});
                    break;
                case 1: // the same point again
                    path.push_back(p);
                    break;
                case 2: // back to the point before
                    path.push_back(path.size() > 1 ? path[path.size() - 2] : p);
                    break;
                default: // a short step
                    path.push_back({p.x + static_cast<int64_t>(next(9)) - 4, p.y + static_cast<int64_t>(next(9)) - 4});
                    break;
                }
            }
            const WinRgb pen = next(1u << 24);
            s.set_color(pen);
            s.set_rop(op);
            s.polyline(path);
            std::vector<int> lit(W * H, 0);
            for (size_t k = 1; k < path.size(); ++k) {
                std::fill(lit.begin(), lit.end(), 0);
                int64_t phase = 0;
                if (!(path[k - 1] == path[k]))
                    expect_line(lit, W, H, path[k - 1], path[k], false, phase);
                for (size_t i = 0; i < lit.size(); ++i)
                    for (int t = 0; t < lit[i]; ++t)
                        apply(expected[i], pen, op);
            }
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    ASSERT_EQ(s.pixel(x, y), expected[static_cast<size_t>(y * W + x)])
                        << "raster operation " << static_cast<int>(op) << ", figure " << figure << " at " << x << ","
                        << y;
        }
}
