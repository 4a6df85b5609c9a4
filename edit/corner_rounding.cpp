// Corner rounding and chamfering: the new chain from the old one, then the
// change with its undo steps.
#include "edit/corner_rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "edit/object_edits.h"
#include "model/angles.h"
#include "model/drawing.h"
#include "model/geometry.h"
#include "model/units.h"
#include "platform/change_hub.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

constexpr double kHalfPi = 1.570796326794895;
constexpr double kDegree = kPi / 180.0;
// Below this sine the legs count as one straight line: the formulas divide
// by it.
constexpr double kStraightSine = 1e-9;
// The rounding of each coordinate to whole units may move a new point this
// far past a neighbour that it only reaches.
constexpr double kReachSlack = 1.0;

double angle_of(double dx, double dy)
{
    // The arguments change places here because vector_angle takes the y difference first, while
    // the callers in this unit pass dx, then dy.
    return vector_angle(dy, dx);
}

bool in_range(double v)
{
    // The bound is symmetric, so the lowest 32-bit value is refused as well and an accepted value
    // can change its sign without overflow. NaN and infinity fail the first test.
    return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<int32_t>::max());
}

// round() of the formulas: a half to even; nullopt outside the 32-bit range.
std::optional<int32_t> whole(double v)
{
    const double r = round_half_even(v);
    // The test follows the rounding, so 2147483647.4 passes as 2147483647 and 2147483647.6 is
    // refused. It must stand before the cast, which is undefined for a value that does not fit.
    if (!in_range(r))
        return std::nullopt;
    return static_cast<int32_t>(r);
}

double distance(const PathVector& a, const PathVector& b)
{
    // Each difference is taken in double, since two 32-bit coordinates can lie further apart than
    // an int32_t can hold.
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

QString straight_message()
{
    return QStringLiteral("Die beiden Schenkel der Ecke liegen auf einer Geraden. Der Befehl wurde nicht ausgeführt.");
}

QString beyond_message()
{
    return QStringLiteral(
        "Radius oder Fase reichen über den Nachbarpunkt der Ecke hinaus. Der Befehl wurde nicht ausgeführt.");
}

// The corner's indices: c the corner, p and q its neighbours.
struct CornerIndices {
    int32_t c = 0, p = 0, q = 0;
    enum class Case { Inner, First, Last } where = Case::Inner;
};

// Entry 0 of the chain is the header, so n entries hold n - 1 points and a corner needs at least
// three of them. In a closed object point n - 1 repeats point 1, which is why the neighbour across
// the seam is n - 2. With n = 6, k = 1 gives p = 4 and q = 2, whereas k = 5 gives p = 2 and q = 4:
// for Last the neighbours are swapped, p being the one after the corner, and both builders below
// have to undo that.
std::optional<CornerIndices> classify(int32_t k, int32_t n)
{
    if (n < 4 || k < 1 || k > n - 1)
        return std::nullopt;
    if (k > 1 && k < n - 1)
        return CornerIndices {k, k - 1, k + 1, CornerIndices::Case::Inner};
    if (k == 1)
        return CornerIndices {1, n - 2, 2, CornerIndices::Case::First};
    return CornerIndices {n - 1, 2, n - 2, CornerIndices::Case::Last};
}

PathVector point(int32_t x, int32_t y)
{
    return PathVector {CODE_FOLLOWING, x, y, 0};
}

// The arc from `from` to `to` (radians) about m with one-degree steps, the
// angle a running sum; the end is made only when the sum reaches it.
std::optional<std::vector<PathVector>> arc_points(double from, double to, double step, int32_t r, IntPoint m)
{
    std::vector<PathVector> out;
    // The sign of the step picks the comparison, so one loop serves both turning directions. The
    // last point can fall short of `to` by up to one step, and a `from` already past `to` gives an
    // empty arc.
    for (double phi = from; step > 0 ? phi <= to : phi >= to; phi += step) {
        const std::optional<int32_t> x = whole(r * std::cos(phi) + m.x);
        const std::optional<int32_t> y = whole(r * std::sin(phi) + m.y);
        if (!x || !y)
            return std::nullopt;
        out.push_back(point(*x, *y));
    }
    return out;
}

CornerResult rounding(const std::vector<PathVector>& old, const CornerIndices& k, const CornerEdit& e)
{
    CornerResult res;
    const double typed = e.radius_mm * kModelUnitsPerMm;
    const std::optional<int32_t> radius = whole(typed);
    if (!radius)
        return {{}, 0, out_of_range_message()};
    // The formulas go on with the radius in whole model units, not the typed value, so the tangent
    // points and the arc share one radius.
    const double R = *radius;
    const PathVector& C = old[static_cast<size_t>(k.c)];
    const PathVector& P = old[static_cast<size_t>(k.p)];
    const PathVector& Q = old[static_cast<size_t>(k.q)];

    const double aq = angle_of(static_cast<double>(Q.x) - C.x, static_cast<double>(Q.y) - C.y);
    const double ap = angle_of(static_cast<double>(P.x) - C.x, static_cast<double>(P.y) - C.y);
    const double u = ap - aq;
    // D is the counter-clockwise turn from the leg to Q to the leg to P. Above half a turn the
    // corner bends the other way, which flips `sign` and the direction of the arc.
    const double D = u >= 0 ? u : u + kTwoPi;
    const bool reflex = D > kPi;
    // Both conditions are needed for the divisions below: sin(u) vanishes when the legs run on or
    // fold back on each other, and sin(u / 2) is itself a divisor.
    if (std::fabs(std::sin(u / 2)) < kStraightSine || std::fabs(std::sin(u)) < kStraightSine)
        return {{}, 0, straight_message()};

    // The tangent points lie R / tan(α / 2) from the corner, α the angle
    // between the legs: past a neighbour the path would run back on itself.
    const double alpha = reflex ? kTwoPi - D : D;
    // For a radius of 1000 units a right angle needs 1000 units of each leg, a 60 degree corner
    // already 1732.
    const double reach = R / std::tan(alpha / 2);
    if (!std::isfinite(reach) || reach > distance(C, P) + kReachSlack || reach > distance(C, Q) + kReachSlack)
        return {{}, 0, in_range(reach) ? beyond_message() : out_of_range_message()};

    const double sign = reflex ? -1.0 : 1.0;
    // d is the signed distance from the corner to the arc's centre. The raw u may be used instead
    // of D: a full turn more or less in u reverses d and also the sine and cosine of theta, so
    // their products stay the same. Example: C = (0, 0), P = (5000, 0), Q = (0, 5000) and R = 1000
    // give u = -90 degrees, D = 270 degrees, sign = -1, d = -1414 and theta = 135 degrees, hence
    // ex = 1000, ey = -1000 and the centre (1000, 1000).
    const std::optional<int32_t> d = whole(R / std::sin(u / 2));
    if (!d)
        return {{}, 0, out_of_range_message()};
    const double theta = u / 2 - (ap - kPi);
    const std::optional<int32_t> ex = whole(std::cos(theta) * *d), ey = whole(std::sin(theta) * *d);
    const std::optional<int32_t> t = whole(R / std::tan(u / 2));
    const std::optional<int32_t> t2 = whole(R * std::tan(kHalfPi - u / 2));
    if (!ex || !ey || !t || !t2)
        return {{}, 0, out_of_range_message()};
    // s1 and s2 lead from the corner to the tangent point on the leg to P, s3 and s4 to the one on
    // the leg to Q. In the example above t and t2 are both -1000, which puts the points at (1000,
    // 0) and (0, 1000).
    const std::optional<int32_t> s1 = whole(*t * std::sin(kHalfPi - (ap - kPi)));
    const std::optional<int32_t> s2 = whole(*t * std::cos(kHalfPi - (ap - kPi)));
    const std::optional<int32_t> s3 = whole(*t2 * std::cos(kPi - aq));
    const std::optional<int32_t> s4 = whole(*t2 * std::sin(kPi - aq));
    if (!s1 || !s2 || !s3 || !s4)
        return {{}, 0, out_of_range_message()};
    const std::optional<int32_t> mx = whole(C.x - sign * *ex), my = whole(C.y + sign * *ey);
    const std::optional<int32_t> t1x = whole(C.x - sign * *s1), t1y = whole(C.y - sign * *s2);
    const std::optional<int32_t> t2x = whole(C.x - sign * *s3), t2y = whole(C.y + sign * *s4);
    if (!mx || !my || !t1x || !t1y || !t2x || !t2y)
        return {{}, 0, out_of_range_message()};
    const IntPoint M {*mx, *my};
    double phi1 = angle_of(static_cast<double>(*t1x) - M.x, static_cast<double>(*t1y) - M.y);
    double phi2 = angle_of(static_cast<double>(*t2x) - M.x, static_cast<double>(*t2y) - M.y);
    // Full turns are added until the sweep from the first to the second tangent point runs the
    // right way: rising for an ordinary corner, falling for a reflex one. In the example it falls
    // from 270 to 180 degrees.
    if (!reflex) {
        while (phi1 > phi2)
            phi2 += kTwoPi;
    } else {
        while (phi2 > phi1)
            phi1 += kTwoPi;
    }
    // A rounding turns by π − α, never more than half a turn; more comes
    // only from legs that run on almost straight, whose tangent points the
    // rounding to whole units has swapped.
    if (std::fabs(phi2 - phi1) > kPi)
        return {{}, 0, straight_message()};

    // With the neighbours swapped for Last, the second tangent point comes first along the stored
    // path, so the arc is run from phi2 to phi1 with the opposite step.
    const bool backward = k.where == CornerIndices::Case::Last;
    std::optional<std::vector<PathVector>> arc;
    if (!backward)
        arc = reflex ? arc_points(phi1, phi2, -kDegree, *radius, M) : arc_points(phi1, phi2, kDegree, *radius, M);
    else
        arc = reflex ? arc_points(phi2, phi1, kDegree, *radius, M) : arc_points(phi2, phi1, -kDegree, *radius, M);
    if (!arc)
        return {{}, 0, out_of_range_message()};

    const auto n = static_cast<int32_t>(old.size());
    std::vector<PathVector>& out = res.chain;
    switch (k.where) {
    case CornerIndices::Case::Inner:
        // Everything up to p and from q on is kept; only the corner point itself gives way to the
        // arc.
        out.assign(old.begin(), old.begin() + k.p + 1);
        out.insert(out.end(), arc->begin(), arc->end());
        out.insert(out.end(), old.begin() + k.q, old.end());
        break;
    case CornerIndices::Case::First:
        // The old point 1 is dropped and the arc opens the path, so its first point takes over
        // CODE_FIRST. The final point stood on the removed corner and moves to the tangent point
        // on the leg from n - 2.
        out.assign(old.begin(), old.begin() + 1);
        if (!arc->empty())
            arc->front().code = CODE_FIRST;
        out.insert(out.end(), arc->begin(), arc->end());
        out.insert(out.end(), old.begin() + 2, old.end());
        out.back().x = *t1x;
        out.back().y = *t1y;
        break;
    case CornerIndices::Case::Last:
        // Here the old final point is dropped and the arc closes the path. Point 1 stood on the
        // same corner and moves to the tangent point on the leg to point 2, keeping its code.
        out.assign(old.begin(), old.begin() + (n - 1));
        out.insert(out.end(), arc->begin(), arc->end());
        out[1].x = *t1x;
        out[1].y = *t1y;
        break;
    }
    return res;
}

CornerResult chamfer(const std::vector<PathVector>& old, const CornerIndices& k, const CornerEdit& e)
{
    CornerResult res;
    // Rounding happens in millimetres before the conversion, so 2.5 mm is cut as 2 mm and 0.5 mm
    // becomes 0.
    const std::optional<int32_t> length = whole(round_half_even(e.length_mm) * kModelUnitsPerMm);
    if (!length || !std::isfinite(e.angle_deg))
        return {{}, 0, out_of_range_message()};
    const double L = *length;
    const PathVector& C = old[static_cast<size_t>(k.c)];
    const PathVector& P = old[static_cast<size_t>(k.p)];
    const PathVector& Q = old[static_cast<size_t>(k.q)];

    // The corner and the two cut points form a triangle with alpha at the corner. Folding alpha to
    // at most half a turn makes the bending direction irrelevant.
    double alpha = vertex_angle({P.x, P.y}, {C.x, C.y}, {Q.x, Q.y});
    if (alpha > kPi)
        alpha = kTwoPi - alpha;
    if (std::fabs(std::sin(alpha)) < kStraightSine)
        return {{}, 0, straight_message()};
    double w = e.angle_deg * kPi / 180;
    if (e.symmetric) {
        w = (kPi - alpha) / 2;
        res.chamfer_angle_deg = w * 180 / kPi;
    }
    // The angle is given against the leg before the corner, but for Last P lies after it. The
    // triangle's remaining angle takes its place: at a right angle, 30 degrees becomes 60. A
    // symmetric chamfer is unaffected.
    if (k.where == CornerIndices::Case::Last)
        w = kPi - alpha - w;

    int32_t L1 = 0, L2 = 0;
    // Straight corners have already returned, so only a zero length skips this block; both cuts
    // then stay 0 and both new points fall on the corner. Otherwise the law of sines gives the
    // cuts, L1 on the leg to P and L2 on the leg to Q: alpha = 90, w = 30 degrees and L = 1000
    // give L1 = 866 and L2 = 500.
    if (std::sin(alpha) * L != 0) {
        const std::optional<int32_t> l2 = whole(std::sin(w) / std::sin(alpha) * L);
        const std::optional<int32_t> l1 = whole(std::sin(kPi - w - alpha) / std::sin(alpha) * L);
        if (!l1 || !l2)
            return {{}, 0, out_of_range_message()};
        L1 = *l1;
        L2 = *l2;
    }
    if (L1 > distance(C, P) + kReachSlack || L2 > distance(C, Q) + kReachSlack)
        return {{}, 0, beyond_message()};

    const double b = angle_of(static_cast<double>(C.x) - Q.x, static_cast<double>(C.y) - Q.y);
    const double b1 = angle_of(static_cast<double>(C.x) - P.x, static_cast<double>(C.y) - P.y);
    // b and b1 point from the neighbours towards the corner, so each new point goes back from the
    // corner against that direction. With Q to the right, b is half a turn and F2 lies L2 units to
    // the right of C.
    const std::optional<int32_t> f2x = whole(C.x + round_half_even(std::cos(kPi - b) * L2));
    const std::optional<int32_t> f2y = whole(C.y - round_half_even(std::sin(kPi - b) * L2));
    const std::optional<int32_t> f1x = whole(C.x - round_half_even(std::sin(kHalfPi - b1) * L1));
    const std::optional<int32_t> f1y = whole(C.y - round_half_even(std::cos(kHalfPi - b1) * L1));
    if (!f1x || !f1y || !f2x || !f2y)
        return {{}, 0, out_of_range_message()};
    const PathVector F1 = point(*f1x, *f1y), F2 = point(*f2x, *f2y);

    const auto n = static_cast<int32_t>(old.size());
    std::vector<PathVector>& out = res.chain;
    const auto move = [](PathVector& v, const PathVector& to) {
        v.x = to.x;
        v.y = to.y;
    };
    switch (k.where) {
    case CornerIndices::Case::Inner:
        out.assign(old.begin(), old.begin() + k.p + 1);
        out.push_back(F1);
        out.push_back(F2);
        out.insert(out.end(), old.begin() + k.q, old.end());
        break;
    case CornerIndices::Case::First:
        // For the closing corner both copies of it move, each onto its own leg, and the appended
        // point repeats the new point 1. The chamfer thus becomes the final segment, and the chain
        // grows by one entry as in the inner case. `move` leaves the codes alone.
        out = old;
        move(out[1], F2);
        move(out[static_cast<size_t>(n - 1)], F1);
        out.push_back(F2);
        break;
    case CornerIndices::Case::Last:
        out = old;
        move(out[1], F1);
        move(out[static_cast<size_t>(n - 1)], F2);
        out.push_back(F1);
        break;
    }
    return res;
}

} // namespace

// Works on the passed chain alone, so a caller can learn of a refusal before it changes an object.
CornerResult corner_chain(const std::vector<PathVector>& chain, int32_t node, const CornerEdit& edit)
{
    const std::optional<CornerIndices> k = classify(node, static_cast<int32_t>(chain.size()));
    if (!k)
        return {{}, 0, QStringLiteral("Die gewählte Ecke gibt es nicht.")};
    return edit.rounding ? rounding(chain, *k, edit) : chamfer(chain, *k, edit);
}

int32_t nearest_corner(const DrawObject& o, const std::vector<PathVector>& chain, IntPoint at)
{
    int32_t best = -1;
    double best_d = 0;
    const auto n = std::min(static_cast<int32_t>(chain.size()), o.vector_count);
    for (int32_t j = 1; j < n; ++j) {
        if (!is_corner(o, j))
            continue;
        const PathVector& v = chain[static_cast<size_t>(j)];
        const double d = std::hypot(static_cast<double>(v.x) - at.x, static_cast<double>(v.y) - at.y);
        // The strict comparison keeps the earlier point on a tie. Where points 1 and n - 1
        // coincide and both count as corners, point 1 is therefore returned.
        if (best < 0 || d < best_d) {
            best = j;
            best_d = d;
        }
    }
    return best;
}

CornerResult round_or_chamfer_corner(SelectionEditContext& ctx, int32_t slot, int32_t node, const CornerEdit& edit)
{
    DrawingModel& m = ctx.undo.model;
    VectorPool& pool = ctx.undo.pool;
    if (slot < 0 || static_cast<size_t>(slot) >= m.object_table.size() || !m.is_live(slot))
        return {{}, 0, QStringLiteral("Die gewählte Ecke gibt es nicht.")};
    DrawObject& o = m.object_table[static_cast<size_t>(slot)];
    const std::vector<PathVector> old = read_object_chain(pool, o);
    // A chain whose length differs from the object's count is refused too, because the indices of
    // the corner and its neighbours are derived from that length.
    if (!is_corner(o, node) || static_cast<int32_t>(old.size()) != o.vector_count)
        return {{}, 0, QStringLiteral("Die gewählte Ecke gibt es nicht.")};
    // The whole result is computed before anything is written, so a refusal can return here with
    // the object and the undo list untouched.
    CornerResult res = corner_chain(old, node, edit);
    if (!res.refusal.isEmpty())
        return res;

    const UndoInfo info {Flag16::yes(), Flag16::yes(), Flag16::yes(), QStringLiteral("Ecke anfasen/abrunden"), 0};
    o.selected = ByteFlag::yes();
    // The first record of the pair has to precede the freeing of the lead arcs and the chain. The
    // object stays selected through both records and is deselected only after the second.
    record_undo_step(ctx.undo, info);
    // The lead arcs no longer meet the path: each becomes a fresh one-slot
    // chain whose count says so.
    if (o.lead_in_on.is_set()) {
        pool.free_vector_chain(o.lead_in_chain);
        o.lead_in_chain = pool.alloc_vector_chain(1);
        o.lead_in_count = 1;
        o.lead_in_on = ByteFlag::no();
    }
    if (o.lead_out_on.is_set()) {
        pool.free_vector_chain(o.lead_out_chain);
        o.lead_out_chain = pool.alloc_vector_chain(1);
        o.lead_out_count = 1;
        o.lead_out_on = ByteFlag::no();
    }
    const auto count = static_cast<int32_t>(res.chain.size());
    // The old chain can be released before the new one is written because res.chain holds its own
    // copy of the points.
    pool.free_vector_chain(o.vector_chain);
    o.vector_chain = pool.alloc_vector_chain(count);
    pool.write_vector_chain(count, o.vector_chain, res.chain);
    o.vector_count = count;
    o.kind = KIND_CONTOUR;
    // The closed flag stays as it was; first and last point and the box
    // follow the new chain.
    const ByteFlag closed = o.closed;
    refresh_object_geometry(o, res.chain);
    o.closed = closed;
    // Index 0 is the header, so the first real point is entry 1.
    o.first_vector = res.chain[1];
    o.last_vector = res.chain.back();
    // The edit shifts point indices, so a remembered node number could name a different point of
    // the new chain.
    ctx.editor.current_node = -1;
    m.current_object = -1;
    record_undo_step(ctx.undo, info);
    o.selected = ByteFlag::no();

    // The pick segments, extents, snap points and the object list describe
    // the new path; the full redraw takes the old one off the canvas.
    notify(ctx.undo.hooks.changes, Change::Objects);
    notify(ctx.undo.hooks.changes, Change::ObjectList);
    ctx.canvas.redraw_canvas(false);
    ctx.commands.update_edit_commands();
    return res;
}

} // namespace korvida
