// Pixel rules of the canvas surface: raster operations, clipped digital lines,
// wide strokes as pixel sets, circles and the small number font.
#include "platform/surface/canvas_surface.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace korvida {

namespace {

// Coordinates beyond this many pixels are clipped in real arithmetic first,
// so that the integer pixel walks below never overflow.
constexpr double kSafeRange = 1 << 28;

uint32_t pen_pixel(WinRgb c)
{
    return win_rgb_to_argb(c);
}

// Liang-Barsky clip of a..b to the box; false when nothing is left.
bool clip_to_box(double& x0, double& y0, double& x1, double& y1, double xmin, double ymin, double xmax, double ymax)
{
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
    const double nx1 = x0 + t1 * dx, ny1 = y0 + t1 * dy;
    x0 = nx0;
    y0 = ny0;
    x1 = nx1;
    y1 = ny1;
    return true;
}

// The bitmap font: 5 x 7 cells, one row a byte, bit 4 the left column.
struct Glyph {
    char c;
    std::array<uint8_t, 7> rows;
};
constexpr Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x08}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04}},
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
};
constexpr int kGlyphW = 5;
constexpr int kGlyphH = 7;
constexpr int kGlyphAdvance = 6;
// Anything else shows as an empty box, so that it is seen, not lost.
constexpr std::array<uint8_t, 7> kUnknownGlyph = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

const std::array<uint8_t, 7>& glyph_rows(QChar ch)
{
    for (const Glyph& g : kFont)
        if (ch == QLatin1Char(g.c))
            return g.rows;
    return kUnknownGlyph;
}

} // namespace

CanvasSurface::CanvasSurface(int width, int height, WinRgb background) : background_(background & 0xFFFFFFu)
{
    resize(width, height);
}

void CanvasSurface::resize(int width, int height)
{
    image_ = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    stamp_.assign(static_cast<size_t>(image_.width()) * static_cast<size_t>(image_.height()), 0);
    generation_ = 0;
    clear();
}

void CanvasSurface::set_width(int64_t w)
{
    pen_width_ = static_cast<int>(std::clamp<int64_t>(w, 1, 1 << 20));
}

void CanvasSurface::clear()
{
    image_.fill(pen_pixel(background_));
    pos_ = {0, 0};
}

void CanvasSurface::copy_image(const QImage& image, int x, int y)
{
    QPainter p(&image_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(x, y, image);
}

void CanvasSurface::begin_figure()
{
    if (++generation_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0u);
        generation_ = 1;
    }
    dot_phase_ = 0;
}

namespace {

template <RasterOp Op>
void paint_as(uint32_t& px, uint32_t pen)
{
    if constexpr (Op == RasterOp::CopyPen)
        px = pen;
    else if constexpr (Op == RasterOp::NotXorPen)
        px = 0xFF000000u | (~(pen ^ px) & 0xFFFFFFu);
    else if constexpr (Op == RasterOp::MaskPen)
        px = 0xFF000000u | (pen & px & 0xFFFFFFu);
    else
        px = 0xFF000000u | ((pen ^ px) & 0xFFFFFFu);
}

void paint(uint32_t& px, uint32_t pen, RasterOp rop)
{
    switch (rop) {
    case RasterOp::CopyPen:
        paint_as<RasterOp::CopyPen>(px, pen);
        break;
    case RasterOp::NotXorPen:
        paint_as<RasterOp::NotXorPen>(px, pen);
        break;
    case RasterOp::MaskPen:
        paint_as<RasterOp::MaskPen>(px, pen);
        break;
    case RasterOp::XorPen:
        paint_as<RasterOp::XorPen>(px, pen);
        break;
    }
}

// Whether painting a pixel a second time in the same figure leaves it as
// once did: so under the copy and the mask pen, not under the exclusive-or
// pens, where the second time undoes the first.
constexpr bool paints_idempotently(RasterOp op)
{
    return op == RasterOp::CopyPen || op == RasterOp::MaskPen;
}

// The pixels of a thin line from (0, 0) to (dx, dy) with both of |dx|, |dy|
// at most kShortReach, by the rule of the walk in thin_segment: step i of the
// longer axis, the other coordinate floor((2 i dminor + n) / 2n). Places
// beyond the line's n pixels repeat its first pixel, so that an idempotent
// pen may paint all of them without a branch on n.
constexpr int kShortReach = 3;
struct ShortLine {
    int n = 0;
    std::array<int8_t, kShortReach> x {};
    std::array<int8_t, kShortReach> y {};
};

constexpr int64_t floor_quotient(int64_t num, int64_t den)
{
    const int64_t q = num / den;
    return (num % den != 0 && (num < 0) != (den < 0)) ? q - 1 : q;
}

constexpr std::array<ShortLine, (2 * kShortReach + 1) * (2 * kShortReach + 1)> make_short_lines()
{
    std::array<ShortLine, (2 * kShortReach + 1) * (2 * kShortReach + 1)> table {};
    for (int dy = -kShortReach; dy <= kShortReach; ++dy)
        for (int dx = -kShortReach; dx <= kShortReach; ++dx) {
            ShortLine& line = table[static_cast<size_t>((dy + kShortReach) * (2 * kShortReach + 1) + dx + kShortReach)];
            const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
            const bool x_major = adx >= ady;
            line.n = x_major ? adx : ady;
            const int s = (x_major ? dx : dy) > 0 ? 1 : -1;
            const int dminor = x_major ? dy : dx;
            for (int i = 0; i < line.n; ++i) {
                const auto minor = static_cast<int8_t>(floor_quotient(2 * i * dminor + line.n, 2 * line.n));
                const auto major = static_cast<int8_t>(s * i);
                line.x[static_cast<size_t>(i)] = x_major ? major : minor;
                line.y[static_cast<size_t>(i)] = x_major ? minor : major;
            }
        }
    return table;
}

constexpr auto kShortLines = make_short_lines();

} // namespace

void CanvasSurface::plot(int x, int y, uint32_t pen)
{
    paint(reinterpret_cast<uint32_t*>(image_.scanLine(y))[x], pen, rop_);
}

void CanvasSurface::plot_once(int x, int y, uint32_t pen)
{
    uint32_t& mark = stamp_[static_cast<size_t>(y) * static_cast<size_t>(image_.width()) + static_cast<size_t>(x)];
    if (mark == generation_)
        return;
    mark = generation_;
    plot(x, y, pen);
}

CanvasSurface::Pixels CanvasSurface::pixels()
{
    // bits() makes the image our own again if it has been shared since.
    return Pixels {reinterpret_cast<uint32_t*>(image_.bits()), image_.bytesPerLine() / 4, width(), height()};
}

void CanvasSurface::thin_segment(SurfacePoint a, SurfacePoint b, uint32_t pen)
{
    if (a == b)
        return;
    thin_segment(pixels(), a, b, pen);
}

void CanvasSurface::thin_segment(const Pixels& image, SurfacePoint a, SurfacePoint b, uint32_t pen)
{
    if (a == b)
        return;
    const int w = image.width;
    const int h = image.height;
    if (style_ == PenStyle::Solid && a.x >= 0 && a.x < w && a.y >= 0 && a.y < h && b.x >= 0 && b.x < w && b.y >= 0 &&
        b.y < h) {
        inner_segment(image, a, b, pen);
        return;
    }
    // Far-away ends are brought in along the line; the end pixel is left out
    // anyway, so clipping it away changes nothing on the image.
    if (std::max({std::llabs(a.x), std::llabs(a.y), std::llabs(b.x), std::llabs(b.y)}) > kSafeRange) {
        double x0 = static_cast<double>(a.x), y0 = static_cast<double>(a.y);
        double x1 = static_cast<double>(b.x), y1 = static_cast<double>(b.y);
        if (!clip_to_box(x0, y0, x1, y1, -2.0, -2.0, w + 2.0, h + 2.0))
            return;
        const SurfacePoint na {std::llround(x0), std::llround(y0)};
        const SurfacePoint nb {std::llround(x1), std::llround(y1)};
        // Keep the dotted pattern in step with the part that was cut off.
        const int64_t skipped = std::max(std::llabs(na.x - a.x), std::llabs(na.y - a.y));
        dot_phase_ = static_cast<int>((dot_phase_ + skipped) % 6);
        a = na;
        b = nb;
        if (a == b)
            return;
    }
    const int64_t dx = b.x - a.x;
    const int64_t dy = b.y - a.y;
    const bool x_major = std::llabs(dx) >= std::llabs(dy);
    const int64_t n = x_major ? std::llabs(dx) : std::llabs(dy);
    const int64_t major0 = x_major ? a.x : a.y;
    const int64_t minor0 = x_major ? a.y : a.x;
    const int64_t dminor = x_major ? dy : dx;
    const int64_t s = (x_major ? dx : dy) > 0 ? 1 : -1;
    const int64_t limit = x_major ? w : h;
    // Steps i whose major coordinate lies on the image.
    int64_t i0 = 0;
    int64_t i1 = n - 1;
    if (s > 0) {
        i0 = std::max<int64_t>(i0, -major0);
        i1 = std::min<int64_t>(i1, limit - 1 - major0);
    } else {
        i0 = std::max<int64_t>(i0, major0 - (limit - 1));
        i1 = std::min<int64_t>(i1, major0);
    }
    const bool dotted = style_ == PenStyle::Dotted;
    const int64_t minor_limit = x_major ? h : w;
    if (i0 <= i1) {
        // The minor coordinate of step i is minor0 + floor((2 i dminor + n) / 2n),
        // the quotient rounded with halves upwards. It is carried from step to
        // step as quotient and remainder (|dminor| <= n, so one correction a
        // step), which gives the same pixels without a division per pixel.
        const int64_t two_n = 2 * n;
        const int64_t rise = 2 * dminor;
        int64_t minor = minor0;
        int64_t rem = n; // step 0: floor(n / 2n) = 0, remainder n
        if (i0 > 0) {
            const int64_t num = 2 * i0 * dminor + n;
            minor += num / two_n;
            rem = num % two_n;
            if (rem < 0) {
                rem += two_n;
                --minor;
            }
        }
        uint32_t* const bits = image.bits;
        const int64_t stride = image.stride;
        const int64_t major_step = x_major ? s : s * stride;
        const int64_t minor_step = x_major ? stride : 1;
        int64_t major_offset = x_major ? major0 + s * i0 : (major0 + s * i0) * stride;
        int phase = static_cast<int>((dot_phase_ + i0) % 6);
        for (int64_t i = i0; i <= i1; ++i) {
            if (minor >= 0 && minor < minor_limit) {
                if (!dotted || phase < 3)
                    paint(bits[major_offset + minor * minor_step], pen, rop_);
            } else if ((dminor >= 0) == (minor >= minor_limit)) {
                break; // the minor coordinate only moves further off the image
            }
            if (++phase == 6)
                phase = 0;
            major_offset += major_step;
            rem += rise;
            if (rem >= two_n) {
                rem -= two_n;
                ++minor;
            } else if (rem < 0) {
                rem += two_n;
                --minor;
            }
        }
    }
    dot_phase_ = static_cast<int>((dot_phase_ + n) % 6);
}

// The pixels of the general walk below for a segment with both ends on the
// image (so is every pixel between them) drawn solid: no clipping, and no
// dot phase to carry, as only a dotted figure reads it and every figure
// starts its own.
void CanvasSurface::inner_segment(const Pixels& image, SurfacePoint a, SurfacePoint b, uint32_t pen)
{
    switch (rop_) {
    case RasterOp::CopyPen:
        inner_segment_as<RasterOp::CopyPen>(image, a, b, pen);
        break;
    case RasterOp::NotXorPen:
        inner_segment_as<RasterOp::NotXorPen>(image, a, b, pen);
        break;
    case RasterOp::MaskPen:
        inner_segment_as<RasterOp::MaskPen>(image, a, b, pen);
        break;
    case RasterOp::XorPen:
        inner_segment_as<RasterOp::XorPen>(image, a, b, pen);
        break;
    }
}

template <RasterOp Op>
void CanvasSurface::inner_segment_as(const Pixels& image, SurfacePoint a, SurfacePoint b, uint32_t pen)
{
    const int64_t dx = b.x - a.x;
    const int64_t dy = b.y - a.y;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    const bool x_major = adx >= ady;
    const int64_t n = x_major ? adx : ady;
    const int64_t rise = 2 * (x_major ? dy : dx);
    const int64_t two_n = 2 * n;
    const int64_t major_step = x_major ? (dx > 0 ? 1 : -1) : (dy > 0 ? image.stride : -image.stride);
    const int64_t minor_step = x_major ? image.stride : 1;
    uint32_t* px = image.bits + a.y * image.stride + a.x;
    int64_t rem = n;
    for (int64_t i = 0; i < n; ++i) {
        paint_as<Op>(*px, pen);
        px += major_step;
        rem += rise;
        if (rem >= two_n) {
            rem -= two_n;
            px += minor_step;
        } else if (rem < 0) {
            rem += two_n;
            px -= minor_step;
        }
    }
}

// A solid thin figure, its raster operation fixed for the whole walk. A
// segment with both ends on the image needs no clipping; a short one (the
// usual segment of a drawing seen whole) takes its pixels from the table
// instead of stepping along, and under an idempotent pen paints its table
// row whole, so that the walk has no branch on the segment's length.
template <RasterOp Op>
void CanvasSurface::solid_polyline(const Pixels& image, std::span<const SurfacePoint> points, uint32_t pen)
{
    const auto w = static_cast<uint64_t>(image.width);
    const auto h = static_cast<uint64_t>(image.height);
    auto on_image = [&](SurfacePoint p) { return static_cast<uint64_t>(p.x) < w && static_cast<uint64_t>(p.y) < h; };
    bool a_on = on_image(points[0]);
    for (size_t i = 1; i < points.size(); ++i) {
        const SurfacePoint a = points[i - 1];
        const SurfacePoint b = points[i];
        const bool b_on = on_image(b);
        if (!(a_on && b_on)) {
            thin_segment(image, a, b, pen);
        } else {
            const int64_t dx = b.x - a.x;
            const int64_t dy = b.y - a.y;
            if (static_cast<uint64_t>(dx + kShortReach) <= 2 * kShortReach &&
                static_cast<uint64_t>(dy + kShortReach) <= 2 * kShortReach) {
                const ShortLine& line =
                    kShortLines[static_cast<size_t>((dy + kShortReach) * (2 * kShortReach + 1) + dx + kShortReach)];
                uint32_t* const px = image.bits + a.y * image.stride + a.x;
                if constexpr (paints_idempotently(Op)) {
                    if (line.n > 0)
                        for (size_t k = 0; k < kShortReach; ++k)
                            paint_as<Op>(px[line.y[k] * image.stride + line.x[k]], pen);
                } else {
                    for (size_t k = 0; k < static_cast<size_t>(line.n); ++k)
                        paint_as<Op>(px[line.y[k] * image.stride + line.x[k]], pen);
                }
            } else {
                inner_segment_as<Op>(image, a, b, pen);
            }
        }
        a_on = b_on;
    }
}

// One row's pixels whose centres lie in [lo, hi).
void CanvasSurface::span(int y, double lo, double hi, uint32_t pen, bool once)
{
    const double first = std::max(std::ceil(lo), 0.0);
    const double last = std::min(std::ceil(hi) - 1.0, static_cast<double>(width() - 1));
    for (int x = static_cast<int>(first); x <= static_cast<int>(last) && first <= last; ++x) {
        if (once)
            plot_once(x, y, pen);
        else
            plot(x, y, pen);
    }
}

void CanvasSurface::wide_segment(SurfacePoint a, SurfacePoint b, uint32_t pen)
{
    const double r = pen_width_ / 2.0;
    double x0 = static_cast<double>(a.x), y0 = static_cast<double>(a.y);
    double x1 = static_cast<double>(b.x), y1 = static_cast<double>(b.y);
    if (!clip_to_box(x0, y0, x1, y1, -r - 2.0, -r - 2.0, width() + r + 2.0, height() + r + 2.0))
        return;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double len2 = dx * dx + dy * dy;
    const double rl = r * std::sqrt(len2);
    const int row0 = static_cast<int>(std::max(std::ceil(std::min(y0, y1) - r), 0.0));
    const int row1 = static_cast<int>(std::min(std::ceil(std::max(y0, y1) + r) - 1.0, height() - 1.0));
    for (int y = row0; y <= row1; ++y) {
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        auto take = [&](double l, double h) {
            if (l <= h) {
                lo = std::min(lo, l);
                hi = std::max(hi, h);
            }
        };
        for (const auto& [cx, cy] : {std::pair {x0, y0}, std::pair {x1, y1}}) {
            const double ry = y - cy;
            if (std::fabs(ry) <= r) {
                const double half = std::sqrt(r * r - ry * ry);
                take(cx - half, cx + half);
            }
        }
        if (len2 > 0.0) {
            // The band along the segment: 0 <= (P-A).d <= |d|^2 and |(P-A) x d| <= r |d|.
            const double ry = y - y0;
            double l1 = -HUGE_VAL, h1 = HUGE_VAL;
            if (dx != 0.0) {
                const double u = (0.0 - ry * dy) / dx + x0, v = (len2 - ry * dy) / dx + x0;
                l1 = std::min(u, v);
                h1 = std::max(u, v);
            } else if (ry * dy < 0.0 || ry * dy > len2) {
                l1 = 1.0;
                h1 = 0.0;
            }
            double l2 = -HUGE_VAL, h2 = HUGE_VAL;
            if (dy != 0.0) {
                const double u = (-rl + ry * dx) / dy + x0, v = (rl + ry * dx) / dy + x0;
                l2 = std::min(u, v);
                h2 = std::max(u, v);
            } else if (std::fabs(ry * dx) > rl) {
                l2 = 1.0;
                h2 = 0.0;
            }
            take(std::max(l1, l2), std::min(h1, h2));
        }
        if (lo <= hi)
            span(y, lo, hi + 1e-9, pen, true);
    }
}

void CanvasSurface::stroke_segment(SurfacePoint a, SurfacePoint b, uint32_t pen)
{
    if (pen_width_ <= 1)
        thin_segment(a, b, pen);
    else
        wide_segment(a, b, pen);
}

void CanvasSurface::line_to(int64_t x, int64_t y)
{
    line(pos_, {x, y});
}

void CanvasSurface::line(SurfacePoint a, SurfacePoint b)
{
    begin_figure();
    stroke_segment(a, b, pen_pixel(color_));
    pos_ = b;
}

void CanvasSurface::polyline(std::span<const SurfacePoint> points)
{
    if (points.size() < 2)
        return;
    begin_figure();
    const uint32_t pen = pen_pixel(color_);
    if (pen_width_ <= 1) {
        // The image's pixels taken once for the figure: nothing shares the
        // image between two of its segments.
        const Pixels image = pixels();
        if (style_ == PenStyle::Solid) {
            switch (rop_) {
            case RasterOp::CopyPen:
                solid_polyline<RasterOp::CopyPen>(image, points, pen);
                return;
            case RasterOp::NotXorPen:
                solid_polyline<RasterOp::NotXorPen>(image, points, pen);
                return;
            case RasterOp::MaskPen:
                solid_polyline<RasterOp::MaskPen>(image, points, pen);
                return;
            case RasterOp::XorPen:
                solid_polyline<RasterOp::XorPen>(image, points, pen);
                return;
            }
        }
        for (size_t i = 1; i < points.size(); ++i)
            thin_segment(image, points[i - 1], points[i], pen);
        return;
    }
    for (size_t i = 1; i < points.size(); ++i)
        wide_segment(points[i - 1], points[i], pen);
}

void CanvasSurface::fill_rect(SurfacePoint a, SurfacePoint b)
{
    const uint32_t pen = pen_pixel(color_);
    const int64_t x0 = std::max<int64_t>(std::min(a.x, b.x), 0);
    const int64_t x1 = std::min<int64_t>(std::max(a.x, b.x), width() - 1);
    const int64_t y0 = std::max<int64_t>(std::min(a.y, b.y), 0);
    const int64_t y1 = std::min<int64_t>(std::max(a.y, b.y), height() - 1);
    for (int64_t y = y0; y <= y1; ++y)
        for (int64_t x = x0; x <= x1; ++x)
            plot(static_cast<int>(x), static_cast<int>(y), pen);
}

void CanvasSurface::fill_rings_even_odd(std::span<const std::vector<QPointF>> rings)
{
    double top = std::numeric_limits<double>::infinity();
    double bottom = -top;
    for (const std::vector<QPointF>& ring : rings)
        for (const QPointF& p : ring) {
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
    if (!(top <= bottom))
        return;
    const uint32_t pen = pen_pixel(color_);
    const int row0 = static_cast<int>(std::max(std::floor(top), 0.0));
    const int row1 = static_cast<int>(std::min(std::ceil(bottom), height() - 1.0));
    std::vector<double> cross;
    for (int y = row0; y <= row1; ++y) {
        const double yc = y + 0.5;
        cross.clear();
        for (const std::vector<QPointF>& ring : rings)
            for (size_t i = 0; i < ring.size(); ++i) {
                const QPointF& a = ring[i];
                const QPointF& b = ring[(i + 1) % ring.size()];
                if ((a.y() <= yc) != (b.y() <= yc))
                    cross.push_back(a.x() + (yc - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
            }
        std::sort(cross.begin(), cross.end());
        for (size_t i = 0; i + 1 < cross.size(); i += 2) {
            const double x0 = std::max(std::ceil(cross[i] - 0.5), 0.0);
            const double x1 = std::min(std::ceil(cross[i + 1] - 0.5), static_cast<double>(width()));
            for (double x = x0; x < x1; ++x)
                plot(static_cast<int>(x), y, pen);
        }
    }
}

void CanvasSurface::circle(SurfacePoint c, int64_t r)
{
    if (r < 0)
        return;
    const uint32_t pen = pen_pixel(color_);
    const int w = width();
    const int h = height();
    if (pen_width_ > 1) {
        const double half = pen_width_ / 2.0;
        const double ro = static_cast<double>(r) + half;
        const double ri = std::max(static_cast<double>(r) - half, 0.0);
        const double cx = static_cast<double>(c.x), cy = static_cast<double>(c.y);
        const int row0 = static_cast<int>(std::max(std::ceil(cy - ro), 0.0));
        const int row1 = static_cast<int>(std::min(std::ceil(cy + ro) - 1.0, h - 1.0));
        for (int y = row0; y <= row1; ++y) {
            const double ry = y - cy;
            if (std::fabs(ry) > ro)
                continue;
            const double outer = std::sqrt(ro * ro - ry * ry);
            if (std::fabs(ry) < ri) {
                const double inner = std::sqrt(ri * ri - ry * ry);
                span(y, cx - outer, cx - inner, pen, false);
                span(y, cx + inner, cx + outer, pen, false);
            } else {
                span(y, cx - outer, cx + outer, pen, false);
            }
        }
        return;
    }
    // Midpoint circle; each pixel once, the eight mirror images deduplicated.
    if (c.x + r < 0 || c.y + r < 0 || c.x - r >= w || c.y - r >= h)
        return;
    int64_t x = r, y = 0, err = 1 - r;
    while (y <= x) {
        const std::array<SurfacePoint, 8> cand = {
            {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}}};
        for (size_t i = 0; i < cand.size(); ++i) {
            bool seen = false;
            for (size_t j = 0; j < i && !seen; ++j)
                seen = cand[j] == cand[i];
            if (seen)
                continue;
            const int64_t px = c.x + cand[i].x, py = c.y + cand[i].y;
            if (px >= 0 && px < w && py >= 0 && py < h)
                plot(static_cast<int>(px), static_cast<int>(py), pen);
        }
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

void CanvasSurface::set_pixel(int64_t x, int64_t y, WinRgb c)
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return;
    plot(static_cast<int>(x), static_cast<int>(y), pen_pixel(c));
}

WinRgb CanvasSurface::pixel(int64_t x, int64_t y) const
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return 0xFFFFFFFFu;
    return argb_to_win_rgb(image_.pixel(static_cast<int>(x), static_cast<int>(y))) & 0xFFFFFFu;
}

int CanvasSurface::text_width(const QString& text)
{
    return text.isEmpty() ? 0 : static_cast<int>(text.size()) * kGlyphAdvance - 1;
}

int CanvasSurface::text_height()
{
    return kGlyphH + 1;
}

void CanvasSurface::draw_text(int64_t x, int64_t y, const QString& text, WinRgb c)
{
    const uint32_t pen = pen_pixel(c);
    const RasterOp saved = rop_;
    rop_ = RasterOp::CopyPen;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const auto& rows = glyph_rows(text[k]);
        const int64_t gx = x + k * kGlyphAdvance;
        for (int ry = 0; ry < kGlyphH; ++ry)
            for (int rx = 0; rx < kGlyphW; ++rx)
                if (rows[static_cast<size_t>(ry)] & (0x10 >> rx)) {
                    const int64_t px = gx + rx, py = y + ry;
                    if (px >= 0 && py >= 0 && px < width() && py < height())
                        plot(static_cast<int>(px), static_cast<int>(py), pen);
                }
    }
    rop_ = saved;
}

} // namespace korvida
