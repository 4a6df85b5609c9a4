// The transform frame driven through the canvas' mouse handlers: a move drag
// leaves the move in the transform's values, the objects erased and yellow
// ghosts at the target; a release without movement draws the same ghost; the
// right button ends the tool with its bar closed; a release while
// the view auto-scrolls leaves frame and values in agreement, with no step
// after it; and the pick of the bar's relative point.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/render/canvas_command_port.h"
#include "canvas/tools/canvas_events.h"
#include "canvas/tools/transform_drag.h"
#include "canvas_fixture.h"
#include "editor/canvas_keys.h"
#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "platform/user_port.h"

using namespace korvida;

namespace {

struct QuietCanvasPort : CanvasCommandPort {
    using CanvasCommandPort::CanvasCommandPort;
    void refresh_picture() override { }
    void scroll_positions_changed() override { }
    int popups = 0;
    void popup_edit_menu() override { ++popups; }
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
    drag_by({150, 150}, {200, 120});            // 50 pixels right, 30 up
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

    // The right button ends the tool whole: the transform bar closes (it lies
    // over the file and view toolbars) and the commands the tool switched
    // off are back ("Knoten bearbeiten" among them).
    form.show_frame(InputBar::Transform, true);
    disable_object_commands(c, true);
    disable_cam_commands(c, true);
    ASSERT_FALSE(toolbars.cad.enabled(2));
    ev.mouse_down(2, 0, 10, 10);
    ev.mouse_up(2, 0, 10, 10);
    EXPECT_EQ(editor.edit_mode, EditMode::Select);
    EXPECT_FALSE(form.frame_shown(InputBar::Transform));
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

// The relative point is the clicked point, inside the frame or not; the
// fields show it in millimetres from the zero point with two decimals, and
// the ring stands where the fields read back as whole millimetres.
TEST_F(TransformWorld, RelativePointPickSetsFieldsAndRing)
{
    links.machine_inputs = [](MachineInputs& in) { in.zero_point = {4100.0, 2100.0, 0.0}; };
    set_view(1000.0, 0, 0); // 1 mm = 40 pixels; the frame spans pixels 10..20, 285..290
    enter();
    enter_relative_point_mode(c);
    EXPECT_EQ(editor.edit_mode, EditMode::RelativePoint);
    EXPECT_TRUE(form.maus_label_shown);
    EXPECT_EQ(form.maus_label, QStringLiteral("Relativpunkt"));
    EXPECT_EQ(form.canvas_cursor, CanvasCursor::Cross);

    struct Click {
        const char* where;
        IntPoint pixel;
        IntPoint point;
        const char* x;
        const char* y;
        IntPoint ring; // centre pixel of the whole-millimetre position
    };
    const Click clicks[] = {
        {"inside the frame", {15, 288}, {15000, 12000}, "0,27", "0,25", {4, 298}},
        {"outside the frame", {173, 169}, {173000, 131000}, "4,22", "3,22", {164, 178}},
    };
    std::optional<IntPoint> old_ring;
    for (const Click& k : clicks) {
        SCOPED_TRACE(k.where);
        ev.mouse_move(0, 0, k.pixel.x, k.pixel.y);
        ev.mouse_down(1, 0, k.pixel.x, k.pixel.y);
        ev.mouse_up(1, 0, k.pixel.x, k.pixel.y);
        EXPECT_EQ(editor.edit_mode, EditMode::RelativePoint);
        EXPECT_EQ(editor.relative_point, k.point);
        EXPECT_EQ(form.relative_point_x, QString::fromLatin1(k.x));
        EXPECT_EQ(form.relative_point_y, QString::fromLatin1(k.y));
        EXPECT_TRUE(obj(slot).selected.is_set()); // the click selects nothing
        EXPECT_EQ(px(k.ring.x + 3, k.ring.y), canvas_colors::kWhite);
        if (old_ring) {
            EXPECT_EQ(px(old_ring->x + 3, old_ring->y), canvas_colors::kBackground);
        }
        old_ring = k.ring;
    }

    // The redraw puts the ring back at the fields' position.
    surface.clear();
    ev.draw_mode_preview();
    EXPECT_EQ(px(167, 178), canvas_colors::kWhite);
}

// Esc and the right button go back to the frame with the bar shown; the
// right press opens no menu.
TEST_F(TransformWorld, RelativePointPickEndsBackAtTheFrame)
{
    enter();
    const std::function<void()> endings[] = {
        [&] { escape_command(c); },
        [&] {
            ev.mouse_down(2, 0, 50, 50);
            ev.mouse_up(2, 0, 50, 50);
        },
    };
    for (const auto& end : endings) {
        form.show_frame(InputBar::Transform, false);
        enter_relative_point_mode(c);
        end();
        EXPECT_EQ(editor.edit_mode, EditMode::TransformFrame);
        EXPECT_FALSE(form.maus_label_shown);
        EXPECT_TRUE(form.frame_shown(InputBar::Transform));
        EXPECT_TRUE(obj(slot).selected.is_set());
    }
    EXPECT_EQ(port.popups, 0);
}

} // namespace
