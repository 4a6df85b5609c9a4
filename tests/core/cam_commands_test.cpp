// The milling attributes set by pointing: start point, milling direction,
// lead-in and lead-out arcs, zero and reference points, each with its undo
// pair; and the construction of a lead arc on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "cam/cam_commands.h"
#include "cam/lead_arc_walk.h"
#include "document/drawing_samples.h"
#include "model/check_model.h"
#include "params/param_model.h"
#include "tests/support/scripted_side_windows.h"

using namespace korvida;
using namespace korvida::samples;

namespace {

constexpr int32_t kMm = 40000;

// The real offset library, or one that refuses every contour.
class SwitchableLibrary : public OffsetLibrary {
public:
    bool refuse = false;
    int32_t offset(std::span<const OffsetSegment> segments, double distance, double pocket_step, uint8_t side,
                   int32_t& point_count, int32_t& contour_count) override
    {
        if (refuse) {
            point_count = contour_count = 0;
            return 0;
        }
        return OffsetLibrary::offset(segments, distance, pocket_step, side, point_count, contour_count);
    }
};

struct World {
    OwnedDrawing d;
    ScriptedSideWindows side_windows;
    ScriptedUserPort user;
    SwitchableLibrary library;
    CompensationSources sources {&d.machine};
    RadiusCompensation rc {d.model, d.pool, library, sources};

    World() { d.machine.tool_table[0].diameter = 2.0 * kMm; }

    CamContext ctx() { return CamContext {d.undo_context(), side_windows.canvas, user, &rc}; }
    DrawObject& obj(int32_t slot) { return object(d, slot); }
    int32_t add(const std::vector<IntPoint>& pts, uint8_t kind = KIND_POLYLINE)
    {
        std::vector<PathVector> v;
        for (const IntPoint& p : pts)
            v.push_back({v.empty() ? CODE_FIRST : CODE_FOLLOWING, p.x, p.y, 0});
        return append_object(d.model, d.pool, v, 1, kind, SlotPolicy::DrawingTool);
    }
    void select(std::initializer_list<int32_t> members)
    {
        for (int32_t s : members)
            obj(s).selected = ByteFlag::yes();
        d.model.current_object = *members.begin();
    }
    std::vector<IntPoint> points(int32_t slot)
    {
        std::vector<IntPoint> out;
        const std::vector<PathVector> chain = read_object_chain(d.pool, obj(slot));
        for (size_t k = 1; k < chain.size(); ++k)
            out.push_back({chain[k].x, chain[k].y});
        return out;
    }
    std::vector<PathVector> lead(int32_t slot, bool lead_in)
    {
        const DrawObject& o = obj(slot);
        const int32_t n = lead_in ? o.lead_in_count : o.lead_out_count;
        std::vector<PathVector> v(static_cast<size_t>(n));
        d.pool.read_vector_chain(n, lead_in ? o.lead_in_chain : o.lead_out_chain, v);
        return v;
    }
    int32_t used_pool_slots() const
    {
        // A free slot's link is 0; a used one links upwards or ends with -1.
        const auto& links = d.pool.vector_links();
        return static_cast<int32_t>(std::count_if(links.begin(), links.end(), [](int32_t l) { return l != 0; }));
    }
    void undo()
    {
        auto u = d.undo_context();
        perform_undo(u, true);
    }
    void expect_sound() { EXPECT_EQ(check_model(d.model, d.pool), std::vector<std::string> {}); }
};

IntPoint at(const PathVector& v)
{
    return {v.x, v.y};
}

const std::vector<IntPoint> kPentagon {{0, 0},        {10 * kMm, 0}, {10 * kMm, 10 * kMm}, {5 * kMm, 15 * kMm},
                                       {0, 10 * kMm}, {0, 0}};

} // namespace

// The worked lead-out: last two points (-1000, 0) and A = (0, 0), pick
// (0, 40000): a counter-clockwise half circle of 36 steps, then the pick.
TEST(LeadArcs, WorkedLeadOutAndItsMirroredLeadIn)
{
    World w;
    const int32_t out = w.add({{-1000, 0}, {0, 0}});
    w.select({out});
    auto c = w.ctx();
    ASSERT_TRUE(set_lead_arcs(c, {0, 40000}, false, 0.0));
    const std::vector<PathVector> arc = w.lead(out, false);
    ASSERT_EQ(arc.size(), 38u);
    const std::vector<IntPoint> head {{0, 0}, {1746, 0}, {3486, 152}, {5206, 455}};
    for (size_t k = 0; k < head.size(); ++k)
        EXPECT_EQ(at(arc[k]), head[k]) << k;
    EXPECT_EQ(at(arc[36]), (IntPoint {1746, 39999}));
    EXPECT_EQ(at(arc[37]), (IntPoint {0, 40000}));
    EXPECT_TRUE(std::ranges::all_of(arc, [](const PathVector& v) { return v.code == CODE_FOLLOWING && v.z == 0; }));
    EXPECT_TRUE(w.obj(out).lead_out_on.is_set());
    EXPECT_FALSE(w.obj(out).lead_in_on.is_set());

    World m;
    const int32_t in = m.add({{0, 0}, {1000, 0}});
    m.select({in});
    auto ci = m.ctx();
    ASSERT_TRUE(set_lead_arcs(ci, {0, 40000}, true, 0.0));
    const std::vector<PathVector> mirrored = m.lead(in, true);
    ASSERT_EQ(mirrored.size(), 38u);
    // From the pick through the mirrored walk backwards to the anchor.
    for (size_t k = 0; k < 38; ++k)
        EXPECT_EQ(at(mirrored[k]), (IntPoint {-arc[37 - k].x, arc[37 - k].y})) << k;
    w.expect_sound();
    m.expect_sound();
}

// Every chain is made of computed points and ends with the pick, also where
// no step meets the stop test; a pick on the anchor makes no arc.
TEST(LeadArcs, ChainsHoldOnlyComputedPoints)
{
    struct Case {
        const char* what;
        IntPoint direction, offset; // the pick's offset from the anchor
    };
    const Case cases[] = {
        {"straight ahead: alpha 0, the walk stays", {1000, 0}, {0, 40000}},
        {"straight behind: one step, then the pick", {0, 1000}, {0, 40000}},
        {"inside the walk circle: no step points at it", {1000, 0}, {-100, 1}},
        {"perpendicular", {0, -1000}, {40000, 0}},
        {"no direction", {0, 0}, {3, 4}},
    };
    const IntPoint anchor {50000, 50000};
    for (const Case& k : cases) {
        const IntPoint pick {anchor.x + k.offset.x, anchor.y + k.offset.y};
        for (const bool lead_in : {false, true}) {
            const auto arc = build_lead_arc(anchor, k.direction, pick, lead_in, 0.0);
            ASSERT_TRUE(arc.has_value()) << k.what;
            ASSERT_GE(arc->size(), 2u) << k.what;
            EXPECT_LE(arc->size(), 76u) << k.what;
            EXPECT_EQ(at(lead_in ? arc->back() : arc->front()), anchor) << k.what;
            EXPECT_EQ(at(lead_in ? arc->front() : arc->back()), pick) << k.what;
            for (const PathVector& v : *arc)
                EXPECT_FALSE(v.x == 0 && v.y == 0) << k.what << ": an entry left unwritten";
        }
    }
    EXPECT_EQ(build_lead_arc(anchor, {1000, 0}, {anchor.x + 1000, anchor.y}, true, 0.0)->size(), 2u)
        << "alpha 0: the anchor and the pick";
    EXPECT_FALSE(build_lead_arc(anchor, {1, 0}, anchor, false, 0.0).has_value());

    World w;
    const int32_t s = w.add({{0, 0}, {1000, 0}});
    w.select({s});
    auto c = w.ctx();
    EXPECT_FALSE(set_lead_arcs(c, {1000, 0}, false, 0.0)) << "a pick on the end point";
    EXPECT_EQ(w.d.undo.undo_count, 0);
    EXPECT_FALSE(w.obj(s).lead_out_on.is_set());
}

// A DXF polyline repeats its first vertex: the direction comes from the
// nearest point that differs, at either end.
TEST(LeadArcs, DirectionSkipsRepeatedPoints)
{
    const std::vector<PathVector> v {{CODE_HEADER, 1, 0, 0},         {CODE_FIRST, 0, 0, 0},
                                     {CODE_FOLLOWING, 0, 0, 0},      {CODE_FOLLOWING, 1000, 0, 0},
                                     {CODE_FOLLOWING, 1000, 500, 0}, {CODE_FOLLOWING, 1000, 500, 0}};
    EXPECT_EQ(path_direction(v, 6, true), (IntPoint {-1000, 0}));
    EXPECT_EQ(path_direction(v, 6, false), (IntPoint {0, 500}));
    const std::vector<PathVector> one {{CODE_HEADER, 1, 0, 0}, {CODE_FIRST, 7, 7, 0}, {CODE_FOLLOWING, 7, 7, 0}};
    EXPECT_EQ(path_direction(one, 3, true), (IntPoint {}));

    World w;
    const int32_t s = w.add({{0, 0}, {0, 0}, {1000, 0}});
    w.select({s});
    auto c = w.ctx();
    ASSERT_TRUE(set_lead_arcs(c, {0, 40000}, true, 0.0));
    EXPECT_EQ(w.lead(s, true).size(), 38u) << "the worked lead-in, not a walk from the origin";
}

// With three selected contours the question decides whether the others get
// the same arc at the same offset from their own anchors.
TEST(LeadArcs, SelectedContoursFollowTheAnswer)
{
    for (const int answer : {1, 2}) {
        World w;
        const std::vector<IntPoint> base {{-1000, 0}, {0, 0}};
        std::vector<int32_t> members;
        for (const IntPoint shift : {IntPoint {0, 0}, IntPoint {100000, 7}, IntPoint {-3000, 90000}}) {
            std::vector<IntPoint> pts;
            for (const IntPoint& p : base)
                pts.push_back({p.x + shift.x, p.y + shift.y});
            members.push_back(w.add(pts, KIND_POLYLINE));
        }
        const int32_t unselected = w.add({{5, 5}, {9, 9}}, KIND_POLYLINE);
        w.select({members[1], members[0], members[2]});
        w.user.message_answers = {answer};
        auto c = w.ctx();
        ASSERT_TRUE(set_lead_arcs(c, {100000, 40007}, false, 0.0));
        ASSERT_EQ(w.user.messages.size(), 1u);
        EXPECT_EQ(w.user.messages[0].text, QStringLiteral("Bögen für alle selektierten Objekte setzen?"));
        for (const int32_t s : members) {
            const bool gets = answer == 1 || s == members[1];
            EXPECT_EQ(w.obj(s).lead_out_on.is_set(), gets) << "answer " << answer << " slot " << s;
            EXPECT_EQ(w.obj(s).kind, gets ? KIND_CONTOUR : KIND_POLYLINE);
            if (!gets)
                continue;
            const std::vector<PathVector> arc = w.lead(s, false);
            ASSERT_EQ(arc.size(), 38u);
            const DrawObject& o = w.obj(s);
            EXPECT_EQ(at(arc.back()), (IntPoint {o.last_vector.x, o.last_vector.y + 40000}));
        }
        EXPECT_EQ(w.obj(unselected).kind, KIND_POLYLINE);
        w.expect_sound();
    }
}

// A second lead-in replaces the first in the pool, and undo brings the
// previous chain back.
TEST(LeadArcs, ASecondArcReplacesTheFirstAndUndoRestoresIt)
{
    World w;
    const int32_t s = w.add({{0, 0}, {1000, 0}});
    w.select({s});
    auto c = w.ctx();
    ASSERT_TRUE(set_lead_arcs(c, {0, 40000}, true, 0.0));
    const std::vector<PathVector> first = w.lead(s, true);
    const int32_t used = w.used_pool_slots();
    ASSERT_TRUE(set_lead_arcs(c, {0, 40000}, true, 0.0));
    // The step keeps two copies of the arc for undo; a live chain left
    // behind would add a third.
    EXPECT_GE(w.used_pool_slots(), used + 2 * 38);
    EXPECT_LT(w.used_pool_slots(), used + 3 * 38);
    ASSERT_TRUE(set_lead_arcs(c, {0, -80000}, true, 0.0));
    EXPECT_NE(w.lead(s, true), first);
    w.undo();
    EXPECT_EQ(w.lead(s, true), first);
    w.undo();
    w.undo();
    EXPECT_FALSE(w.obj(s).lead_in_on.is_set());
    w.expect_sound();
}

// Picking P3 of a closed P1 .. Pm gives P3 .. Pm, P2, P3; an open object is
// reversed by a pick on its end and stays for one on its start.
TEST(StartPoint, PicksTheNewFirstPoint)
{
    World w;
    const int32_t ring = w.add(kPentagon, KIND_RECT);
    w.select({ring});
    auto c = w.ctx();
    ASSERT_TRUE(change_start_point(c, ring, 3));
    const std::vector<IntPoint> p = kPentagon;
    EXPECT_EQ(w.points(ring), (std::vector<IntPoint> {p[2], p[3], p[4], p[5], p[1], p[2]}));
    EXPECT_EQ(w.obj(ring).kind, KIND_CONTOUR);
    EXPECT_TRUE(w.obj(ring).closed.is_set());
    EXPECT_EQ(at(w.obj(ring).first_vector), p[2]);
    EXPECT_EQ(w.d.undo.undo_count, 2);
    // The closing point picked gives the same ring back.
    ASSERT_TRUE(change_start_point(c, ring, 6));
    EXPECT_EQ(w.points(ring), (std::vector<IntPoint> {p[2], p[3], p[4], p[5], p[1], p[2]}));

    const int32_t open = w.add({{0, 0}, {kMm, 0}, {kMm, kMm}});
    ASSERT_TRUE(change_start_point(c, open, kFirstPointNode));
    EXPECT_EQ(w.points(open), (std::vector<IntPoint> {{0, 0}, {kMm, 0}, {kMm, kMm}}));
    ASSERT_TRUE(change_start_point(c, open, 3));
    EXPECT_EQ(w.points(open), (std::vector<IntPoint> {{kMm, kMm}, {kMm, 0}, {0, 0}}));
    EXPECT_EQ(read_object_chain(w.d.pool, w.obj(open))[1].code, CODE_FIRST);

    // Nodes that are no candidates, and drill holes, change nothing.
    const int32_t hole = w.add({{0, 0}, {0, 0}}, KIND_DRILL);
    const int16_t steps = w.d.undo.undo_count;
    for (const auto& [slot, node] : std::vector<std::pair<int32_t, int32_t>> {
             {ring, 1}, {ring, 7}, {ring, -1}, {open, 2}, {open, 1}, {hole, 2}, {99, 2}, {-1, 2}})
        EXPECT_FALSE(change_start_point(c, slot, node)) << slot << " node " << node;
    EXPECT_EQ(w.d.undo.undo_count, steps);
    w.expect_sound();
}

// The commands that change points or arcs, run while the current object is
// not selected (nothing else, or the other object, selected): undo gives back
// exactly the drawing before, with its arcs and compensated path, redo the
// one after.
TEST(CamUndo, AnUnselectedCurrentObjectIsRestored)
{
    struct Case {
        const char* name;
        bool on_ring; // the current object: the closed ring, else the open path
        std::function<void(CamContext&, int32_t)> run;
    };
    const Case cases[] = {
        {"start point of the ring", true, [](CamContext& c, int32_t s) { ASSERT_TRUE(change_start_point(c, s, 3)); }},
        {"start point at the path's end", false,
         [](CamContext& c, int32_t s) { ASSERT_TRUE(change_start_point(c, s, 4)); }},
        {"reverse", true, [](CamContext& c, int32_t) { reverse_direction(c); }},
        {"lead-in", true, [](CamContext& c, int32_t) { set_lead_arcs(c, {-5 * kMm, 5 * kMm}, true, 0.0); }},
        {"lead-out", false, [](CamContext& c, int32_t) { set_lead_arcs(c, {9 * kMm, -4 * kMm}, false, 0.0); }},
    };
    for (const Case& k : cases) {
        for (const bool other_selected : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (other_selected ? ", the other object selected" : ""));
            World w;
            const int32_t ring = w.add({{0, 0}, {10 * kMm, 0}, {10 * kMm, 10 * kMm}, {0, 10 * kMm}, {0, 0}});
            const int32_t path = w.add({{20 * kMm, 0}, {30 * kMm, 0}, {30 * kMm, 5 * kMm}, {25 * kMm, 8 * kMm}});
            w.obj(ring).radius_comp = COMP_INSIDE;
            compute_radius_compensation(w.rc, ring);
            auto c = w.ctx();
            w.select({ring});
            ASSERT_TRUE(set_lead_arcs(c, {-3 * kMm, 2 * kMm}, true, 0.0));
            w.obj(ring).selected = ByteFlag::no();
            w.select({path});
            ASSERT_TRUE(set_lead_arcs(c, {35 * kMm, 12 * kMm}, false, 0.0));
            w.obj(path).selected = ByteFlag::no();

            const int32_t current = k.on_ring ? ring : path;
            if (other_selected)
                w.obj(k.on_ring ? path : ring).selected = ByteFlag::yes();
            w.d.model.current_object = current;
            // Objects in drawing order with what the user sees of them.
            const auto live = [&w] {
                using Row = std::tuple<int32_t, uint8_t, bool, bool, std::vector<PathVector>, std::vector<PathVector>,
                                       std::vector<PathVector>, uint8_t, std::vector<std::vector<PathVector>>>;
                std::vector<Row> rows;
                for (int32_t p = 0; p <= w.d.model.last_object_index; ++p) {
                    const int32_t s = w.d.model.slot_at(p);
                    const DrawObject& o = w.obj(s);
                    rows.emplace_back(s, o.kind, o.closed.is_set(), o.selected.is_set(), read_object_chain(w.d.pool, o),
                                      o.lead_in_on.is_set() ? w.lead(s, true) : std::vector<PathVector> {},
                                      o.lead_out_on.is_set() ? w.lead(s, false) : std::vector<PathVector> {},
                                      o.radius_comp, milling_paths(w.rc, s));
                }
                return rows;
            };
            const auto before = live();
            k.run(c, current);
            w.expect_sound();
            const auto after = live();
            auto u = w.d.undo_context();
            perform_undo(u, true);
            w.expect_sound();
            EXPECT_EQ(live(), before);
            perform_redo(u, true);
            w.expect_sound();
            EXPECT_EQ(live(), after);
        }
    }
}

// Reversal keeps the middle point of an odd path; with arcs it asks first:
// "Nein" changes nothing, "Ja" drops them, and undo brings back the arcs and
// the compensated path.
TEST(Direction, ReversesTheSelectionAfterItsQuestion)
{
    World w;
    const int32_t odd = w.add({{0, 0}, {kMm, 0}, {2 * kMm, 0}, {2 * kMm, kMm}, {3 * kMm, kMm}});
    const int32_t ring = w.add({{0, 0}, {10 * kMm, 0}, {10 * kMm, 10 * kMm}, {0, 10 * kMm}, {0, 0}});
    w.obj(ring).radius_comp = COMP_INSIDE;
    compute_radius_compensation(w.rc, ring);
    ASSERT_EQ(w.obj(ring).radius_comp, COMP_INSIDE);
    const auto compensated = read_compensated_contours(w.d.pool, w.obj(ring));
    w.select({odd, ring});
    auto c = w.ctx();
    ASSERT_TRUE(set_lead_arcs(c, {-5 * kMm, 5 * kMm}, true, 0.0));
    ASSERT_TRUE(w.obj(ring).lead_in_on.is_set());
    const std::vector<IntPoint> odd_before = w.points(odd);
    const std::vector<PathVector> arc_before = w.lead(ring, true);

    w.user.message_answers = {2};
    const int16_t steps = w.d.undo.undo_count;
    EXPECT_FALSE(reverse_direction(c));
    ASSERT_EQ(w.user.messages.size(), 2u);
    EXPECT_EQ(w.user.messages[1].text, reverse_arcs_question());
    EXPECT_EQ(w.user.messages[1].title, QStringLiteral("Änderung der Fräsrichtung"));
    EXPECT_EQ(w.d.undo.undo_count, steps);
    EXPECT_EQ(w.points(odd), odd_before);

    w.user.message_answers = {1};
    EXPECT_TRUE(reverse_direction(c));
    std::vector<IntPoint> reversed = odd_before;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(w.points(odd), reversed);
    EXPECT_EQ(w.points(odd)[2], odd_before[2]);
    EXPECT_FALSE(w.obj(ring).lead_in_on.is_set());
    EXPECT_EQ(w.obj(ring).lead_in_count, 1);
    EXPECT_EQ(w.obj(ring).radius_comp, COMP_INSIDE) << "compensated anew for the new direction";

    w.undo();
    EXPECT_EQ(w.points(odd), odd_before);
    EXPECT_TRUE(w.obj(ring).lead_in_on.is_set());
    EXPECT_EQ(w.lead(ring, true), arc_before);
    EXPECT_EQ(milling_paths(w.rc, ring), compensated);
    w.expect_sound();
}

// A side that cannot be kept for the new direction falls back to the centre
// path, and the user is told so.
TEST(Direction, ACompensationThatFallsBackIsReported)
{
    World w;
    const int32_t ring = w.add({{0, 0}, {10 * kMm, 0}, {10 * kMm, 10 * kMm}, {0, 10 * kMm}, {0, 0}});
    w.obj(ring).radius_comp = COMP_OUTSIDE;
    compute_radius_compensation(w.rc, ring);
    ASSERT_EQ(w.obj(ring).radius_comp, COMP_OUTSIDE);
    w.select({ring});
    w.library.refuse = true;
    auto c = w.ctx();
    ASSERT_TRUE(reverse_direction(c));
    EXPECT_EQ(w.obj(ring).radius_comp, COMP_NONE);
    ASSERT_EQ(w.user.messages.size(), 1u);
    EXPECT_EQ(w.user.messages[0].text, radius_compensation_failure_text({ring}));
}

// "NP" in the top view sets X and Y, the dialog's zero-point choice becomes
// "User defined" and the drawing offset follows; in a side view only Z; a
// reference point set and undone returns.
TEST(ReferencePoints, ZeroAndReferencePointsByView)
{
    struct Case {
        int choice, plane;
        std::array<double, 3> zero;
        bool zero_changed;
    };
    const Case cases[] = {
        {0, 0, {1200, -3400, 9}, true}, {5, 0, {1200, 2, 9}, true},  {6, 0, {1, -3400, 9}, true},
        {0, 1, {1, 2, -3400}, true},    {0, 2, {1, 2, -3400}, true}, {1, 1, {1, 2, 9}, false},
        {3, 0, {1, 2, 9}, false},       {9, 0, {1, 2, 9}, false},
    };
    for (const Case& k : cases) {
        World w;
        ParamDialogModel dialog;
        dialog.set_list_text(dialog.file_zero_point, QStringLiteral("Zentrum"));
        MachineState& m = w.d.machine;
        m.zero_point = {1, 2, 9};
        m.ref_points = {10, 20, 30, 40, 50, 60, 70, 80};
        m.file_unit_factor = 1.0;
        m.axis_scale = {2.0, 2.0, 2.0};
        m.workpiece_zero = {100, 100, 100};
        CamContext c = w.ctx();
        c.parameters = &dialog;
        EXPECT_EQ(set_reference_point(c, k.choice, k.plane, {1200, -3400}), k.zero_changed);
        EXPECT_EQ(m.zero_point, k.zero) << k.choice << " in plane " << k.plane;
        EXPECT_EQ(dialog.file_zero_point.text(),
                  k.zero_changed ? QStringLiteral("User defined") : QStringLiteral("Zentrum"));
        if (k.zero_changed) {
            for (size_t a = 0; a < 3; ++a)
                EXPECT_EQ(m.drawing_offset[a], 2.0 * k.zero[a] - 100);
        }
        EXPECT_EQ(w.d.undo.undo_count, 2);
        EXPECT_EQ(w.d.undo.undo_ring[0].info.description, QStringLiteral("Ref.pkt setzen"));
    }

    World w;
    MachineState& m = w.d.machine;
    m.ref_points = {10, 20, 30, 40, 50, 60, 70, 80};
    auto c = w.ctx();
    set_reference_point(c, 2, 0, {-7000, 8000});
    EXPECT_EQ(m.ref_x(1), -7000);
    EXPECT_EQ(m.ref_y(1), 8000);
    w.undo();
    EXPECT_EQ(m.ref_points, (std::array<double, 8> {10, 20, 30, 40, 50, 60, 70, 80}));
}
