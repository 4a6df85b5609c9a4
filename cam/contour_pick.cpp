// The contour-piece pick routines.
#include "cam/contour_pick.h"

#include <cmath>
#include <cstdlib>

#include "model/geometry.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Turns a click into a contour piece, then a pointer position and that piece into a pair of
// points. The first routine compares p with single points and yields a piece number, which the
// caller hands to the second. The second narrows in two stages: it projects p onto the nearest
// path segment to get f, then projects f onto the nearest segment of the piece to get g. Only that
// one pair is tested against the radius, and no state is kept between calls.
constexpr int32_t kRadiusSlack = 1000; // model units (0.025 mm)

IntPoint at(std::span<const PathVector> v, int64_t i)
{
    const PathVector& e = v[static_cast<size_t>(i)];
    return {e.x, e.y};
}

double distance(IntPoint a, IntPoint b)
{
    // Widening to double before subtracting keeps far-apart int32 coordinates from overflowing.
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

double segment_distance(std::span<const PathVector> v, int64_t i, IntPoint p)
{
    // Only the size of the distance matters here, so a sign is dropped. Entry i + 1 is read, so i
    // must stay below the last index.
    return std::fabs(point_segment_distance(at(v, i), at(v, i + 1), p, true));
}

} // namespace

int32_t nearest_contour_piece(const ContourPickInputs& in, IntPoint p, bool has_current_object, uint8_t current_kind)
{
    const std::span<const PathVector> c = in.contour_points;
    if (!has_current_object || current_kind == KIND_DRILL || c.empty())
        return 0;
    double best = round_half_even(distance(p, at(c, 0)));
    int32_t piece = 0;
    int32_t result = 0;
    const auto upper = static_cast<int64_t>(c.size()) - 1;
    for (int64_t i = 1; i <= upper - 1; ++i) {
        // Count the piece before measuring, so that its first point already belongs to it. Entry 0
        // opens piece 0 and is not counted.
        if (c[static_cast<size_t>(i)].code == CODE_FIRST)
            ++piece;
        // Rounding creates ties: a point 10.4 away replaces an earlier one 9.8 away, since both
        // round to 10.
        const double d = round_half_even(distance(p, at(c, i)));
        if (d <= best) {
            best = d;
            result = piece;
        }
    }
    return result;
}

int32_t pick_contour_intersection(const ContourPickInputs& in, IntPoint p, int32_t piece, int32_t tolerance,
                                  ContourPickResult& result, int32_t& count)
{
    const std::span<const PathVector> path = in.path_points;
    const std::span<const PathVector> c = in.contour_points;
    const std::span<const int32_t> starts = in.contour_starts;
    if (path.size() < 2 || c.size() < 2 || piece < 0 || static_cast<size_t>(piece) >= starts.size())
        return -1;
    const int32_t tol = std::abs(tolerance);

    // The path segment nearest to p, at least as near as the first one.
    const auto n = static_cast<int64_t>(path.size()) - 1;
    double best = segment_distance(path, 0, p);
    int64_t s1 = -1;
    for (int64_t i = 0; i <= n - 2; ++i) {
        if (path[static_cast<size_t>(i)].code == CODE_FIRST)
            continue;
        if (!segment_hit_test(at(path, i), at(path, i + 1), p, tol))
            continue;
        const double d = segment_distance(path, i, p);
        // A segment whose distance rounds to 0 is passed over; 0.5 still does, as halves go to
        // even.
        if (d <= best && round_half_even(d) != 0.0) {
            best = d;
            s1 = i;
        }
    }
    if (s1 < 0)
        return -1;
    const IntPoint f = segment_foot_point(at(path, s1), at(path, s1 + 1), p, true);

    // The segment of the chosen piece nearest to that point.
    count = 0;
    const auto upper = static_cast<int64_t>(c.size()) - 1;
    const int64_t a = starts[static_cast<size_t>(piece)];
    // With starts {0, 5} and 9 points, piece 0 ends at 5 and its last segment is 3-4; piece 1 ends
    // at upper = 8 and its last segment is 6-7.
    int64_t e = static_cast<size_t>(piece) + 1 < starts.size() ? starts[static_cast<size_t>(piece) + 1] : 0;
    if (e == 0)
        e = upper;
    // Must precede the first distance, which reads entries a and a + 1.
    if (a < 0 || a + 1 > upper || e > upper)
        return -1;
    double best2 = segment_distance(c, a, f);
    int64_t s2 = -1;
    for (int64_t i = a; i <= e - 2; ++i) {
        if (c[static_cast<size_t>(i) + 1].code == CODE_FIRST) {
            ++count; // the segment would join two pieces
            continue;
        }
        const double t = segment_distance(c, i, f);
        if (t > 0.0 && t <= best2) {
            best2 = t;
            s2 = i;
        }
    }
    if (s2 < 0)
        return -1;
    const IntPoint g = segment_foot_point(at(c, s2), at(c, s2 + 1), f, true);
    // A radius of 40000 accepts gaps from 39000 to 41000. `result` stays untouched on failure,
    // though `count` may have changed.
    if (std::fabs(distance(f, g) - in.radius) > kRadiusSlack)
        return -1;
    result = {f, g, static_cast<int32_t>(s2)};
    return 0;
}

} // namespace korvida
