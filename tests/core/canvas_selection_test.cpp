// Selection on a canvas of its own: node selection in node editing, objects
// on switched-off layers, the cutter-width view's tolerance, a pick list
// that still names a deleted object, and handlers entered again while they run.
#include <gtest/gtest.h>

#include <QSet>

#include "canvas/render/canvas_command_port.h"
#include "canvas/tools/canvas_events.h"
#include "canvas/tools/virtual_keys.h"
#include "canvas_fixture.h"
#include "platform/user_port.h"
#include "tests/support/edit_mode_print.h"

using namespace korvida;

namespace {

struct ScriptedPort : CanvasCommandPort {
    using CanvasCommandPort::CanvasCommandPort;
    QSet<int> keys;
    std::function<void()> during_popup;
    void refresh_picture() override { }
    void scroll_positions_changed() override { }
    void popup_edit_menu() override
    {
        if (during_popup)
            during_popup();
    }
    bool left_button_down() override { return false; }
    bool key_down(int vk) override { return keys.contains(vk); }
    std::optional<IntPoint> cursor_pixel() override { return std::nullopt; }
    void show_status(int, const QString&) override { }
    bool coordinate_window_shown() override { return false; }
    void set_coordinate_fields(const QString&, const QString&) override { }
    void move_cursor_labels(IntPoint, bool) override { }
};

// The fixture's view: 100 units a pixel, pixel (x, y) at model (100 x, 100 (300 - y)).
struct SelectionWorld : ::testing::Test, test::CanvasFixture {
    CommandState form;
    CommandHooks hooks;
    CommandPorts ports;
    ScriptedUserPort user;
    ProgramState program;
    CommandContext c {document, drawing, pool, layers, editor, toolbars, form, hooks, ports, user, program};
    ScriptedPort port {r, c};
    CanvasEvents ev {cv, port};
    int32_t p = -1, q = -1;

    SelectionWorld() : CanvasFixture(400, 300)
    {
        // P: three nodes at pixels (50, 50), (100, 50), (150, 100); Q: a line
        // from (50, 200) to (150, 200).
        p = add({{5000, 25000}, {10000, 25000}, {15000, 20000}});
        q = add({{5000, 10000}, {15000, 10000}});
        for (int t = 1; t <= 10; ++t)
            layers.tool_enabled[static_cast<size_t>(t)] = true;
        cv.build_segment_list();
        editor.edit_mode = EditMode::Select;
    }
    void click(int x, int y)
    {
        ev.mouse_move(0, 0, x, y);
        ev.mouse_down(1, 0, x, y);
        ev.mouse_up(1, 0, x, y);
    }
    void drag(IntPoint from, IntPoint to)
    {
        ev.mouse_move(0, 0, from.x, from.y);
        ev.mouse_down(1, 0, from.x, from.y);
        ev.mouse_move(1, 0, to.x, to.y);
        ev.mouse_up(1, 0, to.x, to.y);
    }
    std::vector<int> marked_nodes() const
    {
        std::vector<int> out;
        for (size_t i = 0; i < editor.node_selected.size(); ++i)
            if (editor.node_selected[i])
                out.push_back(static_cast<int>(i));
        return out;
    }
    void edit_nodes_of(int32_t slot)
    {
        editor.edit_mode = EditMode::NodeEdit;
        click(52, 51); // picks P, whose nodes are then shown
        ASSERT_EQ(drawing.current_object, slot);
    }
};

using Nodes = std::vector<int>;

} // namespace

TEST_F(SelectionWorld, InNodeEditingClicksAndWindowsSelectNodes)
{
    edit_nodes_of(p);
    EXPECT_TRUE(editor.node_edit_active);
    ASSERT_EQ(editor.edit_points_last, 2);
    EXPECT_EQ(editor.edit_points[2], (IntPoint {15000, 20000}));

    click(52, 51); // within 5 pixels of node 0
    EXPECT_EQ(marked_nodes(), Nodes {0});
    port.keys.insert(vk::kCtrl);
    click(101, 50);
    EXPECT_EQ(marked_nodes(), (Nodes {0, 1}));
    port.keys.clear();
    click(150, 96);
    EXPECT_EQ(marked_nodes(), Nodes {2});
    // A window takes the nodes inside, its border included.
    drag({40, 40}, {100, 60});
    EXPECT_EQ(marked_nodes(), (Nodes {0, 1}));
    EXPECT_EQ(editor.edit_mode, EditMode::NodeEdit);

    // A click away from the nodes picks Q instead and shows its nodes.
    click(100, 200);
    EXPECT_TRUE(editor.node_edit_active);
    EXPECT_EQ(drawing.current_object, q);
    EXPECT_EQ(editor.edit_points_last, 1);
    EXPECT_EQ(editor.edit_points[0], (IntPoint {5000, 10000}));
    EXPECT_FALSE(obj(p).selected.is_set());
    EXPECT_TRUE(obj(q).selected.is_set());
}

TEST_F(SelectionWorld, ObjectsOnSwitchedOffLayersAreNeverSelected)
{
    obj(p).tool = 2;
    layers.tool_enabled[2] = false;
    cv.build_segment_list();
    click(75, 50); // on P
    EXPECT_FALSE(obj(p).selected.is_set());
    EXPECT_EQ(drawing.current_object, -1);

    // A window passes them by: a selected one stays selected.
    obj(p).selected = ByteFlag::yes();
    drag({10, 150}, {200, 250}); // around Q only
    EXPECT_TRUE(obj(p).selected.is_set());
    EXPECT_TRUE(obj(q).selected.is_set());
    // A click without Ctrl deselects them like every other object.
    click(390, 10);
    EXPECT_FALSE(obj(p).selected.is_set());
}

TEST_F(SelectionWorld, TheCutterWidthViewPicksWithinHalfTheCutter)
{
    machine.tool_diameters[0] = 2000.0; // 10 pixels either side of the path
    const struct {
        bool cutter;
        int distance;
        bool picked;
    } cases[] = {{false, 5, true}, {false, 6, false}, {true, 9, true}, {true, 11, false}};
    for (const auto& k : cases) {
        press("liniefraeser", k.cutter);
        press("liniehaar", !k.cutter);
        click(390, 10);
        click(100, 200 - k.distance);
        EXPECT_EQ(obj(q).selected.is_set(), k.picked) << k.cutter << " " << k.distance;
    }
}

TEST_F(SelectionWorld, APickListThatNamesADeletedObjectSelectsNothingThrough)
{
    // Q leaves the drawing; the pick list still has its segment.
    drawing.draw_order.pop_back();
    drawing.last_object_index = 0;
    click(100, 200);
    EXPECT_FALSE(obj(q).selected.is_set());
    EXPECT_EQ(drawing.current_object, -1);
}

TEST_F(SelectionWorld, AHandlerEnteredAgainWhileItRunsChangesNothing)
{
    // A press and a left release that arrive while the popup menu is open.
    editor.edit_mode = EditMode::Select;
    port.during_popup = [this] {
        ev.mouse_down(1, 0, 100, 200);
        EXPECT_FALSE(editor.mousedown_flag);
        EXPECT_EQ(editor.press_pixel, (IntPoint {}));
    };
    ev.mouse_down(2, 0, 300, 20);
    EXPECT_EQ(editor.press_pixel, (IntPoint {300, 20}));
    EXPECT_FALSE(obj(q).selected.is_set());

    // A release that code sends inside a drag keeps the button down.
    editor.edit_mode = EditMode::TransformMove;
    ev.mouse_down(1, 0, 10, 10);
    ev.mouse_up(1, PointerEvent::kDragGoesOn, 0, 0);
    EXPECT_TRUE(editor.mousedown_flag);
    ev.mouse_up(1, 0, 0, 0);
    EXPECT_FALSE(editor.mousedown_flag);
}
