// The main window's layout formulas and the tool-layer click.
#include <gtest/gtest.h>

#include "editor/layout.h"
#include "state/editor_state.h"
#include "state/tool_layers.h"

using namespace korvida;

TEST(MainLayout, ResizeKeepsThePanelWidthAndTheSplitterLimits)
{
    MainLayout l;
    l.resize(1016, 710);
    // The panel must keep this width when the window grows. The canvas height follows the window
    // instead, 116 less both times: 710 gives 594 and 810 gives 694.
    const int panel = l.side_panel.width;
    EXPECT_EQ(l.canvas.height, 594);
    EXPECT_EQ(l.hscroll.top, l.canvas.bottom());
    EXPECT_EQ(l.vscroll.left, l.canvas.right());
    EXPECT_EQ(l.cam_toolbar.left, l.vscroll.right() + 3);
    l.resize(1216, 810);
    EXPECT_EQ(l.side_panel.width, panel);
    EXPECT_EQ(l.canvas.height, 694);
    EXPECT_EQ(l.side_tabs.left, l.canvas.right() + 46);

    // The cases sit on both sides of each limit. The splitter needs more than 200 pixels from the
    // canvas' left edge and at least 190 to the window's right edge at 1216, so 1026 is taken and
    // 1027 is not.
    const struct {
        int x;
        bool taken;
    } splits[] = {{l.canvas.left + 200, false}, {l.canvas.left + 201, true}, {1216 - 190, true}, {1216 - 189, false}};
    for (const auto& s : splits) {
        // Each case moves its own copy, so a move that is taken does not change where the next
        // case starts.
        MainLayout m = l;
        EXPECT_EQ(m.move_splitter(s.x), s.taken) << s.x;
        EXPECT_EQ(m.side_tabs.left == s.x, s.taken) << s.x;
        if (s.taken) {
            EXPECT_EQ(m.side_panel.left, s.x);
            EXPECT_EQ(m.cam_toolbar.right(), s.x - 3);
        } else {
            EXPECT_EQ(m.canvas, l.canvas);
        }
    }
}

// Bars whose two rows need 46 pixels lie in a band under the row of
// toolbars: the canvas and all placed from its top move down by 46, the
// canvas' bottom stays.
TEST(MainLayout, TheBarsBandMovesTheCanvasDownBelowIt)
{
    // The reference without bars: the canvas ends at 32 + 594 = 626. With the band it starts at 78
    // and still ends at 626, which leaves it 548 high.
    MainLayout plain;
    plain.resize(1016, 710);
    EXPECT_EQ(plain.canvas.top, 32);
    EXPECT_EQ(plain.canvas.height, 594);

    // The panel is switched after the resize, so the band has to hold through that step in both
    // states.
    for (const bool panel : {true, false}) {
        MainLayout l;
        l.set_bar_size(950, 46);
        l.resize(1016, 710);
        l.set_panel_shown(panel);
        EXPECT_EQ(l.input_bar(), (PixelRect {0, 32, 950, 46}));
        EXPECT_EQ(l.canvas.top, l.input_bar().bottom());
        EXPECT_EQ(l.top_row_growth(), 46);
        EXPECT_EQ(l.canvas.bottom(), 32 + 594) << panel;
        EXPECT_EQ(l.vscroll.top, l.canvas.top);
        EXPECT_EQ(l.hscroll.top, l.canvas.bottom());
        EXPECT_EQ(l.side_tabs.top, l.canvas.top);
        EXPECT_EQ(l.side_panel.top, 48 + 46);
        EXPECT_EQ(l.cam_toolbar.top, 40 + 46);
    }
    // A width of 600 is raised to 890, while the 950 above was taken as given.
    MainLayout narrow;
    narrow.set_bar_size(600, 46);
    EXPECT_EQ(narrow.input_bar().width, 890);
}

TEST(MainLayout, HidingThePanelGivesTheCanvasItsRoom)
{
    MainLayout l;
    l.resize(1016, 710);
    // The splitter sets the width first, so showing the panel again has to bring back a chosen
    // width.
    l.move_splitter(700);
    const PixelRect panel = l.side_panel;
    l.set_panel_shown(false);
    EXPECT_EQ(l.canvas.width, 1016 - 17 - 29 - 10 - 29);
    l.set_panel_shown(true);
    EXPECT_EQ(l.side_panel.width, panel.width);
    EXPECT_EQ(l.docked_side_window().width, panel.width - 5);
}

TEST(ToolLayers, SwitchingALayerDeselectsOnlyItsObjects)
{
    DrawingModel model;
    VectorPool pool;
    ToolLayers layers;
    EditorState editor;
    const std::vector<PathVector> pts {{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 10, 0, 0}};
    // Objects a and b belong to tool 2 and c to tool 1. The click counts layers from 0, so
    // click_tool_layer(1, ...) switches the layer of tool 2.
    const int32_t a = append_object(model, pool, pts, 2, KIND_LINE, SlotPolicy::DrawingTool);
    const int32_t b = append_object(model, pool, pts, 2, KIND_LINE, SlotPolicy::DrawingTool);
    const int32_t c = append_object(model, pool, pts, 1, KIND_LINE, SlotPolicy::DrawingTool);
    layers.update_tool_buttons(model, false);
    for (int32_t s : {a, b, c})
        model.object_table[static_cast<size_t>(s)].selected = ByteFlag::yes();
    model.current_object = c;
    // The result is the layer's new state: false here, as the first click switches it off, and
    // true after the second.
    EXPECT_FALSE(click_tool_layer(1, layers, model, editor));
    EXPECT_FALSE(layers.layer_on(2));
    EXPECT_FALSE(model.object_table[static_cast<size_t>(a)].selected.is_set());
    EXPECT_TRUE(model.object_table[static_cast<size_t>(c)].selected.is_set());

    // Switching on deselects as well; a current object of the tool is dropped.
    model.object_table[static_cast<size_t>(b)].selected = ByteFlag::yes();
    // Unlike c before, b lies on the switched layer, so it cannot stay current: the index becomes
    // -1, node editing ends and the mode is Select.
    model.current_object = b;
    editor.node_edit_active = true;
    EXPECT_TRUE(click_tool_layer(1, layers, model, editor));
    EXPECT_TRUE(layers.layer_on(2));
    EXPECT_EQ(model.current_object, -1);
    EXPECT_EQ(editor.edit_mode, EditMode::Select);
    EXPECT_FALSE(editor.node_edit_active);
    EXPECT_EQ(layers.tool_layer_checks[1], 1);
}
