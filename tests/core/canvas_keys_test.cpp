// Canvas keys, wheel and double click: zoom about the cursor keeps the model
// point under it, the keys act by mode, Ctrl re-bases a transform drag once,
// and a double click in node editing inserts one node with its flag.
#include "canvas_fixture.h"
#include "command_layer_fixture.h"

#include "canvas/render/canvas_view_port.h"
#include "editor/canvas_keys.h"
#include "editor/command_modes.h"

using namespace korvida;

namespace {

struct CanvasKeys : CommandFixture {
    test::CanvasFixture canvas {400, 300};
    RendererViewPort port {canvas.r};
    CanvasInput in {c, &port};

    // A view with scroll bars in the middle of their range, centred on ch, cv.
    void scrolled_view(uint8_t plane, double scale)
    {
        ViewState& v = canvas.cv.view;
        v.view_plane = plane;
        v.view_scale = scale;
        v.scroll_factor_x = v.scroll_factor_y = kScrollFactor;
        v.view_centre_x = 2000000;
        v.view_centre_y = -1000000;
        v.view_centre_z = 500000;
        v.horizontal_scroll.position = 0;
        v.vertical_scroll.position = 0;
        canvas.r.redraw_canvas(false);
    }
    IntPoint model_at(IntPoint px) const { return canvas.cv.plain_model_point(px); }
};

TEST_F(CanvasKeys, WheelZoomKeepsThePointUnderTheCursor)
{
    for (uint8_t plane : {0, 1, 2})
        for (int rotation : {120, -120, 0})
            for (IntPoint px : {IntPoint {37, 250}, IntPoint {200, 150}, IntPoint {390, 3}}) {
                SCOPED_TRACE(testing::Message()
                             << "plane " << int(plane) << " rotation " << rotation << " at " << px.x << "," << px.y);
                scrolled_view(plane, 2000.0);
                const IntPoint before = model_at(px);
                MouseWheel(in, rotation, px.x, px.y);
                const IntPoint after = model_at(px);
                EXPECT_DOUBLE_EQ(canvas.cv.view.view_scale, rotation > 0 ? 1000.0 : rotation < 0 ? 4000.0 : 2000.0);
                // Within one scroll step: the bars hold whole steps only.
                EXPECT_LE(std::abs(after.x - before.x), kScrollFactor);
                EXPECT_LE(std::abs(after.y - before.y), kScrollFactor);
                EXPECT_FALSE(form.wheel_busy);
                EXPECT_FALSE(canvas.cv.view.scroll_guard);
            }
}

TEST_F(CanvasKeys, ZoomLimitsOfWheelAndKeys)
{
    struct Case {
        double scale;
        int key; // 0: the wheel
        int rotation;
        double after;
    };
    const Case cases[] = {
        {1500000.0, 0, -120, 2000000.0},          {1.5, 0, 120, 1.0},      {600000.0, vk::kSubtract, 0, 1000000.0},
        {1500000.0, vk::kOemMinus, 0, 1000000.0}, {1.5, vk::kAdd, 0, 1.0}, {100.0, vk::kOemPlus, 0, 50.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.scale);
        scrolled_view(0, k.scale);
        if (k.key)
            canvas_key_down(in, k.key);
        else
            MouseWheel(in, k.rotation, 10, 10);
        EXPECT_DOUBLE_EQ(canvas.cv.view.view_scale, k.after);
    }
    // The keys keep the model point at the canvas' centre.
    scrolled_view(0, 2000.0);
    const IntPoint centre = model_at({200, 150});
    canvas_key_down(in, vk::kAdd);
    EXPECT_LE(std::abs(model_at({200, 150}).x - centre.x), 2000);
    EXPECT_LE(std::abs(model_at({200, 150}).y - centre.y), 2000);

    // No drawing: the wheel does nothing.
    document.document_open = false;
    scrolled_view(0, 2000.0);
    MouseWheel(in, 120, 10, 10);
    EXPECT_DOUBLE_EQ(canvas.cv.view.view_scale, 2000.0);
    EXPECT_FALSE(form.wheel_busy);
}

TEST_F(CanvasKeys, ScrollBarsRedrawUnlessCodeWritesThem)
{
    scrolled_view(0, 2000.0);
    const int32_t before = canvas.cv.view.view_min_x;
    canvas.cv.view.horizontal_scroll.position = 100; // the user moved the bar
    scroll_bar_changed(in);
    EXPECT_EQ(canvas.cv.view.view_min_x, before + static_cast<int32_t>(100 * kScrollFactor));
    canvas.cv.view.scroll_guard = true;
    canvas.cv.view.horizontal_scroll.position = 0;
    scroll_bar_changed(in);
    EXPECT_EQ(canvas.cv.view.view_min_x, before + static_cast<int32_t>(100 * kScrollFactor));
}

TEST_F(CanvasKeys, KeysActByMode)
{
    // Ctrl during a move drag closes the step once, however long it is held.
    editor.edit_mode = EditMode::TransformMove;
    canvas_key_down(in, vk::kCtrl);
    canvas_key_down(in, vk::kCtrl);
    EXPECT_EQ(log.count(QStringLiteral("up 1 255")), 1);
    EXPECT_EQ(editor.edit_mode, EditMode::TransformMove);
    EXPECT_TRUE(editor.first_trans);
    canvas_key_up(in, vk::kCtrl);
    EXPECT_EQ(log.count(QStringLiteral("up 1 255")), 2);
    EXPECT_FALSE(form.ctrl_held);

    // Outside a drag Ctrl only follows the key.
    log.clear();
    editor.edit_mode = EditMode::Select;
    canvas_key_down(in, vk::kCtrl);
    canvas_key_up(in, vk::kCtrl);
    EXPECT_FALSE(log.contains(QStringLiteral("up 1 255")));

    log.clear();
    canvas_key_up(in, vk::kDeleteKey);
    EXPECT_EQ(log, (QStringList {QStringLiteral("delete"), QStringLiteral("focus")}));
    log.clear();
    canvas_key_up(in, vk::A);
    EXPECT_TRUE(log.isEmpty());
    canvas_key_up(in, 'Q');
    EXPECT_EQ(log, QStringList {QStringLiteral("focus")});

    // No drawing: a released Ctrl still clears the flag, nothing else acts.
    log.clear();
    document.document_open = false;
    canvas_key_down(in, vk::kCtrl);
    canvas_key_up(in, vk::kCtrl);
    canvas_key_up(in, vk::kDeleteKey);
    EXPECT_FALSE(form.ctrl_held);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(CanvasKeys, SpaceMovesTheSelectionInTheMillingOrder)
{
    recorder.order_rows = 3;
    const int32_t a = add_line(), b = add_line(100000);
    select(a);
    select(b);
    obj(a).marked = ByteFlag::yes();
    canvas_key_up(in, vk::kSpace);
    EXPECT_EQ(log.filter(QStringLiteral("-")), (QStringList {QStringLiteral("<--"), QStringLiteral("-->")}));
    EXPECT_FALSE(recorder.apply_enabled); // three rows in the current order

    // One row left in the current order still keeps "Übernehmen" off; none
    // turns it on.
    obj(b).selected = ByteFlag::no();
    for (const int rows : {1, 0}) {
        recorder.order_rows = rows + 1; // a, marked, is moved back: one row fewer
        canvas_key_up(in, vk::kSpace);
        EXPECT_EQ(recorder.apply_enabled, rows == 0) << rows;
    }
}

struct NodeWorld : CommandWorld {
    int32_t slot = -1;
    CanvasInput in() { return {c, nullptr}; }

    NodeWorld()
    {
        slot = add({{CODE_FIRST, 0, 0, 7}, {CODE_FOLLOWING, 40000, 0, 7}, {CODE_FOLLOWING, 40000, 40000, 7}},
                   KIND_POLYLINE, 3);
        select(slot);
        editor.construct_line_tool = 3;
        recorder.pixel_scale = 100;
        enter_node_edit_mode(c);
        editor.node_selected[2] = 1; // the last node is selected
    }
};

struct NodeInsertion : ::testing::Test, NodeWorld { };

TEST_F(NodeInsertion, DoubleClickOnASegmentInsertsOneNodeWithItsFlag)
{
    for (IntPoint press : {IntPoint {200, 2}, IntPoint {200, 0}}) { // near and exactly on the first segment
        SCOPED_TRACE(press.y);
        NodeWorld f;
        f.editor.press_pixel = press;
        canvas_double_click({f.c, nullptr});
        ASSERT_EQ(f.editor.edit_points_last, 3);
        EXPECT_EQ(f.editor.edit_points[1], (IntPoint {20000, 0}));
        EXPECT_EQ(f.editor.edit_points[3], (IntPoint {40000, 40000}));
        // The selected flag stays with the last node.
        EXPECT_EQ(f.editor.node_selected[3], 1);
        EXPECT_EQ(f.editor.node_selected[1], 0);
        EXPECT_EQ(f.editor.node_selected[2], 0);
        const DrawObject& o = f.obj(f.slot);
        EXPECT_EQ(o.kind, KIND_CONTOUR);
        EXPECT_EQ(o.vector_count, 5);
        const std::vector<PathVector> chain = read_object_chain(f.pool, o);
        ASSERT_EQ(chain.size(), 5u);
        EXPECT_EQ(chain[0], (PathVector {CODE_HEADER, 3, 0, 0}));
        EXPECT_EQ(chain[1], (PathVector {CODE_FIRST, 0, 0, 0}));
        EXPECT_EQ(chain[2], (PathVector {CODE_FOLLOWING, 20000, 0, 0}));
        EXPECT_EQ(chain[4], (PathVector {CODE_FOLLOWING, 40000, 40000, 0}));
        EXPECT_EQ(f.recorded_steps(QStringLiteral("Knoten setzen")), 2);
        EXPECT_EQ(f.recorded_icons(QStringLiteral("Knoten setzen")), (std::vector<int32_t> {11, 11}));
        EXPECT_EQ(f.editor.edit_mode, EditMode::NodeEdit);
        EXPECT_TRUE(f.editor.move_in_snap);
    }
}

TEST_F(NodeInsertion, DoubleClickAwayFromNodesOrOutsideNodeEditing)
{
    editor.press_pixel = {200, 200}; // far from both segments
    canvas_double_click(in());
    EXPECT_EQ(editor.edit_points_last, 2);
    EXPECT_EQ(recorded_steps(QStringLiteral("Knoten setzen")), 0);
    EXPECT_TRUE(editor.move_in_snap);

    // Outside node editing the second press goes to the press handler.
    editor.node_edit_active = false;
    left_held = true;
    canvas_double_click(in());
    EXPECT_TRUE(called(QStringLiteral("down 1")));
    EXPECT_FALSE(editor.move_in_snap);

    // No current object: nothing.
    log.clear();
    model.current_object = -1;
    canvas_double_click(in());
    EXPECT_TRUE(log.isEmpty());
}

} // namespace
