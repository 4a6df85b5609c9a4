// The sampling of circles and arcs into chords.
#include "construct/construct_path.h"

#include <algorithm>
#include <cmath>

#include "model/angles.h"
#include "model/geometry.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// A stored angle that is not a number draws as 0 rather than poisoning the
// chord count.
double finite_or_zero(double x)
{
    return std::isfinite(x) ? x : 0.0;
}

PathVector point(int32_t code, int32_t x, int32_t y)
{
    return PathVector {code, x, y, 0};
}

} // namespace

uint8_t construct_tool(int32_t tool)
{
    return static_cast<uint8_t>(std::clamp<int32_t>(tool, 1, 10));
}

double raise_to_positive_turn(double degrees)
{
    if (!std::isfinite(degrees))
        return 0.0;
    // Step by step where that is cheap, so the sums are the ones a plain
    // loop gives; whole turns at once for values far below.
    if (degrees < -360.0 * 100000.0) {
        degrees = std::fmod(degrees, 360.0);
    }
    while (degrees < 0.0)
        degrees += 360.0;
    return degrees;
}

CirclePathResult circle_vectors(CircleShape& c, double segment_length)
{
    CirclePathResult r;
    double alpha = finite_or_zero(c.start_angle);
    double beta = finite_or_zero(c.end_angle);
    bool clockwise = c.clockwise.is_set();
    double a_from = clockwise ? beta : alpha;
    double b_to = clockwise ? alpha : beta;

    // A negative radius a mirrors the shape about the centre's vertical line.
    if (c.radius_a < 0) {
        a_from = clockwise ? 180.0 - alpha : 180.0 - beta;
        b_to = clockwise ? 180.0 - beta : 180.0 - alpha;
        const double new_start = raise_to_positive_turn(180.0 - beta);
        const double new_end = raise_to_positive_turn(180.0 - alpha);
        alpha = new_start;
        beta = new_end;
        c.radius_a = c.radius_a == INT32_MIN ? INT32_MAX : -c.radius_a;
        r.mirrored = true;
    }
    // A negative radius b mirrors it about the horizontal line, and turns
    // its direction over.
    if (c.radius_b < 0) {
        a_from = clockwise ? -alpha : -beta;
        b_to = clockwise ? -beta : -alpha;
        alpha = raise_to_positive_turn(-alpha);
        beta = raise_to_positive_turn(-beta);
        clockwise = !clockwise;
        c.radius_b = c.radius_b == INT32_MIN ? INT32_MAX : -c.radius_b;
        r.mirrored = true;
    }
    if (r.mirrored) {
        // A whole circle mirrored is the same circle: it keeps its angles,
        // so that a start typed next cuts the arc the user sees (0 to 360
        // would otherwise become 180 to 180, and "Start" 90 a quarter arc).
        const double span = finite_or_zero(c.end_angle) - finite_or_zero(c.start_angle);
        if (std::fabs(span) != 360.0) {
            c.start_angle = alpha;
            c.end_angle = beta;
        }
        c.clockwise = Flag16::from(clockwise);
    }

    // Equal angles make a full turn.
    if (a_from >= b_to)
        b_to += 360.0;
    if (a_from >= b_to)
        b_to += 360.0;

    const double a = c.radius_a;
    const double b = c.radius_b;
    const double radius = a < b ? a : b;
    // A chord step of 0 would divide by zero below and ask for endless points.
    const double length =
        std::isfinite(segment_length) && segment_length > 0.0 ? segment_length : kDefaultArcSegmentLength;
    const double step_deg = 2.0 * std::fabs(kPi / 2.0 - arccos(length / (2.0 * radius))) * 180.0 / kPi;
    const double span = std::fabs(b_to - a_from);
    int32_t chords = ceil_to_long(span / step_deg);
    chords = std::clamp(chords, 1, kMaxArcChords);
    const double s = span / chords;

    auto at = [&](double t, int32_t code) {
        const double rad = (t - 90.0) * kPi / 180.0;
        return point(code, round_to_int32(c.centre.x - a * std::sin(rad)),
                     round_to_int32(c.centre.y + b * std::cos(rad)));
    };
    r.list.reserve(static_cast<size_t>(chords) + 2);
    r.list.push_back(point(CODE_HEADER, construct_tool(c.tool), 0));
    r.list.push_back(at(b_to, CODE_FIRST));
    // The angle is accumulated by subtraction, as the stored paths were made.
    double t = b_to - s;
    for (int32_t k = 1; k < chords && t >= a_from + s; ++k) {
        r.list.push_back(at(t, CODE_FOLLOWING));
        t -= s;
    }
    r.list.push_back(at(a_from, CODE_FOLLOWING));
    return r;
}

} // namespace korvida
