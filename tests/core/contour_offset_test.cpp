// The contour offset tool: the rings made through the real library (order,
// distance, tool, undo), the call arguments with islands through a library
// that records them, the inside test of the island map and its degenerate
// containers, and drill holes among the selection.
#include <gtest/gtest.h>

#include "document/drawing_samples.h"
#include "edit/contour_offset.h"
#include "model/check_model.h"
#include "sidelists/undo_list.h"

using namespace korvida;

namespace {

// Model units per millimetre. The tests state their sizes in millimetres and multiply by this.
constexpr int32_t kMm = 40000;

// The arguments of one library call. The segments are copied, so they can be compared after the
// caller's data is gone.
struct Call {
    std::vector<OffsetSegment> segments;
    double distance = 0.0;
    double pocket_step = 0.0;
    uint8_t side = 0;
};

// Records every call and answers with the real library unless told to
// answer with nothing.
class RecordingLibrary : public OffsetLibrary {
public:
    std::vector<Call> calls;
    bool answer_nothing = false;

    int32_t offset(std::span<const OffsetSegment> segments, double distance, double pocket_step, uint8_t side,
                   int32_t& point_count, int32_t& contour_count) override
    {
        // Recorded before the answer is chosen, so calls that return nothing are counted as well.
        calls.push_back({{segments.begin(), segments.end()}, distance, pocket_step, side});
        if (answer_nothing) {
            // Both counts are outputs and have to be set; with 0 points and 0 contours the tool
            // has no ring to append.
            point_count = contour_count = 0;
            return 0;
        }
        return OffsetLibrary::offset(segments, distance, pocket_step, side, point_count, contour_count);
    }
};

// Everything one run of the tool needs, around a drawing of its own. Objects are added first, then
// run() builds the contexts from the members. The sources are made from the address of this
// bench's machine, so a bench is used in place and not copied.
struct Bench {
    samples::OwnedDrawing d;
    RecordingLibrary library;
    MachineState machine;
    CompensationSources sources {&machine};
    EditorState editor;
    CommandLayerPort commands;
    CanvasPort canvas;

    // A closed square, lower left corner (x, y), side s mm, counter-clockwise
    // unless clockwise.
    int32_t square(double x, double y, double s, bool select = true, bool clockwise = false)
    {
        const auto X = static_cast<int32_t>(x * kMm), Y = static_cast<int32_t>(y * kMm);
        const auto S = static_cast<int32_t>(s * kMm);
        // The first corner is repeated at the end to close the path. Reversing the list thus keeps
        // the start at the lower left corner and changes the direction alone.
        std::vector<IntPoint> p {{X, Y}, {X + S, Y}, {X + S, Y + S}, {X, Y + S}, {X, Y}};
        if (clockwise)
            std::reverse(p.begin(), p.end());
        return add(p, select, KIND_POLYLINE);
    }
    // Appends a path with tool 1 and returns its slot, which is not the same thing as the position
    // that at() takes. The first point carries CODE_FIRST and the others CODE_FOLLOWING; the
    // selection is set after the object exists.
    int32_t add(const std::vector<IntPoint>& p, bool select, uint8_t kind)
    {
        std::vector<PathVector> v;
        for (size_t i = 0; i < p.size(); ++i)
            v.push_back({i == 0 ? CODE_FIRST : CODE_FOLLOWING, p[i].x, p[i].y, 0});
        const int32_t slot = append_object(d.model, d.pool, v, 1, kind, SlotPolicy::DrawingTool);
        object(d, slot).selected = ByteFlag::from(select);
        return slot;
    }
    // A drill hole is two vectors on the same point, told apart by their codes. It is selected
    // from the start, so the tool meets it while going through the selection.
    int32_t drill(double x, double y)
    {
        const auto X = static_cast<int32_t>(x * kMm), Y = static_cast<int32_t>(y * kMm);
        const std::vector<PathVector> v {{CODE_FIRST, X, Y, 0}, {CODE_DRILL_SECOND, X, Y, 0}};
        const int32_t slot = append_object(d.model, d.pool, v, 1, KIND_DRILL, SlotPolicy::DrawingTool);
        object(d, slot).selected = ByteFlag::yes();
        return slot;
    }
    // Turns the distance into units and calls the tool with freshly built contexts. The result is
    // the number of contours made; refused may stay null when a test has no interest in the
    // reason.
    int32_t run(int32_t steps, ContourOffsetMode mode, double mm, bool islands = false, int tool = 3,
                QString* refused = nullptr)
    {
        SelectionEditContext edit {d.undo_context(), d.tool_layers, d.selections, editor, commands, canvas};
        ContourOffsetContext ctx {edit, library, sources};
        return create_offset_contours(ctx, {static_cast<int32_t>(mm * kMm), steps, mode, islands, tool}, refused);
    }
    const DrawObject& at(int32_t position) const { return d.model.object_at(position); }
    // Takes one range for both axes, so it suits squares on the diagonal through the origin. The
    // tolerance of 2 units is 0.00005 mm and leaves room for rounding in the library.
    void expect_box(int32_t position, double lo, double hi) const
    {
        const DrawObject& o = at(position);
        EXPECT_NEAR(o.min_x, lo * kMm, 2) << position;
        EXPECT_NEAR(o.min_y, lo * kMm, 2) << position;
        EXPECT_NEAR(o.max_x, hi * kMm, 2) << position;
        EXPECT_NEAR(o.max_y, hi * kMm, 2) << position;
    }
};

std::vector<OffsetSegment> segments_of(const std::vector<IntPoint>& p)
{
    std::vector<OffsetSegment> s;
    // n points give n - 1 segments. Writing i + 1 < size keeps an empty list from wrapping around,
    // as size() - 1 would.
    for (size_t i = 0; i + 1 < p.size(); ++i)
        s.push_back({double(p[i].x), double(p[i].y), double(p[i + 1].x), double(p[i + 1].y)});
    return s;
}

// The same corners in the same order as Bench::square, so that expected segments can be built
// without reading them back from the drawing.
std::vector<IntPoint> square_points(double x, double y, double s, bool clockwise)
{
    const auto X = static_cast<int32_t>(x * kMm), Y = static_cast<int32_t>(y * kMm);
    const auto S = static_cast<int32_t>(s * kMm);
    std::vector<IntPoint> p {{X, Y}, {X + S, Y}, {X + S, Y + S}, {X, Y + S}, {X, Y}};
    if (clockwise)
        std::reverse(p.begin(), p.end());
    return p;
}

void expect_segments(const std::vector<OffsetSegment>& got, const std::vector<OffsetSegment>& want)
{
    // A failed size check leaves this helper before the loop can index past the shorter list; the
    // calling test goes on. The exact comparisons below are sound because a double holds every
    // 32-bit integer exactly.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].x1, want[i].x1) << i;
        EXPECT_EQ(got[i].y1, want[i].y1) << i;
        EXPECT_EQ(got[i].x2, want[i].x2) << i;
        EXPECT_EQ(got[i].y2, want[i].y2) << i;
    }
}

TEST(ContourOffset, ThreeOutsideRingsAppendedInOrderAndUndoneAsOne)
{
    Bench b;
    b.square(0, 0, 20);
    EXPECT_EQ(b.run(3, ContourOffsetMode::Outside, 5), 3);
    ASSERT_EQ(b.d.model.last_object_index, 3);
    for (int32_t k = 1; k <= 3; ++k) {
        const DrawObject& o = b.at(k);
        // Ring k lies 5 * k mm outside the square from 0 to 20, so the third reaches from -15 to
        // 35.
        b.expect_box(k, -5.0 * k, 20 + 5.0 * k);
        EXPECT_TRUE(o.closed.is_set());
        EXPECT_EQ(o.tool, 3);
        EXPECT_EQ(o.kind, KIND_CONTOUR);
        EXPECT_FALSE(o.selected.is_set());
        EXPECT_TRUE(o.active.is_set());
        EXPECT_EQ(o.number, k);
    }
    // The source stays selected while the new rings are not, so the selection is the same after
    // the run as before it.
    EXPECT_TRUE(b.at(0).selected.is_set());
    EXPECT_TRUE(check_model(b.d.model, b.d.pool).empty());

    auto u = b.d.undo_context();
    // A single undo has to take all three rings away, and a single redo has to bring them back
    // with their geometry.
    perform_undo(u, true);
    EXPECT_EQ(b.d.model.last_object_index, 0);
    perform_redo(u, true);
    ASSERT_EQ(b.d.model.last_object_index, 3);
    b.expect_box(3, -15, 35);
    EXPECT_TRUE(check_model(b.d.model, b.d.pool).empty());
}

TEST(ContourOffset, InsideAndPocket)
{
    Bench b;
    b.square(0, 0, 20);
    EXPECT_EQ(b.run(1, ContourOffsetMode::Inside, 5), 1);
    b.expect_box(1, 5, 15);

    // A pocket: one call, its rings from the outside in, each inside the last.
    Bench p;
    p.square(0, 0, 40);
    const int32_t made = p.run(1, ContourOffsetMode::Pocket, 5);
    ASSERT_EQ(p.library.calls.size(), 1u);
    // One step is asked for, yet several rings come back: the library fills the pocket itself,
    // spaced by this value, here 200000 units.
    EXPECT_EQ(p.library.calls[0].pocket_step, 5.0 * kMm);
    // In a 40 mm square, rings 5 mm apart lie at 5 to 35, 10 to 30 and 15 to 25; at 20 mm nothing
    // is left. The exact count is left to the library.
    ASSERT_GE(made, 3);
    p.expect_box(1, 5, 35);
    for (int32_t k = 2; k <= made; ++k) {
        EXPECT_GT(p.at(k).min_x, p.at(k - 1).min_x) << k;
        EXPECT_LT(p.at(k).max_x, p.at(k - 1).max_x) << k;
    }
}

TEST(ContourOffset, NoStepsMakesNothingButRecordsTheStep)
{
    Bench b;
    b.square(0, 0, 20);
    EXPECT_EQ(b.run(0, ContourOffsetMode::Outside, 5), 0);
    EXPECT_EQ(b.d.model.last_object_index, 0);
    EXPECT_TRUE(b.library.calls.empty());
    const auto rows = undo_list_rows(b.d.undo);
    ASSERT_TRUE(rows.has_value());
    ASSERT_FALSE(rows->empty());
    // The last row belongs to this run, so a run that makes nothing can still be undone as a step
    // of its own.
    EXPECT_EQ(rows->back().description, QStringLiteral("Kontur erzeugen"));
}

// A typed "Schritte" of millions ran the library that often, and rings grown
// past the model range wrapped round into the drawing.
TEST(ContourOffset, TooManyStepsAndRingsBeyondTheModelRangeAreRefusedUntouched)
{
    struct Case {
        int32_t steps;
        ContourOffsetMode mode;
        double mm;
        bool refused;
    };
    // The range is that of a 32-bit coordinate, up to 2147483647. 1000 steps of 60 mm are 1000 *
    // 2400000 = 2400000000 units, and 3 steps of 20000 mm give the same sum. The second row has no
    // distance at all, so there the step count alone must lead to the refusal.
    const Case cases[] = {
        {kMaxOffsetSteps + 1, ContourOffsetMode::Inside, 0.01, true},
        {2'000'000'000, ContourOffsetMode::Outside, 0.0, true},
        {1000, ContourOffsetMode::Outside, 60.0, true},  // 60 m out: past the range
        {3, ContourOffsetMode::Inside, -20'000.0, true}, // a negative inside distance grows
        {1000, ContourOffsetMode::Inside, 60.0, false},  // shrinking rings never leave it
    };
    for (const Case& c : cases) {
        Bench b;
        b.square(0, 0, 20);
        // A list that cannot be read counts as empty here and below, which keeps the two sizes
        // comparable.
        const size_t rows_before = undo_list_rows(b.d.undo).value_or(std::vector<UndoListRow> {}).size();
        QString why;
        const int32_t made = b.run(c.steps, c.mode, c.mm, false, 3, &why);
        EXPECT_EQ(!why.isEmpty(), c.refused) << c.steps << " " << c.mm;
        // For the accepted row the test asks just that no reason is given; the checks below
        // describe a refused request.
        if (!c.refused)
            continue;
        EXPECT_EQ(made, 0);
        EXPECT_EQ(b.d.model.last_object_index, 0);
        EXPECT_TRUE(b.library.calls.empty());
        EXPECT_EQ(undo_list_rows(b.d.undo).value_or(std::vector<UndoListRow> {}).size(), rows_before)
            << "no undo step for a refused request";
    }
}

TEST(ContourOffset, DrillHoleIsPassedOverAndTheObjectsAfterItAreOffset)
{
    Bench b;
    b.square(0, 0, 20);
    b.drill(50, 50);
    b.square(100, 0, 20);
    int changes = 0;
    ChangeHub hub;
    b.d.hooks.changes = &hub;
    auto sub = hub.subscribe(Change::ObjectList, [&] { ++changes; });
    EXPECT_EQ(b.run(1, ContourOffsetMode::Outside, 2, false, 7), 2);
    ASSERT_EQ(b.d.model.last_object_index, 4);
    // The objects before the run take positions 0 to 2. Position 4 is therefore the ring of the
    // second square, whose left side moves from 100 to 98 mm.
    EXPECT_NEAR(b.at(4).min_x, 98 * kMm, 2);
    // Two rings are made but the list is announced once for the whole run. The count is checked
    // before the undo below, which may announce changes of its own.
    EXPECT_EQ(changes, 1);
    // Every new chain opens with the header naming its tool.
    for (int32_t k = 3; k <= 4; ++k) {
        const std::vector<PathVector> chain = read_object_chain(b.d.pool, b.at(k));
        ASSERT_GE(chain.size(), 2u);
        // The header carries the tool number, here the 7 passed to run(), in the place where other
        // vectors hold x.
        EXPECT_EQ(chain[0], (PathVector {CODE_HEADER, 7, 0, 0}));
        EXPECT_EQ(chain[1].code, CODE_FOLLOWING);
    }
    EXPECT_TRUE(check_model(b.d.model, b.d.pool).empty());
    auto u = b.d.undo_context();
    perform_undo(u, true);
    EXPECT_EQ(b.d.model.last_object_index, 2);
}

// Two nested selected squares and their calls, by orientation and island
// detection; the outer one is slot 0, the inner one slot 1.
TEST(ContourOffset, IslandsGoIntoTheCallOfTheirContainer)
{
    struct Case {
        const char* name;
        bool inner_clockwise;
        bool islands;
        bool outer_selected;
        bool inner_pokes_out;
        size_t calls;
    };
    const Case cases[] = {
        {"same way, reversed", false, true, true, false, 1}, {"against, in order", true, true, true, false, 1},
        {"without detection", false, false, true, false, 2}, {"container not selected", false, true, false, false, 1},
        {"one point outside", false, true, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        // The arguments are what counts here, so no ring needs to be computed or appended.
        b.library.answer_nothing = true;
        b.square(0, 0, 40, c.outer_selected);
        std::vector<IntPoint> inner = square_points(10, 10, 20, c.inner_clockwise);
        // Index 2 is the corner at (30, 30) in both directions, since the list starts and ends at
        // the lower left. Moved to x = 45 it passes the container's edge at 40; one such point is
        // enough for the shape to be offset on its own.
        if (c.inner_pokes_out)
            inner[2].x = 45 * kMm; // one corner beyond the container
        b.add(inner, true, KIND_POLYLINE);
        b.run(1, ContourOffsetMode::Inside, 2, c.islands);
        ASSERT_EQ(b.library.calls.size(), c.calls);
        const std::vector<OffsetSegment> outer = segments_of(square_points(0, 0, 40, false));
        // Separate calls come in drawing order, and each contour keeps its own direction.
        if (c.calls == 2) {
            expect_segments(b.library.calls[0].segments, outer);
            expect_segments(b.library.calls[1].segments, segments_of(inner));
            continue;
        }
        // An unselected container takes no part, so the inner square is offset alone with its
        // points as drawn.
        if (!c.outer_selected) {
            expect_segments(b.library.calls[0].segments, segments_of(inner));
            continue;
        }
        std::vector<OffsetSegment> want = outer;
        std::vector<IntPoint> island = inner;
        // An island goes into the call running against its container. The outer square is
        // counter-clockwise, so an inner one drawn the same way is reversed and a clockwise one is
        // passed unchanged.
        if (!c.inner_clockwise)
            std::reverse(island.begin(), island.end());
        for (const OffsetSegment& s : segments_of(island))
            want.push_back(s);
        expect_segments(b.library.calls[0].segments, want);
        EXPECT_EQ(b.library.calls[0].side, 0); // counter-clockwise, inwards: left
    }
}

TEST(ContourOffset, RealLibraryKeepsTheIslandsHole)
{
    Bench b;
    b.square(0, 0, 40);
    b.square(15, 15, 10, true, true);
    // The hole spans 15 to 25 mm. Moving 2 mm into the material shrinks the outer contour to 2 to
    // 38 and widens the loop around the hole to 13 to 27.
    EXPECT_EQ(b.run(1, ContourOffsetMode::Inside, 2, true), 2);
    ASSERT_EQ(b.library.calls.size(), 1u);
    // The ring inside the outer square and the loop around the hole.
    std::vector<std::pair<int32_t, int32_t>> boxes;
    for (int32_t k = 2; k <= 3; ++k)
        boxes.push_back({b.at(k).min_x, b.at(k).max_x});
    // Sorted by the left side, so the test does not depend on the order in which the library
    // returns the two loops.
    std::sort(boxes.begin(), boxes.end());
    EXPECT_NEAR(boxes[0].first, 2 * kMm, 2);
    EXPECT_NEAR(boxes[0].second, 38 * kMm, 2);
    EXPECT_NEAR(boxes[1].first, 13 * kMm, 2);
    EXPECT_NEAR(boxes[1].second, 27 * kMm, 2);
}

TEST(IslandContainer, InsideTest)
{
    const IslandContainer c(square_points(0, 0, 10, false));
    struct Case {
        double x, y;
        bool inside;
    };
    // The outer points miss the square on each of its four sides. The last one lies 40 units
    // inside the right and the lower edge; points exactly on an edge are not covered.
    for (const Case& t : {Case {5, 5, true}, Case {-1, 5, false}, Case {11, 5, false}, Case {5, 11, false},
                          Case {5, -1, false}, Case {0.5, 9.5, true}, Case {9.999, 0.001, true}})
        EXPECT_EQ(c.contains({static_cast<int32_t>(t.x * kMm), static_cast<int32_t>(t.y * kMm)}), t.inside)
            << t.x << " " << t.y;
}

// A container without edges or without height has no bands: it contains
// nothing, and no band index is computed from a height of 0.
TEST(IslandContainer, DegenerateContainersHoldNothing)
{
    // In turn: no points, one point, a horizontal line there and back, and three equal points. The
    // last two have edges but no height.
    const std::vector<std::vector<IntPoint>> containers {
        {}, {{5, 5}}, {{0, 0}, {10 * kMm, 0}, {0, 0}}, {{0, 0}, {0, 0}, {0, 0}}};
    for (const auto& points : containers) {
        const IslandContainer c(points);
        EXPECT_FALSE(c.contains({5, 5}));
        EXPECT_FALSE(c.contains({0, 0}));
    }
    // Through the map: a flat selected line holds no island.
    Bench b;
    b.add({{0, 0}, {40 * kMm, 0}}, true, KIND_LINE);
    b.add({{kMm, 0}, {2 * kMm, 0}}, true, KIND_LINE);
    const std::vector<int32_t> map = build_island_map(b.d.model, b.d.pool, 0);
    // The map has one entry per object, and -1 means it lies in no container. The second line lies
    // on the first, from 1 to 2 mm of its 40, and still gets -1.
    EXPECT_EQ(map, (std::vector<int32_t> {-1, -1}));
}

TEST(IslandContainer, ShellSortOrdersByLowerY)
{
    std::vector<EdgeRecord> e;
    // Unordered starting heights with the 2 given twice. The sort need not keep equal edges in
    // their order, and is_sorted accepts equal neighbours.
    for (int32_t y : {9, 3, 7, 1, 8, 2, 2, 6, 5, 4, 0, 11, 10, 13, 12, 14})
        e.push_back({0, y, 0, y + 1});
    shell_sort_edges_by_y(e);
    EXPECT_TRUE(
        std::is_sorted(e.begin(), e.end(), [](const EdgeRecord& a, const EdgeRecord& b) { return a.y1 < b.y1; }));
    EXPECT_EQ(e.size(), 16u);
}

} // namespace
