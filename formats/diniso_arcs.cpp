// DIN/ISO import: circular moves (G2 clockwise, G3 counter-clockwise) in the
// planes XY (G17), XZ (G18) and YZ (G19), flattened into chords of the
// options' segment length; a move along the plane's normal axis makes a
// helix that climbs in proportion to the swept angle.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "formats/diniso_internal.h"
#include "model/angles.h"
#include "platform/numeric.h"
#include "platform/processor.h"

namespace korvida::diniso {

namespace {

// First axis, second axis and normal axis of each plane.
constexpr int AXES[3][3] = {{0, 1, 2}, {0, 2, 1}, {2, 1, 0}};

constexpr double kDegreesPerRadian = 180.0 / kPi;

struct Flat {
    double a = 0.0, b = 0.0;
    bool operator==(const Flat&) const = default;
};

// The angle parameter of a point on a circle around c: 90 at the point on
// the first axis' negative side of the centre, growing clockwise.
double angle_t(Flat c, Flat p)
{
    return 90.0 - vector_angle(c.b - p.b, c.a - p.a) * kDegreesPerRadian;
}

// Start and end angle of the way from p0 to p1 in the direction of travel;
// p1 = p0 is the full circle.
void arc_angles(Flat c, Flat p0, Flat p1, bool increasing, double& t0, double& t1)
{
    t0 = angle_t(c, p0);
    if (p1 == p0) {
        t1 = increasing ? t0 + 360.0 : t0 - 360.0;
        return;
    }
    t1 = angle_t(c, p1);
    if (increasing && t1 < t0)
        t1 += 360.0;
    if (!increasing && t1 > t0)
        t1 -= 360.0;
}

// The centre of an arc given by its radius: on the perpendicular bisector of
// p0 p1, on the side that makes the arc at most 180 degrees for a positive
// radius and more than 180 for a negative one. A radius too short for the
// chord is taken as half the chord. False for p0 = p1, which no radius
// describes.
bool radius_centre(Flat p0, Flat p1, double radius, bool increasing, Flat& c, double& r)
{
    const double da = p1.a - p0.a, db = p1.b - p0.b;
    const double chord = std::hypot(da, db);
    if (!(chord > 0.0))
        return false;
    r = std::max(std::fabs(radius), chord / 2.0);
    const double h = std::sqrt(std::max(0.0, r * r - chord * chord / 4.0));
    const Flat mid {(p0.a + p1.a) / 2.0, (p0.b + p1.b) / 2.0};
    const Flat one {mid.a - h * db / chord, mid.b + h * da / chord};
    const Flat other {mid.a + h * db / chord, mid.b - h * da / chord};
    double t0 = 0.0, t1 = 0.0;
    arc_angles(one, p0, p1, increasing, t0, t1);
    const bool one_is_short = std::fabs(t1 - t0) <= 180.0;
    c = one_is_short == (radius > 0.0) ? one : other;
    return true;
}

} // namespace

ArcPlan plan_arc(const Vec3& from, bool clockwise, const Vec3& target, const Vec3& centre, bool has_centre,
                 double radius, int plane, double feed, double segment_length, int32_t max_object_entries)
{
    ArcPlan plan;
    plan.target = target;
    plan.feed = feed;
    if (!has_centre && radius == 0.0) {
        // Neither centre nor radius: no arc is described; the way to the
        // target is kept as a straight cut so the path stays whole.
        plan.kind = ArcPlan::Kind::Straight;
        return plan;
    }
    const int pa = AXES[plane][0], pb = AXES[plane][1], pn = AXES[plane][2];
    const bool increasing = plane == 0 ? clockwise : !clockwise;
    const Flat p0 {from[static_cast<size_t>(pa)], from[static_cast<size_t>(pb)]};
    const Flat p1 {target[static_cast<size_t>(pa)], target[static_cast<size_t>(pb)]};
    Flat c;
    double r = 0.0;
    if (radius != 0.0) {
        if (!radius_centre(p0, p1, radius, increasing, c, r))
            return plan; // a full circle by its radius has no centre
    } else {
        c = Flat {centre[static_cast<size_t>(pa)], centre[static_cast<size_t>(pb)]};
        r = std::hypot(p0.a - c.a, p0.b - c.b);
    }
    double t0 = 0.0, t1 = 0.0;
    if (std::isfinite(r) && r > 0.0)
        arc_angles(c, p0, p1, increasing, t0, t1);
    const double sweep = std::fabs(t1 - t0);
    if (!(sweep > 0.0)) {
        // Centre on the start point, or the target on the ray from the
        // centre through the start: no angle to sweep.
        plan.kind = ArcPlan::Kind::Straight;
        return plan;
    }
    const double reach = 1000.0 * (std::max(std::fabs(c.a), std::fabs(c.b)) + r);
    if (!to_model(target, plan.closing, CODE_FOLLOWING) || !(reach <= 2147483647.0)) {
        plan.kind = ArcPlan::Kind::Skipped;
        return plan;
    }

    // Segments: each chord is one segment length long; at most one object's
    // worth of points per arc, so a huge radius stays finite.
    const double q = segment_length / (2.0 * r * 1000.0);
    // Arcs of one radius have one chord angle: kept from the last arc on
    // this thread (three arctangents less for each of the rest).
    thread_local double last_q = -1.0, last_theta = 0.0;
    if (q != last_q) {
        last_theta = 2.0 * std::fabs(kPi / 2.0 - arccos(q)) * 180.0 / 3.14159265358979;
        last_q = q;
    }
    const double theta = last_theta;
    const double wanted = theta > 0.0 ? std::ceil(sweep / theta) : HUGE_VAL;
    const int32_t n = static_cast<int32_t>(std::clamp(wanted, 1.0, double(max_object_entries)));
    const double step = sweep / n;

    plan.kind = ArcPlan::Kind::Arc;
    plan.centre_a = c.a;
    plan.centre_b = c.b;
    plan.radius = r;
    plan.t0 = t0;
    plan.t1 = t1;
    plan.n = n;
    plan.pa = pa;
    plan.pb = pb;
    plan.pn = pn;
    plan.increasing = increasing;
    plan.normal0 = from[static_cast<size_t>(pn)];
    plan.rise = (target[static_cast<size_t>(pn)] - plan.normal0) * step / sweep;
    plan.signed_step = increasing ? step : -step;
    return plan;
}

namespace {

// Chord points between two exact sines and cosines of the maths library:
// the error of the rotation grows with every step.
constexpr int32_t kRotationRun = 64;
// Bounds, generous by a factor of two and more: of the maths library's
// sine and cosine (one unit in the last place of values up to 1, 2^-53),
// of one rotation step (the rotation's coefficients each off by the
// library's error, three roundings per component), and of the roundings
// of the subtractions that measure how far the rotated angle is off, per
// unit of the angles' size.
constexpr double kLibraryError = 0x1p-51;
constexpr double kStepError = 4e-15;
constexpr double kAngleRounding = 0x1p-49;
// A chord's angle in radians is t * kPi / 180; where the turned point is
// taken, t * kRadiansPerDegree (no division) stands in for it, its
// difference inside kAngleRounding.
constexpr double kRadiansPerDegree = kPi / 180.0;

// Added to a value below 2^51 and taken away again, it leaves the whole
// number nearest to it (ties to the even one): the sum has no bits below
// the units. In a rounding mode other than to the nearest the whole number
// can be one off; the rest is then more than a half, and the value is not
// taken below, so no result hangs on the mode.
constexpr double kWholeShift = 0x1.8p52;

// The whole number x rounds to, where rounding any value within `margin`
// of x gives the same whole number and the same verdict on the 32-bit
// range: no half of a whole number lies that close (the range's ends are
// such halves, and the ties are where rounding could go either way). There
// the result is to_model_coordinate's, range verdict included (`inside`);
// false where it is not certain. TurnedPoints takes a point's two
// coordinates in the plane this way, side by side where SSE2 allows it.
bool rounds_surely(double x, double margin, int32_t& rounded, bool& inside)
{
    if (!(std::fabs(x) < 0x1p40))
        return false;
    const double whole = (x + kWholeShift) - kWholeShift;
    const double rest = x - whole; // exact, at most 1/2 either way
    if (!(0.5 - std::fabs(rest) > margin))
        return false;
    inside = std::fabs(whole) <= 2147483647.0;
    rounded = static_cast<int32_t>(static_cast<int64_t>(whole));
    return true;
}

// The chord points found by turning the last one by the chord's angle, and
// whether both their coordinates in the plane surely round as the
// library's point would (rounds_surely).
#if defined(__SSE2__)
// Sine and cosine side by side: a turn and the point's two coordinates are
// one operation each for both.
class TurnedPoints {
public:
    TurnedPoints(double ca, double cb, double r, double turn_sine, double turn_cosine, double fixed_a,
                 double fixed_b)
        : centre_(_mm_set_pd(cb, ca)), radius_(_mm_set1_pd(r)), turn_cosine_(_mm_set1_pd(turn_cosine)),
          // Taken times (cosine, sine): the sine's turn adds cosine times the
          // turn's sine, the cosine's takes sine times it away.
          turn_sine_(_mm_set_pd(-turn_sine, turn_sine)), fixed_(_mm_set_pd(fixed_b, fixed_a))
    { }
    void start(double sine, double cosine) { sc_ = _mm_set_pd(cosine, sine); }
    // Turns on by one chord; false where the turned point is not sure to
    // round as the library's (`moved`: how far its angle may be off, in
    // model units).
    bool next(double moved, int32_t& a, int32_t& b, bool& inside)
    {
        const __m128d swapped = _mm_shuffle_pd(sc_, sc_, 1);
        sc_ = _mm_add_pd(_mm_mul_pd(sc_, turn_cosine_), _mm_mul_pd(swapped, turn_sine_));
        const __m128d x = _mm_mul_pd(_mm_sub_pd(centre_, _mm_mul_pd(radius_, sc_)), _mm_set1_pd(1000.0));
        // As rounds_surely takes each coordinate, both side by side.
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX));
        const __m128d shift = _mm_set1_pd(kWholeShift);
        const __m128d whole = _mm_sub_pd(_mm_add_pd(x, shift), shift);
        const __m128d rest = _mm_and_pd(_mm_sub_pd(x, whole), magnitude);
        const __m128d margin = _mm_add_pd(_mm_set1_pd(moved), fixed_);
        const __m128d sure = _mm_and_pd(_mm_cmplt_pd(_mm_and_pd(x, magnitude), _mm_set1_pd(0x1p40)),
                                        _mm_cmpgt_pd(_mm_sub_pd(_mm_set1_pd(0.5), rest), margin));
        if (_mm_movemask_pd(sure) != 3)
            return false;
        inside = _mm_movemask_pd(_mm_cmple_pd(_mm_and_pd(whole, magnitude), _mm_set1_pd(2147483647.0))) == 3;
        // Outside the 32-bit range the conversion gives a value not used.
        const __m128i w = _mm_cvttpd_epi32(whole);
        a = _mm_cvtsi128_si32(w);
        b = _mm_cvtsi128_si32(_mm_shuffle_epi32(w, 1));
        return true;
    }

private:
    __m128d sc_ = _mm_setzero_pd();
    const __m128d centre_, radius_, turn_cosine_, turn_sine_, fixed_;
};
#else
// One coordinate after the other.
class TurnedPoints {
public:
    TurnedPoints(double ca, double cb, double r, double turn_sine, double turn_cosine, double fixed_a,
                 double fixed_b)
        : ca_(ca), cb_(cb), r_(r), turn_sine_(turn_sine), turn_cosine_(turn_cosine), fixed_a_(fixed_a),
          fixed_b_(fixed_b)
    { }
    void start(double sine, double cosine)
    {
        sine_ = sine;
        cosine_ = cosine;
    }
    bool next(double moved, int32_t& a, int32_t& b, bool& inside)
    {
        const double s = sine_ * turn_cosine_ + cosine_ * turn_sine_;
        const double c = cosine_ * turn_cosine_ - sine_ * turn_sine_;
        sine_ = s;
        cosine_ = c;
        bool inside_a = false, inside_b = false;
        if (!rounds_surely((ca_ - r_ * s) * 1000.0, moved + fixed_a_, a, inside_a) ||
            !rounds_surely((cb_ - r_ * c) * 1000.0, moved + fixed_b_, b, inside_b))
            return false;
        inside = inside_a && inside_b;
        return true;
    }

private:
    double sine_ = 0.0, cosine_ = 0.0;
    const double ca_, cb_, r_, turn_sine_, turn_cosine_, fixed_a_, fixed_b_;
};
#endif

// to_model_coordinate of a climbing arc's normal coordinate: rounds_surely
// with no margin (the value itself, no tie), and to_model_coordinate where
// that is not sure. It takes fewer steps than to_model_coordinate's
// branches on the rest, which go either way as often along a climb.
inline bool normal_to_model(double v, int32_t& out)
{
    bool inside = false;
    if (rounds_surely(v * 1000.0, 0.0, out, inside))
        return inside;
    return to_model_coordinate(v, out);
}

// Axis 0, 1 or 2 of a point: x, y or z.
template <int Axis>
int32_t& coordinate(PathVector& p)
{
    static_assert(Axis >= 0 && Axis <= 2);
    if constexpr (Axis == 0)
        return p.x;
    else if constexpr (Axis == 1)
        return p.y;
    else
        return p.z;
}

// Whether a chord's angle t, stepped on from the arc's first, lies beyond
// its last: the chord points end there.
inline bool beyond_arc(bool increasing, double t, double t1)
{
    return increasing ? t > t1 : t < t1;
}

// Where chord points go: appended to a vector, or written one after the
// other into room the caller made for them.
struct AppendTo {
    std::vector<PathVector>& points;
    void room(size_t n)
    {
        // Every chord point at once, growing as a vector does so that a
        // batch of many arcs is not copied for each.
        const size_t wanted = points.size() + n;
        if (points.capacity() < wanted)
            points.reserve(std::max(wanted, 2 * points.capacity()));
    }
    void push_back(const PathVector& p) { points.push_back(p); }
    // Room for n points written from the pointer on, of which the first k
    // are kept (commit).
    PathVector* span(size_t n)
    {
        spanned = points.size();
        points.resize(spanned + n);
        return points.data() + spanned;
    }
    void commit(size_t k) { points.resize(spanned + k); }
    size_t spanned = 0;
};
struct WriteAt {
    PathVector* at;
    void room(size_t) { }
    void push_back(const PathVector& p) { *at++ = p; }
    PathVector* span(size_t) { return at; }
    void commit(size_t k) { at += k; }
};

// Arcs of one shape, that is of the same radius, angles and chord angle
// about another centre (the turns of a helical pocket, a row of holes),
// have the same sines and cosines at their chords. For a shape met again,
// the library's sines and cosines times the radius are kept on the thread,
// and each point is worked out from them by the very operations that give
// the library's point: nothing is bounded or proved, the same doubles are
// rounded.
class ChordShapes {
public:
    struct Shape {
        // The plan's values that decide the chords' angles, as bits.
        std::array<uint64_t, 4> key {};
        int32_t n = 0;
        bool increasing = false;
        bool made = false;
        // r * sine and r * cosine of each chord's angle, one after the other.
        std::vector<double> offsets;
        size_t count() const { return offsets.size() / 2; }
    };

    // The shape of the plan where it was met before; null for one met the
    // first time, which is only noted (a shape met once is not worth the
    // library's sine and cosine at every chord).
    const Shape* find(const ArcPlan& plan)
    {
        if (plan.n > kMostChords)
            return nullptr;
        const std::array<uint64_t, 4> key {std::bit_cast<uint64_t>(plan.radius), std::bit_cast<uint64_t>(plan.t0),
                                           std::bit_cast<uint64_t>(plan.t1), std::bit_cast<uint64_t>(plan.signed_step)};
        auto same = [&](const Shape& s) { return s.key == key && s.n == plan.n && s.increasing == plan.increasing; };
        size_t at = last_;
        if (!same(shapes_[at])) {
            at = 0;
            while (at < kShapes && !same(shapes_[at]))
                ++at;
        }
        if (at == kShapes) {
            // Noted in place of the one noted longest ago.
            Shape& s = shapes_[next_];
            next_ = (next_ + 1) % kShapes;
            s.key = key;
            s.n = plan.n;
            s.increasing = plan.increasing;
            s.made = false;
            s.offsets.clear();
            return nullptr;
        }
        last_ = at;
        Shape& s = shapes_[at];
        if (!s.made) {
            make(plan, s.offsets);
            s.made = true;
        }
        return &s;
    }

private:
    // As chords_in_plane takes the library's sine and cosine.
    static void make(const ArcPlan& plan, std::vector<double>& offsets)
    {
        offsets.clear();
        offsets.reserve(2 * (static_cast<size_t>(plan.n) + 1));
        const double r = plan.radius;
        double t = plan.t0;
        for (int32_t i = 0; i <= plan.n; ++i) {
            if (beyond_arc(plan.increasing, t, plan.t1))
                break;
            const double rad = t * kPi / 180.0;
            double sine = 0.0, cosine = 0.0;
            ::sincos(rad, &sine, &cosine);
            offsets.push_back(r * sine);
            offsets.push_back(r * cosine);
            t += plan.signed_step;
        }
    }

    // Shapes of more chords are rare and would keep much memory.
    static constexpr int32_t kMostChords = 2048;
    static constexpr size_t kShapes = 8;
    std::array<Shape, kShapes> shapes_ {};
    size_t last_ = 0, next_ = 0;
};

// The shapes met on this thread, in every plane.
ChordShapes& chord_shapes()
{
    thread_local ChordShapes shapes;
    return shapes;
}

// The whole number x rounds to (ties to the even one), where x is less
// than a half from a whole number inside the 32-bit range: to_model_coordinate's
// result for x / 1000, whatever the rounding mode. `sure` is false
// otherwise (ties, NaN, beyond the range), for to_model_coordinate to
// decide.
#if defined(__SSE2__)
inline __m128d surely_whole(__m128d x, __m128d& sure)
{
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX));
    const __m128d shift = _mm_set1_pd(kWholeShift);
    const __m128d whole = _mm_sub_pd(_mm_add_pd(x, shift), shift);
    const __m128d rest = _mm_and_pd(_mm_sub_pd(x, whole), magnitude);
    sure = _mm_and_pd(_mm_cmplt_pd(rest, _mm_set1_pd(0.5)),
                      _mm_cmple_pd(_mm_and_pd(whole, magnitude), _mm_set1_pd(2147483647.0)));
    return whole;
}
#endif

#if defined(__SSE2__) && defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#define KORVIDA_CHORDS_AVX2 1
// surely_whole for four values.
__attribute__((target("avx2"))) inline __m256d surely_whole(__m256d x, __m256d& sure)
{
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(INT64_MAX));
    const __m256d shift = _mm256_set1_pd(kWholeShift);
    const __m256d whole = _mm256_sub_pd(_mm256_add_pd(x, shift), shift);
    const __m256d rest = _mm256_and_pd(_mm256_sub_pd(x, whole), magnitude);
    sure = _mm256_and_pd(_mm256_cmp_pd(rest, _mm256_set1_pd(0.5), _CMP_LT_OQ),
                         _mm256_cmp_pd(_mm256_and_pd(whole, magnitude), _mm256_set1_pd(2147483647.0), _CMP_LE_OQ));
    return whole;
}

// Points two at a time where the processor has AVX2, their four
// coordinates in the plane side by side and both normals together: the
// same operations on the same doubles as point by point. A pair of which
// a coordinate is not surely whole goes point by point (`point`, which
// moves the normal on itself). Returns the points done, all but an odd
// last one.
template <int PA, int PB, int PN, bool Flat, typename Point>
__attribute__((target("avx2"))) size_t chord_pairs_avx2(double ca, double cb, const double* offset, size_t count,
                                                         double& normal, double rise, int32_t flat_normal,
                                                         PathVector*& at, Point& point)
{
    const __m256d centre = _mm256_setr_pd(ca, cb, ca, cb), thousand = _mm256_set1_pd(1000.0);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(INT64_MAX));
    size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        __m256d sure;
        const __m256d whole =
            surely_whole(_mm256_mul_pd(_mm256_sub_pd(centre, _mm256_loadu_pd(offset + 2 * i)), thousand), sure);
        bool all_sure = _mm256_movemask_pd(sure) == 0xf;
        int32_t n0 = flat_normal, n1 = flat_normal;
        if constexpr (!Flat) {
            const double normal0 = normal, normal1 = normal0 + rise;
            const __m128d nx = _mm_mul_pd(_mm_setr_pd(normal0, normal1), _mm_set1_pd(1000.0));
            const __m128d nwhole = _mm_sub_pd(_mm_add_pd(nx, _mm_set1_pd(kWholeShift)), _mm_set1_pd(kWholeShift));
            const __m128d nrest = _mm_and_pd(_mm_sub_pd(nx, nwhole), magnitude);
            const __m128i nw = _mm_cvttpd_epi32(nwhole);
            const __m128d even = _mm_castsi128_pd(
                _mm_cvtepi32_epi64(_mm_cmpeq_epi32(_mm_and_si128(nw, _mm_set1_epi32(1)), _mm_setzero_si128())));
            const __m128d nsure = _mm_and_pd(
                _mm_or_pd(_mm_cmplt_pd(nrest, _mm_set1_pd(0.5)), _mm_and_pd(_mm_cmpeq_pd(nrest, _mm_set1_pd(0.5)), even)),
                _mm_cmple_pd(_mm_and_pd(nwhole, magnitude), _mm_set1_pd(2147483647.0)));
            all_sure = all_sure && _mm_movemask_pd(nsure) == 0x3;
            n0 = _mm_cvtsi128_si32(nw);
            n1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(nw, 1));
        }
        if (!all_sure) {
            point(i);
            point(i + 1);
            continue;
        }
        const __m128i w = _mm256_cvttpd_epi32(whole);
        PathVector p0 {CODE_FOLLOWING, 0, 0, 0}, p1 {CODE_FOLLOWING, 0, 0, 0};
        coordinate<PA>(p0) = _mm_cvtsi128_si32(w);
        coordinate<PB>(p0) = _mm_extract_epi32(w, 1);
        coordinate<PN>(p0) = n0;
        coordinate<PA>(p1) = _mm_extract_epi32(w, 2);
        coordinate<PB>(p1) = _mm_extract_epi32(w, 3);
        coordinate<PN>(p1) = n1;
        at[0] = p0;
        at[1] = p1;
        at += 2;
        if constexpr (!Flat) {
            normal += rise;
            normal += rise;
        }
    }
    return i;
}
#endif

// The chord points of a plan from its shape's offsets: each coordinate in
// the plane is the centre's less the offset, times 1000, rounded, as
// to_model takes the library's point. Every point is written and the next
// one goes after it only where it is taken, so that no branch waits for
// the roundings.
template <int PA, int PB, int PN, bool Flat, typename Out>
void chords_of_shape(const ArcPlan& plan, const ChordShapes::Shape& shape, Out& out)
{
    const double ca = plan.centre_a, cb = plan.centre_b;
    int32_t flat_normal = 0;
    if (Flat && !to_model_coordinate(plan.normal0, flat_normal))
        return;
    const double* offset = shape.offsets.data();
    const size_t count = shape.count();
    const double rise = plan.rise;
    double normal = plan.normal0;
    PathVector* const first = out.span(count);
    PathVector* at = first;
    auto put = [&at](int32_t a, int32_t b, int32_t n, bool taken) {
        PathVector p {CODE_FOLLOWING, 0, 0, 0};
        coordinate<PA>(p) = a;
        coordinate<PB>(p) = b;
        coordinate<PN>(p) = n;
        *at = p;
        at += taken ? 1 : 0;
    };
    // As the library's point is taken: every coordinate inside the range.
    auto exactly = [&](double normal_here, const double* o) {
        int32_t a = 0, b = 0, n = flat_normal;
        const bool taken = (Flat || to_model_coordinate(normal_here, n)) && to_model_coordinate(ca - o[0], a) &&
            to_model_coordinate(cb - o[1], b);
        put(a, b, n, taken);
    };
#if defined(__SSE2__)
    const __m128d centre = _mm_set_pd(cb, ca), thousand = _mm_set1_pd(1000.0);
    // Point i, with the normal where it is, and the normal moved on.
    auto point = [&](size_t i) {
        const double* o = offset + 2 * i;
        __m128d sure;
        const __m128d plane = surely_whole(_mm_mul_pd(_mm_sub_pd(centre, _mm_loadu_pd(o)), thousand), sure);
        int mask = _mm_movemask_pd(sure);
        int32_t n = flat_normal;
        if constexpr (!Flat) {
            // A climb passes halves of model units as often as not (steps
            // of 1/16 of a file unit, say): a tie is taken where the whole
            // number found is the even one, as round_half_even has it.
            // Written out rather than through normal_to_model, whose
            // branch to to_model_coordinate at every tie made the arcs
            // program's import 2-3% slower.
            const double x = normal * 1000.0;
            const double whole = (x + kWholeShift) - kWholeShift;
            const double rest = std::fabs(x - whole);
            n = _mm_cvttsd_si32(_mm_set_sd(whole));
            const bool sure = (rest < 0.5 || (rest == 0.5 && (n & 1) == 0)) && std::fabs(whole) <= 2147483647.0;
            mask &= sure ? 3 : 0;
        }
        if (mask == 3) {
            const __m128i w = _mm_cvttpd_epi32(plane);
            put(_mm_cvtsi128_si32(w), _mm_cvtsi128_si32(_mm_shuffle_epi32(w, 1)), n, true);
        } else {
            exactly(normal, o);
        }
        if constexpr (!Flat)
            normal += rise;
    };
    size_t i = 0;
#if KORVIDA_CHORDS_AVX2
    if (processor_has_avx2())
        i = chord_pairs_avx2<PA, PB, PN, Flat>(ca, cb, offset, count, normal, rise, flat_normal, at, point);
#endif
    for (; i < count; ++i)
        point(i);
#else
    for (size_t i = 0; i < count; ++i, offset += 2) {
        exactly(normal, offset);
        if constexpr (!Flat)
            normal += rise;
    }
#endif
    out.commit(static_cast<size_t>(at - first));
}

// arc_chords in one plane: which of x, y and z the plane's axes are is
// known at compile time, so that a point is written field by field rather
// than through an array indexed at run time, and an arc that does not climb
// (Flat) takes its normal coordinate's rounding once.
template <int PA, int PB, int PN, bool Flat, typename Out>
void chords_in_plane(const ArcPlan& plan, Out& out)
{
    out.room(static_cast<size_t>(plan.n) + 1);
    if (const ChordShapes::Shape* shape = chord_shapes().find(plan)) {
        chords_of_shape<PA, PB, PN, Flat>(plan, *shape, out);
        return;
    }
    const double ca = plan.centre_a, cb = plan.centre_b, r = plan.radius;
    // What an error of the sine or cosine, and the roundings of the
    // coordinates themselves, can move a coordinate in model units.
    const double scale = 1000.0 * r * 1.0001;
    const double rounding_a = 1000.0 * (r + std::fabs(ca)) * 1e-14 + 1e-12;
    const double rounding_b = 1000.0 * (r + std::fabs(cb)) * 1e-14 + 1e-12;

    // Arcs of one radius turn by the same angle: its sine and cosine are
    // kept from the last arc on this thread.
    thread_local double last_turn = 0.0, last_turn_sine = 0.0, last_turn_cosine = 1.0;
    const double turn = plan.signed_step * kPi / 180.0;
    if (turn != last_turn) {
        ::sincos(turn, &last_turn_sine, &last_turn_cosine);
        last_turn = turn;
    }
    const double turn_sine = last_turn_sine, turn_cosine = last_turn_cosine;

    // The parts of the bound that do not change along the arc, worked out
    // once: the library's error and the coordinates' roundings, the error
    // of one rotation step, and the roundings of the angle subtractions for
    // the largest angles of the arc (every chord's angle lies between t0
    // and t1, the last exact one too, and at most kRotationRun turns are
    // added up), all in model units.
    const double largest_angle = std::max(std::fabs(plan.t0), std::fabs(plan.t1)) * kRadiansPerDegree * 1.001;
    const double angle_rounding =
        kAngleRounding * (2.0 * largest_angle + kRotationRun * std::fabs(turn) * 1.001);
    const double fixed_a = scale * (angle_rounding + 2.0 * kLibraryError) + rounding_a;
    const double fixed_b = scale * (angle_rounding + 2.0 * kLibraryError) + rounding_b;
    const double per_turn = scale * kStepError;

    // An arc that does not climb keeps its normal coordinate (adding a rise
    // of 0 leaves it as it is, but for the sign of a zero).
    int32_t flat_normal = 0;
    const bool flat_inside = Flat && to_model_coordinate(plan.normal0, flat_normal);

    const auto point = [](int32_t a, int32_t b, int32_t n) {
        PathVector p {CODE_FOLLOWING, 0, 0, 0};
        coordinate<PA>(p) = a;
        coordinate<PB>(p) = b;
        coordinate<PN>(p) = n;
        return p;
    };

    TurnedPoints turned(ca, cb, r, turn_sine, turn_cosine, fixed_a, fixed_b);
    double from = 0.0; // the angle of the last exact sine and cosine
    // Turns since, counted in a double (the products below take it so); an
    // exact one first.
    double turns = kRotationRun;
    const bool increasing = plan.increasing;
    const double t1 = plan.t1, step = plan.signed_step, rise = plan.rise;

    double t = plan.t0, normal = plan.normal0;
    for (int32_t i = 0; i <= plan.n; ++i) {
        if (beyond_arc(increasing, t, t1))
            break;
        bool turned_taken = false;
        if (turns != kRotationRun) {
            turns += 1.0;
            // The turned point lies at from + turns * turn, exactly; the
            // library's at the chord's angle, near `near`.
            const double along = turns * turn;
            const double near = t * kRadiansPerDegree;
            const double moved = scale * std::fabs((near - from) - along) + turns * per_turn;
            int32_t ra = 0, rb = 0;
            bool inside = false;
            turned_taken = turned.next(moved, ra, rb, inside);
            if (turned_taken) {
                // Rounded as to_model would: its point, or none.
                if constexpr (Flat) {
                    if (inside && flat_inside)
                        out.push_back(point(ra, rb, flat_normal));
                } else {
                    int32_t rn = 0;
                    if (inside && normal_to_model(normal, rn))
                        out.push_back(point(ra, rb, rn));
                }
            }
        }
        if (!turned_taken) {
            const double rad = t * kPi / 180.0;
            // Sine and cosine of one angle together (the same values as
            // each alone, in one reduction of the angle).
            double sine = 0.0, cosine = 0.0;
            ::sincos(rad, &sine, &cosine);
            turned.start(sine, cosine);
            from = rad;
            turns = 0.0;
            Vec3 v {};
            v[PN] = normal;
            v[PA] = ca - r * sine;
            v[PB] = cb - r * cosine;
            PathVector p;
            if (to_model(v, p, CODE_FOLLOWING))
                out.push_back(p);
        }
        t += step;
        if constexpr (!Flat)
            normal += rise;
    }
}

template <int PA, int PB, int PN, typename Out>
void chords_in_plane(const ArcPlan& plan, Out& out)
{
    if (plan.rise == 0.0)
        chords_in_plane<PA, PB, PN, true>(plan, out);
    else
        chords_in_plane<PA, PB, PN, false>(plan, out);
}

template <typename Out>
void chords_of(const ArcPlan& plan, Out& out)
{
    // The plane by its first two axes, as plan_arc sets them from AXES.
    if (plan.pa == AXES[0][0] && plan.pb == AXES[0][1])
        chords_in_plane<AXES[0][0], AXES[0][1], AXES[0][2]>(plan, out);
    else if (plan.pa == AXES[1][0] && plan.pb == AXES[1][1])
        chords_in_plane<AXES[1][0], AXES[1][1], AXES[1][2]>(plan, out);
    else
        chords_in_plane<AXES[2][0], AXES[2][1], AXES[2][2]>(plan, out);
}

} // namespace

// The points are those of the sine and cosine of each chord's angle from
// the maths library. Most are found by turning the previous point by the
// chord's angle instead: where the bound of that point's distance from the
// library's proves that both coordinates round to the same whole numbers
// (and only there), the turned point is taken; otherwise the library's
// sine and cosine are, as they are every kRotationRun points. An arc of a
// shape met before on the thread takes the library's sines and cosines
// kept for that shape (ChordShapes).
void arc_chords(const ArcPlan& plan, std::vector<PathVector>& out)
{
    AppendTo to {out};
    chords_of(plan, to);
}

void arc_chords(const ArcPlan& plan, PathVector* out)
{
    WriteAt to {out};
    chords_of(plan, to);
}

int32_t arc_chord_count(const ArcPlan& plan)
{
    // Well inside the 32-bit range in model units, however the roundings
    // along the arc go: every chord point is then taken.
    constexpr double kWellInside = 2.0e6;
    const double normal_reach = std::fabs(plan.normal0) + std::fabs(plan.rise) * (plan.n + 1.0);
    if (plan.kind != ArcPlan::Kind::Arc || !(std::fabs(plan.centre_a) + plan.radius < kWellInside) ||
        !(std::fabs(plan.centre_b) + plan.radius < kWellInside) || !(normal_reach < kWellInside))
        return -1;
    // The count hangs on the angles alone, and arcs of one shape follow
    // each other (the turns of a helix): the counts of the last few shapes
    // are kept on the thread, as the step through every chord is a chain
    // of additions that cannot overlap.
    struct Counted {
        std::array<uint64_t, 3> angles {};
        int32_t n = -1;
        bool increasing = false;
        int32_t count = 0;
    };
    constexpr size_t kKept = 8;
    thread_local std::array<Counted, kKept> counted;
    thread_local size_t next = 0;
    const std::array<uint64_t, 3> angles {std::bit_cast<uint64_t>(plan.t0), std::bit_cast<uint64_t>(plan.t1),
                                          std::bit_cast<uint64_t>(plan.signed_step)};
    for (const Counted& c : counted) {
        if (c.n == plan.n && c.increasing == plan.increasing && c.angles == angles)
            return c.count;
    }
    // The chords' angles as chords_in_plane steps through them.
    int32_t count = 0;
    double t = plan.t0;
    for (int32_t i = 0; i <= plan.n; ++i) {
        if (beyond_arc(plan.increasing, t, plan.t1))
            break;
        ++count;
        t += plan.signed_step;
    }
    counted[next] = Counted {angles, plan.n, plan.increasing, count};
    next = (next + 1) % kKept;
    return count;
}

void PathBuilder::arc_move(bool clockwise, const Vec3& target, const Vec3& centre, bool has_centre, double radius,
                           int plane, double feed)
{
    const ArcPlan plan = plan_arc(diniso_position, clockwise, target, centre, has_centre, radius, plane, feed,
                                  segment_length_, limits_.max_object_entries);
    planned_arc(plan);
}

bool PathBuilder::begin_arc(const ArcPlan& plan)
{
    switch (plan.kind) {
    case ArcPlan::Kind::Nothing:
        return false;
    case ArcPlan::Kind::Straight:
        linear_move(plan.target, plan.feed);
        return false;
    case ArcPlan::Kind::Skipped:
        ++skipped_moves;
        return false;
    case ArcPlan::Kind::Arc:
        break;
    }
    if (diniso_last_motion != 1 || diniso_tool_changed || diniso_feed_changed) {
        if (diniso_point_count > 0)
            finish_diniso_object();
        start_object(diniso_tool);
        diniso_object_tool = diniso_tool;
        diniso_object_feed = plan.feed;
        diniso_tool_changed = false;
        diniso_feed_changed = false;
    }
    return true;
}

void PathBuilder::end_arc(const ArcPlan& plan)
{
    append(plan.closing);
    diniso_position = plan.target;
    diniso_last_motion = 1;
    diniso_no_motion_yet = false;
}

void PathBuilder::planned_arc(const ArcPlan& plan)
{
    if (!begin_arc(plan))
        return;
    const auto at = static_cast<size_t>(diniso_point_count);
    // The sink works the chord points out where the object keeps them; they
    // are only counted here, off the lines' side, which is the stage the
    // others wait for on many cores. Where the object fills up on the way
    // (the closing point included), the next one starts from the last
    // point, which is then needed here.
    const int32_t count = object_sink_ ? arc_chord_count(plan) : -1;
    if (count >= 0 &&
        at + static_cast<size_t>(count) < static_cast<size_t>(limits_.max_object_entries)) {
        make_room(at + static_cast<size_t>(count));
        if (count > 0)
            object_sink_->defer_chords(plan, at, count, at == 1);
        diniso_point_count += count;
        total_points_ += count;
    } else {
        chords_.clear();
        arc_chords(plan, chords_);
        append_run(chords_);
    }
    end_arc(plan);
}

} // namespace korvida::diniso
