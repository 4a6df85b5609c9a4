// The outline parser of the text tool.
#include "construct/glyph_outline.h"

#include <algorithm>

#include "platform/numeric.h"

namespace korvida {

namespace {

constexpr double kFixedOne = 65536.0;

// Tenths of a canvas pixel to model units and back, through the view.
struct TenthsView {
    const ViewState& v;

    PathVector to_model(int32_t code, double tx, double ty) const
    {
        const int32_t mx = round_to_int32(tx / 10.0 * v.view_scale + v.view_min_x);
        const int32_t my = round_to_int32(v.view_min_y + v.view_scale * (v.canvas_height - ty / 10.0));
        return PathVector {code, mx, my, 0};
    }
    IntPoint to_tenths(const PathVector& p) const
    {
        return {round_to_int32((p.x - v.view_min_x) / v.view_scale * 10.0),
                round_to_int32(10.0 * (v.canvas_height - (p.y - v.view_min_y) / v.view_scale))};
    }
};

// The outline keeps the font service's arithmetic: a point's sum is held in
// single precision before it is rounded.
int32_t single_sum(int32_t origin, int32_t fixed, int sign)
{
    return round_to_int32(static_cast<float>(origin + sign * (fixed / kFixedOne)));
}

} // namespace

std::vector<IntPoint> sample_qspline(int pieces, std::array<int32_t, 3> xs, std::array<int32_t, 3> ys)
{
    std::vector<IntPoint> out(static_cast<size_t>(std::max(pieces, 0)) + 1);
    auto at = [](double t, const std::array<int32_t, 3>& v) {
        const double a = v[0], b = v[1], c = v[2];
        return round_to_int32(t * (2.0 * b - 2.0 * a) + t * t * (a - 2.0 * b + c) + a);
    };
    for (int i = 0; i <= pieces; ++i) {
        const double t = (1.0 / pieces) * i;
        out[static_cast<size_t>(i)] = {at(t, xs), at(t, ys)};
    }
    return out;
}

std::vector<IntPoint> sample_cspline(int pieces, std::array<int32_t, 4> xs, std::array<int32_t, 4> ys)
{
    std::vector<IntPoint> out(static_cast<size_t>(std::max(pieces, 0)) + 1);
    auto at = [](double t, const std::array<int32_t, 4>& v) {
        const double s = 1.0 - t;
        return round_to_int32(s * s * s * v[0] + 3.0 * s * s * t * v[1] + 3.0 * s * t * t * v[2] + t * t * t * v[3]);
    };
    for (int i = 0; i <= pieces; ++i) {
        const double t = (1.0 / pieces) * i;
        out[static_cast<size_t>(i)] = {at(t, xs), at(t, ys)};
    }
    return out;
}

int glyph_outline_to_objects(std::span<const int32_t> buffer, int32_t x, int32_t y, const ViewState& view,
                             DrawingModel& model, VectorPool& pool, UserPort& user)
{
    const TenthsView tv {view};
    const auto size = static_cast<int64_t>(buffer.size());
    auto word = [&](int64_t k) { return buffer[static_cast<size_t>(k)]; };
    std::vector<PathVector> points; // entries 1.. of the contour's chain
    int made = 0;
    int64_t k = 0;
    while (k + 4 <= size) {
        // A size that names less than its own header, or more than the
        // buffer holds, ends at the header or the buffer.
        const int64_t end = std::clamp<int64_t>(k + word(k) / 4, k + 4, size);
        if (word(k + 1) != kContourType) {
            user.message_box(QString::fromUtf8(kNotAPolygonText), QStringLiteral("Korvida"), QStringLiteral("OK"),
                             QString());
            return made;
        }
        const int32_t sx = word(k + 2);
        const int32_t sy = word(k + 3);
        points.clear();
        points.push_back(tv.to_model(CODE_FIRST, single_sum(x, sx, 1), single_sum(y, sy, -1)));
        k += 4;
        while (k < end) {
            const int32_t record = word(k);
            const int32_t type = record & 0xFFFF;
            const int64_t count = std::clamp<int64_t>(record / 65536, 0, (end - k - 1) / 2);
            ++k;
            if (type == kCurveLine) {
                for (int64_t i = 0; i < count; ++i, k += 2)
                    points.push_back(
                        tv.to_model(CODE_FOLLOWING, single_sum(x, word(k), 1), single_sum(y, word(k + 1), -1)));
            } else if (type == kCurveQuadratic || type == kCurveCubic) {
                std::vector<IntPoint> b;
                for (int64_t i = 0; i < count; ++i, k += 2)
                    b.push_back({round_to_int32(x + word(k) / kFixedOne), round_to_int32(y - word(k + 1) / kFixedOne)});
                if (type == kCurveCubic) {
                    // Fonts with cubic outlines: each piece, two control
                    // points and its end, is flattened as a quadratic one
                    // (its start taken back to tenths, then its samples);
                    // points short of a whole piece are passed over.
                    for (size_t u = 0; u + 2 < b.size(); u += 3) {
                        const IntPoint a = tv.to_tenths(points.back());
                        points.push_back(tv.to_model(CODE_FOLLOWING, a.x, a.y));
                        for (const IntPoint& p : sample_cspline(kCubicPieces, {a.x, b[u].x, b[u + 1].x, b[u + 2].x},
                                                                {a.y, b[u].y, b[u + 1].y, b[u + 2].y}))
                            points.push_back(tv.to_model(CODE_FOLLOWING, p.x, p.y));
                    }
                    continue;
                }
                for (size_t u = 0; u + 1 < b.size(); ++u) {
                    const IntPoint a = tv.to_tenths(points.back());
                    const IntPoint c = u + 2 == b.size()
                        ? b[u + 1]
                        : IntPoint {round_to_int32(b[u].x + (b[u + 1].x - static_cast<double>(b[u].x)) / 2.0),
                                    round_to_int32(b[u].y + (b[u + 1].y - static_cast<double>(b[u].y)) / 2.0)};
                    points.push_back(tv.to_model(CODE_FOLLOWING, a.x, a.y));
                    for (const IntPoint& p : sample_qspline(kQuadraticPieces, {a.x, b[u].x, c.x}, {a.y, b[u].y, c.y}))
                        points.push_back(tv.to_model(CODE_FOLLOWING, p.x, p.y));
                }
            } else {
                // Unknown records: their points are passed over.
                k += 2 * count;
            }
        }
        k = end;
        points.push_back(
            tv.to_model(CODE_FOLLOWING, round_half_even(x + sx / kFixedOne), round_half_even(y - sy / kFixedOne)));
        append_object(model, pool, points, 1, KIND_CONTOUR, SlotPolicy::DrawingTool);
        ++made;
    }
    return made;
}

} // namespace korvida
