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

struct World {
    OwnedDrawing d;
    EditorState editor;
    ScriptedSideWindows side_windows;

    SelectionEditContext ctx()
    {
        return SelectionEditContext {d.undo_context(), d.tool_layers, d.selections, editor, side_windows};
    }
    DrawObject& obj(int32_t slot) { return object(d, slot); }
    std::vector<PathVector> points(int32_t slot) { return read_object_chain(d.pool, obj(slot)); }
    int32_t add(const std::vector<PathVector>& pts, uint8_t kind = KIND_POLYLINE, uint8_t tool = 1)
    {
        return append_object(d.model, d.pool, pts, tool, kind, SlotPolicy::DrawingTool);
    }
    int32_t add_circle(int32_t cx, int32_t cy, int32_t r)
    {
        std::vector<PathVector> pts;
        for (int k = 0; k <= 8; ++k) {
            const double a = k * 3.14159265358979 / 4;
            pts.push_back({k == 0 ? CODE_FIRST : CODE_FOLLOWING, cx + static_cast<int32_t>(std::lround(r * std::cos(a))),
                           cy + static_cast<int32_t>(std::lround(r * std::sin(a))), 0});
        }
        pts.back().x = pts.front().x;
        pts.back().y = pts.front().y;
        const int32_t s = add(pts, KIND_CIRCLE);
        obj(s).shape_index = add_circle_shape(d.model, CircleShape {{cx, cy}, {}, r, r, 0, 360, Flag16::no(), 1, {}});
        return s;
    }
    int32_t add_rect(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        const int32_t s = add(square(x, y, w, h), KIND_RECT);
        obj(s).shape_index = add_rect_shape(d.model, RectShape {{x, y}, {x + w, y + h}, 1, {}});
        return s;
    }
    static std::vector<PathVector> square(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        return {{CODE_FIRST, x, y, 0},
                {CODE_FOLLOWING, x + w, y, 0},
                {CODE_FOLLOWING, x + w, y + h, 0},
                {CODE_FOLLOWING, x, y + h, 0},
                {CODE_FOLLOWING, x, y, 0}};
    }
    void give_lead_in(int32_t slot, const std::vector<PathVector>& arc)
    {
        DrawObject& o = obj(slot);
        d.pool.free_vector_chain(o.lead_in_chain);
        o.lead_in_chain = d.pool.alloc_vector_chain(static_cast<int32_t>(arc.size()));
        d.pool.write_vector_chain(static_cast<int32_t>(arc.size()), o.lead_in_chain, arc);
        o.lead_in_count = static_cast<int32_t>(arc.size());
        o.lead_in_on = ByteFlag::yes();
    }
    std::vector<PathVector> lead_in(int32_t slot)
    {
        std::vector<PathVector> v(static_cast<size_t>(obj(slot).lead_in_count));
        d.pool.read_vector_chain(obj(slot).lead_in_count, obj(slot).lead_in_chain, v);
        return v;
    }
    void select(std::initializer_list<int32_t> slot_list)
    {
        for (int32_t s : slot_list) {
            obj(s).selected = ByteFlag::yes();
            d.model.current_object = s;
        }
    }
    std::vector<std::string> check() const { return check_model(d.model, d.pool); }

    // The live drawing as the user sees it: objects in drawing order with
    // their records' visible fields, points, lead arcs and shape records.
    using Row = std::tuple<int32_t, int32_t, int, int, bool, bool, bool, std::vector<PathVector>, std::vector<PathVector>,
                           std::vector<PathVector>, std::vector<int32_t>>;
    std::vector<Row> live()
    {
        std::vector<Row> rows;
        for (int32_t p = 0; p <= d.model.last_object_index; ++p) {
            const int32_t s = d.model.slot_at(p);
            const DrawObject& o = obj(s);
            std::vector<PathVector> in, out;
            if (o.lead_in_on.is_set())
                in = lead_in(s);
            if (o.lead_out_on.is_set()) {
                out.resize(static_cast<size_t>(o.lead_out_count));
                d.pool.read_vector_chain(o.lead_out_count, o.lead_out_chain, out);
            }
            std::vector<int32_t> shape;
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
    std::uniform_int_distribution<int> kind(0, 4);
    const int n = std::uniform_int_distribution<int>(1, 6)(rng);
    for (int i = 0; i < n; ++i) {
        int32_t s = 0;
        switch (kind(rng)) {
        case 0: s = w.add_circle(coord(rng), coord(rng), 1000 + coord(rng) % 500); break;
        case 1: s = w.add_rect(coord(rng), coord(rng), 3000, 2000); break;
        case 2: s = w.add({{CODE_FIRST, coord(rng), 0, 0}, {CODE_DRILL_SECOND, 0, 0, 0}}, KIND_DRILL); break;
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
            c[2].x = c[1].x;
            c[2].y = c[1].y;
            w.d.pool.write_vector_chain(3, w.obj(s).vector_chain, c);
            refresh_object_geometry(w.obj(s), c);
        }
        if (rng() % 3 == 0)
            w.give_lead_in(s, {{CODE_FOLLOWING, coord(rng), coord(rng), 0}, w.points(s)[1]});
        if (rng() % 2 == 0)
            w.select({s});
    }
}

} // namespace

TEST(ObjectEditsTest, EveryCommandUndoesAndRedoesExactly)
{
    const std::vector<std::pair<const char*, std::function<void(World&)>>> commands {
        {"delete", [](World& w) { auto c = w.ctx(); delete_selection(c); }},
        {"delete nodes",
         [](World& w) {
             // Node editing of the current object with its first node chosen.
             const int32_t s = w.d.model.current_object;
             if (s < 0)
                 return;
             const std::vector<PathVector> pts = w.points(s);
             w.editor.node_edit_active = true;
             w.editor.edit_points.clear();
             for (size_t k = 1; k < pts.size(); ++k)
                 w.editor.edit_points.push_back({pts[k].x, pts[k].y});
             w.editor.edit_points_last = static_cast<int32_t>(pts.size()) - 2;
             w.editor.node_selected.assign(pts.size() + 1, 0);
             w.editor.node_selected[0] = 1;
             auto c = w.ctx();
             delete_selection(c);
         }},
        {"cut", [](World& w) { auto c = w.ctx(); cut_selection(c); }},
        {"paste",
         [](World& w) {
             auto c = w.ctx();
             copy_selection(c);
             paste_clipboard(c, {1234, -5678});
         }},
        {"transform",
         [](World& w) {
             auto c = w.ctx();
             transform_selection(c, TransformParams {100, -300, 50, 70, 33.0, 1.5, -0.5, true, false});
         }},
        {"move", [](World& w) { auto c = w.ctx(); transform_selection(c, TransformParams {100, -300, 5, 7}); }},
        {"tool", [](World& w) { auto c = w.ctx(); set_tool_of_selection(c, 7); }},
        {"inactive", [](World& w) { auto c = w.ctx(); set_active_of_selection(c, false); }},
        {"lead arcs", [](World& w) { auto c = w.ctx(); remove_lead_arcs(c); }},
        {"close", [](World& w) { auto c = w.ctx(); close_object(c, w.d.model.current_object); }},
        {"hole", [](World& w) { auto c = w.ctx(); centre_to_drill_hole(c); }},
    };
    std::mt19937 rng(29);
    for (const auto& [name, run] : commands) {
        for (int round = 0; round < 25; ++round) {
            SCOPED_TRACE(std::string(name) + " round " + std::to_string(round));
            World w;
            random_drawing(w, rng);
            ASSERT_TRUE(w.check().empty());
            const auto before = w.live();
            run(w);
            ASSERT_TRUE(w.check().empty()) << w.check().front();
            const auto after = w.live();
            auto u = w.d.undo_context();
            perform_undo(u, true);
            EXPECT_TRUE(w.check().empty());
            EXPECT_EQ(w.live(), before);
            perform_redo(u, true);
            EXPECT_TRUE(w.check().empty());
            EXPECT_EQ(w.live(), after);
        }
    }
}
