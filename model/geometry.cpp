// Plane geometry helpers.
#include "model/geometry.h"

#include <cmath>
#include <cstdlib>

#include "model/angles.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// The test includes both bounds, and e1 and e2 may come in either order.
bool within(double v, int32_t e1, int32_t e2)
{
    if (e1 == e2)
        return true; // a range is tested only when its coordinates differ
    const double lo = std::min(e1, e2);
    const double hi = std::max(e1, e2);
    return v >= lo && v <= hi;
}

// The signed distance of p from the line a->b; a vertical segment's dx is
// replaced by 1e-9 so a point on its line still gets the sign of py - ay.
double line_distance(IntPoint a, IntPoint b, IntPoint p)
{
    // Widened to double before subtracting, since the difference of two 32-bit coordinates can
    // overflow int32_t.
    double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    if (dx == 0.0)
        dx = 1.0 / 1000000000.0;
    // The cross product over the length: for a (0,0), b (10,0), p (4,3) it is 30 / 10 = 3, left of
    // a->b. With b at (0,10) the same p gives about -4, on the right.
    const double num = dx * (static_cast<double>(p.y) - a.y) - dy * (static_cast<double>(p.x) - a.x);
    return num / std::sqrt(dx * dx + dy * dy);
}

double distance(IntPoint a, IntPoint b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// Whether p lies past `end`, away from `other`: the angle at `end` is then obtuse. At exactly 90
// degrees p still projects onto the end itself, so the perpendicular distance applies.
bool beyond(IntPoint p, IntPoint end, IntPoint other)
{
    const double angle = vertex_angle(p, end, other);
    return angle > kPi / 2.0 && angle < 3.0 * kPi / 2.0;
}

} // namespace

double vertex_angle(IntPoint p, IntPoint q, IntPoint r)
{
    double a = vector_angle(static_cast<double>(p.y) - q.y, static_cast<double>(p.x) - q.x) -
        vector_angle(static_cast<double>(r.y) - q.y, static_cast<double>(r.x) - q.x);
    // Directions of 10 and 350 degrees differ by -340, which becomes 20.
    if (a < 0.0)
        a += kTwoPi;
    return a;
}

bool segment_intersection(IntPoint a1, IntPoint a2, IntPoint b1, IntPoint b2, DPoint& out, bool include_ends)
{
    // Each line is written as A*x + B*y = C and the pair solved by determinants. The diagonals
    // (0,0)-(10,10) and (0,10)-(10,0) give det -200 and x = y = -1000 / -200 = 5.
    const double A1 = static_cast<double>(a2.y) - a1.y, B1 = static_cast<double>(a1.x) - a2.x;
    const double C1 = A1 * a1.x + B1 * a1.y;
    const double A2 = static_cast<double>(b2.y) - b1.y, B2 = static_cast<double>(b1.x) - b2.x;
    const double C2 = A2 * b1.x + B2 * b1.y;
    const double det = A1 * B2 - B1 * A2;
    // Also 0 for collinear segments and for one of zero length; out then keeps the caller's value.
    if (det == 0.0)
        return false;
    const double x = (B2 * C1 - B1 * C2) / det;
    const double y = (A1 * C2 - A2 * C1) / det;
    out = {x, y};
    // For a horizontal or vertical segment only the axis along it is tested, so a rounding error
    // in the quotient across it can't reject a real crossing.
    if (!within(x, a1.x, a2.x) || !within(y, a1.y, a2.y) || !within(x, b1.x, b2.x) || !within(y, b1.y, b2.y))
        return false;
    if (include_ends)
        return true;
    const IntPoint ends[4] = {a1, a2, b1, b2};
    const IntPoint rounded {ceil_to_long(x), ceil_to_long(y)};
    for (const IntPoint& e : ends) {
        if (rounded == e)
            return false;
        // Both axes must be near: a crossing 2 units off in x but 3 off in y still counts.
        if (std::fabs(x - e.x) < 3.0 && std::fabs(y - e.y) < 3.0)
            return false;
    }
    return true;
}

double point_segment_distance(IntPoint a, IntPoint b, IntPoint p, bool clamp_to_ends)
{
    // Zero for every p, in line with segment_foot_point, which returns p itself here.
    if (a == b)
        return 0.0;
    // Distances to an end are never negative; only the perpendicular case below carries a side.
    if (clamp_to_ends) {
        if (beyond(p, a, b))
            return distance(p, a);
        if (beyond(p, b, a))
            return distance(p, b);
    }
    return line_distance(a, b, p);
}

IntPoint segment_foot_point(IntPoint a, IntPoint b, IntPoint p, bool clamp_to_ends)
{
    if (a == b)
        return p;
    if (clamp_to_ends) {
        if (beyond(p, a, b))
            return a;
        if (beyond(p, b, a))
            return b;
    }
    // The ends are dealt with above, so this asks for the signed distance to the endless line; its
    // sign moves p towards the line from either side. For a (0,0), b (10,0), p (4,3), d is 3 and
    // theta 0, giving (4,0).
    const double d = point_segment_distance(a, b, p, false);
    const double theta = vector_angle(static_cast<double>(b.y) - a.y, static_cast<double>(b.x) - a.x);
    return {saturate_to_int32(p.x + round_half_even(d * std::sin(theta))),
            saturate_to_int32(p.y - round_half_even(d * std::cos(theta)))};
}

bool segment_hit_test(IntPoint a, IntPoint b, IntPoint p, int32_t tolerance)
{
    if (a == b)
        return false;
    const double tol = tolerance;
    // An axis on which the ends agree needs no box test: the line distance at the end already
    // bounds p there.
    if (a.x != b.x) {
        if (p.x < std::min(a.x, b.x) - tol || p.x > std::max(a.x, b.x) + tol)
            return false;
    }
    if (a.y != b.y) {
        if (p.y < std::min(a.y, b.y) - tol || p.y > std::max(a.y, b.y) + tol)
            return false;
    }
    return std::fabs(line_distance(a, b, p)) <= tol;
}

bool is_clockwise(std::span<const PathVector> v, int32_t f, int32_t e)
{
    if (v.empty())
        return false;
    const auto ub = static_cast<int32_t>(v.size()) - 1;
    if (e > ub)
        e = ub;
    if (f < 0)
        f = 0;
    double s = 0.0;
    // Sums the cross products of neighbouring points up to e-1, so entry e is not read. No edge
    // from e-1 back to f is added: the sum is twice the signed area only if the run repeats its
    // first point at its end. Fewer than two points, or no area, give false.
    for (int32_t i = f; i <= e - 2; ++i) {
        const PathVector& c = v[static_cast<size_t>(i)];
        const PathVector& n = v[static_cast<size_t>(i) + 1];
        s += (c.x / 1000.0) * (n.y / 1000.0) - (n.x / 1000.0) * (c.y / 1000.0);
    }
    return s < 0.0;
}

int32_t ceil_to_long(double x)
{
    // Rounds towards positive infinity: 2.1 gives 3 and -2.1 gives -2.
    return saturate_to_int32(-std::floor(-x));
}
int32_t floor_to_long(double x)
{
    return saturate_to_int32(std::floor(x));
}

// Works in place and leaves the vector's size alone, so entries from the returned count on are
// stale. Only x and y move; code and z stay with their slot.
int32_t reduce_points(std::vector<PathVector>& v, int32_t n, double area_threshold)
{
    if (n > static_cast<int32_t>(v.size()))
        n = static_cast<int32_t>(v.size());
    if (area_threshold == 0.0 || n < 5)
        return n;
    // Points in 1/40 mm for the area sums; the integer coordinates are kept
    // alongside so written points are exact.
    struct P {
        double x, y;
        int32_t ix, iy;
    };
    auto at = [&](int32_t j) {
        const PathVector& e = v[static_cast<size_t>(j)];
        return P {e.x / 1000.0, e.y / 1000.0, e.x, e.y};
    };
    // The first point always stays; `kept` is the last point retained, `prev` the candidate before
    // the current one.
    P kept = at(1), prev = kept;
    double area = 0.0;
    int32_t w = 2;
    for (int32_t j = 2; j <= n - 1; ++j) {
        const P cur = at(j); // read before entry w (<= j) may be written
        area += (prev.y + cur.y) * (prev.x - cur.x) / 2.0;
        // `area` sums the trapezoids under the path from kept to cur; the added term closes it
        // along the chord. With kept (0,0), prev (1,0), cur (1,1) the enclosed area is 0.5, so a
        // threshold of 0.4 retains prev.
        if (std::fabs(area + (cur.y + kept.y) * (cur.x - kept.x) / 2.0) > area_threshold) {
            v[static_cast<size_t>(w)].x = prev.ix;
            v[static_cast<size_t>(w)].y = prev.iy;
            ++w;
            kept = prev;
            // The sum restarts at the new kept point, with the edge from prev to cur as its first.
            area = (prev.y + cur.y) * (prev.x - cur.x) / 2.0;
        }
        prev = cur;
    }
    // The last point is always written. At j = 2 the area cancels to 0, so a positive threshold
    // allows at most n - 3 writes above and w ends no higher than n - 1.
    v[static_cast<size_t>(w)].x = prev.ix;
    v[static_cast<size_t>(w)].y = prev.iy;
    return w + 1;
}

bool is_corner(const DrawObject& o, int32_t node)
{
    // vector_count includes the header at entry 0, so more than 3 means three points and nodes run
    // from 1 to vector_count - 1.
    if (o.kind == KIND_DRILL || o.vector_count <= 3 || node < 1 || node > o.vector_count - 1)
        return false;
    return o.closed.is_set() || (node != 1 && node != o.vector_count - 1);
}

} // namespace korvida
