// Dragging nodes of the current object: the dragged node lands on the snapped
// cursor, the last node dropped on the first closes the path, the commit is
// one undo step whose undo brings geometry, kind and lead arcs back, and a
// click that moves nothing changes nothing.
#include "command_layer_fixture.h"

#include "editor/canvas_tools.h"
#include "editor/command_modes.h"
#include "model/check_model.h"

using namespace korvida;

namespace {

struct NodeDrag : CommandFixture {
    int32_t slot = -1;
    std::vector<PathVector> lead_points {{CODE_FIRST, -5000, 0, 0}, {CODE_FOLLOWING, -2500, 1000, 0}};

    NodeDrag()
    {
        // Pixel (x, y) is model (100 x, 100 y) both ways.
        recorder.pixel_scale = 100;
        slot = add({{CODE_FIRST, 0, 0, 7}, {CODE_FOLLOWING, 40000, 0, 7}, {CODE_FOLLOWING, 40000, 40000, 7}},
                   KIND_POLYLINE, 3);
        DrawObject& o = obj(slot);
        pool.free_vector_chain(o.lead_in_chain);
        o.lead_in_chain = pool.alloc_vector_chain(2);
        pool.write_vector_chain(2, o.lead_in_chain, lead_points);
        o.lead_in_count = 2;
        o.lead_in_on = ByteFlag::yes();
        select(slot);
        enter_node_edit_mode(c);
    }

    std::vector<PathVector> chain() { return read_object_chain(pool, obj(slot)); }
    std::vector<PathVector> lead_in()
    {
        std::vector<PathVector> out(static_cast<size_t>(obj(slot).lead_in_count));
        pool.read_vector_chain(obj(slot).lead_in_count, obj(slot).lead_in_chain, out);
        return out;
    }
    void model_holds() { EXPECT_EQ(check_model(model, pool), std::vector<std::string> {}); }

    // Press at one pixel, move with the left button held to another, release there.
    void drag(IntPoint from, IntPoint to)
    {
        EditorTools tools(c);
        NodeEditTool& t = tools.node_edit();
        t.press({PointerEvent::kLeft, 0, from});
        t.move({PointerEvent::kLeft, 0, to});
        t.release({PointerEvent::kLeft, 0, to});
    }
};

TEST_F(NodeDrag, OneDraggedNodeLandsOnTheSnappedCursorAndUndoBringsAllBack)
{
    const std::vector<PathVector> before = chain();
    // Off the node by two pixels: the node itself is the anchor, so it lands
    // on the cursor's point, not two pixels beside it.
    drag({402, 1}, {500, 300});
    ASSERT_TRUE(editor.node_edit_active);
    EXPECT_EQ(editor.edit_points[1], (IntPoint {50000, 30000}));
    const std::vector<PathVector> after = chain();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[2], (PathVector {CODE_FOLLOWING, 50000, 30000, 7}));
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[3], before[3]);
    EXPECT_EQ(obj(slot).kind, KIND_CONTOUR);
    EXPECT_FALSE(obj(slot).lead_in_on.is_set());
    EXPECT_EQ(obj(slot).lead_in_count, 1);
    EXPECT_EQ(editor.edit_mode, EditMode::NodeEdit);
    EXPECT_EQ(editor.node_drag_offset, (IntPoint {}));
    EXPECT_EQ(recorded_steps(QStringLiteral("Knoten bearbeiten")), 2);
    // The undo list shows no picture beside it.
    EXPECT_EQ(recorded_icons(QStringLiteral("Knoten bearbeiten")), (std::vector<int32_t> {0, 0}));
    model_holds();

    c.perform_undo();
    EXPECT_EQ(chain(), before);
    EXPECT_EQ(obj(slot).kind, KIND_POLYLINE);
    EXPECT_TRUE(obj(slot).lead_in_on.is_set());
    EXPECT_EQ(lead_in(), lead_points);
    model_holds();
    c.perform_redo();
    EXPECT_EQ(chain(), after);
    model_holds();
}

TEST_F(NodeDrag, TheLastNodeDroppedOnTheFirstClosesThePath)
{
    EXPECT_FALSE(obj(slot).closed.is_set());
    drag({400, 400}, {0, 0});
    const std::vector<PathVector> after = chain();
    EXPECT_EQ(after[3], (PathVector {CODE_FOLLOWING, 0, 0, 7}));
    EXPECT_TRUE(obj(slot).closed.is_set());
    EXPECT_EQ(obj(slot).last_vector.x, 0);
    EXPECT_EQ(obj(slot).last_vector.y, 0);
    model_holds();
}

TEST_F(NodeDrag, AClickWithoutMovementLeavesObjectAndUndoRingAsTheyWere)
{
    const DrawObject kept = obj(slot);
    const std::vector<PathVector> before = chain();
    const int16_t undo_count = undo.undo_count;
    // Moved by a pixel that snaps to the same model point, and not moved at all.
    recorder.pixel_scale = 100;
    drag({400, 0}, {400, 0});
    EXPECT_EQ(chain(), before);
    EXPECT_EQ(obj(slot).kind, kept.kind);
    EXPECT_TRUE(obj(slot).lead_in_on.is_set());
    EXPECT_EQ(obj(slot).lead_in_chain, kept.lead_in_chain);
    EXPECT_EQ(lead_in(), lead_points);
    EXPECT_EQ(undo.undo_count, undo_count);
    EXPECT_EQ(recorded_steps(QStringLiteral("Knoten bearbeiten")), 0);
    EXPECT_EQ(editor.edit_mode, EditMode::NodeEdit);
    model_holds();
}

TEST_F(NodeDrag, PressHitsAtFivePixelsHoverNeedsLess)
{
    EditorTools tools(c);
    NodeEditTool& t = tools.node_edit();
    // Node 1 stands at pixel (400, 0).
    t.press({PointerEvent::kRight, 0, {405, 0}});
    EXPECT_EQ(editor.node_selected[1], 1);
    EXPECT_EQ(editor.edit_mode, EditMode::NodeOverSelected); // a right press starts no drag
    struct Case {
        IntPoint at;
        EditMode mode;
    };
    for (const Case& k : {Case {{405, 0}, EditMode::NodeEdit}, Case {{404, 0}, EditMode::NodeOverSelected},
                          Case {{3, 0}, EditMode::NodeEdit}}) { // node 0 is not selected
        SCOPED_TRACE(k.at.x);
        t.move({0, 0, k.at});
        EXPECT_EQ(editor.edit_mode, k.mode);
    }
}

} // namespace
