// Rounding and chamfering one corner: the exact points of the square and
// triangle examples, the layout at the start of a closed contour, undo, lead
// arcs, and the refusals that leave the drawing and the undo ring as they
// were.
#include <gtest/gtest.h>

#include <cmath>

#include "document/drawing_samples.h"
#include "edit/corner_rounding.h"
#include "model/check_model.h"
#include "tests/support/scripted_side_windows.h"

using namespace korvida;
using namespace korvida::samples;

namespace {

constexpr int32_t kMm = 40000;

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
    std::vector<PathVector> points(int32_t slot) { return read_object_chain(d.pool, obj(slot)); }
    int32_t add(std::vector<IntPoint> mm, uint8_t kind = KIND_POLYLINE)
    {
        std::vector<PathVector> pts;
        for (const IntPoint& p : mm)
            pts.push_back({pts.empty() ? CODE_FIRST : CODE_FOLLOWING, p.x * kMm, p.y * kMm, 0});
        return append_object(d.model, d.pool, pts, 1, kind, SlotPolicy::DrawingTool);
    }
    int32_t square()
    {
        const int32_t s = add({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, KIND_RECT);
        obj(s).shape_index = add_rect_shape(d.model, RectShape {{0, 0}, {10 * kMm, 10 * kMm}, 1, {}});
        return s;
    }
    std::vector<std::string> check() const { return check_model(d.model, d.pool); }
    CornerResult run(int32_t slot, int32_t node, const CornerEdit& e)
    {
        SelectionEditContext c = ctx();
        return round_or_chamfer_corner(c, slot, node, e);
    }
};

CornerEdit radius(double mm)
{
    return CornerEdit {true, mm, 25, 0, false};
}
CornerEdit chamfer(double mm, double angle, bool symmetric)
{
    return CornerEdit {false, 25, mm, angle, symmetric};
}

} // namespace

// The square's corner (10, 0) with the radius 2: tangent points (8, 0) and
// (10, 2), an arc about (8, 2) of 90 points whose running sum of degrees
// never quite reaches 0, 95 vectors; undo gives the rectangle back.
TEST(CornerRounding, SquareCornerRadiusTwoAndUndo)
{
    World w;
    const int32_t s = w.square();
    const std::vector<PathVector> before = w.points(s);
    const int16_t steps = w.d.undo.undo_count;
    w.d.document.document_modified = false;

    const CornerResult r = w.run(s, 2, radius(2));
    ASSERT_EQ(r.refusal, QString());
    const std::vector<PathVector> after = w.points(s);
    ASSERT_EQ(after.size(), 95U);
    EXPECT_EQ(w.obj(s).vector_count, 95);
    EXPECT_EQ(w.obj(s).kind, KIND_CONTOUR);
    EXPECT_EQ(after[1], (PathVector {CODE_FIRST, 0, 0, 0}));
    EXPECT_EQ(after[2], (PathVector {CODE_FOLLOWING, 8 * kMm, 0, 0})); // T1
    for (size_t i = 2; i < 92; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].code, CODE_FOLLOWING);
        EXPECT_NEAR(std::hypot(after[i].x - 8.0 * kMm, after[i].y - 2.0 * kMm), 2.0 * kMm, 1.0);
    }
    // The 90th point at -1°: (9.99970, 1.96510) mm; T2 (10, 2) is not made.
    EXPECT_EQ(after[91].x, 399988);
    EXPECT_EQ(after[91].y, 78604);
    EXPECT_EQ(after[92], (PathVector {CODE_FOLLOWING, 10 * kMm, 10 * kMm, 0}));
    EXPECT_EQ(w.obj(s).first_vector, after[1]);
    EXPECT_EQ(w.obj(s).last_vector, after[94]);
    EXPECT_TRUE(w.obj(s).closed.is_set());
    EXPECT_FALSE(w.obj(s).selected.is_set());
    EXPECT_EQ(w.d.model.current_object, -1);
    EXPECT_EQ(w.editor.current_node, -1);
    EXPECT_EQ(w.d.undo.undo_count, steps + 2);
    EXPECT_EQ(w.d.undo.undo_ring[static_cast<size_t>(w.d.undo.undo_index - 1)].info.description,
              QStringLiteral("Ecke anfasen/abrunden"));
    EXPECT_TRUE(w.d.document.document_modified);
    EXPECT_EQ(w.check(), std::vector<std::string>());

    auto u = w.d.undo_context();
    perform_undo(u, true);
    EXPECT_EQ(w.points(s), before);
    EXPECT_EQ(w.obj(s).kind, KIND_RECT);
    EXPECT_EQ(w.obj(s).vector_count, 6);
}

// The chamfer at the same corner, and the triangle traced either way round:
// the distances from the corner, the points, the angle a symmetric chamfer
// takes, and the length taken as whole millimetres.
TEST(CornerRounding, ChamferPointsAndAngles)
{
    struct Case {
        const char* name;
        std::vector<IntPoint> mm;
        int32_t node;
        CornerEdit edit;
        PathVector f1, f2;
        double angle;
    };
    const std::vector<IntPoint> sq {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    const Case cases[] = {
        {"symmetric", sq, 2, chamfer(2, 0, true), {2, 343431, 0, 0}, {2, 400000, 56569, 0}, 45},
        {"angle 30", sq, 2, chamfer(2, 30, false), {2, 330718, 0, 0}, {2, 400000, 40000, 0}, 0},
        {"2,5 is 2 mm", sq, 2, chamfer(2.5, 0, true), {2, 343431, 0, 0}, {2, 400000, 56569, 0}, 45},
        {"3,5 is 4 mm", sq, 2, chamfer(3.5, 0, true), {2, 286863, 0, 0}, {2, 400000, 113137, 0}, 45},
        {"angle 0 adds a point", sq, 2, chamfer(2, 0, false), {2, 320000, 0, 0}, {2, 400000, 0, 0}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        const int32_t s = w.add(k.mm);
        const CornerResult r = w.run(s, k.node, k.edit);
        ASSERT_EQ(r.refusal, QString());
        const std::vector<PathVector> v = w.points(s);
        ASSERT_EQ(v.size(), 7U);
        EXPECT_EQ(v[2], k.f1);
        EXPECT_EQ(v[3], k.f2);
        EXPECT_EQ(v[4], (PathVector {CODE_FOLLOWING, 10 * kMm, 10 * kMm, 0}));
        EXPECT_NEAR(r.chamfer_angle_deg, k.angle, 1e-9);
    }

    // The triangle either way round: every corner, symmetric, length 2 →
    // 60 degrees and both distances 2 mm, the chamfer 2 mm long.
    const int32_t h = 346410; // 8.66025 mm
    for (const bool reversed : {false, true}) {
        for (int32_t node : {1, 2, 3}) {
            SCOPED_TRACE(std::to_string(reversed) + " corner " + std::to_string(node));
            World w;
            std::vector<PathVector> pts {{1, 0, 0, 0}, {2, 10 * kMm, 0, 0}, {2, 5 * kMm, h, 0}, {2, 0, 0, 0}};
            if (reversed)
                pts = {{1, 0, 0, 0}, {2, 5 * kMm, h, 0}, {2, 10 * kMm, 0, 0}, {2, 0, 0, 0}};
            const int32_t s = append_object(w.d.model, w.d.pool, pts, 1, KIND_POLYLINE, SlotPolicy::DrawingTool);
            const PathVector corner = pts[static_cast<size_t>(node) - 1]; // pts has no header
            const CornerResult r = w.run(s, node, chamfer(2, 0, true));
            ASSERT_EQ(r.refusal, QString());
            EXPECT_NEAR(r.chamfer_angle_deg, 60, 1e-4); // the corners lie on whole units
            const std::vector<PathVector> v = w.points(s);
            ASSERT_EQ(v.size(), 6U);
            // The two new points: the entries that differ from the corner's
            // neighbours and lie 2 mm from the corner.
            const PathVector& a = node == 1 ? v[4] : v[static_cast<size_t>(node)];
            const PathVector& b = node == 1 ? v[1] : v[static_cast<size_t>(node) + 1];
            EXPECT_NEAR(std::hypot(a.x - corner.x, a.y - corner.y), 2.0 * kMm, 1.5);
            EXPECT_NEAR(std::hypot(b.x - corner.x, b.y - corner.y), 2.0 * kMm, 1.5);
            EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), 2.0 * kMm, 2.0);
        }
    }
}

// The corner at the start of a closed contour: rounding puts the arc first
// (its first point code 1) and the closing point on T1; chamfering moves the
// first point to F2, the last to F1 and appends F2 once more. The corner at
// the end (a closed object whose last point is picked) mirrors it.
TEST(CornerRounding, FirstAndLastPointOfAClosedContour)
{
    {
        World w;
        const int32_t s = w.add({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
        ASSERT_EQ(w.run(s, 1, radius(2)).refusal, QString());
        const std::vector<PathVector> v = w.points(s);
        // Here the running sum meets -90° + 360° closely enough to make T2.
        ASSERT_EQ(v.size(), 96U);
        EXPECT_EQ(v[1], (PathVector {CODE_FIRST, 0, 2 * kMm, 0})); // T1 on the closing leg
        EXPECT_EQ(v[2].code, CODE_FOLLOWING);
        EXPECT_EQ(v[91], (PathVector {CODE_FOLLOWING, 2 * kMm, 0, 0})); // T2
        EXPECT_EQ(v[92], (PathVector {CODE_FOLLOWING, 10 * kMm, 0, 0}));
        EXPECT_EQ(v[95], (PathVector {CODE_FOLLOWING, 0, 2 * kMm, 0}));
        EXPECT_EQ(w.obj(s).first_vector, v[1]);
    }
    {
        World w;
        const int32_t s = w.add({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
        ASSERT_EQ(w.run(s, 1, chamfer(2, 0, true)).refusal, QString());
        EXPECT_EQ(w.points(s),
                  (std::vector<PathVector> {{CODE_HEADER, 1, 0, 0},
                                            {CODE_FIRST, 56569, 0, 0},
                                            {CODE_FOLLOWING, 10 * kMm, 0, 0},
                                            {CODE_FOLLOWING, 10 * kMm, 10 * kMm, 0},
                                            {CODE_FOLLOWING, 0, 10 * kMm, 0},
                                            {CODE_FOLLOWING, 0, 56569, 0},
                                            {CODE_FOLLOWING, 56569, 0, 0}}));
    }
    {
        World w;
        const int32_t s = w.add({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
        ASSERT_EQ(w.run(s, 5, radius(2)).refusal, QString());
        const std::vector<PathVector> v = w.points(s);
        ASSERT_GE(v.size(), 95U);
        EXPECT_EQ(v[1], (PathVector {CODE_FIRST, 2 * kMm, 0, 0}));     // T1 on the first leg
        EXPECT_EQ(v[5], (PathVector {CODE_FOLLOWING, 0, 2 * kMm, 0})); // T2 on the closing leg
        EXPECT_NEAR(std::hypot(v.back().x - 2.0 * kMm, v.back().y - 2.0 * kMm), 2.0 * kMm, 1.0);
        EXPECT_TRUE(w.obj(s).closed.is_set());
    }
}

// A rounded object's lead arcs go: each a fresh chain of one entry whose
// count says one.
TEST(CornerRounding, LeadArcsBecomeFreshOneEntryChains)
{
    World w;
    const int32_t s = w.square();
    DrawObject& o = w.obj(s);
    const std::vector<PathVector> arc {{1, -kMm, -kMm, 0}, {2, -kMm / 2, -kMm, 0}, {2, 0, 0, 0}};
    w.d.pool.free_vector_chain(o.lead_in_chain);
    o.lead_in_chain = w.d.pool.alloc_vector_chain(3);
    w.d.pool.write_vector_chain(3, o.lead_in_chain, arc);
    o.lead_in_count = 3;
    o.lead_in_on = ByteFlag::yes();
    w.d.pool.free_vector_chain(o.lead_out_chain);
    o.lead_out_chain = w.d.pool.alloc_vector_chain(3);
    w.d.pool.write_vector_chain(3, o.lead_out_chain, arc);
    o.lead_out_count = 3;
    o.lead_out_on = ByteFlag::yes();

    ASSERT_EQ(w.run(s, 3, radius(1)).refusal, QString());
    EXPECT_FALSE(w.obj(s).lead_in_on.is_set());
    EXPECT_FALSE(w.obj(s).lead_out_on.is_set());
    EXPECT_EQ(w.obj(s).lead_in_count, 1);
    EXPECT_EQ(w.obj(s).lead_out_count, 1);
    EXPECT_EQ(w.check(), std::vector<std::string>());
}

// What the formulas cannot carry is refused with a message before anything
// changes: no undo step, the chain and kind as they were.
TEST(CornerRounding, RefusalsChangeNothing)
{
    struct Case {
        const char* name;
        std::vector<IntPoint> mm;
        int32_t node;
        CornerEdit edit;
    };
    const std::vector<IntPoint> sq {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    const std::vector<IntPoint> straight {{0, 0}, {5, 0}, {10, 0}, {10, 10}};
    const std::vector<IntPoint> back {{0, 0}, {10, 0}, {3, 0}, {3, 5}};
    const Case cases[] = {
        {"straight run, chamfer 30", straight, 2, chamfer(2, 30, false)},
        {"straight run, symmetric chamfer", straight, 2, chamfer(2, 0, true)},
        {"straight run, radius", straight, 2, radius(2)},
        {"legs the same way, radius", back, 2, radius(1)},
        {"legs the same way, chamfer", back, 2, chamfer(1, 30, false)},
        {"radius past the neighbours", sq, 2, radius(10.5)},
        {"chamfer past a neighbour", sq, 2, chamfer(15, 45, false)},
        {"radius beyond the model range", sq, 2, radius(60000)},
        {"length beyond the model range", sq, 2, chamfer(60000, 0, true)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        const int32_t s = w.add(k.mm);
        const std::vector<PathVector> before = w.points(s);
        const int16_t steps = w.d.undo.undo_count;
        w.d.document.document_modified = false;
        const CornerResult r = w.run(s, k.node, k.edit);
        EXPECT_FALSE(r.refusal.isEmpty());
        EXPECT_EQ(w.points(s), before);
        EXPECT_EQ(w.obj(s).kind, KIND_POLYLINE);
        EXPECT_EQ(w.d.undo.undo_count, steps);
        EXPECT_FALSE(w.d.document.document_modified);
    }
}
