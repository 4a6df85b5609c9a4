// Radius compensation of drawing objects: the side passed for closed objects,
// orientation, trimming of open objects, the fallback to side 1, failure and
// its message, arc flattening, and the pool kept tidy over recomputation.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "document/drawing_samples.h"
#include "edit/offset_contour_points.h"
#include "edit/radius_compensation.h"
#include "model/check_model.h"
#include "model/geometry.h"
#include "platform/numeric.h"

using namespace korvida;

namespace {

// Coordinates are whole units of 1/40000 mm, so a 0.1 mm chord is 4000 units and a 10 mm side
// 400000. Expected values stay exact integers as long as they are multiples of this.
constexpr int32_t kMm = 40000;

// A library that records the sides it is asked for, and can refuse side 0
// or answer with a fixed result.
class RecordingLibrary : public OffsetLibrary {
public:
    // One entry per offset call in call order, refused calls included. Comparing the whole vector
    // therefore checks the number of attempts as well as their sides.
    std::vector<uint8_t> sides;
    bool refuse_side_0 = false;
    std::vector<OffsetResultPoint> fixed; // one contour, when not empty

    // Logs the side first, then picks one of three answers: refusal, the fixed contour, or the
    // real computation. The log has to come before the refusal, otherwise a failed first attempt
    // would not show up in sides.
    int32_t offset(std::span<const OffsetSegment> segments, double distance, double pocket_step, uint8_t side,
                   int32_t& point_count, int32_t& contour_count) override
    {
        sides.push_back(side);
        // A refusal is a zero return with both counts zero, so the caller has no result to fetch.
        if ((refuse_side_0 && side == 0)) {
            point_count = contour_count = 0;
            return 0;
        }
        // The announced count must equal what fetch_result copies later, because the copy there
        // writes fixed.size() points without looking at the size of the span it is given.
        if (!fixed.empty()) {
            point_count = static_cast<int32_t>(fixed.size());
            contour_count = 1;
            return 1;
        }
        return OffsetLibrary::offset(segments, distance, pocket_step, side, point_count, contour_count);
    }
    // Second half of the exchange begun by offset. It must take the same branch as offset did, so
    // fixed may not change between the two calls.
    int16_t fetch_result(std::span<OffsetResultPoint> points, std::span<OffsetContourRange> ranges) override
    {
        if (fixed.empty())
            return OffsetLibrary::fetch_result(points, ranges);
        std::copy(fixed.begin(), fixed.end(), points.begin());
        // The single contour starts at 0 and takes in every fixed point, elements of unknown kind
        // included; dropping those is left to the code under test.
        ranges[0] = {0, static_cast<int32_t>(fixed.size())};
        return 1;
    }
};

// Everything one compensation needs. Members are initialised in the order they are declared, so
// machine must stand before sources and rc after all four things it is built from. Tests may
// change machine afterwards and the next computation sees the new diameters.
struct Bench {
    DrawingModel drawing;
    VectorPool pool;
    RecordingLibrary library;
    MachineState machine;
    CompensationSources sources {&machine};
    RadiusCompensation rc {drawing, pool, library, sources};

    Bench()
    {
        // Half of this diameter is the offset distance, so expected paths lie exactly kMm beside
        // the object.
        machine.tool_table[0].diameter = 2.0 * kMm; // tool 1: 2 mm, the others 0
    }

    // Appends a polyline and returns its slot. An object is closed when its last point repeats the
    // first. The compensation is only noted on the object here; no path exists until a test asks
    // for the computation.
    int32_t add(const std::vector<IntPoint>& pts, uint8_t comp, uint8_t tool = 1)
    {
        std::vector<PathVector> v;
        for (size_t i = 0; i < pts.size(); ++i)
            v.push_back({i == 0 ? CODE_FIRST : CODE_FOLLOWING, pts[i].x, pts[i].y, 0});
        const int32_t slot = append_object(drawing, pool, v, tool, KIND_POLYLINE, SlotPolicy::DrawingTool);
        drawing.object_table[static_cast<size_t>(slot)].radius_comp = comp;
        return slot;
    }
    DrawObject& object(int32_t slot) { return drawing.object_table[static_cast<size_t>(slot)]; }
    std::vector<std::vector<PathVector>> paths(int32_t slot) { return read_compensated_contours(pool, object(slot)); }
    // Counts pool cells whose link is not 0, which is how a cell in use is told from a free one. A
    // path that is not released on recomputation makes this number grow.
    int32_t used_slots() const
    {
        return static_cast<int32_t>(
            std::count_if(pool.vector_links().begin(), pool.vector_links().end(), [](int32_t l) { return l != 0; }));
    }
};

// Five points, the last repeating the first. Reversing them flips the direction but keeps the
// start at (0, 0), since both ends are that same point.
std::vector<IntPoint> square10(bool ccw)
{
    std::vector<IntPoint> p {{0, 0}, {10 * kMm, 0}, {10 * kMm, 10 * kMm}, {0, 10 * kMm}, {0, 0}};
    if (!ccw)
        std::reverse(p.begin(), p.end());
    return p;
}

// Sums the cross products of neighbouring points, which gives twice the signed area: the
// counterclockwise 10 mm square gives +200 square mm, its reverse -200. The edge from last to
// first is not added, so the contour must already repeat its first point. The products are formed
// in double because 400000 * 400000 does not fit into 32 bits.
bool clockwise(const std::vector<PathVector>& pts)
{
    double a = 0.0;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        a += static_cast<double>(pts[i].x) * pts[i + 1].y - static_cast<double>(pts[i + 1].x) * pts[i].y;
    return a < 0.0;
}

// Distance to the closest corner of the 10 mm square. On an outside path, the rounded parts are
// where this equals the cutter radius.
double nearest_corner(const PathVector& p)
{
    double best = INFINITY;
    for (int32_t cx : {0, 10 * kMm})
        for (int32_t cy : {0, 10 * kMm})
            best = std::min(best, std::hypot(p.x - cx, p.y - cy));
    return best;
}

} // namespace

// Side 0 belongs to the left of the running direction and side 1 to the right. Inside is left of a
// counterclockwise square and right of a clockwise one, so turning the square round or swapping
// inside for outside each flips the expected side.
TEST(RadiusCompensation, ClosedSquareSidesAndOrientation)
{
    struct Case {
        bool ccw;
        uint8_t comp;
        uint8_t side_passed;
    };
    const Case cases[] = {
        {true, COMP_INSIDE, 0}, {false, COMP_INSIDE, 1}, {true, COMP_OUTSIDE, 1}, {false, COMP_OUTSIDE, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ccw " << c.ccw << " comp " << int(c.comp));
        Bench b;
        const int32_t s = b.add(square10(c.ccw), c.comp);
        compute_radius_compensation(b.rc, s);
        // Exactly one call: a closed object that succeeds makes no second attempt.
        EXPECT_EQ(b.library.sides, std::vector<uint8_t> {c.side_passed});
        EXPECT_EQ(b.object(s).radius_comp, c.comp);
        EXPECT_TRUE(b.object(s).offsets_valid.is_set());
        const auto paths = b.paths(s);
        ASSERT_EQ(paths.size(), 1u);
        const std::vector<PathVector>& p = paths[0];
        // Runs the object's way; closed by repeating its first point.
        EXPECT_EQ(clockwise(p), !c.ccw);
        // The closing point is marked CODE_FREE and repeats the coordinates of the first.
        EXPECT_EQ(p.back().code, CODE_FREE);
        EXPECT_EQ(p.back().x, p.front().x);
        EXPECT_EQ(p.back().y, p.front().y);
        if (c.comp == COMP_INSIDE) {
            // Moved inwards, the sides meet in sharp corners at 1 mm and 9 mm, so there are four
            // corners and the closing point, with no arcs.
            EXPECT_EQ(p.size(), 5u);
            for (const PathVector& v : p)
                EXPECT_TRUE((v.x == kMm || v.x == 9 * kMm) && (v.y == kMm || v.y == 9 * kMm));
        } else {
            // Corners are arcs of 1 mm about the square's corners, flattened
            // into chords of 0.1 mm.
            EXPECT_GT(p.size(), 60u);
            for (const PathVector& v : p) {
                // Points on the straight sides must match to the unit. Points on the arcs have
                // rounded coordinates and may miss the radius by one unit.
                const bool on_side = v.x == -kMm || v.x == 11 * kMm || v.y == -kMm || v.y == 11 * kMm;
                EXPECT_TRUE(on_side || std::fabs(nearest_corner(v) - kMm) <= 1.0) << v.x << "," << v.y;
            }
        }
        EXPECT_TRUE(check_model(b.drawing, b.pool).empty());
    }
}

// On open objects inside means left of the running direction and outside means right. Both paths
// still run from the first point to the last, so an outside path must not come back reversed.
TEST(RadiusCompensation, OpenObjectsRunFromBesideTheFirstToBesideTheLastPoint)
{
    struct Case {
        std::vector<IntPoint> pts;
        uint8_t comp;
        IntPoint first, last;
    };
    // The end of the L shows the side: its second leg runs upwards at x = 10 mm, so the left path
    // ends at 9 mm and the right one at 11 mm.
    const Case cases[] = {
        {{{0, 0}, {10 * kMm, 0}}, COMP_INSIDE, {0, kMm}, {10 * kMm, kMm}},
        {{{0, 0}, {10 * kMm, 0}}, COMP_OUTSIDE, {0, -kMm}, {10 * kMm, -kMm}},
        // An L: left of it is inside the corner, right of it outside.
        {{{0, 0}, {10 * kMm, 0}, {10 * kMm, 10 * kMm}}, COMP_INSIDE, {0, kMm}, {9 * kMm, 10 * kMm}},
        {{{0, 0}, {10 * kMm, 0}, {10 * kMm, 10 * kMm}}, COMP_OUTSIDE, {0, -kMm}, {11 * kMm, 10 * kMm}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "points " << c.pts.size() << " comp " << int(c.comp));
        Bench b;
        const int32_t s = b.add(c.pts, c.comp);
        compute_radius_compensation(b.rc, s);
        // Side 0 is asked for in all four cases, even where the path ends up on the right. The
        // choice between left and right is therefore not made through this argument.
        EXPECT_EQ(b.library.sides, std::vector<uint8_t> {0});
        const auto paths = b.paths(s);
        ASSERT_EQ(paths.size(), 1u);
        const std::vector<PathVector>& p = paths[0];
        EXPECT_EQ(p.front().x, c.first.x);
        EXPECT_EQ(p.front().y, c.first.y);
        EXPECT_EQ(p.back().x, c.last.x);
        EXPECT_EQ(p.back().y, c.last.y);
        // Beside the object all the way, at the distance.
        for (const PathVector& v : p) {
            // The smallest distance over all segments counts, because a point beside one leg of
            // the L can be far from the other. Two units are allowed for rounding.
            double best = INFINITY;
            for (size_t j = 0; j + 1 < c.pts.size(); ++j)
                best = std::min(best, std::fabs(point_segment_distance(c.pts[j], c.pts[j + 1], {v.x, v.y}, true)));
            EXPECT_NEAR(best, kMm, 2.0) << v.x << "," << v.y;
        }
    }
}

// Switching to side 1 is only another attempt, not another result: the path must still lie left of
// the line, at y = +1 mm, and the object keeps its setting.
TEST(RadiusCompensation, OpenObjectTriesSide1WhenSide0GivesNothing)
{
    Bench b;
    b.library.refuse_side_0 = true;
    const int32_t s = b.add({{0, 0}, {10 * kMm, 0}}, COMP_INSIDE);
    compute_radius_compensation(b.rc, s);
    EXPECT_EQ(b.library.sides, (std::vector<uint8_t> {0, 1}));
    EXPECT_EQ(b.object(s).radius_comp, COMP_INSIDE);
    ASSERT_EQ(b.paths(s).size(), 1u);
    EXPECT_EQ(b.paths(s)[0].front().y, kMm);
}

TEST(RadiusCompensation, LibraryResultIsClosedAndReorientedAndUnknownKindsSkipped)
{
    Bench b;
    // Three straight points running clockwise, plus an element of unknown kind.
    OffsetResultPoint odd;
    // This element sits between the second and third point. If it were taken over, the contour
    // would have five points instead of four.
    odd.x = 123;
    odd.kind = 7;
    b.library.fixed = {
        {kMm, kMm, 0, 0, 0, 0, 0, {}}, {kMm, 9 * kMm, 0, 0, 0, 0, 0, {}}, odd, {9 * kMm, kMm, 0, 0, 0, 0, 0, {}}};
    // The object runs counterclockwise while the fixed result runs clockwise, so the result has to
    // be turned round before it is stored.
    const int32_t s = b.add(square10(true), COMP_INSIDE);
    compute_radius_compensation(b.rc, s);
    const auto paths = b.paths(s);
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_EQ(paths[0].size(), 4u); // 3 points and the closing one
    EXPECT_FALSE(clockwise(paths[0]));
    EXPECT_EQ(paths[0][0].x, paths[0][3].x);
    EXPECT_EQ(paths[0][0].y, paths[0][3].y);
}

// One object that works and two that cannot: a cutter of diameter 0 gives no distance to offset
// by, and a 1 mm square has no room for a path 1 mm inside each side. The good object comes first
// and must keep its compensation although the others fail.
TEST(RadiusCompensation, ImpossibleCompensationFallsBackToTheCentrePathWithAMessage)
{
    Bench b;
    const int32_t good = b.add(square10(true), COMP_NONE);
    const int32_t no_cutter = b.add(square10(true), COMP_NONE, 2);                                // tool 2: diameter 0
    const int32_t too_small = b.add({{0, 0}, {kMm, 0}, {kMm, kMm}, {0, kMm}, {0, 0}}, COMP_NONE); // 1 mm, cutter 2 mm
    for (int32_t s : {good, no_cutter, too_small})
        b.object(s).selected = ByteFlag::yes();

    const std::vector<int32_t> failed = set_radius_compensation_of_selection(b.rc, COMP_INSIDE);
    EXPECT_EQ(failed, (std::vector<int32_t> {no_cutter, too_small}));
    EXPECT_EQ(b.object(good).radius_comp, COMP_INSIDE);
    // A failed object is reset to the centre path, with no contours and a directory chain of one
    // cell, the same state as an object whose compensation was switched off.
    for (int32_t s : failed) {
        EXPECT_EQ(b.object(s).radius_comp, COMP_NONE);
        EXPECT_EQ(b.object(s).offset_count, 0);
        EXPECT_EQ(b.pool.chain_length(b.object(s).offset_chain), 1);
    }
    ScriptedUserPort port;
    report_radius_compensation_failures(port, failed);
    ASSERT_EQ(port.messages.size(), 1u);
    // The numbers in the text are the slots themselves, counted from 0: the good object is 0, the
    // failed ones 1 and 2.
    EXPECT_EQ(port.messages[0].text,
              QStringLiteral("Radiuskorrektur bei Objekten 1, 2 nicht möglich - setze auf Mittelpunktbahn!"));
    EXPECT_EQ(port.messages[0].title, QStringLiteral("Radiuskorrektur"));
    EXPECT_EQ(port.messages[0].caption1, QStringLiteral("OK"));
    EXPECT_EQ(port.messages[0].caption2, QStringLiteral("Abbrechen"));
    // A single failure takes the singular form of the sentence.
    EXPECT_EQ(radius_compensation_failure_text({4}),
              QStringLiteral("Radiuskorrektur bei Objekt 4 nicht möglich - setze auf Mittelpunktbahn!"));
    // An empty list must stay silent, so the count remains at the one message from before.
    report_radius_compensation_failures(port, {});
    EXPECT_EQ(port.messages.size(), 1u);
    EXPECT_TRUE(check_model(b.drawing, b.pool).empty());
}

TEST(RadiusCompensation, RecomputingKeepsThePoolTidy)
{
    Bench b;
    const int32_t s = b.add(square10(false), COMP_OUTSIDE);
    compute_radius_compensation(b.rc, s);
    // Reference value after the first computation. Each repetition has to release the old path
    // before or after storing the new one, or the count would drift upwards.
    const int32_t used = b.used_slots();
    for (int i = 0; i < 5; ++i)
        compute_radius_compensation(b.rc, s);
    EXPECT_EQ(b.used_slots(), used);
    // A changed cutter is taken up by the recomputation after the parameters.
    for (ToolEntry& tool : b.machine.tool_table)
        tool.diameter = 4.0 * kMm;
    EXPECT_TRUE(recompute_radius_compensations(b.rc).empty());
    int32_t min_x = 0;
    // Held in a named variable because a loop directly over at(0) of the returned temporary would
    // run on a destroyed vector.
    const auto grown = b.paths(s);
    for (const PathVector& v : grown.at(0))
        min_x = std::min(min_x, v.x);
    // A 4 mm cutter moves the outside path by 2 mm, so its leftmost points lie at -2 mm instead of
    // -1 mm.
    EXPECT_EQ(min_x, -2 * kMm);
    // Side 0 frees the path and leaves one empty directory cell.
    b.object(s).radius_comp = COMP_NONE;
    compute_radius_compensation(b.rc, s);
    EXPECT_EQ(b.object(s).offset_count, 0);
    EXPECT_FALSE(b.object(s).offsets_valid.is_set());
    EXPECT_EQ(b.pool.chain_length(b.object(s).offset_chain), 1);
    EXPECT_LT(b.used_slots(), used);
    EXPECT_TRUE(check_model(b.drawing, b.pool).empty());
    // Milling paths compute what is not valid yet.
    b.object(s).radius_comp = COMP_INSIDE;
    // The step before left offsets_valid cleared, so this call has to compute the path itself; no
    // explicit computation comes between.
    EXPECT_EQ(milling_paths(b.rc, s).size(), 1u);
    // Only one object exists, so both slots are outside the drawing, one below and one above.
    compute_radius_compensation(b.rc, -1); // nothing to do, no crash
    compute_radius_compensation(b.rc, 99);
}

TEST(RadiusCompensation, ArcFlatteningSteps)
{
    // Leaves the centre at its default. The distance check below measures from the origin, so
    // every arc built here must have its centre there.
    auto arc = [](int32_t sx, int32_t sy, int32_t ex, int32_t ey, uint8_t kind) {
        OffsetResultPoint a;
        a.x = sx;
        a.y = sy;
        a.end_x = ex;
        a.end_y = ey;
        a.kind = kind;
        return a;
    };
    struct Case {
        const char* what;
        OffsetResultPoint element;
        double segment_length;
        size_t min_points, max_points;
    };
    // In the 0.1 mm case each step turns by about 0.1 rad, so a quarter turn takes 15.7 steps: 16
    // points from the start on, 17 with the end. Where the step would be 0 or the sweep is almost
    // a whole turn, kMaxArcChords limits the number of points.
    const Case cases[] = {
        // Chord as long as the diameter: one step of up to pi, so the quarter
        // arc gives its start and its end.
        {"chord >= diameter", arc(0, -1000, 1000, 0, OFFSET_ARC_CCW), 4000.0, 2, 2},
        {"0.1 mm chords on a 1 mm quarter", arc(kMm, 0, 0, kMm, OFFSET_ARC_CCW), 4000.0, 16, 17},
        {"radius 0", arc(0, 0, 0, 0, OFFSET_ARC_CW), 4000.0, 1, 1},
        {"no sweep", arc(kMm, 0, kMm, 0, OFFSET_ARC_CCW), 4000.0, 1, 1},
        {"chord length 0", arc(kMm, 0, 0, kMm, OFFSET_ARC_CCW), 0.0, 2, kMaxArcChords + 1},
        // Ends a hair apart the long way round: a full turn, bounded.
        {"nearly a full turn", arc(kMm, 0, kMm, -1, OFFSET_ARC_CCW), 4000.0, 2, kMaxArcChords + 1},
    };
    for (const Case& c : cases) {
        std::vector<PathVector> out;
        flatten_offset_arc(c.element, c.segment_length, out);
        EXPECT_GE(out.size(), c.min_points) << c.what;
        EXPECT_LE(out.size(), c.max_points) << c.what;
        // Stops here on an empty result, since front() on an empty vector is undefined.
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.front().x, c.element.x) << c.what;
        EXPECT_EQ(out.front().y, c.element.y) << c.what;
        for (const PathVector& p : out)
            EXPECT_NEAR(std::hypot(p.x, p.y), std::hypot(c.element.x, c.element.y), 1.0) << c.what;
    }
    // Clockwise runs the other way round: through (0, -kMm) to (-kMm, 0).
    std::vector<PathVector> cw;
    // Going clockwise, this arc covers three quarters of the circle. The lower right quadrant lies
    // on that way only; the short counterclockwise way stays at x <= 0.
    flatten_offset_arc(arc(0, kMm, -kMm, 0, OFFSET_ARC_CW), 4000.0, cw);
    EXPECT_TRUE(std::any_of(cw.begin(), cw.end(), [](const PathVector& p) { return p.x > kMm / 2 && p.y < 0; }));
}

TEST(RadiusCompensation, CompensatedPathsSurviveSaveAndLoad)
{
    samples::OwnedDrawing d;
    OffsetLibrary library;
    MachineState tools;
    for (ToolEntry& tool : tools.tool_table)
        tool.diameter = 2.0 * kMm;
    const CompensationSources sources {&tools};
    const RadiusCompensation rc {d.model, d.pool, library, sources};
    std::vector<PathVector> sq;
    for (const IntPoint& p : square10(false))
        sq.push_back({sq.empty() ? CODE_FIRST : CODE_FOLLOWING, p.x, p.y, 0});
    // One closed and one open object, so both kinds of stored path go through the file.
    const int32_t closed = samples::draw_polyline(d, sq, 1, KIND_POLYLINE);
    const int32_t open = samples::draw_polyline(d, samples::line(0, 0, 10 * kMm, 5 * kMm), 1, KIND_LINE);
    samples::object(d, closed).radius_comp = COMP_OUTSIDE;
    samples::object(d, open).radius_comp = COMP_INSIDE;
    // Paths are computed before saving, and the test makes no such call on the loaded drawing.
    // What is compared at the end is what loading delivered.
    compute_radius_compensation(rc, closed);
    compute_radius_compensation(rc, open);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kompensiert.fdt"));
    ScriptedUserPort port;
    ASSERT_TRUE(save_drawing_file(path, d.targets(), port));
    samples::OwnedDrawing loaded;
    ASSERT_TRUE(load_drawing_file(path, loaded.targets(), port, loaded.hooks, nullptr));
    EXPECT_TRUE(port.messages.empty());
    // Both objects are looked up by their old slots, so loading must also keep the numbering.
    for (int32_t s : {closed, open}) {
        const DrawObject& before = samples::object(d, s);
        const DrawObject& after = samples::object(loaded, s);
        EXPECT_EQ(after.radius_comp, before.radius_comp);
        EXPECT_EQ(after.offset_count, 1);
        EXPECT_TRUE(after.offsets_valid.is_set());
        EXPECT_EQ(read_compensated_contours(loaded.pool, after), read_compensated_contours(d.pool, before));
    }
}
