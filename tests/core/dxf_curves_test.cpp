// DXF polylines and curves: vertex runs, bulge arcs, circles, arcs and
// ellipses flattened with the chord length, and degenerate curves skipped.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/core/dxf_test_support.h"

using namespace korvida;
using korvida::test::entities;
using korvida::test::ImportBench;

namespace {

constexpr int32_t kMm = 40000;

PathVector pt(int32_t x, int32_t y, int32_t code = CODE_FOLLOWING)
{
    return {code, x, y, 0};
}

double distance(const PathVector& a, const PathVector& b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// Chords of a run of points that have a length (repeated points don't count).
int chords(const std::vector<PathVector>& c, size_t from, size_t to)
{
    int n = 0;
    for (size_t i = from; i < to; ++i)
        n += distance(c[i], c[i + 1]) > 0.0 ? 1 : 0;
    return n;
}

double longest_chord(const std::vector<PathVector>& c)
{
    double d = 0.0;
    for (size_t i = 1; i + 1 < c.size(); ++i)
        d = std::max(d, distance(c[i], c[i + 1]));
    return d;
}

} // namespace

TEST(DxfPolylines, VertexRuns)
{
    const std::string v3 = ";10;0;20;0;10;10;20;0;10;10;20;10";
    const PathVector h {CODE_HEADER, 1, 0, 0};
    const PathVector v0 = pt(0, 0), v1 = pt(10 * kMm, 0), v2 = pt(10 * kMm, 10 * kMm);
    struct Case {
        std::string entity;
        std::vector<PathVector> chain;
        ByteFlag closed;
    };
    const Case cases[] = {
        {"0;LWPOLYLINE;90;3;70;0" + v3, {h, pt(0, 0, CODE_FIRST), v0, v1, v2}, ByteFlag::no()},
        {"0;LWPOLYLINE;90;3;70;1" + v3, {h, pt(0, 0, CODE_FIRST), v0, v1, v2, v0}, ByteFlag::yes()},
        {"0;POLYLINE;66;1;70;1;10;0;20;0;0;VERTEX;10;0;20;0;0;VERTEX;8;L;70;0;40;1;41;2;10;10;20;0;"
         "0;VERTEX;10;10;20;10;0;SEQEND",
         {h, pt(0, 0, CODE_FIRST), v0, v1, v2, v0, v0},
         ByteFlag::yes()},
        // A POLYLINE ended by the next entity instead of SEQEND.
        {"0;POLYLINE;70;0;0;VERTEX;10;0;20;0;0;VERTEX;10;10;20;0;0;VERTEX;10;10;20;10;0;TEXT;1;x",
         {h, pt(0, 0, CODE_FIRST), v0, v1, v2},
         ByteFlag::no()},
    };
    for (const Case& c : cases) {
        ImportBench b;
        ASSERT_EQ(b.run(entities(c.entity)), 0) << c.entity;
        ASSERT_EQ(b.count(), 1) << c.entity;
        EXPECT_EQ(b.object(0).kind, KIND_CONTOUR);
        EXPECT_EQ(b.chain(0), c.chain) << c.entity;
        EXPECT_EQ(b.object(0).closed, c.closed);
    }
}

TEST(DxfPolylines, BulgeHalfCircles)
{
    struct Case {
        const char* bulge;
        int32_t extreme_y;
    };
    for (const Case& c : {Case {"1", -5 * kMm}, Case {"-1", 5 * kMm}}) {
        ImportBench b;
        ASSERT_EQ(b.run(entities(std::string("0;LWPOLYLINE;90;2;70;0;10;0;20;0;42;") + c.bulge + ";10;10;20;0")), 0);
        ASSERT_EQ(b.count(), 1);
        const std::vector<PathVector> ch = b.chain(0);
        // header, vertex 0 twice, the arc's chords, its computed end, vertex 1
        ASSERT_GE(ch.size(), 6u);
        EXPECT_EQ(ch[2], pt(0, 0));
        EXPECT_EQ(ch.back(), pt(10 * kMm, 0));
        EXPECT_EQ(chords(ch, 2, ch.size() - 1), 158) << c.bulge;
        for (size_t i = 2; i < ch.size(); ++i)
            EXPECT_NEAR(std::hypot(ch[i].x - 5.0 * kMm, double(ch[i].y)), 5.0 * kMm, 1.0);
        EXPECT_EQ(c.extreme_y < 0 ? b.object(0).min_y : b.object(0).max_y, c.extreme_y);
        EXPECT_LE(longest_chord(ch), 4000.0 + 1.0);
    }

    // A half circle no wider than the chord length: vertex p, its end twice.
    ImportBench tiny;
    ASSERT_EQ(tiny.run(entities("0;LWPOLYLINE;90;2;70;0;10;0;20;0;42;1;10;0.05;20;0")), 0);
    EXPECT_EQ(tiny.chain(0),
              (std::vector<PathVector> {
                  {CODE_HEADER, 1, 0, 0}, pt(0, 0, CODE_FIRST), pt(0, 0), pt(2000, 0), pt(2000, 0), pt(2000, 0)}));
}

TEST(DxfCurves, Circle)
{
    ImportBench b;
    ASSERT_EQ(b.run(entities("0;CIRCLE;10;0;20;0;40;10")), 0);
    ASSERT_EQ(b.count(), 1);
    const std::vector<PathVector> ch = b.chain(0);
    EXPECT_EQ(ch[1], pt(0, 400000, CODE_FIRST));
    EXPECT_EQ(ch[2], pt(3996, 399980));
    EXPECT_EQ(ch.back(), pt(0, 400000));
    EXPECT_EQ(chords(ch, 1, ch.size() - 1), 629);
    EXPECT_EQ(b.object(0).kind, KIND_CIRCLE);
    EXPECT_EQ(b.object(0).closed, ByteFlag::yes());
    const CircleShape& s = b.shape(0);
    EXPECT_EQ(s.centre, (IntPoint {0, 0}));
    EXPECT_EQ(s.radius_a, 400000);
    EXPECT_EQ(s.radius_b, 400000);
    EXPECT_EQ(s.start_angle, 0.0);
    EXPECT_EQ(s.end_angle, 0.0);
    EXPECT_EQ(s.tool, 1);

    // No wider than the chord length: top, bottom, top twice.
    ImportBench tiny;
    ASSERT_EQ(tiny.run(entities("0;CIRCLE;10;0;20;0;40;0.05")), 0);
    EXPECT_EQ(tiny.chain(0),
              (std::vector<PathVector> {
                  {CODE_HEADER, 1, 0, 0}, pt(0, 2000, CODE_FIRST), pt(0, -2000), pt(0, 2000), pt(0, 2000)}));
}

TEST(DxfCurves, Arcs)
{
    ImportBench quarter;
    ASSERT_EQ(quarter.run(entities("0;ARC;10;0;20;0;40;10;50;0;51;90")), 0);
    const std::vector<PathVector> q = quarter.chain(0);
    EXPECT_EQ(q[1], pt(400000, 0, CODE_FIRST));
    EXPECT_EQ(q.back(), pt(0, 400000));
    EXPECT_GT(q[2].y, 0); // counter-clockwise
    EXPECT_EQ(quarter.object(0).kind, KIND_CIRCLE);
    EXPECT_EQ(quarter.shape(0).start_angle, 0.0);
    EXPECT_EQ(quarter.shape(0).end_angle, 90.0);

    ImportBench across;
    ASSERT_EQ(across.run(entities("0;ARC;10;0;20;0;40;10;50;270;51;90")), 0);
    EXPECT_EQ(across.shape(0).start_angle, -90.0);
    EXPECT_NEAR(across.object(0).max_x, 400000, 10); // runs through 0 degrees
    EXPECT_EQ(across.object(0).min_x, 0);

    // A LINE ending where the ARC starts, same tool: one contour, no gap.
    ImportBench joined;
    ASSERT_EQ(joined.run(entities("0;LINE;10;0;20;0;11;10;21;0;0;ARC;10;0;20;0;40;10;50;0;51;90")), 0);
    ASSERT_EQ(joined.count(), 1);
    EXPECT_EQ(joined.object(0).kind, KIND_CONTOUR);
    const std::vector<PathVector> j = joined.chain(0);
    EXPECT_EQ(j[2], pt(400000, 0));
    EXPECT_LE(longest_chord(j), 400000.0);
    EXPECT_LE(distance(j[2], j[3]), 4001.0);
    EXPECT_EQ(j.back(), pt(0, 400000));

    // Written with the extrusion direction -z, as mirrored geometry is: x
    // turns round (an arc about (10, 0) lies about (-10, 0)), the points keep
    // the file's order; a tilted plane is skipped with a message.
    ImportBench mirrored;
    ASSERT_EQ(mirrored.run_file(QStringLiteral(KORVIDA_FIXTURES "/dxf/mirrored_arcs.dxf")), 0);
    ASSERT_EQ(mirrored.count(), 3);
    const std::vector<PathVector> m = mirrored.chain(0);
    EXPECT_EQ(m[1], pt(-15 * kMm, 0, CODE_FIRST));
    EXPECT_EQ(m.back(), pt(-10 * kMm, 5 * kMm));
    EXPECT_GT(m[2].y, 0);
    EXPECT_GT(m[2].x, -15 * kMm);
    EXPECT_EQ(mirrored.shape(0).centre, (IntPoint {-10 * kMm, 0}));
    EXPECT_EQ(mirrored.shape(0).start_angle, 90.0);
    EXPECT_EQ(mirrored.shape(0).end_angle, 180.0);
    EXPECT_NEAR(mirrored.object(1).min_x, -22 * kMm, 40); // the circle about (-20, 0)
    EXPECT_NEAR(mirrored.object(1).max_x, -18 * kMm, 40);
    EXPECT_EQ(mirrored.chain(2)[1], pt(0, 0, CODE_FIRST)); // the bulge runs through (-5, -5)
    EXPECT_EQ(mirrored.chain(2).back(), pt(-10 * kMm, 0));
    EXPECT_NEAR(mirrored.object(2).min_y, -5 * kMm, 10);
    EXPECT_EQ(mirrored.object(2).max_y, 0);
    ASSERT_EQ(mirrored.port.messages.size(), 1u);
    EXPECT_TRUE(mirrored.port.messages[0].text.startsWith(QStringLiteral("1 Element(e)")));
    EXPECT_TRUE(mirrored.port.messages[0].text.contains(QStringLiteral("nicht in der XY-Ebene")));
    EXPECT_TRUE(mirrored.model_ok());
}

TEST(DxfCurves, Ellipses)
{
    ImportBench whole;
    ASSERT_EQ(whole.run(entities("0;ELLIPSE;10;0;20;0;11;20;21;0;40;0.5;41;0;42;6.283185307179586")), 0);
    std::vector<PathVector> w = whole.chain(0);
    EXPECT_EQ(w[1], pt(800000, 0, CODE_FIRST));
    EXPECT_EQ(w.back(), pt(800000, 0));
    EXPECT_EQ(whole.object(0).kind, KIND_CONTOUR);
    EXPECT_EQ(whole.object(0).closed, ByteFlag::yes());
    EXPECT_NEAR(whole.object(0).max_y, 400000, 10);
    EXPECT_LE(longest_chord(w), 8001.0); // steps follow the minor axis

    ImportBench upright;
    ASSERT_EQ(upright.run(entities("0;ELLIPSE;10;0;20;0;11;0;21;20;40;0.5;41;0;42;6.283185307179586")), 0);
    EXPECT_EQ(upright.chain(0)[1], pt(0, 800000, CODE_FIRST));
    EXPECT_NEAR(upright.object(0).max_x, 400000, 10);

    // A quarter from parameter 0 ends at the end of its minor axis: no
    // straight cut back to its start.
    ImportBench quarter;
    ASSERT_EQ(quarter.run(entities("0;ELLIPSE;10;0;20;0;11;20;21;0;40;0.5;41;0;42;1.570796326794897")), 0);
    EXPECT_EQ(quarter.chain(0).back(), pt(0, 400000));
    EXPECT_EQ(quarter.object(0).closed, ByteFlag::no());
    EXPECT_EQ(quarter.object(0).min_x, 0);
    EXPECT_EQ(quarter.object(0).min_y, 0);

    // An end parameter below the start runs on through parameter 0.
    ImportBench wrapped;
    ASSERT_EQ(wrapped.run(entities("0;ELLIPSE;10;0;20;0;11;20;21;0;40;0.5;41;5.5;42;1.0")), 0);
    EXPECT_NEAR(wrapped.object(0).max_x, 800000, 10);
    EXPECT_GT(wrapped.chain(0).size(), 100u);
    EXPECT_LE(longest_chord(wrapped.chain(0)), 8001.0);
}

// Degenerate curves are left out with one message; the rest of the file,
// and the object they interrupt, are read as if they were not there.
TEST(DxfCurves, DegenerateEntitiesAreSkipped)
{
    ImportBench b;
    const std::string text = entities("0;LINE;10;0;20;0;11;10;21;0;"
                                      "0;CIRCLE;10;5;20;5;40;0;"
                                      "0;ARC;10;5;20;5;40;3;50;45;51;45;"
                                      "0;ELLIPSE;10;5;20;5;11;3;21;0;40;0;41;0;42;1;"
                                      "0;CIRCLE;10;1e12;20;0;40;1;"
                                      "0;LWPOLYLINE;90;0;70;0;"
                                      "0;LINE;10;10;20;0;11;20;21;0;"
                                      "0;LWPOLYLINE;90;3;70;0;10;0;20;50;42;1;10;0;20;50;42;0.5;10;10;20;50");
    ASSERT_EQ(b.run(text), 0);
    ASSERT_EQ(b.count(), 2);
    EXPECT_EQ(
        b.chain(0),
        (std::vector<PathVector> {{CODE_HEADER, 1, 0, 0}, pt(0, 0, CODE_FIRST), pt(10 * kMm, 0), pt(20 * kMm, 0)}));
    // The zero-length bulge segment is a point; the arc after it is drawn.
    const std::vector<PathVector> p = b.chain(1);
    EXPECT_EQ(p[2], pt(0, 50 * kMm));
    EXPECT_EQ(p[3], pt(0, 50 * kMm));
    EXPECT_EQ(p.back(), pt(10 * kMm, 50 * kMm));
    EXPECT_GT(p.size(), 10u);
    ASSERT_EQ(b.port.messages.size(), 1u);
    EXPECT_TRUE(b.port.messages[0].text.startsWith(QStringLiteral("5 Element(e)")));
    EXPECT_TRUE(b.model_ok());
}

// Every entity kind written in the drawing's plane, seen from below
// (extrusion -z) and in an upright plane. Circles, arcs and polylines lie in
// their own plane, so seen from below their x turns round; an ellipse's
// centre and axis are drawing coordinates and only its minor axis turns; a
// LINE and a 3-D polyline are drawing coordinates throughout. An entity in an
// upright plane is skipped with a message.
TEST(DxfPlanes, EachEntityKindUpBelowAndUpright)
{
    struct Box {
        double x0, x1, y0, y1; // mm
    };
    struct Case {
        const char* kind;
        std::string entity; // "{E}" stands for the extrusion pairs
        Box up, below;
        bool has_plane = true;
    };
    const Case cases[] = {
        {"LINE", "0;LINE;10;10;20;0;11;40;21;5{E}", {10, 40, 0, 5}, {10, 40, 0, 5}, false},
        {"LWPOLYLINE", "0;LWPOLYLINE;90;3;70;0;10;10;20;0;10;40;20;0;10;40;20;5{E}", {10, 40, 0, 5}, {-40, -10, 0, 5}},
        {"POLYLINE",
         "0;POLYLINE;66;1;70;0;10;0;20;0{E};0;VERTEX;10;10;20;0;0;VERTEX;10;40;20;0;0;VERTEX;10;40;20;5;0;SEQEND",
         {10, 40, 0, 5},
         {-40, -10, 0, 5}},
        {"POLYLINE with a bulge",
         "0;POLYLINE;66;1;70;0;10;0;20;0{E};0;VERTEX;10;10;20;0;42;1;0;VERTEX;10;20;20;0;0;SEQEND",
         {10, 20, -5, 0},
         {-20, -10, -5, 0}},
        {"3-D POLYLINE",
         "0;POLYLINE;66;1;70;8;10;0;20;0{E};0;VERTEX;70;32;10;10;20;0;0;VERTEX;70;32;10;40;20;5;0;SEQEND",
         {10, 40, 0, 5},
         {10, 40, 0, 5},
         false},
        {"CIRCLE", "0;CIRCLE;10;20;20;10;40;5{E}", {15, 25, 5, 15}, {-25, -15, 5, 15}},
        {"ARC", "0;ARC;10;20;20;0;40;5;50;0;51;90{E}", {20, 25, 0, 5}, {-25, -20, 0, 5}},
        {"half ELLIPSE",
         "0;ELLIPSE;10;20;20;10;11;10;21;0;40;0.5;41;0;42;3.141592653589793{E}",
         {10, 30, 10, 15},
         {10, 30, 5, 10}},
    };
    const auto with = [](const std::string& entity, const char* extrusion) {
        const size_t at = entity.find("{E}");
        return entity.substr(0, at) + extrusion + entity.substr(at + 3);
    };
    const auto expect_box = [](const ImportBench& b, const Box& box, const std::string& what) {
        ASSERT_EQ(b.count(), 1) << what;
        EXPECT_NEAR(b.object(0).min_x, box.x0 * kMm, 40) << what;
        EXPECT_NEAR(b.object(0).max_x, box.x1 * kMm, 40) << what;
        EXPECT_NEAR(b.object(0).min_y, box.y0 * kMm, 40) << what;
        EXPECT_NEAR(b.object(0).max_y, box.y1 * kMm, 40) << what;
        EXPECT_TRUE(b.port.messages.empty()) << what;
        EXPECT_TRUE(b.model_ok()) << what;
    };
    for (const Case& c : cases) {
        ImportBench up, below, upright;
        ASSERT_EQ(up.run(entities(with(c.entity, ""))), 0) << c.kind;
        expect_box(up, c.up, std::string(c.kind) + " in the drawing's plane");
        ASSERT_EQ(below.run(entities(with(c.entity, ";210;0.0;220;0.0;230;-1.0"))), 0) << c.kind;
        expect_box(below, c.below, std::string(c.kind) + " seen from below");
        ASSERT_EQ(upright.run(entities(with(c.entity, ";210;0.0;220;1.0;230;0.0"))), 0) << c.kind;
        if (!c.has_plane) {
            expect_box(upright, c.up, std::string(c.kind) + " with an upright extrusion");
            continue;
        }
        EXPECT_EQ(upright.count(), 0) << c.kind;
        EXPECT_EQ(upright.port.messages.size(), 1u) << c.kind;
        if (upright.port.messages.empty())
            continue;
        EXPECT_TRUE(upright.port.messages[0].text.startsWith(QStringLiteral("1 Element(e)"))) << c.kind;
        EXPECT_TRUE(upright.port.messages[0].text.contains(QStringLiteral("nicht in der XY-Ebene"))) << c.kind;
    }
}
