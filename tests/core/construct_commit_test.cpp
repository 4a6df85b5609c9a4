// Committing constructs: circle sampling, mirrored radii, refused shapes,
// the slot and number of a new object, the rewrite of the current one, and
// the fixed lists of the straight kinds.
#include <gtest/gtest.h>

#include <cmath>

#include "construct_fixture.h"
#include "model/angles.h"
#include "platform/numeric.h"

using namespace korvida;
using korvida::test::ConstructFixture;

namespace {

// The centre lies off the origin with unequal coordinates, so a forgotten or swapped offset shows
// in the expected points: radius 400000 puts angle 0 at x = 401000, y = -2000. Lengths are in
// units of 1/40000 mm, so 400000 is 10 mm.
CircleShape circle(int32_t a, int32_t b, double start, double end, bool clockwise)
{
    CircleShape c;
    c.centre = {1000, -2000};
    c.radius_a = a;
    c.radius_b = b;
    c.start_angle = start;
    c.end_angle = end;
    c.clockwise = Flag16::from(clockwise);
    c.tool = 1;
    return c;
}

// Returns the whole list with the header at index 0, so the points start at index 1. The default
// chord of 4000 units is 0.1 mm.
std::vector<PathVector> sample(CircleShape c, double segment_length = 4000.0)
{
    return circle_vectors(c, segment_length).list;
}

IntPoint xy(const PathVector& v)
{
    return {v.x, v.y};
}

} // namespace

// The entry counts follow from the chord length. The full circle is about 2513274 units round, or
// 628.3 chords of 4000; 629 chords have 630 points, and the header makes 631 entries. First and
// last point coincide on a whole circle.
TEST(ConstructCircle, SamplingTable)
{
    struct Case {
        const char* what;
        CircleShape shape;
        size_t entries; // header included
        IntPoint first; // entry 1
        IntPoint last;  // entry n - 1
    };
    const Case cases[] = {
        {"10 mm circle", circle(400000, 400000, 0, 0, false), 631, {401000, -2000}, {401000, -2000}},
        // 158 chords; the accumulated angle ends the loop one step early,
        // so the last chord spans two steps.
        {"counter-clockwise 0 to 90 runs from 90 down",
         circle(400000, 400000, 0, 90, false),
         159,
         {1000, 398000},
         {401000, -2000}},
        // The smaller radius 1000 is at most half a chord: half turns.
        {"radius within half a chord", circle(1000, 1000, 0, 0, false), 4, {2000, -2000}, {2000, -2000}},
        {"ellipse sampled by its smaller radius",
         circle(400000, 200000, 0, 0, false),
         sample(circle(200000, 200000, 0, 0, false)).size(),
         {401000, -2000},
         {401000, -2000}},
    };
    for (const Case& c : cases) {
        const std::vector<PathVector> v = sample(c.shape);
        // Stops at a wrong count, since the lines below index the list.
        ASSERT_EQ(v.size(), c.entries) << c.what;
        // The header carries the tool number, 1 as set by circle().
        EXPECT_EQ(v[0], (PathVector {CODE_HEADER, 1, 0, 0})) << c.what;
        EXPECT_EQ(v[1].code, CODE_FIRST) << c.what;
        EXPECT_EQ(xy(v[1]), c.first) << c.what;
        EXPECT_EQ(xy(v.back()), c.last) << c.what;
        for (size_t i = 2; i < v.size(); ++i)
            EXPECT_EQ(v[i].code, CODE_FOLLOWING) << c.what;
    }

    // Every vertex of the circle lies on it within a unit.
    const std::vector<PathVector> full = sample(circle(400000, 400000, 0, 0, false));
    // Takes the centre off again before measuring. Rounding moves each coordinate by at most 0.5,
    // so the distance changes by no more than about 0.71, inside the tolerance of 1.
    for (size_t i = 1; i < full.size(); ++i)
        EXPECT_NEAR(std::hypot(full[i].x - 1000.0, full[i].y + 2000.0), 400000.0, 1.0) << i;
    // The middle point of the half-turn circle: centre x 1000 less radius 1000 gives 0.
    EXPECT_EQ(xy(sample(circle(1000, 1000, 0, 0, false))[2]), (IntPoint {0, -2000})) << "B - 180";

    // The direction flag does not change where the points lie.
    EXPECT_EQ(sample(circle(400000, 400000, 0, 0, true)), full);
    // Compares whole lists, so the order of the points counts too: clockwise from 90 to 0 covers
    // the same arc as counter-clockwise from 0 to 90, and both are sampled in the same direction.
    EXPECT_EQ(sample(circle(400000, 400000, 90, 0, true)), sample(circle(400000, 400000, 0, 90, false)));
}

TEST(ConstructCircle, ANonPositiveSegmentLengthTakesTheDefaultChord)
{
    const size_t expected = sample(circle(400000, 400000, 0, 0, false)).size();
    // NaN is tried beside zero and the negative length because it compares false with every
    // number, so a plain test for "less than or equal to zero" would let it through.
    for (const double length : {0.0, -4000.0, std::nan("")})
        EXPECT_EQ(sample(circle(400000, 400000, 0, 0, false), length).size(), expected) << length;
    // Angles far out cost no step per turn and no endless list.
    EXPECT_LE(sample(circle(400000, 400000, -1e300, 1e300, false)).size(), size_t {kMaxArcChords} + 2);
}

// A negative radius a mirrors in x and turns angle t into 180 - t; a negative radius b mirrors in
// y and turns t into -t. For 10 to 100 the first gives 170 and 80, stored in swapped order as 80
// to 170 counter-clockwise. The second gives 350 and 260, kept in order and stored as clockwise.
TEST(ConstructCircle, MirroredRadiiAreStoredPositiveWithTheSameShape)
{
    struct Case {
        int32_t a, b;
        double typed_start, typed_end;
        double start, end; // stored after the commit
        bool stored_clockwise;
        double from, to; // the path runs from angle `from` down to `to`
    };
    const Case cases[] = {
        {-400000, 400000, 10, 100, 80, 170, false, 170, 80},
        {400000, -400000, 10, 100, 350, 260, true, -10, -100},
        // A whole circle mirrored is the same circle: its angles stay, so that
        // a start typed next still cuts the whole circle (not 180 to 180).
        {-400000, 400000, 0, 360, 0, 360, false, 180, -180},
    };
    for (const Case& c : cases) {
        ConstructFixture f;
        // Shown beforehand, so that the hidden bar at the end is the commit's doing.
        f.bars.circle_shown = true;
        f.set_circle({0, 0}, c.a, c.b, c.typed_start, c.typed_end);
        f.append(ShapeKind::Circle);
        // Read after the commit, which writes the normalised radii and angles back into the
        // construct as well as into the stored record.
        const CircleShape& k = f.editor.construct_ellipse;
        EXPECT_EQ(k.radius_a, 400000);
        EXPECT_EQ(k.radius_b, 400000);
        EXPECT_DOUBLE_EQ(k.start_angle, c.start);
        EXPECT_DOUBLE_EQ(k.end_angle, c.end);
        EXPECT_EQ(k.clockwise.is_set(), c.stored_clockwise);
        EXPECT_EQ(f.drawing.circle_shapes[0].radius_a, 400000) << "the stored record is the normalised one";
        const std::vector<PathVector> v = f.chain(0);
        // The expected point on the circle about the origin, where this test puts the centre,
        // rounded in the same way as path points. Negative angles need no special case: -10 and
        // 350 give the same place.
        auto at = [](double deg) {
            return IntPoint {round_to_int32(400000.0 * std::cos(deg * kPi / 180.0)),
                             round_to_int32(400000.0 * std::sin(deg * kPi / 180.0))};
        };
        EXPECT_EQ(xy(v[1]), at(c.from));
        EXPECT_EQ(xy(v.back()), at(c.to));
        // The bar shows the stored angles and direction; a new circle's bar
        // stays hidden, so setting its direction box committed nothing more.
        EXPECT_EQ(f.bars.text(BarField::CircleStart), QString::number(c.start));
        EXPECT_EQ(f.bars.text(BarField::CircleEnd), QString::number(c.end));
        EXPECT_EQ(f.bars.clockwise_box, c.stored_clockwise);
        // Radius 400000 is 10 mm, so the diameter field reads 20.
        EXPECT_EQ(f.bars.text(BarField::CircleDiameterA), QStringLiteral("20")) << "the size taken, not the typed -20";
        EXPECT_FALSE(f.bars.circle_shown);
        // One commit records two undo steps. A further commit, for instance one set off by
        // changing the bar, would make it four.
        EXPECT_EQ(f.ring.undo_count, 2);
    }
}

// A refused commit has to return before it touches anything, so the object table, the undo ring
// and the window calls are all compared with their state just before it.
TEST(ConstructCommit, RefusedConstructsLeaveDrawingAndUndoRingAlone)
{
    struct Case {
        const char* what;
        ShapeKind kind;
        void (*set)(EditorState&);
    };
    const Case cases[] = {
        {"radius a 0", ShapeKind::Circle, [](EditorState& e) { e.construct_ellipse.radius_b = 5; }},
        {"radius b 0", ShapeKind::Circle, [](EditorState& e) { e.construct_ellipse.radius_a = 5; }},
        {"equal line ends", ShapeKind::Line,
         [](EditorState& e) {
             e.edit_points = {{7, 7}, {7, 7}};
         }},
        {"line ends the array does not hold", ShapeKind::Line,
         [](EditorState& e) {
             // A line needs entries 0 and 1, and only entry 0 exists.
             e.edit_points = {{7, 7}};
         }},
        {"one-point polyline", ShapeKind::Polyline,
         [](EditorState& e) {
             // The last index counts, not the array's length: two points are there, but index 0
             // leaves only one in use.
             e.edit_points = {{1, 1}, {9, 9}};
             e.edit_points_last = 0;
         }},
        {"polyline of one place", ShapeKind::Polyline,
         [](EditorState& e) {
             e.edit_points = {{1, 1}, {1, 1}, {1, 1}};
             // Three points in use that all coincide, so the path would have no extent.
             e.edit_points_last = 2;
         }},
        {"polyline beyond its array", ShapeKind::Polyline, [](EditorState& e) { e.edit_points_last = 9; }},
        {"equal rectangle corners", ShapeKind::Rect,
         [](EditorState& e) {
             // Equal in both coordinates. A rectangle with only its width zero is accepted, as
             // StraightKindsTable shows.
             e.construct_rect.corner1 = e.construct_rect.corner2 = {3, 4};
         }},
    };
    for (const Case& c : cases) {
        ConstructFixture f;
        // A valid line is committed first, so that the table and the ring have contents that a
        // refused shape could disturb.
        f.set_line({0, 0}, {40000, 0});
        f.append(ShapeKind::Line);
        const size_t table = f.drawing.object_table.size();
        const int16_t index = f.ring.undo_index;
        // Clears the entries of the valid commit; whatever is in the log afterwards comes from the
        // refused one.
        f.windows.log.clear();
        c.set(f.editor);
        EXPECT_FALSE(f.commit(c.kind)) << c.what;
        EXPECT_EQ(f.drawing.last_object_index, 0) << c.what;
        EXPECT_EQ(f.drawing.object_table.size(), table) << c.what;
        EXPECT_EQ(f.ring.undo_index, index) << c.what;
        EXPECT_EQ(f.ring.undo_count, 2) << c.what;
        EXPECT_TRUE(f.windows.log.isEmpty()) << c.what;
    }
}

TEST(ConstructCommit, NewObjectsTakeTheSlotAndNumberAfterTheHighest)
{
    ConstructFixture f;
    f.drawing.reset_new();
    f.set_line({0, 0}, {40000, 0});
    EXPECT_EQ(f.append(ShapeKind::Line), 0);
    EXPECT_EQ(f.obj(0).number, 0);
    // One object leaves a table of two entries, so the table is longer than the number of objects
    // and its size cannot be used to count them.
    EXPECT_EQ(f.drawing.object_table.size(), 2u);
    for (int i = 1; i < 5; ++i)
        f.append(ShapeKind::Line);
    EXPECT_EQ(f.append(ShapeKind::Line), 5);
    EXPECT_EQ(f.obj(5).number, 5);
    EXPECT_FALSE(f.obj(5).selected.is_set());
    EXPECT_EQ(f.drawing.current_object, -1);
    // Six commits with two undo steps each.
    EXPECT_EQ(f.ring.undo_count, 12);
    EXPECT_EQ(f.windows.log.back(), QStringLiteral("cam commands"));

    // Slot 5 deleted: it keeps its record, with a feed, lead arcs, marks and
    // the rapid flag. The next object takes the slot and none of them, and
    // the table, longer than needed, keeps its length.
    DrawObject& gone = f.obj(5);
    // The reference is used only up to the resize below, which may move the table; the object is
    // fetched again as o afterwards.
    gone.feed = 1234.0;
    gone.lead_in_on = gone.lead_out_on = gone.marked = gone.rapid = ByteFlag::yes();
    gone.lead_in_count = gone.lead_out_count = 9;
    gone.radius_comp = COMP_INSIDE;
    delete_objects(f.drawing, {5});
    f.drawing.object_table.resize(40);
    // With slot 5 deleted the highest live slot is 4, so 5 is taken again instead of 6.
    EXPECT_EQ(f.append(ShapeKind::Line), 5);
    const DrawObject& o = f.obj(5);
    EXPECT_EQ(o.feed, 0.0);
    EXPECT_FALSE(o.lead_in_on.is_set() || o.lead_out_on.is_set() || o.marked.is_set() || o.rapid.is_set());
    EXPECT_EQ(o.lead_in_count, 0);
    EXPECT_EQ(o.radius_comp, COMP_NONE);
    EXPECT_EQ(f.drawing.object_table.size(), 40u);
    EXPECT_EQ(f.layers.tool_enabled[3], true) << "the construct's tool came into use";
}

TEST(ConstructCommit, ARewriteKeepsNumberAndSelectionAndRecordsOnePair)
{
    ConstructFixture f;
    f.set_circle({0, 0}, 400000, 400000, 0, 0);
    const int32_t slot = f.append(ShapeKind::Circle);
    EXPECT_EQ(f.drawing.circle_shapes[0].edit_flag.raw, 0);
    // A whole circle counts as closed and stores 255 here; the quarter arc further down stores 0.
    EXPECT_EQ(f.obj(slot).closed.raw, 255);
    // Kept for comparison, as the shorter arc must end up with fewer entries.
    const int32_t chain = f.obj(slot).vector_count;

    // Its bar opens: selected, current, its record loaded.
    f.obj(slot).selected = ByteFlag::yes();
    // A rewrite needs the current object and the edited shape kind to agree. Opening the bar would
    // set these fields, and the test sets them by hand.
    f.drawing.current_object = slot;
    f.editor.construct_ellipse = f.drawing.circle_shapes[0];
    // Together with the start at 0 this leaves a quarter arc, so a change is sure to show in the
    // path, the closed flag and the bounding box.
    f.editor.construct_ellipse.end_angle = 90;
    f.editor.edited_shape = ShapeKind::Circle;
    const int16_t count = f.ring.undo_count;
    f.windows.log.clear();
    EXPECT_TRUE(f.commit(ShapeKind::Circle, false));
    const DrawObject& o = f.obj(slot);
    // No second object was added: the last index is still that of the circle.
    EXPECT_EQ(f.drawing.last_object_index, 0);
    EXPECT_EQ(o.number, 0);
    EXPECT_TRUE(o.selected.is_set());
    EXPECT_EQ(f.drawing.current_object, slot);
    EXPECT_EQ(f.ring.undo_count, count + 2);
    EXPECT_EQ(o.closed.raw, 0) << "a quarter arc";
    EXPECT_LT(o.vector_count, chain);
    // The object's count includes the header, just as the list returned by chain() does.
    EXPECT_EQ(f.chain(slot).size(), static_cast<size_t>(o.vector_count));
    // A new record has 0 here; a rewrite sets -1.
    EXPECT_EQ(f.drawing.circle_shapes[0].edit_flag.raw, -1);
    EXPECT_DOUBLE_EQ(f.drawing.circle_shapes[0].end_angle, 90.0);
    // The arc about the origin reaches its top at 90 degrees, where y equals the radius.
    EXPECT_EQ(o.max_y, 400000) << "the bounding box follows";
    EXPECT_TRUE(f.windows.log.contains(QStringLiteral("draw %1").arg(slot)));

    // A rewrite without a live current object of the kind does nothing.
    f.editor.edited_shape = ShapeKind::Line;
    f.set_line({0, 0}, {5, 5});
    EXPECT_FALSE(f.commit(ShapeKind::Line));
    EXPECT_EQ(f.ring.undo_count, count + 2);
}

TEST(ConstructCommit, StraightKindsTable)
{
    struct Case {
        const char* what;
        ShapeKind kind;
        void (*set)(EditorState&);
        // The first number of each point is its code: 1 for the first point, 2 for a following one
        // and 3 for the second point of a drill hole.
        std::vector<PathVector> points; // after the header
        bool closed;
    };
    const Case cases[] = {
        {"rectangle of zero width",
         ShapeKind::Rect,
         [](EditorState& e) {
             // Both corners share x = 5, so neighbouring corners fall together. The path still has
             // its five points, and the repeated ones are not merged.
             e.construct_rect.corner1 = {5, 0};
             e.construct_rect.corner2 = {5, 9};
             e.construct_rect.tool = 4;
         },
         {{1, 5, 0, 0}, {2, 5, 0, 0}, {2, 5, 9, 0}, {2, 5, 9, 0}, {2, 5, 0, 0}},
         true},
        {"drill point",
         ShapeKind::Drill,
         [](EditorState& e) {
             // The third value is the tool, not a depth: it turns up as 4 in the header and the
             // object, while both path points have z 0.
             e.construct_point = {7, 8, 4};
         },
         {{1, 7, 8, 0}, {3, 7, 8, 0}},
         true},
        {"polyline back to its start, a repeated point kept",
         ShapeKind::Polyline,
         [](EditorState& e) {
             e.edit_points = {{0, 0}, {9, 0}, {9, 0}, {0, 0}, {4, 4}};
             // Index 3 ends the polyline at the second (0, 0), which closes it; the point (4, 4)
             // behind it is not used.
             e.edit_points_last = 3;
             e.construct_line_tool = 4;
         },
         {{1, 0, 0, 0}, {2, 9, 0, 0}, {2, 9, 0, 0}, {2, 0, 0, 0}},
         true},
        {"line",
         ShapeKind::Line,
         [](EditorState& e) {
             e.edit_points = {{1, 2}, {3, 4}, {5, 6}};
             // A line takes entries 0 and 1 whatever the last index says, so (5, 6) does not reach
             // the path.
             e.edit_points_last = 2;
             e.construct_line_tool = 4;
         },
         {{1, 1, 2, 0}, {2, 3, 4, 0}},
         false},
    };
    for (const Case& c : cases) {
        ConstructFixture f;
        c.set(f.editor);
        const int32_t slot = f.append(c.kind);
        // Every row sets tool 4, so the common header is added here and the rows list only their
        // points.
        std::vector<PathVector> expected {{CODE_HEADER, 4, 0, 0}};
        expected.insert(expected.end(), c.points.begin(), c.points.end());
        EXPECT_EQ(f.chain(slot), expected) << c.what;
        EXPECT_EQ(f.obj(slot).closed.is_set(), c.closed) << c.what;
        EXPECT_EQ(f.obj(slot).kind, object_kind_of(c.kind)) << c.what;
        EXPECT_EQ(f.obj(slot).tool, 4) << c.what;
    }
    ConstructFixture f;
    f.editor.edit_points = {{0, 0}, {9, 0}};
    f.editor.edit_points_last = 1;
    f.append(ShapeKind::Polyline);
    EXPECT_EQ(f.editor.edit_points_last, 0) << "the polyline's points are used up";
}

// Clearing resets radius a and the centre but leaves radius b and the direction as they were. The
// zero radius alone makes the circle refusable.
TEST(ConstructCommit, ClearedCircleIsRefusedAndTheOtherRecordsStay)
{
    ConstructFixture f;
    f.set_circle({5, 5}, 400000, 300000, 10, 20, true);
    // Values in the other records, to show that clearing the construct does not reach them.
    f.editor.construct_rect.corner1 = {1, 1};
    f.editor.construct_point = {3, 3, 2};
    f.editor.edit_points_last = 1;
    clear_construct(f.editor);
    const CircleShape& c = f.editor.construct_ellipse;
    EXPECT_EQ(c.radius_a, 0);
    EXPECT_EQ(c.radius_b, 300000);
    EXPECT_TRUE(c.clockwise.is_set());
    EXPECT_EQ(c.centre, (IntPoint {0, 0}));
    EXPECT_EQ(f.editor.edit_points_last, 0);
    EXPECT_EQ(f.editor.construct_rect.corner1, (IntPoint {1, 1}));
    EXPECT_EQ(f.editor.construct_point.x, 3);
    // Radius b is still 300000, so the refusal rests on radius a being 0.
    EXPECT_FALSE(f.commit(ShapeKind::Circle));
}
