// The contour-offset library: sides of closed chains, loops around open
// chains, islands, pocket rings, degenerate input, and a randomized check that
// every result point keeps the distance on the requested side.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "edit/offset_contour_points.h"
#include "platform/numeric.h"
#include "platform/tarvo/offset_engine.h"
#include "platform/tarvo/tarvo.h"

using namespace korvida;

namespace {

// Feeds contour chains to the offset library and judges the returned loops by geometry rather than
// by stored point lists. Helpers build the input segments, run the calculation, and copy the flat
// result into one element list per loop. The tests then check that a loop closes, flatten it to
// points, and measure area, direction or distance to the input. Coordinates are in units of
// 1/40000 mm, so the constant below turns millimetres into input coordinates and tolerances of a
// few units are far below a thousandth of a millimetre.
constexpr double kMm = 40000.0;

struct Loop {
    std::vector<OffsetResultPoint> elements;
};

// Works in two steps, as the library does: the calculation reports the counts, then the fetch
// fills buffers made from them. The buffers are 11 entries larger than needed, so the loops must
// be cut out by their ranges and not by the buffer size.
std::vector<Loop> offset(const std::vector<OffsetSegment>& segments, double distance, uint8_t side, double step = 0.0)
{
    OffsetLibrary library;
    int32_t points = -1, contours = -1;
    library.offset(segments, distance, step, side, points, contours);
    std::vector<OffsetResultPoint> buffer(static_cast<size_t>(points) + 11);
    std::vector<OffsetContourRange> ranges(static_cast<size_t>(contours) + 11);
    std::vector<Loop> loops;
    // An empty result is a valid answer here, for example when an inward offset uses up the whole
    // shape, so the fetch is skipped.
    if (contours == 0)
        return loops;
    EXPECT_EQ(library.fetch_result(buffer, ranges), 1);
    for (int32_t k = 0; k < contours; ++k) {
        const OffsetContourRange& r = ranges[static_cast<size_t>(k)];
        // A range holds a start index and a count into the shared buffer. The elements are copied
        // because the buffer ends with this function.
        loops.push_back({{buffer.begin() + r.first, buffer.begin() + r.first + r.count}});
    }
    return loops;
}

// Joins neighbouring points with segments. Closing adds the one from the last point back to the
// first: four points give four segments, while two points left open give one.
std::vector<OffsetSegment> polygon(const std::vector<std::pair<double, double>>& pts, bool close = true)
{
    std::vector<OffsetSegment> s;
    const size_t n = pts.size();
    // The open case adds 1 to the index instead of subtracting it from the unsigned size, which
    // would wrap around for an empty list.
    for (size_t i = 0; i + (close ? 0 : 1) < n; ++i) {
        const auto& a = pts[i];
        const auto& b = pts[(i + 1) % n];
        s.push_back({a.first, a.second, b.first, b.second});
    }
    return s;
}

// The corners are listed counter-clockwise with y pointing up. Reversing them keeps the shape and
// swaps left and right of travel, which is what the side argument depends on.
std::vector<OffsetSegment> square(double x0, double y0, double size, bool ccw)
{
    std::vector<std::pair<double, double>> p {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
    if (!ccw)
        std::reverse(p.begin(), p.end());
    return polygon(p);
}

// Shoelace sum: positive for counter-clockwise, negative for clockwise. No closing edge is added,
// so the list has to end on its starting point. The casts make the products floating point; 400000
// times 400000 would not fit 32 bits.
double area(const std::vector<PathVector>& pts)
{
    double a = 0.0;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        a += static_cast<double>(pts[i].x) * pts[i + 1].y - static_cast<double>(pts[i + 1].x) * pts[i].y;
    return a / 2.0;
}

// The default segment length of 4000 units is 0.1 mm.
std::vector<PathVector> points_of(const Loop& loop, double segment_length = 4000.0)
{
    return offset_contour_points(loop.elements, segment_length);
}

double dist(double ax, double ay, double bx, double by)
{
    return std::hypot(ax - bx, ay - by);
}

// The contract on every loop: arcs have equal radii at both ends, and each
// element starts where the one before ended.
void expect_continuous(const Loop& loop)
{
    const size_t n = loop.elements.size();
    // A fatal failure leaves only this helper; the calling test carries on with its next
    // statement.
    ASSERT_GE(n, 2u);
    for (size_t i = 0; i < n; ++i) {
        const OffsetResultPoint& e = loop.elements[i];
        // The index wraps, so the last element is checked against the first and the loop is proved
        // closed.
        const OffsetResultPoint& next = loop.elements[(i + 1) % n];
        ASSERT_LE(e.kind, 2);
        // A straight element is checked through its start alone, since it ends where the next one
        // starts. Equal starts would mean it has no length.
        if (e.kind == OFFSET_STRAIGHT) {
            EXPECT_FALSE(e.x == next.x && e.y == next.y) << "zero-length element " << i;
            continue;
        }
        // Joints are compared exactly, because even a gap of one unit would leave the loop open.
        // The radii below may differ by 3 units.
        EXPECT_EQ(e.end_x, next.x) << "element " << i;
        EXPECT_EQ(e.end_y, next.y) << "element " << i;
        EXPECT_NEAR(dist(e.x, e.y, e.centre_x, e.centre_y), dist(e.end_x, e.end_y, e.centre_x, e.centre_y), 3.0);
        EXPECT_FALSE(e.x == e.end_x && e.y == e.end_y) << "arc without sweep";
    }
}

} // namespace

TEST(OffsetLibrary, SquareInsideIsASquareOutsideHasRoundCorners)
{
    // The last field is the expected outcome: the result lies inside exactly when the square is
    // counter-clockwise with side 0 or clockwise with side 1.
    struct Case {
        bool ccw;
        uint8_t side;
        bool inside;
    };
    // Side 0 is the left of travel: inside a counter-clockwise square.
    const Case cases[] = {{true, 0, true}, {true, 1, false}, {false, 1, true}, {false, 0, false}};
    for (const Case& c : cases) {
        // The side is converted to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(testing::Message() << "ccw " << c.ccw << " side " << int(c.side));
        const std::vector<Loop> loops = offset(square(0, 0, 10 * kMm, c.ccw), kMm, c.side);
        ASSERT_EQ(loops.size(), 1u);
        const Loop& loop = loops[0];
        expect_continuous(loop);
        // The loop runs the way the square does.
        EXPECT_EQ(area(points_of(loop)) > 0.0, c.ccw);
        if (c.inside) {
            // Moving the sides of a 10 mm square inwards by 1 mm leaves corners at 1 and 9 mm,
            // with no arcs.
            ASSERT_EQ(loop.elements.size(), 4u);
            for (const OffsetResultPoint& e : loop.elements) {
                EXPECT_EQ(e.kind, OFFSET_STRAIGHT);
                EXPECT_TRUE(e.x == kMm || e.x == 9 * kMm) << e.x;
                EXPECT_TRUE(e.y == kMm || e.y == 9 * kMm) << e.y;
            }
            continue;
        }
        int arcs = 0;
        for (const OffsetResultPoint& e : loop.elements) {
            if (e.kind == OFFSET_STRAIGHT)
                continue;
            ++arcs;
            // Outside corners turn the same way as the outline, so the arc direction follows the
            // direction of the square. The centres are the original corners and the radius is the
            // distance.
            EXPECT_EQ(e.kind, c.ccw ? OFFSET_ARC_CCW : OFFSET_ARC_CW);
            EXPECT_TRUE(e.centre_x == 0 || e.centre_x == 10 * kMm);
            EXPECT_TRUE(e.centre_y == 0 || e.centre_y == 10 * kMm);
            EXPECT_NEAR(dist(e.x, e.y, e.centre_x, e.centre_y), kMm, 1.0);
            EXPECT_NEAR(dist(e.end_x, e.end_y, e.centre_x, e.centre_y), kMm, 1.0);
        }
        EXPECT_EQ(arcs, 4);
        // Four sides moved outwards plus one arc for each of the four corners.
        EXPECT_EQ(loop.elements.size(), 8u);
    }
}

TEST(OffsetLibrary, OpenChainGivesOneLoopWithRoundCapsOnEitherSide)
{
    // An open chain has no inside, so both sides must give the same kind of loop all the way
    // around it.
    for (uint8_t side : {0, 1}) {
        const std::vector<Loop> loops = offset(polygon({{0, 0}, {10 * kMm, 0}}, false), kMm, side);
        ASSERT_EQ(loops.size(), 1u);
        expect_continuous(loops[0]);
        int caps = 0;
        bool left = false, right = false;
        for (const OffsetResultPoint& e : loops[0].elements) {
            if (e.kind != OFFSET_STRAIGHT) {
                ++caps;
                EXPECT_TRUE((e.centre_x == 0 || e.centre_x == 10 * kMm) && e.centre_y == 0);
            }
            // These are the points straight above and below the start of the chain. Finding both
            // shows that the loop passes along both sides of the line.
            left = left || (e.x == 0 && e.y == kMm);
            right = right || (e.x == 0 && e.y == -kMm);
        }
        // One arc at each end of the chain, so a half circle must come as a single element.
        EXPECT_EQ(caps, 2);
        EXPECT_TRUE(left && right);
    }
}

TEST(OffsetLibrary, IslandStaysAHoleAndPocketRingsShrinkToNothing)
{
    // Outer square 0..10 mm counter-clockwise, island 3..7 mm against it.
    std::vector<OffsetSegment> segments = square(0, 0, 10 * kMm, true);
    // Running clockwise, the island has its own outside on the left. Side 0 therefore means the
    // area between the two squares for both chains.
    const std::vector<OffsetSegment> island = square(3 * kMm, 3 * kMm, 4 * kMm, false);
    segments.insert(segments.end(), island.begin(), island.end());
    const std::vector<Loop> loops = offset(segments, kMm, 0);
    ASSERT_EQ(loops.size(), 2u);
    int outer = 0, hole = 0;
    for (const Loop& loop : loops) {
        expect_continuous(loop);
        const std::vector<PathVector> pts = points_of(loop);
        if (area(pts) > 0.0) {
            ++outer;
            // The flattened ring may hold corners only: a point in the middle of a side, such as x
            // at 5 mm, would fail.
            for (const PathVector& p : pts)
                EXPECT_TRUE((p.x == kMm || p.x == 9 * kMm) && (p.y == kMm || p.y == 9 * kMm));
        } else {
            ++hole; // around the island at 1 mm: 2..8 mm, corners rounded
            for (const PathVector& p : pts) {
                EXPECT_GE(p.x, 2 * kMm - 1);
                EXPECT_LE(p.x, 8 * kMm + 1);
            }
            // One clockwise arc for each island corner, matching the clockwise run of the hole.
            EXPECT_EQ(std::count_if(loop.elements.begin(), loop.elements.end(),
                                    [](const OffsetResultPoint& e) { return e.kind == OFFSET_ARC_CW; }),
                      4);
        }
    }
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(hole, 1);

    // A pocket at 1 mm steps: rings at 1, 2, 3 and 4 mm; at 5 mm nothing is left.
    const std::vector<Loop> rings = offset(square(0, 0, 10 * kMm, true), kMm, 0, kMm);
    ASSERT_EQ(rings.size(), 4u);
    for (size_t k = 0; k < rings.size(); ++k)
        for (const OffsetResultPoint& e : rings[k].elements) {
            // Ring 0 lies at 1 mm and ring 3 at 4 mm, so this also checks that the rings come from
            // the outside inwards.
            const double in = (k + 1) * kMm;
            EXPECT_TRUE(e.x == in || e.x == 10 * kMm - in) << k;
            EXPECT_TRUE(e.y == in || e.y == 10 * kMm - in) << k;
        }
    // Growing never ends, so the step is not used outwards nor around open chains.
    EXPECT_EQ(offset(square(0, 0, 10 * kMm, true), kMm, 1, kMm).size(), 1u);
    EXPECT_EQ(offset(polygon({{0, 0}, {10 * kMm, 0}}, false), kMm, 0, kMm).size(), 1u);
    // As the contour bar's "zur Mitte" passes a clockwise outline with its
    // island running against it: side 1, distance and step d. Rings at d,
    // 2d, ... around both until the region is used up; every point lies a
    // whole number of steps from the nearest input edge, inside the outline
    // and outside the island.
    std::vector<OffsetSegment> pocket = square(0, 0, 20 * kMm, false);
    // Side 1 is the right of travel: inside the clockwise outline and outside this
    // counter-clockwise island.
    const std::vector<OffsetSegment> isle = square(8 * kMm, 8 * kMm, 4 * kMm, true);
    pocket.insert(pocket.end(), isle.begin(), isle.end());
    const std::vector<Loop> pocket_rings = offset(pocket, kMm, 1, kMm);
    // The gap between outline and island is 8 mm wide. At 1, 2 and 3 mm the rings around both are
    // still apart, which makes six loops.
    EXPECT_GE(pocket_rings.size(), 6u);
    int hole_rings = 0;
    for (const Loop& loop : pocket_rings) {
        expect_continuous(loop);
        const std::vector<PathVector> pts = points_of(loop);
        hole_rings += area(pts) > 0.0; // holes run against the clockwise outline
        for (const PathVector& p : pts) {
            // For a point inside the outline this is the distance to the closest side; beyond a
            // side it turns negative and fails the check below.
            const double to_outline = std::min({double(p.x), double(p.y), 20 * kMm - p.x, 20 * kMm - p.y});
            // Each part is zero while the point is within the island's span on that axis. A point
            // at x 6 mm, y 10 mm gives 2 mm and 0, so a distance of 2 mm; a point on or in the
            // island gives 0 and fails.
            const double dx = std::max({8 * kMm - p.x, 0.0, p.x - 12 * kMm});
            const double dy = std::max({8 * kMm - p.y, 0.0, p.y - 12 * kMm});
            const double to_island = std::hypot(dx, dy);
            const double nearest = std::min(to_outline, to_island);
            EXPECT_GT(to_outline, 0.0);
            EXPECT_GT(to_island, 0.0);
            // The tolerance is 4 units expressed in steps. A distance of 120002 units is 3.00005
            // steps, which is close enough to 3.
            EXPECT_NEAR(nearest / kMm, std::round(nearest / kMm), 4.0 / kMm) << p.x << "," << p.y;
        }
    }
    EXPECT_GE(hole_rings, 2);
    // A step of one unit on a 10 mm square would take 200 000 rings: the
    // call stops at its limit instead of running on.
    const std::vector<Loop> fine = offset(square(0, 0, 10 * kMm, true), 1.0, 0, 1.0);
    EXPECT_EQ(fine.size(), static_cast<size_t>(tarvo_engine::kMaxPocketRings));
}

TEST(OffsetLibrary, DegenerateInputGivesNoContour)
{
    const double nan = std::nan("");
    struct Case {
        const char* what;
        std::vector<OffsetSegment> segments;
        double distance;
    };
    const Case cases[] = {
        {"no segments", {}, kMm},
        {"distance 0", square(0, 0, 10 * kMm, true), 0.0},
        {"negative distance", square(0, 0, 10 * kMm, true), -kMm},
        {"distance not a number", square(0, 0, 10 * kMm, true), nan},
        {"infinite distance", square(0, 0, 10 * kMm, true), INFINITY},
        {"zero-length segments only", {{5, 5, 5, 5}, {7, 7, 7, 7}}, kMm},
        {"coordinates not numbers", {{nan, 0, 10, 0}, {0, nan, 0, 10}}, kMm},
        {"coordinates out of range", {{1e300, 0, -1e300, 0}}, kMm},
    };
    for (const Case& c : cases) {
        OffsetLibrary library;
        // Starting at -1 shows that the call itself writes the zeros, even when it turns the input
        // down.
        int32_t points = -1, contours = -1;
        EXPECT_EQ(library.offset(c.segments, c.distance, 0.0, 0, points, contours), 0) << c.what;
        EXPECT_EQ(points, 0) << c.what;
        EXPECT_EQ(contours, 0) << c.what;
    }
    // Zero-length segments in a chain (as imported drawings have them) change nothing.
    std::vector<OffsetSegment> with_zero = square(0, 0, 10 * kMm, true);
    // Put in before the one at the front, while index 2 is still the joint at the corner (10, 10)
    // mm. In the other order the same index would be the corner (10, 0) mm and the segment would
    // lie off the chain.
    with_zero.insert(with_zero.begin() + 2, OffsetSegment {10 * kMm, 10 * kMm, 10 * kMm, 10 * kMm});
    with_zero.insert(with_zero.begin(), OffsetSegment {0, 0, 0, 0});
    for (uint8_t side : {0, 1}) {
        const std::vector<Loop> a = offset(with_zero, kMm, side), b = offset(square(0, 0, 10 * kMm, true), kMm, side);
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        // The full point lists are compared, so the starting point and the direction have to agree
        // as well.
        EXPECT_EQ(points_of(a[0]), points_of(b[0]));
    }
}

TEST(OffsetLibrary, FetchRefusesBuffersSmallerThanTheResult)
{
    OffsetLibrary library;
    int32_t points = 0, contours = 0;
    library.offset(square(0, 0, 10 * kMm, true), kMm, 0.0, 1, points, contours);
    ASSERT_EQ(contours, 1);
    // One element short of the reported count, while the range buffer is just large enough, so the
    // refusal comes from the points.
    std::vector<OffsetResultPoint> small(static_cast<size_t>(points) - 1);
    std::vector<OffsetContourRange> ranges(1);
    EXPECT_EQ(library.fetch_result(small, ranges), 0);
    library.release();
    std::vector<OffsetResultPoint> none;
    std::vector<OffsetContourRange> no_ranges;
    EXPECT_EQ(library.fetch_result(none, no_ranges), 1); // nothing kept after release
}

namespace {

// Even-odd inside test and the distance to the boundary of a polygon.
bool inside(const std::vector<std::pair<double, double>>& poly, double x, double y)
{
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const auto [xi, yi] = poly[i];
        const auto [xj, yj] = poly[j];
        // One end must lie above the test line and the other on or below it. Horizontal edges are
        // skipped, which avoids a division by zero, and a corner shared by two edges is not
        // counted twice.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

double boundary_distance(const std::vector<std::pair<double, double>>& poly, double x, double y)
{
    double best = INFINITY;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const auto [ax, ay] = poly[j];
        const auto [bx, by] = poly[i];
        const double dx = bx - ax, dy = by - ay;
        // The parameter of the nearest point on the edge, 0 at its start and 1 at its end.
        // Clamping keeps the point on the edge when the foot of the perpendicular falls beyond it.
        // The edge must not have zero length.
        const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        best = std::min(best, dist(x, y, ax + t * dx, ay + t * dy));
    }
    return best;
}

} // namespace

TEST(OffsetLibrary, RandomPolygonsKeepTheDistanceOnTheRequestedSide)
{
    // The fixed seed repeats the same polygons on every run with the same standard library, so a
    // failing round can be run again.
    std::mt19937 rng(20240613);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 80; ++round) {
        // Radii at increasing angles less than a half turn apart: a simple
        // polygon around its centre.
        const int n = 3 + static_cast<int>(unit(rng) * 30);
        std::vector<double> angles;
        // Each angle strays by at most 0.4 of its share. With three corners the widest gap is 1.4
        // times 120 degrees, or 168, still below a half turn.
        for (int i = 0; i < n; ++i)
            angles.push_back((i + 0.4 * unit(rng)) * kTwoPi / n);
        std::vector<std::pair<double, double>> poly;
        const double cx = (unit(rng) - 0.5) * 200 * kMm, cy = (unit(rng) - 0.5) * 200 * kMm;
        for (double a : angles) {
            const double r = (2 + unit(rng) * 18) * kMm;
            poly.push_back({std::round(cx + r * std::cos(a)), std::round(cy + r * std::sin(a))});
        }
        const bool ccw = unit(rng) < 0.5;
        if (!ccw)
            std::reverse(poly.begin(), poly.end());
        // Between 0.1 and 3.1 mm in whole units, which can exceed what a narrow polygon has room
        // for.
        const double d = std::round((0.1 + unit(rng) * 3) * kMm);
        const uint8_t side = unit(rng) < 0.5 ? 0 : 1;
        const bool want_inside = ccw == (side == 0);
        SCOPED_TRACE(testing::Message() << "round " << round << " n " << n << " d " << d << " side " << int(side));

        const std::vector<Loop> loops = offset(polygon(poly), d, side);
        // Inwards the distance may use up the whole polygon, so an empty result is accepted there.
        // Outwards there is always a contour.
        if (!want_inside) {
            EXPECT_GE(loops.size(), 1u);
        }
        for (const Loop& loop : loops) {
            expect_continuous(loop);
            for (const PathVector& p : points_of(loop)) {
                // Checks the flattened points, not the chords between them, so the arc segment
                // length adds nothing to the error.
                ASSERT_NEAR(boundary_distance(poly, p.x, p.y), d, 4.0) << p.x << "," << p.y;
                ASSERT_EQ(inside(poly, p.x, p.y), want_inside) << p.x << "," << p.y;
            }
        }
    }
}
