// The milling spiral: its geometry against the Archimedean line it follows,
// the mirror of the other direction, the turn limit, and its place in the
// drawing as an ordinary creation (undo pair, modified, refusals).
#include <gtest/gtest.h>

#include <cmath>

#include "construct/spiral.h"
#include "construct_fixture.h"
#include "platform/numeric.h"

namespace korvida {
namespace {

// Lengths here are whole coordinate units, with kSegment a tenth of kMm. The expected values below
// follow from these two, such as a distance of 5 * kMm = 200000 units per turn.
constexpr int32_t kMm = 40000;
constexpr double kSegment = 4000.0;

// The points' radii and their angle, turned clockwise from +y and unwrapped.
struct Polar {
    std::vector<double> radius;
    std::vector<double> angle;
};

// Skips v[0], the header, and v[1], the centre's first copy, so entry i here belongs to v[i + 2].
// For a counter-clockwise spiral x is negated, which lets both directions yield growing angles.
Polar polar(const std::vector<PathVector>& v, IntPoint c, bool clockwise)
{
    Polar p;
    double last = 0.0;
    for (size_t i = 2; i < v.size(); ++i) {
        const double dx = (clockwise ? 1.0 : -1.0) * (v[i].x - c.x);
        const double dy = v[i].y - c.y;
        const double r = std::hypot(dx, dy);
        // With dx before dy the angle starts at +y and grows towards +x. The centre itself has no
        // direction and counts as angle 0.
        double a = r > 0.0 ? std::atan2(dx, dy) : 0.0;
        // Moves the angle by whole turns until it lies within half a turn of the previous one:
        // after 3.1, a raw -3.1 becomes about 3.18. This holds only while neighbouring points are
        // less than half a turn apart.
        while (a < last - kPi)
            a += 2.0 * kPi;
        while (a > last + kPi)
            a -= 2.0 * kPi;
        last = a;
        p.radius.push_back(r);
        p.angle.push_back(a);
    }
    return p;
}

TEST(Spiral, FollowsItsLineAndEndsJustInsideTheEndRadius)
{
    const IntPoint c {123456, -78901};
    const SpiralRequest r {c, 5 * kMm, 20 * kMm, true, 1};
    const std::vector<PathVector> v = spiral_points(r, kSegment);
    // Guards the reads up to v[3] below.
    ASSERT_GT(v.size(), 3u);
    EXPECT_EQ(v[0].code, CODE_HEADER);
    EXPECT_EQ(v[1].x, c.x);
    EXPECT_EQ(v[2].x, c.x) << "the centre stands twice";
    EXPECT_EQ(v[2].y, c.y);
    // It leaves the centre upwards, turning clockwise.
    EXPECT_GT(v[3].y, c.y);
    EXPECT_GT(v[3].x, c.x);

    const Polar p = polar(v, c, true);
    const double turns = p.angle.back() / (2.0 * kPi);
    // The radius grows by 200000 a turn, so 800000 is reached after 4 turns. The spiral may stop
    // slightly before that but not beyond it.
    EXPECT_GT(turns, 3.99);
    EXPECT_LE(turns, 4.0);
    for (size_t i = 0; i < p.radius.size(); ++i) {
        // Whole-unit coordinates blur the angle near the centre: half a unit at radius 1000 is
        // 0.0005 rad, which moves the expected radius by about 16 units, far over the tolerance of
        // 2.
        if (p.radius[i] <= kMm)
            continue;
        const double on_line = r.distance * p.angle[i] / (2.0 * kPi);
        ASSERT_NEAR(p.radius[i], on_line, 2.0) << "point " << i;
    }
    // Near the centre the steps are one degree, out there one segment long.
    EXPECT_NEAR(p.angle[10] - p.angle[9], kPi / 180.0, 1e-3);
    const size_t n = v.size();
    EXPECT_NEAR(std::hypot(v[n - 1].x - v[n - 2].x, v[n - 1].y - v[n - 2].y), kSegment, 10.0)
        << "a chord plus the radius' growth";
    // The last point lies inside the end radius by less than one radius step.
    const double inside = r.end_radius - p.radius.back();
    // Radius gained over one segment at the rim: 200000 * 4000 / (2 pi * 800000), about 159 units.
    // One more step would therefore have reached the end radius.
    const double step = r.distance * kSegment / (2.0 * kPi * p.radius.back());
    EXPECT_GT(inside, 0.0);
    EXPECT_LT(inside, step + 1.0);
}

TEST(Spiral, CounterClockwiseIsTheMirrorAboutTheVerticalThroughTheCentre)
{
    const IntPoint c {-40000, 250000};
    const std::vector<PathVector> cw = spiral_points({c, 3 * kMm, 12 * kMm, true, 2}, kSegment);
    const std::vector<PathVector> ccw = spiral_points({c, 3 * kMm, 12 * kMm, false, 2}, kSegment);
    ASSERT_EQ(cw.size(), ccw.size());
    // Starts past the header, whose fields are not coordinates. The comparison is exact, so
    // rounding must not differ between the two directions.
    for (size_t i = 1; i < cw.size(); ++i) {
        ASSERT_EQ(ccw[i].x, 2 * c.x - cw[i].x) << i;
        ASSERT_EQ(ccw[i].y, cw[i].y) << i;
    }
}

TEST(Spiral, TheTurnLimitEndsASpiralShortOfItsCircle)
{
    // Reaching 300 * kMm at 2 * kMm a turn would take 150 turns. The limit of 100 ends it at
    // radius 200 * kMm instead.
    const std::vector<PathVector> v = spiral_points({{0, 0}, 2 * kMm, 300 * kMm, true, 1}, 10 * kSegment);
    const Polar p = polar(v, {0, 0}, true);
    EXPECT_NEAR(p.angle.back() / (2.0 * kPi), 100.0, 0.01);
    EXPECT_NEAR(p.radius.back(), 200.0 * kMm, 0.01 * kMm);
}

struct SpiralFixture : test::ConstructFixture {
    int32_t circle = -1;
    SpiralFixture()
    {
        set_circle({0, 0}, 20 * kMm, 20 * kMm, 0.0, 360.0);
        editor.construct_ellipse.tool = 3;
        circle = append(ShapeKind::Circle);
        drawing.object_table[static_cast<size_t>(circle)].selected = ByteFlag::yes();
        drawing.current_object = circle;
        // Cleared last, so that a modified flag seen in a test comes from the spiral and not from
        // this setup.
        document.document_modified = false;
    }
    UndoContext undo() { return UndoContext {drawing, pool, ring, machine_state, document, &layers, model_hooks}; }
};

TEST(Spiral, IsAppendedAsOneUndoStepAndMarksTheDrawingModified)
{
    SpiralFixture f;
    const int16_t undo_steps = f.ring.undo_count;
    ConstructEnv env = f.env();
    // Tool 7 differs from the circle's 3, which shows that the tool comes from the request and not
    // from the current object.
    const std::optional<int32_t> slot = make_spiral(env, {{0, 0}, 5 * kMm, 19 * kMm + kMm / 2, true, 7});
    ASSERT_TRUE(slot);
    EXPECT_EQ(f.drawing.last_object_index, 1);
    EXPECT_EQ(f.drawing.slot_at(1), *slot);
    const DrawObject& o = f.drawing.object_table[static_cast<size_t>(*slot)];
    EXPECT_EQ(o.kind, KIND_CONTOUR);
    EXPECT_EQ(o.tool, 7);
    EXPECT_FALSE(o.selected.is_set());
    EXPECT_TRUE(o.active.is_set());
    EXPECT_EQ(f.drawing.current_object, f.circle) << "the circle stays current";
    EXPECT_TRUE(f.drawing.object_table[static_cast<size_t>(f.circle)].selected.is_set());
    EXPECT_TRUE(f.document.document_modified);
    EXPECT_EQ(f.ring.undo_count, undo_steps + 2);
    // The newest entry sits just before undo_index. Adding kUndoSlots first keeps the result from
    // going negative when the index has wrapped to 0.
    const auto newest = static_cast<size_t>((f.ring.undo_index + kUndoSlots - 1) % kUndoSlots);
    EXPECT_EQ(f.ring.undo_ring[newest].info.description, QString::fromUtf8(kSpiralUndoText));

    UndoContext u = f.undo();
    perform_undo(u, true);
    EXPECT_EQ(f.drawing.last_object_index, 0) << "one undo takes the spiral away";
    EXPECT_EQ(f.drawing.slot_at(0), f.circle);
}

TEST(Spiral, RefusedRequestsChangeNothingAndSayWhy)
{
    const struct {
        int32_t distance, end_radius;
        int tool;
        const char* says;
    } cases[] = {
        {0, 800000, 1, "Abstand"},     {-200000, 800000, 1, "Abstand"},  {200000, 0, 1, "Aufmaß"},
        {200000, -20000, 1, "Aufmaß"}, {200000, 800000, 11, "Werkzeug"},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case keeps a change made by one from hiding in the next.
        SpiralFixture f;
        const int16_t undo_steps = f.ring.undo_count;
        const SpiralRequest r {{0, 0}, c.distance, c.end_radius, true, c.tool};
        const std::optional<QString> why = spiral_refusal(r);
        ASSERT_TRUE(why);
        EXPECT_TRUE(why->contains(QString::fromUtf8(c.says))) << why->toStdString();
        ConstructEnv env = f.env();
        // make_spiral is given the same bad request and must refuse it by itself, since
        // spiral_refusal saw only the request and left nothing behind in env.
        EXPECT_FALSE(make_spiral(env, r));
        EXPECT_EQ(f.drawing.last_object_index, 0);
        EXPECT_EQ(f.ring.undo_count, undo_steps);
        EXPECT_FALSE(f.document.document_modified);
    }
}

} // namespace
} // namespace korvida
