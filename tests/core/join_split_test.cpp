// Joining selected objects into one path and cutting the current object at
// its crossings or its selected nodes: the pieces and their order, the cases
// that change nothing (and record no undo step), and exact undo.
#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "canvas/canvas_view.h"
#include "document/drawing_samples.h"
#include "edit/join_split.h"
#include "model/check_model.h"
#include "model/units.h"
#include "state/tool_layers.h"
#include "tests/support/scripted_side_windows.h"

using namespace korvida;
using namespace korvida::samples;

namespace {

using Points = std::vector<std::pair<int32_t, int32_t>>;

// A drawing with the editor state, side windows, user port and canvas that the edits work on. The
// canvas view is built from the members above it and has to stay declared last.
struct World {
    OwnedDrawing d;
    EditorState editor;
    ScriptedSideWindows side_windows;
    ScriptedUserPort user;
    // The canvas' pick segment list, built by the canvas itself.
    DocumentState document;
    Toolbars toolbars;
    MachineInputs inputs;
    OptionValues options;
    TraceRing trace;
    CanvasHooks hooks;
    CanvasView view {
        CanvasEnv {d.model, d.pool, document, toolbars, d.tool_layers, inputs, editor, options, trace, hooks}};

    // Built anew on each call from this World's members.
    SelectionEditContext ctx()
    {
        return SelectionEditContext {d.undo_context(), d.tool_layers, d.selections,
                                     editor,           side_windows,  side_windows.canvas};
    }
    DrawObject& obj(int32_t slot) { return object(d, slot); }
    // Appends an open or closed polyline at Z 0 for tool 1 and returns its slot. It goes to the
    // end of the drawing order, so the tests can tell positions from the order of their add()
    // calls.
    int32_t add(const Points& pts)
    {
        std::vector<PathVector> v;
        for (const auto& [x, y] : pts)
            v.push_back({v.empty() ? CODE_FIRST : CODE_FOLLOWING, x, y, 0});
        return append_object(d.model, d.pool, v, 1, KIND_POLYLINE, SlotPolicy::DrawingTool);
    }
    // Marks the listed slots as selected and makes the last one current. Slots selected by earlier
    // calls stay selected.
    void select(std::initializer_list<int32_t> slot_list)
    {
        for (int32_t s : slot_list) {
            obj(s).selected = ByteFlag::yes();
            d.model.current_object = s;
        }
    }
    // Entry 0 of a chain is the header and is left out, so index k here is node k of the object.
    // Codes and Z are dropped, and comparisons of Points do not cover them.
    Points points(int32_t slot)
    {
        Points out;
        const std::vector<PathVector> chain = read_object_chain(d.pool, obj(slot));
        for (size_t k = 1; k < chain.size(); ++k)
            out.push_back({chain[k].x, chain[k].y});
        return out;
    }
    // The objects in drawing order from position `from` on.
    std::vector<Points> objects_from(int32_t from)
    {
        // Goes by position, not by slot, since the order of the pieces is part of what the tests
        // check. Nothing is returned when `from` lies behind the last object.
        std::vector<Points> out;
        for (int32_t p = from; p <= d.model.last_object_index; ++p)
            out.push_back(points(d.model.slot_at(p)));
        return out;
    }
    std::vector<Points> all() { return objects_from(0); }
    // Cuts the current object as the editor would. The pick list is rebuilt first because objects
    // may have been added since the last call. The span stops at segment_count, which is the
    // number of valid entries and need not be the size of the vector.
    SplitOutcome split()
    {
        view.build_segment_list();
        auto c = ctx();
        return split_at_intersections(c,
                                      std::span<const PickSegment>(view.segments.segment_list.data(),
                                                                   static_cast<size_t>(view.segments.segment_count)),
                                      user);
    }
    // Switches node editing on and selects just the given nodes, clearing earlier ones. Nodes
    // count from 0 along the object's points and have to be below 64, the number of flags set up
    // here.
    bool split_nodes(const std::vector<int32_t>& nodes)
    {
        editor.node_edit_active = true;
        editor.node_selected.assign(64, 0);
        for (int32_t n : nodes)
            editor.node_selected[static_cast<size_t>(n)] = 1;
        auto c = ctx();
        return split_at_nodes(c);
    }
    // The count is 0 in a new World and 2 after one recorded edit, which a single perform_undo
    // takes back; the tests compare with these two values.
    int16_t steps() const { return d.undo.undo_count; }
};

constexpr int32_t mm = kModelUnitsPerMm;

} // namespace

// The joined path takes the place of its sources, and undo and redo are compared by points because
// slots may differ.
TEST(JoinObjectsTest, JoinsEndToEndAndUndoBringsTheSourcesBack)
{
    struct Case {
        const char* name;
        std::vector<Points> sources;
        Points joined;
        bool closed;
    };
    // Where two ends touch, the common point appears once: two lines of two points give three.
    // Ends that lie apart keep both points, so the jump is a segment of its own. In "triangle" the
    // third source is appended second because it starts at (100, 0), where the first ends. The
    // result is closed only if its last point equals its first exactly; ending at (0, 1) instead
    // of (0, 0) leaves it open.
    const std::vector<Case> cases {
        {"touching",
         {{{0, 0}, {10 * mm, 0}}, {{10 * mm, 0}, {20 * mm, 0}}},
         {{0, 0}, {10 * mm, 0}, {20 * mm, 0}},
         false},
        {"second reversed",
         {{{0, 0}, {10 * mm, 0}}, {{20 * mm, 0}, {10 * mm, 0}}},
         {{0, 0}, {10 * mm, 0}, {20 * mm, 0}},
         false},
        {"apart: a straight jump", {{{0, 0}, {10, 0}}, {{50, 0}, {60, 0}}}, {{0, 0}, {10, 0}, {50, 0}, {60, 0}}, false},
        // The middle one comes last in the drawing but is appended second.
        {"triangle meets its start",
         {{{0, 0}, {100, 0}}, {{0, 100}, {0, 0}}, {{100, 0}, {0, 100}}},
         {{0, 0}, {100, 0}, {0, 100}, {0, 0}},
         true},
        {"one unit short of its start",
         {{{0, 0}, {100, 0}}, {{0, 100}, {0, 1}}, {{100, 0}, {0, 100}}},
         {{0, 0}, {100, 0}, {0, 100}, {0, 1}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // Never selected, so it must keep position 0 and its points through join, undo and redo.
        w.add({{-500, -500}, {-400, -500}}); // stays out of it
        std::vector<int32_t> sources;
        for (const Points& p : c.sources)
            sources.push_back(w.add(p));
        for (int32_t s : sources)
            w.select({s});
        const std::vector<Points> before = w.all();
        auto ctx = w.ctx();
        // An empty string means that there was no refusal. It does not prove that anything was
        // joined, so the drawing is checked below.
        EXPECT_TRUE(join_objects(ctx).isEmpty());
        EXPECT_TRUE(check_model(w.d.model, w.d.pool).empty());
        // Two objects remain: the bystander at position 0 and the joined path at position 1.
        ASSERT_EQ(w.d.model.last_object_index, 1);
        const int32_t joined = w.d.model.slot_at(1);
        EXPECT_EQ(w.points(joined), c.joined);
        EXPECT_EQ(w.obj(joined).closed.is_set(), c.closed);
        EXPECT_EQ(w.obj(joined).kind, KIND_CONTOUR);
        EXPECT_TRUE(w.obj(joined).selected.is_set());
        EXPECT_EQ(w.d.model.current_object, joined);
        EXPECT_EQ(w.steps(), 2);

        // One undo must bring back the separate sources in their old order, and one redo must give
        // the same joined path again.
        auto u = w.d.undo_context();
        perform_undo(u, true);
        EXPECT_EQ(w.all(), before);
        perform_redo(u, true);
        EXPECT_EQ(w.all(), (std::vector<Points> {{{-500, -500}, {-400, -500}}, c.joined}));
    }
}

TEST(JoinObjectsTest, NothingSelectedAndJumpsBeyondTheModelRangeChangeNothing)
{
    World w;
    // Each coordinate fits into 32 bits, but the nearest ends lie 3 999 998 000 units apart, more
    // than the 2 147 483 647 that a signed 32-bit difference can hold.
    const int32_t a = w.add({{-2'000'000'000, 0}, {-1'999'999'000, 0}});
    const int32_t b = w.add({{2'000'000'000, 0}, {1'999'999'000, 0}});
    const std::vector<Points> before = w.all();
    auto ctx = w.ctx();
    // Having nothing selected is no error: the message is empty as after a successful join, so the
    // step count and the points have to show that nothing happened.
    EXPECT_TRUE(join_objects(ctx).isEmpty());
    EXPECT_EQ(w.steps(), 0);
    EXPECT_EQ(w.all(), before);

    // The jump from one end to the other spans about 4e9 units.
    w.select({a, b});
    // The refusal has to come before anything is changed or recorded, so the checks below are the
    // same as for the empty selection.
    EXPECT_EQ(join_objects(ctx), out_of_range_message());
    EXPECT_EQ(w.steps(), 0);
    EXPECT_EQ(w.all(), before);
}

// The cut object leaves its position and its pieces are appended behind the other objects, in the
// order in which they lie along the path.
TEST(SplitAtIntersectionsTest, PiecesRunAlongThePathBetweenTheRoundedCrossings)
{
    struct Case {
        const char* name;
        Points object;
        std::vector<Points> others; // drawn after the object
        std::vector<Points> pieces;
        std::vector<bool> closed;
    };
    // The first point is repeated at the end. The pieces of such a path may run on across this
    // point, which then appears in them once.
    const Points square {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    // Three crossings cut an open path into four pieces, and the corner (100, 0) stays inside the
    // third. A closed path crossed twice gives two pieces, not three: the last one runs from (50,
    // 100) over the start (0, 0) to (50, 0). Crossed once, it stays whole and closed but now
    // starts at the crossing. In the last case the points do not change, yet the outcome is still
    // Split and the object moves behind the other line.
    const std::vector<Case> cases {
        // The crossing lies at x 4.5, which rounds to the even 4.
        {"line crossed once",
         {{0, 0}, {100, 0}},
         {{{4, -1}, {5, 1}}},
         {{{0, 0}, {4, 0}}, {{4, 0}, {100, 0}}},
         {false, false}},
        // Two crossings on the first segment, found far one first, come in
        // order along it.
        {"polyline crossed three times",
         {{0, 0}, {100, 0}, {100, 100}},
         {{{70, -10}, {70, 10}}, {{30, -10}, {30, 10}}, {{90, 50}, {110, 50}}},
         {{{0, 0}, {30, 0}}, {{30, 0}, {70, 0}}, {{70, 0}, {100, 0}, {100, 50}}, {{100, 50}, {100, 100}}},
         {false, false, false, false}},
        {"rectangle crossed twice",
         square,
         {{{50, -10}, {50, 110}}},
         {{{50, 0}, {100, 0}, {100, 100}, {50, 100}}, {{50, 100}, {0, 100}, {0, 0}, {50, 0}}},
         {false, false}},
        {"closed contour crossed once",
         square,
         {{{50, 50}, {50, -10}}},
         {{{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {50, 0}}},
         {true}},
        // A crossing on the first point would leave a piece of one point.
        {"crossed at its first point",
         {{0, 0}, {100, 0}, {100, 100}},
         {{{-10, -10}, {10, 10}}},
         {{{0, 0}, {100, 0}, {100, 100}}},
         {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // Added before the others, so it starts at position 0 and its pieces can be told apart by
        // their place at the end.
        const int32_t s = w.add(c.object);
        for (const Points& p : c.others)
            w.add(p);
        w.select({s});
        const std::vector<Points> before = w.all();
        EXPECT_EQ(w.split(), SplitOutcome::Split);
        EXPECT_TRUE(check_model(w.d.model, w.d.pool).empty());
        // After the cut this is also the position of the first piece, as the others have moved up
        // to the front.
        const auto others = static_cast<int32_t>(c.others.size());
        // The expected drawing: first the others, untouched and in their old order, then the
        // pieces.
        EXPECT_EQ(w.objects_from(0), [&] {
            std::vector<Points> v(c.others);
            v.insert(v.end(), c.pieces.begin(), c.pieces.end());
            return v;
        }());
        for (size_t k = 0; k < c.closed.size(); ++k)
            EXPECT_EQ(w.obj(w.d.model.slot_at(others + static_cast<int32_t>(k))).closed.is_set(), c.closed[k]) << k;
        // The object that was current no longer exists, and no piece takes its place.
        EXPECT_EQ(w.d.model.current_object, -1);
        EXPECT_EQ(w.steps(), 2);
        auto u = w.d.undo_context();
        perform_undo(u, true);
        EXPECT_EQ(w.all(), before);
    }
}

TEST(SplitAtIntersectionsTest, NoCrossingCancelAndNoCurrentObjectChangeNothing)
{
    World w;
    const int32_t s = w.add({{0, 0}, {100, 0}});
    w.add({{50, -10}, {50, 10}});
    const std::vector<Points> before = w.all();
    EXPECT_EQ(w.split(), SplitOutcome::Nothing); // no current object

    // The line is now current and has a true crossing at (50, 0), so it is the cancel that must
    // keep it whole.
    w.select({s});
    w.user.cancel_at = 1;
    EXPECT_EQ(w.split(), SplitOutcome::Cancelled);
    EXPECT_EQ(w.user.last_progress_maximum, 0); // the progress went away
    EXPECT_EQ(w.all(), before);
    EXPECT_EQ(w.steps(), 0);

    // Takes the cancel back, as otherwise the last split could not show that it ends for want of a
    // crossing.
    w.user.cancel_at = 0;
    w.add({{0, 50}, {100, 50}});
    // The upright line added above reaches only to Y 10, so it does not meet this one at Y 60
    // either.
    const int32_t apart = w.add({{0, 60}, {100, 60}});
    w.d.model.current_object = apart;
    EXPECT_EQ(w.split(), SplitOutcome::Nothing); // only parallels
    EXPECT_EQ(w.steps(), 0);
}

// The grid only passes over pairs that cannot cross: it finds what the test
// of every pair finds, in the same order, for segments of every direction,
// lying on one another, of no length, and far out in the model range.
TEST(SplitAtIntersectionsTest, TheGridFindsWhatTestingEveryPairFinds)
{
    // The fixed seed makes a failing round come up again on the next run with the same standard
    // library.
    std::mt19937 rng(43);
    size_t crossings = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Three scales in turn. At 2e9 differences reach 4e9 and leave the 32-bit range; at 20 a
        // coordinate has only 41 possible values, so shared points and overlapping segments are
        // frequent.
        const int32_t spread = round % 3 == 0 ? 2'000'000'000 : round % 3 == 1 ? 1000 : 20;
        std::uniform_int_distribution<int32_t> coord(-spread, spread);
        // Makes the next point from the last one: a quarter of the draws give an upright segment,
        // a quarter a level one. One in sixteen returns the last point itself and so gives a
        // segment of no length.
        const auto point = [&](const PathVector& near) {
            // Often along an axis from the last point, sometimes onto it.
            switch (rng() % 4) {
            case 0:
                return PathVector {CODE_FOLLOWING, near.x, coord(rng), 0};
            case 1:
                return PathVector {CODE_FOLLOWING, coord(rng), near.y, 0};
            case 2:
                return rng() % 4 == 0 ? near : PathVector {CODE_FOLLOWING, coord(rng), coord(rng), 0};
            default:
                return PathVector {CODE_FOLLOWING, coord(rng), coord(rng), 0};
            }
        };
        // A header, the first point and 40 more: 42 entries, with the points at index 1 to 41.
        std::vector<PathVector> chain {{CODE_HEADER, 1, 0, 0}, {CODE_FIRST, coord(rng), coord(rng), 0}};
        for (int k = 0; k < 40; ++k)
            chain.push_back(point(chain.back()));
        std::vector<PickSegment> list;
        PathVector at {CODE_FIRST, coord(rng), coord(rng), 0};
        // The last field runs through 0 to 6, so some segments carry the same 3 that both searches
        // get below and others do not.
        for (int k = 0; k < 400; ++k) {
            const PathVector next = point(at);
            list.push_back({at.x, at.y, next.x, next.y, static_cast<int32_t>(k % 7)});
            // One start in five jumps onto a point of the object, index 1 to 41, skipping the
            // header. This produces crossings exactly at corners, where two segments of the object
            // meet.
            at = rng() % 5 == 0 ? chain[1 + rng() % 41] : next; // some start on the object's points
        }
        ScriptedUserPort port;
        const auto found = find_path_crossings(chain, 3, list, port);
        ASSERT_TRUE(found);
        // The plain search over every pair is the yardstick for the grid.
        const auto all = find_path_crossings_all_pairs(chain, 3, list);
        // Has to stop the test on a mismatch, because the loop below uses one index for both
        // lists. Comparing entry by entry also checks the order.
        ASSERT_EQ(found->size(), all.size());
        crossings += all.size();
        for (size_t k = 0; k < all.size(); ++k) {
            EXPECT_EQ((*found)[k].segment, all[k].segment);
            EXPECT_EQ((*found)[k].point, all[k].point);
        }
    }
    // Guards against a test that passes on empty lists: over the 40 rounds there must be more than
    // 10 crossings on average.
    EXPECT_GT(crossings, 400u);
}

// Both pieces at a cut contain the node, one as its last point and the other as its first.
TEST(SplitAtNodesTest, PiecesShareTheCutNodes)
{
    // Node numbers in the cases are indices into these lists. For the square, index 4 is the same
    // place as index 0.
    const Points line {{0, 0}, {10, 0}, {20, 5}, {30, 0}, {40, 0}};
    const Points square {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    struct Case {
        const char* name;
        Points object;
        std::vector<int32_t> nodes;
        std::vector<Points> pieces;
    };
    // The first and last nodes of an open path cut nothing, so {0, 2} and {2, 4} give the same as
    // {2}. On the closed square, nodes 1 and 3 give two pieces, the first running from 3 over the
    // start to 1. Node 2 alone gives one path of five points that begins and ends there, with the
    // start corner listed once as square[4]. Adding node 0 to it changes nothing.
    const std::vector<Case> cases {
        {"open, node 2", line, {2}, {{line[0], line[1], line[2]}, {line[2], line[3], line[4]}}},
        {"open, nodes 0 and 2", line, {0, 2}, {{line[0], line[1], line[2]}, {line[2], line[3], line[4]}}},
        // The lone last point would be a one-point object.
        {"open, nodes 2 and 4", line, {2, 4}, {{line[0], line[1], line[2]}, {line[2], line[3], line[4]}}},
        {"closed, nodes 1 and 3",
         square,
         {1, 3},
         {{square[3], square[4], square[1]}, {square[1], square[2], square[3]}}},
        {"closed, node 2", square, {2}, {{square[2], square[3], square[4], square[1], square[2]}}},
        {"closed, nodes 0 and 2", square, {0, 2}, {{square[2], square[3], square[4], square[1], square[2]}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // Drawn before the object and not selected, so it has to stay in front of the pieces.
        const int32_t other = w.add({{7, 7}, {8, 8}});
        const int32_t s = w.add(c.object);
        w.select({s});
        const std::vector<Points> before = w.all();
        EXPECT_TRUE(w.split_nodes(c.nodes));
        EXPECT_TRUE(check_model(w.d.model, w.d.pool).empty());
        std::vector<Points> expected {w.points(other)};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(w.all(), expected);
        EXPECT_EQ(w.d.model.current_object, -1);
        // The node flags refer to the points of an object that is gone, so node editing has to end
        // with the cut.
        EXPECT_FALSE(w.editor.node_edit_active);
        EXPECT_EQ(w.steps(), 2);
        auto u = w.d.undo_context();
        perform_undo(u, true);
        EXPECT_EQ(w.all(), before);
    }
}

TEST(SplitAtNodesTest, EndsOnlyOrNoCurrentObjectChangeNothing)
{
    const Points line {{0, 0}, {10, 0}, {20, 5}, {30, 0}, {40, 0}};
    // No node at all, either end, and both ends: each would leave the line in one piece, so the
    // split must report false and record nothing.
    for (const auto& nodes : std::vector<std::vector<int32_t>> {{}, {0}, {4}, {0, 4}}) {
        World w;
        w.select({w.add(line)});
        EXPECT_FALSE(w.split_nodes(nodes));
        EXPECT_EQ(w.all(), std::vector<Points> {line});
        EXPECT_EQ(w.steps(), 0);
    }
    World w;
    w.add(line);
    // Node 2 does cut this line in the test above; here the missing current object is the reason
    // for the refusal.
    w.d.model.current_object = -1;
    EXPECT_FALSE(w.split_nodes({2}));
    EXPECT_EQ(w.all(), std::vector<Points> {line});
    EXPECT_EQ(w.steps(), 0);
}
