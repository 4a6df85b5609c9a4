// DIN/ISO circular moves: centres from I/J/K and from R (also negative), the
// three planes, helices, absolute and relative centres, and arcs that
// describe no circle.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "formats/diniso_internal.h"
#include "platform/numeric.h"
#include "tests/core/diniso_test_support.h"
#include "tests/support/library_chords.h"

using namespace korvida;
using korvida::test::DinIsoBench;
using korvida::test::library_chords;

namespace {

constexpr double kMm = 40000.0;

struct Box {
    double min_x, max_x, min_y, max_y, min_z, max_z; // mm
};

Box box_of(const DinIsoBench& b, int p)
{
    const DrawObject& o = b.object(p);
    return {o.min_x / kMm, o.max_x / kMm, o.min_y / kMm, o.max_y / kMm, o.min_z / kMm, o.max_z / kMm};
}

// Largest distance of the points (all but the closing one) from the circle.
double off_circle(const std::vector<PathVector>& c, size_t from, double cx, double cy, double r)
{
    double worst = 0.0;
    for (size_t i = from; i + 1 < c.size(); ++i)
        worst = std::max(worst, std::fabs(std::hypot(c[i].x / kMm - cx, c[i].y / kMm - cy) - r));
    return worst;
}

// Where arc_chord_count knows the number of an arc's chord points, the
// points written into room for that many are `want` and fill it exactly.
// False where the number is not known ahead.
bool written_where_counted(const diniso::ArcPlan& plan, const std::vector<PathVector>& want)
{
    const int32_t count = diniso::arc_chord_count(plan);
    if (count < 0)
        return false;
    if (static_cast<size_t>(count) != want.size()) {
        // Not written: the room would be too small.
        ADD_FAILURE() << "counted " << count << " of " << want.size() << " points";
        return true;
    }
    const PathVector untouched {7, 7, 7, 7};
    std::vector<PathVector> written(want.size() + 1, untouched);
    diniso::arc_chords(plan, written.data());
    EXPECT_EQ(written.back(), untouched);
    written.pop_back();
    EXPECT_EQ(written, want);
    return true;
}

} // namespace

TEST(DinIsoArcs, CentresRadiiAndPlanes)
{
    const double tol = 0.001; // mm: chords and rounding
    struct Case {
        const char* program;
        Box box;
    };
    const Case cases[] = {
        {"G2 X20 Y0 I10 J0\n", {0, 20, 0, 10, 0, 0}},      // over the top
        {"G3 X20 Y0 I10 J0\n", {0, 20, -10, 0, 0, 0}},     // under
        {"G2 X20 Y0 R10\n", {0, 20, 0, 10, 0, 0}},         // 2r = chord: the midpoint
        {"G2 X10 Y10 R10\n", {0, 10, 0, 10, 0, 0}},        // a quarter around (10, 0)
        {"G2 X10 Y10 R-10\n", {-10, 10, 0, 20, 0, 0}},     // three quarters around (0, 10)
        {"G2 X20 R5\n", {0, 20, 0, 10, 0, 0}},             // too short: half the chord
        {"G2 I10 J0\n", {0, 20, -10, 10, 0, 0}},           // the full circle
        {"G2 X20 Y0 Z-5 I10 J0\n", {0, 20, 0, 10, -5, 0}}, // helix down
        {"G18 G2 X20 I10 K0\n", {0, 20, 0, 0, -10, 0}},    // XZ, seen from +Y
        {"G19 G2 Y20 J10 K0\n", {0, 0, 0, 20, 0, 10}},     // YZ, seen from +X
        {"G18 G3 X20 I10 K0\n", {0, 20, 0, 0, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        DinIsoBench b;
        b.run_program(c.program);
        ASSERT_EQ(b.count(), 1);
        const Box got = box_of(b, 0);
        EXPECT_NEAR(got.min_x, c.box.min_x, tol);
        EXPECT_NEAR(got.max_x, c.box.max_x, tol);
        EXPECT_NEAR(got.min_y, c.box.min_y, tol);
        EXPECT_NEAR(got.max_y, c.box.max_y, tol);
        EXPECT_NEAR(got.min_z, c.box.min_z, tol);
        EXPECT_NEAR(got.max_z, c.box.max_z, tol);
        const std::vector<PathVector> chain = b.chain(0);
        EXPECT_EQ(chain[1].code, CODE_FIRST);
        EXPECT_EQ(b.object(0).first_vector.x, 0);
        EXPECT_TRUE(b.model_ok());
    }
}

TEST(DinIsoArcs, ChordsFollowTheSegmentLength)
{
    DinIsoBench b; // 0.1 mm chords
    b.run_program("G2 X20 Y0 I10 J0\n");
    const std::vector<PathVector> c = b.chain(0);
    // 315 steps of 0.5714 degrees: 315 or 316 loop points (the last angle
    // may pass 270 by rounding), then the target.
    EXPECT_GE(c.size(), 1u + 315u + 1u);
    EXPECT_LE(c.size(), 1u + 316u + 1u);
    EXPECT_LT(off_circle(c, 1, 10, 0, 10), 0.0001);
    EXPECT_EQ(c.back(), (PathVector {CODE_FOLLOWING, 800000, 0, 0}));

    // The helix falls in proportion to the angle: half way, half the depth.
    DinIsoBench h;
    h.run_program("G2 X20 Y0 Z-5 I10 J0\n");
    const std::vector<PathVector> d = h.chain(0);
    const PathVector& mid = d[d.size() / 2];
    EXPECT_NEAR(mid.z / kMm, -2.5, 0.05);
    EXPECT_EQ(d.back().z, -5 * 40000);
}

TEST(DinIsoArcs, AbsoluteAndRelativeCentres)
{
    DinIsoBench absolute;
    absolute.run_program("G0 X5\nG90.1\nG2 X15 I10 J0\n");
    EXPECT_LT(off_circle(absolute.chain(1), 2, 10, 0, 5), 0.0001);
    DinIsoBench relative;
    relative.run_program("G0 X5\nG2 X25 I10 J0\n");
    const std::vector<PathVector> c = relative.chain(1);
    EXPECT_LT(off_circle(c, 2, 15, 0, 10), 0.0001);
    // After the rapid: the start repeats the position, then the arc's own first point.
    EXPECT_EQ(c[1], (PathVector {CODE_FIRST, 200000, 0, 0}));
    EXPECT_EQ(c[2], (PathVector {CODE_FOLLOWING, 200000, 0, 0}));
}

TEST(DinIsoArcs, AnArcBlockUsesOnlyItsOwnCentre)
{
    // No I/J/K or R: no circle is described; the earlier centre is not
    // reused, and the way to the target stays a straight cut.
    DinIsoBench b;
    b.run_program("G2 X20 Y0 I10 J0\nG2 X40 Y0\nG2 F100\n");
    ASSERT_EQ(b.count(), 1);
    const std::vector<PathVector> c = b.chain(0);
    EXPECT_EQ(c[c.size() - 2], (PathVector {CODE_FOLLOWING, 800000, 0, 0}));
    EXPECT_EQ(c.back(), (PathVector {CODE_FOLLOWING, 1600000, 0, 0}));
    EXPECT_NEAR(b.object(0).max_y, 400000, 50); // one half circle only

    // Arcs that describe no circle: the centre on the start, a full circle
    // by radius, a target straight out from the centre. Nothing breaks, and
    // the path goes on.
    DinIsoBench d;
    d.run_program("G1 X1\nG2 X10 I0 J0\nG2 R10\nG2 X20 Y0 I-10 J0\nG1 X22\n");
    ASSERT_EQ(d.count(), 1);
    const std::vector<PathVector> e = d.chain(0);
    const std::vector<PathVector> want = {{CODE_HEADER, 1, 0, 0},
                                          {CODE_FIRST, 40000, 0, 0},
                                          {CODE_FOLLOWING, 400000, 0, 0},
                                          {CODE_FOLLOWING, 800000, 0, 0},
                                          {CODE_FOLLOWING, 880000, 0, 0}};
    EXPECT_EQ(e, want);
    EXPECT_TRUE(d.model_ok());
}

TEST(DinIsoArcs, ChordPointsAreTheLibrarySinesRounded)
{
    // Planned arcs of every size, from a hundredth of a unit to the drawing
    // area's edge, in the three planes, both ways, flat and as helices;
    // each arc's points exactly as the library's sine and cosine give them.
    // Where their number is known ahead (arcs well inside the area), the
    // points written into room for that many are the same, and fill it.
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double area = 2147483.0; // file units that fit the model's range
    int arcs = 0, counted = 0;
    for (int k = 0; k < 400; ++k) {
        const double r = std::pow(10.0, -2.0 + 8.3 * unit(random)) / 10.0; // up to near the area
        const double reach = std::max(0.0, area - r);
        const diniso::Vec3 centre {(2 * unit(random) - 1) * reach, (2 * unit(random) - 1) * reach,
                                   (2 * unit(random) - 1) * reach};
        const double a0 = 2 * kPi * unit(random), a1 = 2 * kPi * unit(random);
        const int plane = k % 3;
        diniso::Vec3 from = centre, target = centre;
        const int pa = plane == 2 ? 2 : 0, pb = plane == 1 ? 2 : 1, pn = 3 - pa - pb;
        from[static_cast<size_t>(pa)] += r * std::cos(a0);
        from[static_cast<size_t>(pb)] += r * std::sin(a0);
        target[static_cast<size_t>(pa)] += r * std::cos(a1);
        target[static_cast<size_t>(pb)] += r * std::sin(a1);
        if (k % 4 >= 2)
            target[static_cast<size_t>(pn)] += (unit(random) - 0.5) * 1000.0;
        // Some thousand chords per arc at most.
        const double segment = std::max(1.0, 2.0 * kPi * r * 1000.0 / (500.0 + 4000.0 * unit(random)));
        const diniso::ArcPlan plan = diniso::plan_arc(from, k % 2 == 0, k % 7 == 0 ? from : target, centre, true, 0.0,
                                                      plane, 100.0, segment, 1'000'001);
        if (plan.kind != diniso::ArcPlan::Kind::Arc)
            continue;
        ++arcs;
        std::vector<PathVector> got;
        diniso::arc_chords(plan, got);
        ASSERT_EQ(got, library_chords(plan)) << "radius " << r << " centre " << centre[0] << ' ' << centre[1];
        if (written_where_counted(plan, got))
            ++counted;
        if (testing::Test::HasFailure())
            return;
    }
    EXPECT_GT(arcs, 300);
    EXPECT_GT(counted, 100);
    EXPECT_LT(counted, arcs);

    // Points on halves of model units: centres on them, radii whole, angles
    // through the quarters, where a point's rounding is a tie; flat and
    // climbing.
    for (const double centre : {0.0005, -0.0015, 1234.5675, 2146000.0005}) {
        for (const double r : {1.0, 3.0, 1000.0}) {
            diniso::ArcPlan plan;
            plan.kind = diniso::ArcPlan::Kind::Arc;
            plan.centre_a = centre;
            plan.centre_b = -centre;
            plan.radius = r;
            plan.t0 = -360.0;
            plan.t1 = 360.0;
            plan.n = 720;
            plan.signed_step = 1.0;
            plan.increasing = true;
            // Climbing by a thousandth of a unit: the normal coordinate
            // too passes halves of model units.
            plan.normal0 = centre;
            plan.rise = r == 3.0 ? 0.001 : 0.0;
            std::vector<PathVector> got;
            diniso::arc_chords(plan, got);
            ASSERT_EQ(got, library_chords(plan)) << centre << ' ' << r;
        }
    }
}

TEST(DinIsoArcs, ArcsOfOneShapeAboutManyCentres)
{
    // The turns of a helical pocket: arcs of the same radius, angles and
    // chord angle about other centres. From the second of a shape on, the
    // points come from the sines and cosines kept for it; they are the
    // library's all the same, in every plane, flat and climbing, with
    // centres on halves of model units (ties), anywhere in the range, and
    // where some points fall beyond it.
    struct Shape {
        double radius, t0, t1, step;
        int32_t n;
    };
    const Shape shapes[] = {
        {2.0 * 40.0, 0.0, 90.0, 90.0 / 31, 31},         // quarter arcs of the pocket
        {40.0, 90.0, -270.0, -360.0 / 250, 250},        // full circles, clockwise
        {3.0, -360.0, 360.0, 1.0, 720},                 // whole radius through the quarters
        {12345.678, 17.25, 163.5, 146.25 / 1999, 1999}, // many chords
    };
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> centres {0.0005, -0.0015, 1234.5675, 2147483.0, -2147480.0};
    for (int k = 0; k < 40; ++k)
        centres.push_back(unit(random) * std::pow(10.0, 6.3 * std::fabs(unit(random))));
    int points = 0;
    for (const Shape& shape : shapes) {
        for (int plane = 0; plane < 3; ++plane) {
            for (const double rise : {0.0, 0.0125, -0.001}) {
                for (const double centre : centres) {
                    diniso::ArcPlan plan;
                    plan.kind = diniso::ArcPlan::Kind::Arc;
                    plan.pa = plane == 2 ? 2 : 0;
                    plan.pb = plane == 1 ? 2 : 1;
                    plan.pn = 3 - plan.pa - plan.pb;
                    plan.centre_a = centre;
                    plan.centre_b = -0.5 * centre + 0.0005;
                    plan.radius = shape.radius;
                    plan.t0 = shape.t0;
                    plan.t1 = shape.t1;
                    plan.n = shape.n;
                    plan.signed_step = shape.step;
                    plan.increasing = shape.step > 0.0;
                    plan.normal0 = centre;
                    plan.rise = rise;
                    const std::vector<PathVector> want = library_chords(plan);
                    for (int turn = 0; turn < 2; ++turn) {
                        std::vector<PathVector> got;
                        diniso::arc_chords(plan, got);
                        ASSERT_EQ(got, want) << "radius " << shape.radius << " plane " << plane << " centre " << centre
                                             << " rise " << rise << " turn " << turn;
                    }
                    written_where_counted(plan, want);
                    if (testing::Test::HasFailure())
                        return;
                    points += static_cast<int>(want.size());
                }
            }
        }
    }
    EXPECT_GT(points, 1'000'000);
}

TEST(DinIsoArcs, ModelCoordinatesRoundHalvesToEven)
{
    // Halves of model units either way of zero, the values next to them,
    // and values of every size, as the program's round_half_even takes
    // them.
    std::vector<double> values;
    for (int k = -41; k <= 41; ++k) {
        const double half = k / 2.0;
        values.insert(values.end(), {half, std::nextafter(half, -1e9), std::nextafter(half, 1e9)});
    }
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int k = 0; k < 2000; ++k)
        values.push_back(unit(random) * std::pow(2.0, k % 32));
    for (const double x : values) {
        int32_t got = 0;
        ASSERT_TRUE(diniso::to_model_coordinate(x / 1000.0, got)) << x;
        EXPECT_EQ(got, round_half_even((x / 1000.0) * 1000.0)) << x;
    }
}

TEST(DinIsoArcs, InsideTheModelAsToModelTakesIt)
{
    // Around the edges of the 32-bit range (ties included), each axis, and
    // values no point has.
    std::vector<double> values {0.0, 1e300, -1e300, NAN, INFINITY, -INFINITY, 2147483.648, -2147483.648};
    for (const double edge : {2147483.6475, -2147483.6475, 2147483.6465, -2147483.6465}) {
        double below = edge, above = edge;
        for (int i = 0; i < 64; ++i) {
            values.push_back(below);
            values.push_back(above);
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, edge * 2.0);
        }
    }
    for (const double x : values) {
        for (size_t axis = 0; axis < 3; ++axis) {
            diniso::Vec3 v {1.0, -2.0, 3.0};
            v[axis] = x;
            PathVector p;
            EXPECT_EQ(diniso::inside_model(v), diniso::to_model(v, p, CODE_FOLLOWING)) << x << " axis " << axis;
        }
    }
}
