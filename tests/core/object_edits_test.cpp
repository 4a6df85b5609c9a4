// Node deletion, lead arcs, closing, drill holes at centres, the clipboard and
// the transform of the selection: what each changes, and that undo and redo
// give back exactly the drawing before and after.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <tuple>

#include "document/drawing_samples.h"
#include "edit/object_edits.h"
#include "model/check_model.h"
#include "tests/support/scripted_side_windows.h"

using namespace korvida;
using namespace korvida::samples;

namespace {

// One drawing with the editor state and the scripted windows that the edit commands need. The
// helpers write straight into the model and the pool and record no undo step, so the first step in
// the ring belongs to the command under test.
struct World {
    OwnedDrawing d;
    EditorState editor;
    ScriptedSideWindows side_windows;

    SelectionEditContext ctx()
    {
        return SelectionEditContext {d.undo_context(), d.tool_layers, d.selections,
                                     editor,           side_windows,  side_windows.canvas};
    }
    DrawObject& obj(int32_t slot) { return object(d, slot); }
    // Element 0 of the returned chain is not one of the points given to add(). The first point is
    // at index 1, and the size is one more than the number of points: a square of five points
    // reads back as six elements.
    std::vector<PathVector> points(int32_t slot) { return read_object_chain(d.pool, obj(slot)); }
    int32_t add(const std::vector<PathVector>& pts, uint8_t kind = KIND_POLYLINE, uint8_t tool = 1)
    {
        return append_object(d.model, d.pool, pts, tool, kind, SlotPolicy::DrawingTool);
    }
    // Builds the outline and the shape record together, since a circle is held in both: the points
    // in the pool and the centre and radii behind shape_index. live() compares both, so they must
    // agree from the start.
    int32_t add_circle(int32_t cx, int32_t cy, int32_t r)
    {
        std::vector<PathVector> pts;
        // Nine points at steps of 45 degrees, with k = 8 back at the start. With r = 1000 the
        // point for k = 1 lies at (707, 707) from the centre.
        for (int k = 0; k <= 8; ++k) {
            const double a = k * 3.14159265358979 / 4;
            pts.push_back({k == 0 ? CODE_FIRST : CODE_FOLLOWING,
                           cx + static_cast<int32_t>(std::lround(r * std::cos(a))),
                           cy + static_cast<int32_t>(std::lround(r * std::sin(a))), 0});
        }
        // Copying the first point makes the end meet the start exactly, whatever the rounding of
        // sine and cosine gave for the full turn.
        pts.back().x = pts.front().x;
        pts.back().y = pts.front().y;
        const int32_t s = add(pts, KIND_CIRCLE);
        obj(s).shape_index = add_circle_shape(d.model, CircleShape {{cx, cy}, {}, r, r, 0, 360, Flag16::no(), 1, {}});
        return s;
    }
    int32_t add_rect(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        // The outline starts at corner1, and its third point is corner2, so the points and the
        // shape record describe the same rectangle.
        const int32_t s = add(square(x, y, w, h), KIND_RECT);
        obj(s).shape_index = add_rect_shape(d.model, RectShape {{x, y}, {x + w, y + h}, 1, {}});
        return s;
    }
    // The fifth point repeats the first, so the outline ends where it starts.
    static std::vector<PathVector> square(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        return {{CODE_FIRST, x, y, 0},
                {CODE_FOLLOWING, x + w, y, 0},
                {CODE_FOLLOWING, x + w, y + h, 0},
                {CODE_FOLLOWING, x, y + h, 0},
                {CODE_FOLLOWING, x, y, 0}};
    }
    // Replaces the lead-in of an object. The old chain goes back to the pool first, because its
    // number is lost once lead_in_chain is overwritten. The count must match the new chain, since
    // lead_in() reads exactly that many elements.
    void give_lead_in(int32_t slot, const std::vector<PathVector>& arc)
    {
        DrawObject& o = obj(slot);
        d.pool.free_vector_chain(o.lead_in_chain);
        o.lead_in_chain = d.pool.alloc_vector_chain(static_cast<int32_t>(arc.size()));
        d.pool.write_vector_chain(static_cast<int32_t>(arc.size()), o.lead_in_chain, arc);
        o.lead_in_count = static_cast<int32_t>(arc.size());
        o.lead_in_on = ByteFlag::yes();
    }
    // Unlike points(), this chain has no extra element in front: index 0 is the first point of the
    // arc. The on flag is not looked at here, so live() tests it before calling.
    std::vector<PathVector> lead_in(int32_t slot)
    {
        std::vector<PathVector> v(static_cast<size_t>(obj(slot).lead_in_count));
        d.pool.read_vector_chain(obj(slot).lead_in_count, obj(slot).lead_in_chain, v);
        return v;
    }
    // Sets flags without clearing others. The last slot named becomes the current object, on which
    // node editing and closing work.
    void select(std::initializer_list<int32_t> slot_list)
    {
        for (int32_t s : slot_list) {
            obj(s).selected = ByteFlag::yes();
            d.model.current_object = s;
        }
    }
    // An empty list means that model and pool agree. Otherwise each entry describes one problem,
    // and the tests print the first.
    std::vector<std::string> check() const { return check_model(d.model, d.pool); }

    // The live drawing as the user sees it: objects in drawing order with
    // their records' visible fields, points, lead arcs and shape records.
    using Row = std::tuple<int32_t, int32_t, int, int, bool, bool, bool, std::vector<PathVector>,
                           std::vector<PathVector>, std::vector<PathVector>, std::vector<int32_t>>;
    // Takes a snapshot that two moments can be compared by. Only objects in the drawing order are
    // in it, so records left over from deleted objects do not count. The slot is part of each row,
    // so undo has to bring an object back to the same slot and the same place in the order.
    std::vector<Row> live()
    {
        std::vector<Row> rows;
        for (int32_t p = 0; p <= d.model.last_object_index; ++p) {
            const int32_t s = d.model.slot_at(p);
            const DrawObject& o = obj(s);
            std::vector<PathVector> in, out;
            // An arc that is switched off stays out of the row, so a chain left behind after
            // switching off makes no difference.
            if (o.lead_in_on.is_set())
                in = lead_in(s);
            if (o.lead_out_on.is_set()) {
                out.resize(static_cast<size_t>(o.lead_out_count));
                d.pool.read_vector_chain(o.lead_out_count, o.lead_out_chain, out);
            }
            std::vector<int32_t> shape;
            // The contents of the shape record are compared, not shape_index. Undo may thus
            // restore a circle through another record as long as its centre, radii and tool are
            // the same.
            if (o.kind == KIND_CIRCLE) {
                const CircleShape& c = d.model.circle_shapes[static_cast<size_t>(o.shape_index)];
                shape = {c.centre.x, c.centre.y, c.radius_a, c.radius_b, c.tool};
            } else if (o.kind == KIND_RECT) {
                const RectShape& r = d.model.rect_shapes[static_cast<size_t>(o.shape_index)];
                shape = {r.corner1.x, r.corner1.y, r.corner2.x, r.corner2.y, r.tool};
            }
            rows.emplace_back(s, o.number, o.kind, o.tool, o.active.is_set(), o.closed.is_set(), o.selected.is_set(),
                              read_object_chain(d.pool, o), in, out, shape);
        }
        return rows;
    }
};

// A small drawing of every kind, some with lead arcs, a few selected.
void random_drawing(World& w, std::mt19937& rng)
{
    std::uniform_int_distribution<int32_t> coord(-200000, 200000);
    // Kinds 3 and 4 both fall into the default branch, so about two in five objects are polylines.
    std::uniform_int_distribution<int> kind(0, 4);
    const int n = std::uniform_int_distribution<int>(1, 6)(rng);
    for (int i = 0; i < n; ++i) {
        int32_t s = 0;
        switch (kind(rng)) {
        case 0:
            // The remainder keeps the sign of the coordinate and lies between -499 and 499, so the
            // radius stays between 501 and 1499 and never reaches zero.
            s = w.add_circle(coord(rng), coord(rng), 1000 + coord(rng) % 500);
            break;
        case 1:
            s = w.add_rect(coord(rng), coord(rng), 3000, 2000);
            break;
        case 2:
            s = w.add({{CODE_FIRST, coord(rng), 0, 0}, {CODE_DRILL_SECOND, 0, 0, 0}}, KIND_DRILL);
            break;
        default: {
            std::vector<PathVector> pts;
            const int k = std::uniform_int_distribution<int>(2, 6)(rng);
            for (int j = 0; j < k; ++j)
                pts.push_back({j == 0 ? CODE_FIRST : CODE_FOLLOWING, coord(rng), coord(rng), 0});
            s = w.add(pts);
        }
        }
        if (w.obj(s).kind == KIND_DRILL) {
            // Both points of a hole lie together.
            std::vector<PathVector> c = w.points(s);
            // Index 1 is the hole's first point and index 2 its second. Element 0 is written back
            // unchanged, which makes the count of 3.
            c[2].x = c[1].x;
            c[2].y = c[1].y;
            w.d.pool.write_vector_chain(3, w.obj(s).vector_chain, c);
            // The record's geometry was worked out from the points passed to add(), where the
            // second one was still at the origin. It has to be refreshed after the chain is
            // rewritten.
            refresh_object_geometry(w.obj(s), c);
        }
        // About one object in three gets a lead-in of two points. The second is the object's own
        // first point, so the arc ends where the contour begins.
        if (rng() % 3 == 0)
            w.give_lead_in(s, {{CODE_FOLLOWING, coord(rng), coord(rng), 0}, w.points(s)[1]});
        // Each object is selected with a chance of one half, so a drawing may well have no
        // selection and current_object at -1. The commands and the undo after them have to cope
        // with that too.
        if (rng() % 2 == 0)
            w.select({s});
    }
}

} // namespace

TEST(ObjectEditsTest, EveryCommandUndoesAndRedoesExactly)
{
    const std::vector<std::pair<const char*, std::function<void(World&)>>> commands {
        {"delete",
         [](World& w) {
             auto c = w.ctx();
             delete_selection(c);
         }},
        {"delete nodes",
         [](World& w) {
             // Node editing of the current object with its first node chosen.
             const int32_t s = w.d.model.current_object;
             // Without a current object the command does nothing, and the undo and redo that
             // follow must leave the drawing alone as well.
             if (s < 0)
                 return;
             const std::vector<PathVector> pts = w.points(s);
             w.editor.node_edit_active = true;
             w.editor.edit_points.clear();
             // Starts at 1 to skip the extra element at the front of the chain. A polyline of
             // three points has pts.size() 4, so edit_points gets 3 entries and edit_points_last,
             // an index from 0, becomes 2.
             for (size_t k = 1; k < pts.size(); ++k)
                 w.editor.edit_points.push_back({pts[k].x, pts[k].y});
             w.editor.edit_points_last = static_cast<int32_t>(pts.size()) - 2;
             w.editor.node_selected.assign(pts.size() + 1, 0);
             // node_selected uses the same index as edit_points, so entry 0 is the first node of
             // the contour.
             w.editor.node_selected[0] = 1;
             auto c = w.ctx();
             delete_selection(c);
         }},
        {"cut",
         [](World& w) {
             auto c = w.ctx();
             cut_selection(c);
         }},
        {"paste",
         [](World& w) {
             auto c = w.ctx();
             copy_selection(c);
             paste_clipboard(c, {1234, -5678});
         }},
        {"transform",
         [](World& w) {
             auto c = w.ctx();
             // Shift, turn and scaling in one step. The negative factor also mirrors, so undo has
             // to bring back kinds and shape records as well as points.
             transform_selection(c, TransformParams {100, -300, 50, 70, 33.0, 1.5, -0.5, true, false});
         }},
        {"move",
         [](World& w) {
             auto c = w.ctx();
             // The factors are left at their defaults and there is no turn, so this is a pure
             // shift and circles and rectangles keep their kind.
             transform_selection(c, TransformParams {100, -300, 5, 7});
         }},
        {"tool",
         [](World& w) {
             auto c = w.ctx();
             set_tool_of_selection(c, 7);
         }},
        {"inactive",
         [](World& w) {
             auto c = w.ctx();
             set_active_of_selection(c, false);
         }},
        {"lead arcs",
         [](World& w) {
             auto c = w.ctx();
             remove_lead_arcs(c);
         }},
        {"close",
         [](World& w) {
             auto c = w.ctx();
             close_object(c, w.d.model.current_object);
         }},
        {"hole",
         [](World& w) {
             auto c = w.ctx();
             centre_to_drill_hole(c);
         }},
    };
    // The seed is fixed, so a failing round comes back when the same build is run again. The
    // generator runs on through all commands, which gives each round its own drawing: 11 commands
    // with 25 rounds make 275.
    std::mt19937 rng(29);
    for (const auto& [name, run] : commands) {
        for (int round = 0; round < 25; ++round) {
            SCOPED_TRACE(std::string(name) + " round " + std::to_string(round));
            World w;
            random_drawing(w, rng);
            // Stops here if the drawing is inconsistent before the command has run, so that the
            // command is not blamed for it.
            ASSERT_TRUE(w.check().empty());
            const auto before = w.live();
            run(w);
            // GoogleTest evaluates the streamed text only when the assertion fails, so front() is
            // not called on an empty list.
            ASSERT_TRUE(w.check().empty()) << w.check().front();
            const auto after = w.live();
            auto u = w.d.undo_context();
            // A single call must take back everything the command did. An edit spread over several
            // undo steps would leave the drawing short of its earlier state and fail the
            // comparison.
            perform_undo(u, true);
            EXPECT_TRUE(w.check().empty());
            EXPECT_EQ(w.live(), before);
            perform_redo(u, true);
            EXPECT_TRUE(w.check().empty());
            EXPECT_EQ(w.live(), after);
        }
    }
}

// Reads the centre from the shape record and not from the points. The slot must hold a circle,
// since shape_index is used as an index into circle_shapes without a check.
static IntPoint d_centre(World& w, int32_t slot)
{
    return w.d.model.circle_shapes[static_cast<size_t>(w.obj(slot).shape_index)].centre;
}

TEST(ObjectEditsTest, DeleteKeepsRecordsAndNodeDeletionLeavesAContour)
{
    World w;
    const int32_t a = w.add(World::square(0, 0, 100, 100));
    const int32_t b = w.add_circle(5000, 0, 1000);
    w.give_lead_in(b, {{CODE_FOLLOWING, 1, 2, 0}});
    w.select({a});
    // A copy and not a reference, so it still holds the values from before the deletion.
    const DrawObject kept = w.obj(a);
    auto c = w.ctx();
    delete_selection(c);
    EXPECT_EQ(w.d.model.last_object_index, 0);
    EXPECT_EQ(w.d.model.slot_at(0), b);
    // Deletion only takes the slot out of the drawing order. The record keeps its chain, its
    // points and even its selected flag.
    EXPECT_EQ(w.obj(a).vector_chain, kept.vector_chain);
    EXPECT_TRUE(w.obj(a).selected.is_set());
    EXPECT_EQ(w.points(a).size(), 6u);

    // Nothing selected: two steps, no change.
    w.d.model.current_object = b;
    // Here b is current but not selected, and the flag still set on a belongs to an object no
    // longer in the drawing. With a current object the command records its pair of steps even
    // though there is nothing to remove.
    const int16_t steps = w.d.undo.undo_count;
    delete_selection(c);
    EXPECT_EQ(w.d.undo.undo_count, steps + 2);
    EXPECT_EQ(w.d.model.last_object_index, 0);

    // Node editing: the circle loses its first node.
    w.d.model.current_object = b;
    const std::vector<PathVector> pts = w.points(b);
    w.editor.node_edit_active = true;
    w.editor.edit_points.clear();
    for (size_t k = 1; k < pts.size(); ++k)
        w.editor.edit_points.push_back({pts[k].x, pts[k].y});
    w.editor.edit_points_last = static_cast<int32_t>(pts.size()) - 2;
    w.editor.node_selected.assign(pts.size() + 1, 0);
    w.editor.node_selected[0] = 1;
    delete_selection(c);
    // The remaining points no longer form the full circle, so the object becomes a plain contour
    // and loses its lead-in too.
    EXPECT_EQ(w.obj(b).kind, KIND_CONTOUR);
    EXPECT_FALSE(w.obj(b).lead_in_on.is_set());
    EXPECT_FALSE(w.obj(b).closed.is_set()); // the first node of a closed contour
    EXPECT_EQ(w.points(b).size(), pts.size() - 1);
    // The node that moves up to the front was a following point and has to take over the start
    // code.
    EXPECT_EQ(w.points(b)[1].code, CODE_FIRST);

    // Never fewer than two points: a three-point line keeping one is refused.
    const int32_t l = w.add({{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 9, 0, 0}, {CODE_FOLLOWING, 9, 9, 0}});
    w.d.model.current_object = l;
    w.editor.edit_points = {{0, 0}, {9, 0}, {9, 9}};
    w.editor.edit_points_last = 2;
    // Two of the three nodes are chosen, which would leave a single point. The refusal shows in
    // the return value, and the chain keeps its three points and the extra element.
    w.editor.node_selected = {1, 1, 0, 0};
    EXPECT_FALSE(delete_selected_nodes(c));
    EXPECT_EQ(w.points(l).size(), 4u);
    EXPECT_TRUE(w.check().empty());
}

// Deleting the one selected shape from its bar or grips leaves no stage of
// it behind: the editor is back at selection with the bars closed. A drawing
// tool in its middle keeps its stage.
TEST(ObjectEditsTest, DeleteReturnsFromAShapeStageToSelection)
{
    const struct {
        const char* name;
        EditMode mode;
        EditMode after;
    } cases[] = {
        {"line with its bar", EditMode::LineSelected, EditMode::Select},
        {"circle with its bar", EditMode::CircleSelected, EditMode::Select},
        {"rectangle with its bar", EditMode::RectSelected, EditMode::Select},
        {"circle's centre grip", EditMode::CircleGripMove, EditMode::Select},
        {"rectangle's corner grip", EditMode::RectGripCorner2, EditMode::Select},
        {"selection", EditMode::Select, EditMode::Select},
        {"line tool between its points", EditMode::LineSecond, EditMode::LineSecond},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        // The object is a line in every case, even in the circle and rectangle modes. What happens
        // to the editor depends on edit_mode and not on the kind of the deleted object.
        const int32_t line = w.add({{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 4000, 0, 0}}, KIND_LINE);
        w.select({line});
        w.d.model.current_object = line;
        w.editor.edit_mode = k.mode;
        w.editor.property_bar_open = k.mode != EditMode::LineSecond;
        int select_mode_entered = 0;
        // Select mode must be entered exactly once, also when the editor was already in it. For
        // the line tool between its points the count stays 0, though the object is deleted all the
        // same.
        w.side_windows.on_enter_select_mode = [&] { ++select_mode_entered; };
        auto c = w.ctx();
        delete_selection(c);
        EXPECT_EQ(w.d.model.last_object_index, -1);
        EXPECT_EQ(w.editor.edit_mode, k.after);
        const bool back = k.after == EditMode::Select;
        EXPECT_EQ(select_mode_entered, back ? 1 : 0);
        if (back) {
            EXPECT_FALSE(w.editor.property_bar_open);
        }
    }
}

TEST(ObjectEditsTest, PasteMakesNewObjectsOfTheirOwn)
{
    World w;
    const int32_t circle = w.add_circle(0, 0, 1000);
    w.select({circle});
    auto c = w.ctx();
    cut_selection(c);
    EXPECT_EQ(w.d.model.last_object_index, -1);
    // An empty string means success. A refusal returns a text.
    EXPECT_EQ(paste_clipboard(c, {5000, 5000}), QString());
    ASSERT_EQ(w.d.model.last_object_index, 0);
    const int32_t first = w.d.model.slot_at(0);
    EXPECT_EQ(first, 1); // slot 0 is not taken again
    EXPECT_EQ(w.obj(first).number, 1);
    EXPECT_EQ(w.obj(first).kind, KIND_CIRCLE);
    // The pasted circle needs a shape record of its own. If two circles shared one, changing the
    // centre of one would change the other.
    EXPECT_NE(w.obj(first).shape_index, w.obj(circle).shape_index);
    EXPECT_EQ(d_centre(w, first), (IntPoint {5000, 5000}));
    // Pasting does not use up the clipboard. The same target gives the same points again, but the
    // new object gets its own number.
    paste_clipboard(c, {5000, 5000});
    ASSERT_EQ(w.d.model.last_object_index, 1);
    const int32_t second = w.d.model.slot_at(1);
    EXPECT_EQ(w.points(second), w.points(first));
    EXPECT_NE(w.obj(second).number, w.obj(first).number);
    EXPECT_TRUE(w.check().empty());

    // Out of range: refused, nothing added.
    EXPECT_FALSE(paste_clipboard(c, {2147483000, 0}).isEmpty());
    EXPECT_EQ(w.d.model.last_object_index, 1);
}

TEST(ObjectEditsTest, TransformTable)
{
    struct Case {
        TransformParams t;
        PathVector in;
        PathVector out;
    };
    // A positive angle turns counter-clockwise, from (1000, 0) to (0, 1000). Halves go to the even
    // neighbour: 1 * 2.5 = 2.5 becomes 2, while 3 * 2.5 = 7.5 becomes 8. A shift of (7, 9) takes
    // (3, 5) to (10, 14) and leaves the last member at 4.
    const Case cases[] = {
        {{0, 0, 0, 0, 90.0}, {CODE_FIRST, 1000, 0, 0}, {CODE_FIRST, 0, 1000, 0}},
        {{0, 0, 0, 0, -90.0}, {CODE_FIRST, 1000, 0, 0}, {CODE_FIRST, 0, -1000, 0}},
        {{0, 0, 0, 0, 0.0, 2.5}, {CODE_FIRST, 1, 0, 0}, {CODE_FIRST, 2, 0, 0}},
        {{0, 0, 0, 0, 0.0, 2.5}, {CODE_FIRST, 3, 0, 0}, {CODE_FIRST, 8, 0, 0}},
        {{7, 9, 0, 0}, {CODE_FIRST, 3, 5, 4}, {CODE_FIRST, 10, 14, 4}},
    };
    for (const Case& k : cases) {
        World w;
        // The second point at the origin only makes up the two points of a line. The result is
        // read at index 1, the first point.
        const int32_t s = w.add({k.in, {CODE_FOLLOWING, 0, 0, 0}});
        w.select({s});
        auto c = w.ctx();
        EXPECT_EQ(transform_selection(c, k.t), QString());
        EXPECT_EQ(w.points(s)[1], k.out);
    }
}

TEST(ObjectEditsTest, TransformKindsShapesAndLeadArcs)
{
    World w;
    const int32_t circle = w.add_circle(0, 0, 1000);
    const int32_t rect = w.add_rect(0, 0, 100, 50);
    const int32_t hole = w.add({{CODE_FIRST, 5, 5, 0}, {CODE_DRILL_SECOND, 5, 5, 0}}, KIND_DRILL);
    w.give_lead_in(rect, {{CODE_FOLLOWING, -10, 0, 0}, {CODE_FIRST, 0, 0, 0}});
    w.select({circle, rect, hole});
    auto c = w.ctx();
    transform_selection(c, TransformParams {100, 200});
    EXPECT_EQ(w.obj(circle).kind, KIND_CIRCLE);
    EXPECT_EQ(d_centre(w, circle), (IntPoint {100, 200}));
    EXPECT_EQ(w.obj(rect).kind, KIND_RECT);
    // The lead-in moves along with its object: -10 + 100 = 90 and 0 + 200 = 200.
    EXPECT_EQ(w.lead_in(rect)[0], (PathVector {CODE_FOLLOWING, 90, 200, 0}));
    // A factor of -1 mirrors: no longer a circle.
    transform_selection(c, TransformParams {0, 0, 0, 0, 0.0, -1.0});
    EXPECT_EQ(w.obj(circle).kind, KIND_CONTOUR);
    transform_selection(c, TransformParams {0, 0, 0, 0, 10.0});
    // The rectangle's kind is looked at only now, after both the mirroring and the turn by 10
    // degrees, so this does not tell which of them made it a contour. The hole keeps its kind
    // through all three transforms.
    EXPECT_EQ(w.obj(rect).kind, KIND_CONTOUR);
    EXPECT_EQ(w.obj(hole).kind, KIND_DRILL);
    EXPECT_TRUE(w.check().empty());
    // Beyond the model range: refused, unchanged.
    const auto before = w.live();
    EXPECT_FALSE(transform_selection(c, TransformParams {2147483000, 0}).isEmpty());
    // A refusal covers the whole selection. No object may have been moved by the time the range is
    // found to be exceeded.
    EXPECT_EQ(w.live(), before);
}

TEST(ObjectEditsTest, ToolCloseAndHole)
{
    World w;
    const int32_t line = w.add({{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 10, 0, 0}, {CODE_FOLLOWING, 10, 10, 0}});
    w.give_lead_in(line, {{CODE_FOLLOWING, -10, 0, 0}});
    w.d.tool_layers.update_tool_buttons(w.d.model, true);
    w.select({line});
    auto c = w.ctx();
    struct ToolCase {
        int16_t asked;
        uint8_t given;
    };
    // Tool numbers are kept within 1..10, so 0 becomes 1 and 11 becomes 10.
    for (const ToolCase k : {ToolCase {0, 1}, ToolCase {11, 10}}) {
        set_tool_of_selection(c, k.asked);
        EXPECT_EQ(w.obj(line).tool, k.given);
        EXPECT_TRUE(w.d.tool_layers.layer_on(k.given)); // first use switches the layer on
    }
    // The entry before undo_index is the one written last.
    EXPECT_EQ(w.d.undo.undo_ring[static_cast<size_t>(w.d.undo.undo_index - 1)].info.description,
              QStringLiteral("Werkzeug ändern"));

    close_object(c, line);
    const std::vector<PathVector> pts = w.points(line);
    // Three points and the extra element make 4. Closing appends a copy of the first point as the
    // fifth element, at index 4, and switches the lead-in off.
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_EQ(pts[4], (PathVector {CODE_FOLLOWING, 0, 0, 0}));
    EXPECT_TRUE(w.obj(line).closed.is_set());
    EXPECT_FALSE(w.obj(line).lead_in_on.is_set());

    const int32_t sq = w.add(World::square(0, 0, 100, 60));
    w.select({sq});
    centre_to_drill_hole(c);
    // The line is still selected beside the square, so the test looks only at the object that is
    // last in the drawing order. Its point is the middle of the 100 by 60 square, (50, 30).
    const int32_t hole = w.d.model.slot_at(w.d.model.last_object_index);
    EXPECT_EQ(w.obj(hole).kind, KIND_DRILL);
    EXPECT_EQ(w.points(hole)[1], (PathVector {CODE_FIRST, 50, 30, 0}));
    EXPECT_TRUE(w.check().empty());
}
