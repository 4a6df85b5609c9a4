// The lead-arc walk shared by the command and the canvas preview.
#include "cam/lead_arc_walk.h"

#include <algorithm>
#include <cmath>

#include "model/angles.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

constexpr double kStepFactor = 0.04366; // step per 5 degrees, times the diameter
constexpr double kStopAngle = 0.1051;   // radians between the heading's line and the line to the pick
constexpr int kLastTurn = 360;          // degrees; 73 steps of 5

// atan(num / den) with a zero denominator taken as the vertical line.
double atan_ratio(double num, double den)
{
    if (den == 0.0)
        return num == 0.0 ? 0.0 : std::copysign(kPi / 2.0, num);
    return std::atan(num / den);
}

bool same_point(const PathVector& a, const PathVector& b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

double bearing(double vx, double vy)
{
    return vector_angle(vx, vy);
}

IntPoint path_direction(std::span<const PathVector> v, int32_t count, bool lead_in)
{
    const int32_t last = std::min<int32_t>(count, static_cast<int32_t>(v.size())) - 1;
    if (last < 1)
        return {};
    if (lead_in) {
        const PathVector& start = v[1];
        for (int32_t k = 2; k <= last; ++k)
            if (!same_point(v[static_cast<size_t>(k)], start))
                return {start.x - v[static_cast<size_t>(k)].x, start.y - v[static_cast<size_t>(k)].y};
        return {};
    }
    const PathVector& end = v[static_cast<size_t>(last)];
    for (int32_t k = last - 1; k >= 1; --k)
        if (!same_point(v[static_cast<size_t>(k)], end))
            return {end.x - v[static_cast<size_t>(k)].x, end.y - v[static_cast<size_t>(k)].y};
    return {};
}

LeadArcWalk walk_lead_arc(IntPoint anchor, IntPoint direction, IntPoint pick, double side_correction)
{
    LeadArcWalk w;
    const double dx = static_cast<double>(anchor.x) - pick.x;
    const double dy = static_cast<double>(anchor.y) - pick.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    w.step = (d / 2.0) * 2.0 * kStepFactor;
    double phi = -bearing(direction.x, direction.y);
    const double theta = bearing(dx, dy);
    double alpha = (theta + phi) * 180.0 / kPi + 180.0;
    phi -= side_correction;
    alpha -= side_correction * 180.0 / kPi;
    if (alpha < 0.0)
        alpha += 360.0;
    if (alpha > 360.0)
        alpha -= 360.0;
    w.side_angle = alpha;
    w.heading_offset = phi;
    // Alpha 0: the pick lies straight ahead; no turn is defined.
    if (alpha == 0.0)
        return w;
    const bool anticlockwise = alpha > 180.0;
    double x = anchor.x;
    double y = anchor.y;
    for (int az = 0; az <= kLastTurn; az += 5) {
        const double h = (anticlockwise ? (540 - az) : (az + 180)) * kPi / 180.0 - phi;
        const double sx = -w.step * std::sin(h);
        const double sy = -w.step * std::cos(h);
        x += sx;
        y += sy;
        w.points.push_back({round_to_int32(x), round_to_int32(y)});
        // The stop test compares the heading's line with the line to the pick.
        if (y != pick.y) {
            const double g1 = atan_ratio(x - pick.x, y - pick.y);
            const double g2 = atan_ratio(sx, sy);
            if (std::fabs(g2 - g1) < kStopAngle) {
                w.reached = true;
                break;
            }
        }
    }
    return w;
}

std::optional<std::vector<PathVector>> build_lead_arc(IntPoint anchor, IntPoint direction, IntPoint pick, bool lead_in,
                                                      double side_correction)
{
    if (anchor.x == pick.x && anchor.y == pick.y)
        return std::nullopt;
    const LeadArcWalk w = walk_lead_arc(anchor, direction, pick, side_correction);
    std::vector<PathVector> chain;
    chain.reserve(w.points.size() + 2);
    chain.push_back({CODE_FOLLOWING, anchor.x, anchor.y, 0});
    for (const IntPoint& p : w.points)
        chain.push_back({CODE_FOLLOWING, p.x, p.y, 0});
    // Whether or not a step met the stop test, the straight piece reaches
    // the pick.
    chain.push_back({CODE_FOLLOWING, pick.x, pick.y, 0});
    if (lead_in)
        std::reverse(chain.begin(), chain.end());
    return chain;
}

} // namespace korvida
