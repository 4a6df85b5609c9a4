// Building the machine path of an object: the vectors are walked once, each
// inner point becomes a corner; a corner turning by more than the angle limit
// is rounded by an arc of a few segments in the plane of its two legs.
//
// The floating-point steps are kept in the order the corners were always
// computed in (rotation into the corner plane, setbacks, the raw angle
// difference for the radius), so the same drawing gives the same path.
#include "controller/machine_path.h"

#include <algorithm>
#include <cmath>

#include "edit/radius_compensation.h"
#include "model/angles.h"
#include "model/drawing.h"
#include "model/vector_pool.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// An angle difference brought into (-pi, pi).
double norm_angle(double d)
{
    if (std::fabs(d) >= kPi)
        return d > 0 ? d - kTwoPi : d + kTwoPi;
    return d;
}

PathPoint point_of(const PathVector& v)
{
    return PathPoint {0, double(v.x), double(v.y), double(v.z), 0};
}

// The corner plane: rotations that put the incoming leg's start A on the
// local x axis beyond C and the next point B at local y >= 0, both at C's z.
struct CornerPlane {
    double alpha = 0, beta = 0, gamma = 0;
    PathPoint a, b; // A' and B'
};

CornerPlane corner_plane(const PathPoint& A, const PathPoint& C, const PathPoint& B)
{
    CornerPlane p;
    p.alpha = vector_angle(A.y - C.y, A.x - C.x);
    const double ca = std::cos(p.alpha), sa = std::sin(p.alpha);
    auto first = [&](const PathPoint& P, double& x1, double& y1, double& dz) {
        const double dx = P.x - C.x, dy = P.y - C.y;
        dz = P.z - C.z;
        x1 = dx * ca + dy * sa;
        y1 = -dx * sa + dy * ca;
    };
    double ax1, ay1, adz, bx1, by1, bdz;
    first(A, ax1, ay1, adz);
    first(B, bx1, by1, bdz);
    p.beta = vector_angle(A.z - C.z, ax1);
    const double cb = std::cos(p.beta), sb = std::sin(p.beta);
    const double ax2 = ax1 * cb + adz * sb, az2 = -ax1 * sb + adz * cb;
    const double bx2 = bx1 * cb + bdz * sb, bz2 = -bx1 * sb + bdz * cb;
    p.gamma = vector_angle(bz2, by1);
    const double cg = std::cos(p.gamma), sg = std::sin(p.gamma);
    const double ay3 = ay1 * cg + az2 * sg, az3 = -ay1 * sg + az2 * cg;
    const double by3 = by1 * cg + bz2 * sg, bz3 = -by1 * sg + bz2 * cg;
    p.a = PathPoint {0, C.x + ax2, C.y + ay3, C.z + az3, 0};
    p.b = PathPoint {0, C.x + bx2, C.y + by3, C.z + bz3, 0};
    return p;
}

// The point at distance r from C towards P in the plane (x and y moved only
// where P differs from C), at C's z.
PathPoint tangent_point(const PathPoint& C, const PathPoint& P, double r)
{
    PathPoint t = C;
    const double a = std::sqrt((P.x - C.x) * (P.x - C.x) + (P.y - C.y) * (P.y - C.y));
    if (P.x != C.x)
        t.x = C.x + (P.x - C.x) / a * r;
    if (P.y != C.y)
        t.y = C.y + (P.y - C.y) / a * r;
    return t;
}

class PathBuilder {
public:
    PathBuilder(const PathPlanning& planning, std::vector<PathPoint>& path) : pl_(planning), path_(path) { }

    // Makes room for a corner at w: at least "Segmente" + 5 entries behind it,
    // doubling as often as that takes.
    void keep_room()
    {
        const size_t need =
            static_cast<size_t>(std::max(w_, 0)) + static_cast<size_t>(std::max<int>(pl_.segments, 0)) + 6;
        if (path_.empty())
            path_.resize(101);
        while (path_.size() < need)
            path_.resize(path_.size() * 2);
    }

    void first(const PathPoint& p)
    {
        A_ = p;
        C_ = p;
        w_ = 0;
    }
    bool started() const { return w_ >= 0; }

    // The corner at C with the incoming leg from A and the next point B; next
    // is the point after B, or null when B is the last point.
    void corner(const PathPoint& B, const PathPoint* next)
    {
        const double D = pl_.distance;
        const int32_t d1 = path_point_distance(C_, B);
        if (d1 == 0)
            return;
        if (next && d1 <= D && path_point_distance(B, *next) < D)
            return;

        const CornerPlane pl = corner_plane(A_, C_, B);
        const double delta0 =
            norm_angle(vector_angle(pl.b.y - C_.y, pl.b.x - C_.x) - vector_angle(C_.y - pl.a.y, C_.x - pl.a.x));
        double r = delta0 != 0 ? D : kLargestSetback;
        r = std::min(r, kLargestSetback);
        const int32_t dA = path_point_distance(C_, pl.a);
        if (std::fabs(dA - 0.5) < r)
            r = std::fabs(dA - 0.5);
        const int32_t dB = path_point_distance(C_, pl.b);
        if (dB / 2.0 - 0.5 < r)
            r = dB / 2.0 - 0.5;
        const double m = D > 0 ? std::min<double>(pl_.segments, std::floor(r / D * pl_.segments)) : 0;

        const PathPoint P1 = tangent_point(C_, pl.a, r);
        const PathPoint P2 = tangent_point(C_, pl.b, r);
        const double t1 = vector_angle(C_.y - P1.y, C_.x - P1.x);
        const double t2 = vector_angle(P2.y - C_.y, P2.x - C_.x);
        const double delta = norm_angle(t2 - t1);
        const double h = r / std::cos((t2 - t1 + kPi) / 2);

        if (m <= 2 || std::fabs(delta) <= pl_.angle * kPi / 180) {
            PathPoint c = C_;
            c.radius = (m > 2 && delta == 0) ? kStraightOnRadius : std::fabs(h);
            put(w_++, c);
            A_ = C_;
            C_ = B;
            return;
        }
        const auto segs = static_cast<int32_t>(m);
        const double phi = (t1 - kPi - t2) / 2 + t2;
        const double mx = C_.x + h * std::cos(phi), my = C_.y + h * std::sin(phi);
        const double R = std::sqrt((P1.x - mx) * (P1.x - mx) + (P1.y - my) * (P1.y - my));
        const double psi1 = vector_angle(P1.y - my, P1.x - mx);
        const double psi2 = vector_angle(P2.y - my, P2.x - mx);
        const double s = norm_angle(psi2 - psi1) / segs;
        const double centre[3] = {C_.x, C_.y, C_.z};
        auto mapped = [&](double x, double y) {
            const double in[3] = {x, y, C_.z};
            double out[3];
            rotate_path_point(in, centre, pl.alpha, pl.beta, pl.gamma, out);
            return PathPoint {0, out[0], out[1], out[2], h};
        };
        put(w_, mapped(P1.x, P1.y));
        for (int32_t i = 1; i < segs; ++i)
            put(w_ + i, mapped(mx + R * std::cos(psi1 + i * s), my + R * std::sin(psi1 + i * s)));
        const PathPoint p2 = mapped(P2.x, P2.y);
        put(w_ + segs, p2);
        A_ = p2;
        A_.radius = 0;
        C_ = B;
        w_ += segs + 1;
    }

    // The last pass: the pending corner, and the last point once more.
    int32_t finish(const PathPoint& last)
    {
        PathPoint c = C_;
        c.radius = 0;
        put(w_, c);
        if (w_ > 0) {
            PathPoint l = last;
            l.radius = 0;
            put(w_ + 1, l);
            ++w_;
        }
        return w_ + 1;
    }

private:
    void put(int32_t i, const PathPoint& p)
    {
        // keep_room() leaves room for every corner; this only guards it.
        if (static_cast<size_t>(i) >= path_.size())
            path_.resize(static_cast<size_t>(i) * 2 + 2);
        path_[static_cast<size_t>(i)] = p;
    }

    const PathPlanning& pl_;
    std::vector<PathPoint>& path_;
    PathPoint A_, C_;
    int32_t w_ = -1;
};

} // namespace

int32_t path_point_distance(const PathPoint& p, const PathPoint& q)
{
    const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    return round_to_int32(std::sqrt(dx * dx + dy * dy + dz * dz));
}

void rotate_path_point(const double point[3], const double centre[3], double alpha, double beta, double gamma,
                       double out[3])
{
    const double u = point[0] - centre[0], v = point[1] - centre[1];
    const double y1 = v * std::cos(gamma), z1 = v * std::sin(gamma);
    const double x2 = u * std::cos(beta) - z1 * std::sin(beta), z2 = u * std::sin(beta) + z1 * std::cos(beta);
    const double x3 = x2 * std::cos(alpha) - y1 * std::sin(alpha), y3 = x2 * std::sin(alpha) + y1 * std::cos(alpha);
    out[0] = centre[0] + x3;
    out[1] = centre[1] + y3;
    out[2] = centre[2] + z2;
}

namespace {

const DrawObject* object_of(const ObjectSource& src, int32_t object)
{
    if (!src.drawing || !src.pool || object < 0 || static_cast<size_t>(object) >= src.drawing->object_table.size())
        return nullptr;
    return &src.drawing->object_table[static_cast<size_t>(object)];
}

// Reads up to n elements of a chain into `out`; a broken chain (a slot
// outside the pool) ends the read. Returns the elements read.
int32_t read_chain_into(const VectorPool& pool, int32_t head, int32_t n, std::span<PathVector> out)
{
    const auto& cells = pool.vector_pool();
    const auto& links = pool.vector_links();
    const auto size = static_cast<int64_t>(cells.size());
    int32_t slot = head, read = 0;
    for (; read < n && static_cast<size_t>(read) < out.size(); ++read) {
        if (slot < 0 || slot >= size)
            break;
        out[static_cast<size_t>(read)] = cells[static_cast<size_t>(slot)];
        slot = links[static_cast<size_t>(slot)];
    }
    return read;
}

std::vector<PathVector> read_chain(const VectorPool& pool, int32_t head, int32_t n)
{
    std::vector<PathVector> v(static_cast<size_t>(std::max(n, 0)));
    read_chain_into(pool, head, n, v);
    return v;
}

} // namespace

int32_t load_object_vectors(const ObjectSource& src, int32_t object, std::vector<PathVector>& object_vectors)
{
    const DrawObject* o = object_of(src, object);
    if (!o)
        return 0;
    const int32_t n = std::max(o->vector_count, 0);
    object_vectors.assign(static_cast<size_t>(n) + 1, PathVector {});
    if (n == 0)
        return 0;
    return read_chain_into(*src.pool, o->vector_chain, n, object_vectors);
}

int32_t load_object_vectors_with_arcs(const ObjectSource& src, int32_t object, std::vector<PathVector>& object_vectors)
{
    const DrawObject* o = object_of(src, object);
    if (!o)
        return 0;
    const int32_t n = std::max(o->vector_count, 0);
    const bool lead_in = src.fraes_anbogen && o->lead_in_on.raw == 255 && o->lead_in_count > 0;
    const bool lead_out = src.fraes_anbogen && o->lead_out_on.raw == 255 && o->lead_out_count > 0;
    const int32_t L = lead_in ? o->lead_in_count : 0, M = lead_out ? o->lead_out_count : 0;
    const int64_t total = int64_t {n} + L + M;
    object_vectors.assign(static_cast<size_t>(total) + 3, PathVector {});
    const std::vector<PathVector> own = read_chain(*src.pool, o->vector_chain, n);
    int32_t e = 0;
    if (lead_in) {
        const std::vector<PathVector> in = read_chain(*src.pool, o->lead_in_chain, L);
        std::copy(in.begin(), in.end(), object_vectors.begin() + 1);
        e = L;
        // The lead-in's last element lies on the object's start point: the
        // path runs from the lead-in's second last element to the object's
        // second point.
        for (int32_t i = 2; i < n; ++i)
            object_vectors[static_cast<size_t>(e + i - 2)] = own[static_cast<size_t>(i)];
        e += std::max(n - 2, 0);
        object_vectors[0] = PathVector {CODE_HEADER, o->tool, 0, 0};
    } else {
        std::copy(own.begin(), own.end(), object_vectors.begin());
        e = n;
    }
    if (lead_out) {
        const std::vector<PathVector> out = read_chain(*src.pool, o->lead_out_chain, M);
        std::copy(out.begin(), out.end(), object_vectors.begin() + e);
        e += M;
    }
    return e;
}

int32_t build_machine_path_from(std::span<const PathVector> vectors, int32_t first, int32_t end,
                                const PathPlanning& planning, std::vector<PathPoint>& machine_path,
                                const std::function<void(int32_t done, int32_t total)>& tick)
{
    end = std::min<int32_t>(end, static_cast<int32_t>(vectors.size()));
    if (first < 0 || end - first < 1)
        return 0;
    PathBuilder b(planning, machine_path);
    const int32_t passes = end - first;
    int32_t count = 0;
    for (int32_t j = 0; j < passes; ++j) {
        if (tick)
            tick(j, passes);
        b.keep_room();
        const int32_t k = first + j;
        const PathPoint p = point_of(vectors[static_cast<size_t>(k)]);
        const bool last = j == passes - 1;
        if (!b.started()) {
            b.first(p);
        } else {
            const PathPoint next = last ? PathPoint {} : point_of(vectors[static_cast<size_t>(k + 1)]);
            b.corner(p, last ? nullptr : &next);
        }
        if (last)
            count = b.finish(p);
    }
    return count;
}

int32_t build_machine_path(const ObjectSource& src, int32_t object, int32_t contour, const PathPlanning& planning,
                           std::vector<PathVector>& object_vectors, std::vector<PathPoint>& machine_path,
                           const std::function<void(int32_t done, int32_t total)>& tick)
{
    const DrawObject* o = object_of(src, object);
    if (!o || o->vector_count <= 0)
        return 0;
    if (contour != -1 && o->offset_count > 0) {
        std::vector<std::vector<PathVector>> contours = read_compensated_contours(*src.pool, *o);
        if (contour < 0 || static_cast<size_t>(contour) >= contours.size())
            return 0;
        object_vectors = std::move(contours[static_cast<size_t>(contour)]);
        const auto p = static_cast<int32_t>(object_vectors.size());
        object_vectors.push_back(PathVector {});
        return build_machine_path_from(object_vectors, 0, p, planning, machine_path, tick);
    }
    const int32_t e = load_object_vectors_with_arcs(src, object, object_vectors);
    return build_machine_path_from(object_vectors, 1, e, planning, machine_path, tick);
}

} // namespace korvida
