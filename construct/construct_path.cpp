// Vector lists of the constructs and the sampling of circles and arcs.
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

bool edit_points_hold(const EditorState& e, int32_t last)
{
    return last >= 0 && static_cast<size_t>(last) < e.edit_points.size();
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

bool construct_is_empty(const EditorState& e, int kind)
{
    switch (kind) {
    case KIND_CIRCLE:
        return e.construct_ellipse.radius_a == 0 || e.construct_ellipse.radius_b == 0;
    case KIND_LINE:
        return !edit_points_hold(e, 1) || e.edit_points[0] == e.edit_points[1];
    case KIND_POLYLINE: {
        if (!edit_points_hold(e, e.edit_points_last))
            return true;
        for (int32_t i = 1; i <= e.edit_points_last; ++i)
            if (e.edit_points[static_cast<size_t>(i)] != e.edit_points[static_cast<size_t>(i - 1)])
                return false;
        return true;
    }
    case KIND_RECT:
        return e.construct_rect.corner1 == e.construct_rect.corner2;
    case KIND_DRILL:
        return false;
    default:
        return true;
    }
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
        c.start_angle = alpha;
        c.end_angle = beta;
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

std::optional<std::vector<PathVector>> construct_vectors(EditorState& e, int kind, double segment_length,
                                                         bool* circle_mirrored)
{
    if (construct_is_empty(e, kind))
        return std::nullopt;
    std::vector<PathVector> v;
    switch (kind) {
    case KIND_CIRCLE: {
        CirclePathResult r = circle_vectors(e.construct_ellipse, segment_length);
        if (circle_mirrored)
            *circle_mirrored = r.mirrored;
        return std::move(r.list);
    }
    case KIND_LINE: {
        const uint8_t tool = construct_tool(e.construct_line_tool);
        v = {point(CODE_HEADER, tool, 0), point(CODE_FIRST, e.edit_points[0].x, e.edit_points[0].y),
             point(CODE_FOLLOWING, e.edit_points[1].x, e.edit_points[1].y)};
        return v;
    }
    case KIND_POLYLINE: {
        v.push_back(point(CODE_HEADER, construct_tool(e.construct_line_tool), 0));
        for (int32_t i = 0; i <= e.edit_points_last; ++i) {
            const IntPoint& p = e.edit_points[static_cast<size_t>(i)];
            v.push_back(point(i == 0 ? CODE_FIRST : CODE_FOLLOWING, p.x, p.y));
        }
        return v;
    }
    case KIND_RECT: {
        const RectShape& r = e.construct_rect;
        const int32_t x1 = r.corner1.x, y1 = r.corner1.y, x2 = r.corner2.x, y2 = r.corner2.y;
        v = {point(CODE_HEADER, construct_tool(r.tool), 0),
             point(CODE_FIRST, x1, y1),
             point(CODE_FOLLOWING, x2, y1),
             point(CODE_FOLLOWING, x2, y2),
             point(CODE_FOLLOWING, x1, y2),
             point(CODE_FOLLOWING, x1, y1)};
        return v;
    }
    case KIND_DRILL: {
        const DrillPoint& p = e.construct_point;
        v = {point(CODE_HEADER, construct_tool(p.tool), 0), point(CODE_FIRST, p.x, p.y),
             point(CODE_DRILL_SECOND, p.x, p.y)};
        return v;
    }
    default:
        return std::nullopt;
    }
}

} // namespace korvida
