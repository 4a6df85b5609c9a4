// The canvas' drawing surface: a persistent RGB32 image that keeps everything
// drawn on it until it is cleared, with a stateful pen as the drawing code
// expects it (colour, width, solid or dotted, raster operation, a current
// position). Overlays are erased by drawing them a second time in NOT-XOR
// mode, so every pixel rule here is deterministic and free of antialiasing:
//   - a line leaves out its last pixel (a polyline therefore paints each
//     joint once);
//   - a width-1 line is a single-pixel digital line, a wider one the set of
//     pixels within half the width of the segment (round ends), painted once
//     per call of the figure even where its segments overlap;
//   - coordinates may lie anywhere in the 64-bit range: figures are clipped
//     to the image before any pixel arithmetic.
#pragma once

#include <QImage>
#include <QPointF>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/wincolor.h"

namespace korvida {

// The raster operations by their numbers.
enum class RasterOp : int {
    XorPen = 7,     // pen XOR pixel: a second identical figure removes it
    MaskPen = 9,    // pixel AND pen: darkens
    NotXorPen = 10, // NOT (pen XOR pixel): a second identical figure removes it
    CopyPen = 13,   // pen
};

enum class PenStyle : uint8_t { Solid, Dotted };

struct SurfacePoint {
    int64_t x = 0;
    int64_t y = 0;
    friend constexpr bool operator==(const SurfacePoint&, const SurfacePoint&) = default;
};

class CanvasSurface {
public:
    explicit CanvasSurface(int width = 1, int height = 1, WinRgb background = win_rgb(255, 255, 255));

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    // Resizing keeps nothing: the caller redraws.
    void resize(int width, int height);

    const QImage& image() const { return image_; }

    // Pen state. A width below 1 draws as 1.
    void set_color(WinRgb c) { color_ = c & 0xFFFFFFu; }
    WinRgb color() const { return color_; }
    void set_width(int64_t w);
    int width_of_pen() const { return pen_width_; }
    void set_style(PenStyle s) { style_ = s; }
    PenStyle style() const { return style_; }
    void set_rop(RasterOp op) { rop_ = op; }
    RasterOp rop() const { return rop_; }
    void set_background(WinRgb c) { background_ = c & 0xFFFFFFu; }
    WinRgb background() const { return background_; }

    SurfacePoint position() const { return pos_; }
    void move_to(int64_t x, int64_t y) { pos_ = {x, y}; }

    // Fills the image with the background colour; the position goes to (0, 0).
    void clear();
    // Copies `image` onto the surface with its top left corner at (x, y),
    // pixel for pixel, whatever the raster operation.
    void copy_image(const QImage& image, int x, int y);

    // A line from the position to (x, y), which becomes the position.
    void line_to(int64_t x, int64_t y);
    // A line from a to b; the position ends at b.
    void line(SurfacePoint a, SurfacePoint b);
    // Consecutive points joined as one figure; the position is not changed.
    void polyline(std::span<const SurfacePoint> points);
    // A filled rectangle between the corners a and b, both included; each
    // pixel once under the raster operation.
    void fill_rect(SurfacePoint a, SurfacePoint b);
    // Closed rings of real points filled under the odd-even rule, in the pen's
    // colour and raster operation: a pixel is inside when its centre is, and
    // is painted once however many rings cover it.
    void fill_rings_even_odd(std::span<const std::vector<QPointF>> rings);
    // A circle outline of radius r around c.
    void circle(SurfacePoint c, int64_t r);
    // One pixel in the given colour under the current raster operation.
    void set_pixel(int64_t x, int64_t y, WinRgb c);
    // The pixel's colour; 0xFFFFFFFF outside the image.
    WinRgb pixel(int64_t x, int64_t y) const;

    // Text of digits, signs, decimal separators and blanks in the surface's
    // own small bitmap font, upper left corner at (x, y), copied in colour c.
    void draw_text(int64_t x, int64_t y, const QString& text, WinRgb c);
    static int text_width(const QString& text);
    static int text_height();

private:
    QImage image_;
    WinRgb color_ = 0;
    WinRgb background_ = 0xFFFFFF;
    int pen_width_ = 1;
    PenStyle style_ = PenStyle::Solid;
    RasterOp rop_ = RasterOp::CopyPen;
    SurfacePoint pos_;
    int dot_phase_ = 0;

    // Marks of the pixels painted by the current wide figure, so that a pixel
    // is inverted once per figure however many of its segments cover it.
    std::vector<uint32_t> stamp_;
    uint32_t generation_ = 0;

    void begin_figure();
    void plot(int x, int y, uint32_t pen);
    void plot_once(int x, int y, uint32_t pen);
    // The image's pixels for a run of writes.
    struct Pixels {
        uint32_t* bits;
        int64_t stride; // pixels per row
        int width;
        int height;
    };
    Pixels pixels();
    void thin_segment(SurfacePoint a, SurfacePoint b, uint32_t pen);
    void thin_segment(const Pixels& image, SurfacePoint a, SurfacePoint b, uint32_t pen);
    void inner_segment(const Pixels& image, SurfacePoint a, SurfacePoint b, uint32_t pen);
    template <RasterOp Op>
    void inner_segment_as(const Pixels& image, SurfacePoint a, SurfacePoint b, uint32_t pen);
    template <RasterOp Op>
    void solid_polyline(const Pixels& image, std::span<const SurfacePoint> points, uint32_t pen);
    void wide_segment(SurfacePoint a, SurfacePoint b, uint32_t pen);
    void stroke_segment(SurfacePoint a, SurfacePoint b, uint32_t pen);
    void span(int y, double lo, double hi, uint32_t pen, bool once);
};

} // namespace korvida
