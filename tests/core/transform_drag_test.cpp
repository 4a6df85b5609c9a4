// The transform frame driven through the canvas' mouse handlers: a move drag
// leaves the move in the transform's values, the objects erased and yellow
// ghosts at the target; a release without movement draws the same ghost; the
// right button ends the tool with the bar still shown; and a release while
// the view auto-scrolls leaves frame and values in agreement, with no step
// after it.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/render/canvas_command_port.h"
#include "canvas/tools/canvas_events.h"
#include "canvas/tools/transform_drag.h"
#include "canvas_fixture.h"
#include "editor/enable_state.h"
#include "platform/user_port.h"

using namespace korvida;

namespace {

struct QuietCanvasPort : CanvasCommandPort {
    using CanvasCommandPort::CanvasCommandPort;
    void refresh_picture() override { }
    void scroll_positions_changed() override { }
    void popup_edit_menu() override { }
    bool left_button_down() override { return false; }
    bool key_down(int) override { return false; }
    std::optional<IntPoint> cursor_pixel() override { return std::nullopt; }
    void show_status(int, const QString&) override { }
    bool coordinate_window_shown() override { return false; }
    void set_coordinate_fields(const QString&, const QString&) override { }
    void move_cursor_labels(IntPoint, bool) override { }
};

// Fires only when the test says so.
struct ManualTimer : RepeatTimer {
    std::function<void()> tick;
    bool on = false;
    void start(int, std::function<void()> t) override
    {
        tick = std::move(t);
        on = true;
    }
    void stop() override { on = false; }
    bool running() const override { return on; }
    void fire()
    {
        if (tick)
            tick();
    }
};

// Draws with the test canvas' renderer; the pointer is the test's.
struct RendererTransformPort : TransformPort {
    CanvasRenderer& r;
    IntPoint pointer;
    explicit RendererTransformPort(CanvasRenderer& r) : r(r) { }

    void draw_frame() override { r.draw_marker(31, IntPoint {}); }
    void erase_object(int32_t slot) override
    {
        DrawOptions o = r.make_draw_options(slot);
        o.erase = true;
        r.draw_object(slot, o);
    }
    void draw_ghost(int32_t slot, int mode, const GhostParams& g, bool again) override
    {
        r.draw_drag_preview(slot, mode, g.offset, g.centre, g.angle, g.scale_x, g.scale_y, g.mirror_y, g.mirror_x,
                            again);
    }
    void set_cursor(CanvasCursor) override { }
    void refresh_picture() override { }
    bool keep_aspect() override { return false; }
    bool mirror_y() override { return false; }
    bool mirror_x() override { return false; }
    CanvasPlacement canvas_placement() override { return {0, 0, 400, 300}; }
    std::optional<IntPoint> pointer_in_window() override { return pointer; }
    std::optional<IntPoint> pointer_on_canvas() override { return pointer; }
    void set_scroll_value(bool horizontal, int16_t value) override
    {
        (horizontal ? r.cv.view.horizontal_scroll : r.cv.view.vertical_scroll).position = value;
        r.scroll_bar_changed();
    }
};

struct TransformWorld : ::testing::Test, test::CanvasFixture {
    CommandState form;
    CommandHooks hooks;
    CommandPorts ports;
    ScriptedUserPort user;
    ProgramState program;
    CommandContext c {document, drawing, pool, layers, editor, toolbars, form, hooks, ports, user, program};
    QuietCanvasPort port {r, c};
    CanvasEvents ev {cv, port};
    ManualTimer timer;
    RendererTransformPort tport {r};
    TransformDrag drag {cv, tport, timer};
    int32_t slot = -1;

    TransformWorld() : CanvasFixture(400, 300)
    {
        for (int t = 1; t <= 10; ++t)
            layers.tool_enabled[static_cast<size_t>(t)] = true;
        ev.transform = &drag;
        // An L across pixels 100..200 on row 200 and up to row 150 (1 pixel =
        // 100 units, y upwards).
        slot = add({{10000, 10000}, {20000, 10000}, {20000, 15000}});
        obj(slot).selected = ByteFlag::yes();
        drawing.current_object = slot;
        DrawOptions o = r.make_draw_options(slot);
        r.draw_object(slot, o);
    }
    // As the transform command enters: frame from the selection, a release
    // in the move stage, then the resting stage.
    void enter()
    {
        cv.compute_selection_frame();
        r.draw_marker(31, IntPoint {});
        editor.edit_mode = EditMode::TransformMove;
        ev.mouse_up(1, 0, 0.0, 0.0);
        editor.edit_mode = EditMode::TransformFrame;
    }
    void drag_by(IntPoint from, IntPoint to)
    {
        ev.mouse_move(0, 0, from.x, from.y);
        ev.mouse_down(1, 0, from.x, from.y);
        ev.mouse_move(1, 0, to.x, to.y);
        ev.mouse_up(1, 0, to.x, to.y);
    }
    // The frame's centre still agrees with the stored move.
    void values_agree_with_frame()
    {
        const DrawObject& o = obj(slot);
        const double mid_x = o.min_x + (o.max_x - o.min_x) / 2.0;
        const double mid_y = o.min_y + (o.max_y - o.min_y) / 2.0;
        EXPECT_EQ(editor.transform_move.x, std::lround(std::nearbyint(cv.selection_frame.centre_x) - mid_x));
        EXPECT_EQ(editor.transform_move.y, std::lround(std::nearbyint(cv.selection_frame.centre_y) - mid_y));
        EXPECT_EQ(drag.last_ghost.offset.x, -editor.transform_move.x);
    }
};

TEST_F(TransformWorld, MoveDragShowsTheGhostAtTheTargetAndKeepsTheMove)
{
    enter();
    EXPECT_EQ(editor.transform_move, (IntPoint {}));
    const WinRgb on_line = px(150, 200);
    EXPECT_EQ(on_line, canvas_colors::kYellow); // the first ghost stands on the object
    drag_by({150, 150}, {200, 120}); // 50 pixels right, 30 up
    EXPECT_EQ(editor.edit_mode, EditMode::TransformFrame);
    EXPECT_EQ(editor.transform_move, (IntPoint {5000, 3000}));
    EXPECT_DOUBLE_EQ(editor.transform_scale_x, 1.0);
    EXPECT_DOUBLE_EQ(editor.transform_scale_y, -1.0);
    EXPECT_EQ(px(150, 200), canvas_colors::kBackground); // original and old ghost erased
    EXPECT_EQ(px(200, 170), canvas_colors::kYellow);     // the ghost at the target
    values_agree_with_frame();

    // A release without movement recomputes the same values and ghost.
    const QImage before = image();
    drag_by({220, 100}, {220, 100});
    EXPECT_EQ(editor.transform_move, (IntPoint {5000, 3000}));
    EXPECT_EQ(px(200, 170), canvas_colors::kYellow);
    EXPECT_EQ(image(), before);

    // The right button ends the tool; the transform bar stays shown and the
    // commands the tool switched off are back ("Knoten bearbeiten" among them).
    form.show_frame(InputBar::Transform, true);
    disable_object_commands(c, true);
    disable_cam_commands(c, true);
    ASSERT_FALSE(toolbars.cad.enabled(2));
    ev.mouse_down(2, 0, 10, 10);
    ev.mouse_up(2, 0, 10, 10);
    EXPECT_EQ(editor.edit_mode, EditMode::Select);
    EXPECT_TRUE(form.frame_shown(InputBar::Transform));
    EXPECT_TRUE(toolbars.cad.enabled(2));
    EXPECT_TRUE(toolbars.cam.enabled(1));
}

TEST_F(TransformWorld, AReleaseDuringAutoScrollEndsTheDragConsistently)
{
    // A view with room to scroll.
    add({{0, 0}, {4000000, 0}, {4000000, 3000000}});
    obj(slot).selected = ByteFlag::yes();
    r.zoom_to_fit();
    cv.view.view_scale = 1000.0;
    r.redraw_canvas(false);
    const int16_t start = cv.view.horizontal_scroll.position;
    enter();
    // The pointer beyond the right margin: the first step is at once.
    tport.pointer = {380, 150};
    ev.mouse_move(0, 0, 200, 150);
    ev.mouse_down(1, 0, 200, 150);
    ev.mouse_move(1, 0, 380, 150);
    EXPECT_TRUE(timer.running());
    EXPECT_GT(cv.view.horizontal_scroll.position, start);
    timer.fire(); // a second step, the frame follows the view
    const int16_t scrolled = cv.view.horizontal_scroll.position;
    ev.mouse_up(1, 0, 380, 150);
    EXPECT_FALSE(timer.running());
    const SelectionFrame frame = cv.selection_frame;
    const IntPoint move = editor.transform_move;
    values_agree_with_frame();
    // A tick that was already due when the release came changes nothing.
    timer.fire();
    EXPECT_EQ(cv.view.horizontal_scroll.position, scrolled);
    EXPECT_EQ(cv.selection_frame.centre_x, frame.centre_x);
    EXPECT_EQ(cv.selection_frame.x, frame.x);
    EXPECT_EQ(editor.transform_move, move);
    values_agree_with_frame();
}

} // namespace
