// The text tool's preview on the canvas.
#include "canvas/render/text_plot.h"

#include <cmath>
#include <vector>

#include "construct/font_face.h"
#include "construct/glyph_outline.h"
#include "platform/cp1252.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Outline coordinates are 16.16 fixed point: 98304 / 65536 is 1.5 pixels.
constexpr double kFixedOne = 65536.0;
constexpr int kCurvePieces = 8; // per curve piece on the canvas

// One character's contours in pixels about its origin, y up.
void outline_rings(std::span<const int32_t> w, std::vector<std::vector<QPointF>>& rings)
{
    // Sizes and positions here count 32-bit words, and a point takes two of them.
    const auto size = static_cast<int64_t>(w.size());
    auto at = [&](int64_t k) {
        return QPointF(w[static_cast<size_t>(k)] / kFixedOne, w[static_cast<size_t>(k + 1)] / kFixedOne);
    };
    int64_t k = 0;
    while (k + 4 <= size) {
        // The contour's first word is its length in bytes, so 64 means 16 words. The clamp keeps
        // the end inside the data and at least past the four header words, so the loop moves on
        // even for a length of 0.
        const int64_t end = std::clamp<int64_t>(k + w[static_cast<size_t>(k)] / 4, k + 4, size);
        if (w[static_cast<size_t>(k + 1)] != kContourType)
            return;
        std::vector<QPointF> ring {at(k + 2)};
        k += 4;
        while (k < end) {
            const int32_t record = w[static_cast<size_t>(k)];
            // The high half of the record is the point count, the low half the curve type: 196609
            // is 3 points of type 1. The count is limited to the pairs left in the contour. Points
            // of an unknown type are read past without being added.
            const int64_t count = std::clamp<int64_t>(record / 65536, 0, (end - k - 1) / 2);
            const int32_t type = record & 0xFFFF;
            ++k;
            std::vector<QPointF> pts;
            for (int64_t i = 0; i < count; ++i, k += 2)
                pts.push_back(at(k));
            if (type == kCurveLine) {
                ring.insert(ring.end(), pts.begin(), pts.end());
            } else if (type == kCurveQuadratic) {
                for (size_t u = 0; u + 1 < pts.size(); ++u) {
                    const QPointF a = ring.back();
                    const QPointF b = pts[u];
                    // All points but the last are control points, and the curve passes midway
                    // between two neighbours. Three points thus make two pieces: one ending at the
                    // middle of the first two, one ending at the third.
                    const QPointF c = u + 2 == pts.size() ? pts[u + 1] : (pts[u] + pts[u + 1]) / 2.0;
                    for (int i = 1; i <= kCurvePieces; ++i) {
                        const double t = static_cast<double>(i) / kCurvePieces;
                        ring.push_back((1 - t) * (1 - t) * a + 2 * t * (1 - t) * b + t * t * c);
                    }
                }
            } else if (type == kCurveCubic) {
                // Each piece takes three points, two controls and an end; an incomplete group at
                // the end is left out.
                for (size_t u = 0; u + 2 < pts.size(); u += 3) {
                    const QPointF a = ring.back();
                    for (int i = 1; i <= kCurvePieces; ++i) {
                        const double t = static_cast<double>(i) / kCurvePieces;
                        const double s = 1 - t;
                        ring.push_back(s * s * s * a + 3 * s * s * t * pts[u] + 3 * s * t * t * pts[u + 1] +
                                       t * t * t * pts[u + 2]);
                    }
                }
            }
        }
        k = end;
        rings.push_back(std::move(ring));
    }
}

} // namespace

void draw_text_preview(CanvasSurface& target, const TextPlacement& t)
{
    // Only a size OK takes: beyond the largest the outline's values
    // overflow, and a size typed into the field reaches the preview with
    // every key.
    if (t.font_size < kSmallestTextSize || t.font_size > kLargestTextSize)
        return;
    // The colour 0 under NotXorPen inverts the covered pixels, so the same call made again takes
    // the preview off.
    plot_text(target, t.hx, static_cast<double>(t.hy) + t.font_size, 0.0, {t.file, t.face_index}, t.preview_size(),
              t.text, RasterOp::NotXorPen, 0);
}

// Gives whole tenths of a degree and keeps the sign: 370 degrees becomes 100, -370 becomes -100.
int32_t text_escapement(double angle_degrees)
{
    return static_cast<int32_t>(std::fmod(round_half_even(angle_degrees * 10.0), 3600.0));
}

void plot_text(CanvasSurface& target, double x, double y, double angle_degrees, const TextPlotFont& font, int32_t size,
               const QString& text, RasterOp mode, WinRgb colour)
{
    if (size < 0 || font.file.empty())
        return;
    const std::unique_ptr<FontFace> face = FontFace::open(font.file, font.face_index);
    if (!face)
        return;
    face->set_em_pixels(size);
    const double line_height = face->line_height();
    const double turn = text_escapement(angle_degrees) / 10.0 * kPi / 180.0;
    const double cs = std::cos(turn);
    const double sn = std::sin(turn);
    std::vector<std::vector<QPointF>> rings;
    // A carriage return separates lines and line feeds are dropped, so the pair makes a single
    // break.
    const QStringList lines = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        line.remove(QLatin1Char('\n'));
        // Each line starts on a whole pixel. With y = 100 and a line height of 18.4, the lines lie
        // at 100, 118 and 137.
        const QPointF origin(round_half_even(x), round_half_even(y + line_height * static_cast<double>(i)));
        double advance = 0.0;
        for (const char ch : qstring_to_cp1252(line)) {
            const auto code = static_cast<unsigned char>(ch);
            // Only the rings this character adds are turned and moved; starting from 0 would
            // transform earlier characters again.
            const size_t first = rings.size();
            outline_rings(face->outline_words(code), rings);
            for (size_t r = first; r < rings.size(); ++r)
                for (QPointF& p : rings[r]) {
                    const double u = p.x() + advance;
                    const double v = p.y();
                    // Outlines have y upwards and the canvas has it downwards, hence the minus. At
                    // 90 degrees the point u = 10, v = 0 lands 10 pixels above the origin.
                    p = QPointF(origin.x() + u * cs - v * sn, origin.y() - (u * sn + v * cs));
                }
            advance += face->char_advance(code);
        }
    }
    const WinRgb old_colour = target.color();
    const RasterOp old_rop = target.rop();
    target.set_color(colour);
    target.set_rop(mode);
    // All characters go into one fill, where the even-odd rule leaves inner rings, such as the
    // hole of an o, open.
    target.fill_rings_even_odd(rings);
    target.set_color(old_colour);
    target.set_rop(old_rop);
}

} // namespace korvida
