// The CAM picks through the canvas' mouse handlers: which object and vertex
// a click hands to the start-point, lead-arc and reference-point commands,
// and where the editor mode goes.
#include <gtest/gtest.h>

#include "canvas/render/canvas_command_port.h"
#include "canvas/tools/canvas_events.h"
#include "canvas_fixture.h"
#include "platform/user_port.h"
#include "tests/support/edit_mode_print.h"

using namespace korvida;

namespace {

struct QuietPort : CanvasCommandPort {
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

// What the picks hand to the commands.
struct RecordingCam final : CamOperations {
    struct Call {
        QString what;
        int32_t a = 0, b = 0;
        IntPoint p;
        double side = 0.0;
    };
    std::vector<Call> calls;
    bool change_start_point(int32_t slot, int32_t node) override
    {
        calls.push_back({QStringLiteral("start"), slot, node, {}, 0.0});
        return true;
    }
    void set_lead_arcs(IntPoint pick, bool lead_in, double side) override
    {
        calls.push_back({QStringLiteral("arc"), lead_in ? 1 : 0, 0, pick, side});
    }
    void set_reference_point(int choice, int plane, IntPoint point) override
    {
        calls.push_back({QStringLiteral("reference"), choice, plane, point});
    }
};

struct PickWorld : test::CanvasFixture {
    CommandState form;
    CommandHooks command_hooks;
    CommandPorts ports;
    ScriptedUserPort user;
    ProgramState program;
    RecordingCam cam;
    CommandContext c {document, drawing, pool, layers, editor, toolbars, form, command_hooks, ports, user, program};
    QuietPort port {r, c};
    CanvasEvents ev {cv, port};

    PickWorld() : CanvasFixture(400, 300)
    {
        ports.cam = &cam;
        snap_press("kein");
    }
    EditMode mode() const { return editor.edit_mode; }
    IntPoint pixel(IntPoint model) { return cv.view.model_to_screen(model); }
    void move(IntPoint px, int buttons = 0) { ev.mouse_move(buttons, 0, px.x, px.y); }
    void click(int button, IntPoint px)
    {
        move(px);
        ev.mouse_down(button, 0, px.x, px.y);
        ev.mouse_up(button, 0, px.x, px.y);
    }
};

const std::vector<IntPoint> kRect {{10000, 10000}, {20000, 10000}, {20000, 20000}, {10000, 20000}, {10000, 10000}};

} // namespace

// A click on a ringed vertex changes the start point and the tool stays; a
// click with no vertex in reach changes nothing.
TEST(CamPicks, StartPointClicks)
{
    PickWorld w;
    const int32_t rect = w.add(kRect);
    w.drawing.current_object = rect;
    w.editor.edit_mode = EditMode::StartPoint;
    w.click(1, w.pixel({20000, 20000}));
    ASSERT_EQ(w.cam.calls.size(), 1u);
    EXPECT_EQ(w.cam.calls[0].what, QStringLiteral("start"));
    EXPECT_EQ(w.cam.calls[0].a, rect);
    EXPECT_EQ(w.cam.calls[0].b, 3);
    EXPECT_EQ(w.mode(), EditMode::StartPoint);
    w.click(1, w.pixel({15000, 15000}));
    EXPECT_EQ(w.cam.calls.size(), 1u);
    EXPECT_EQ(w.mode(), EditMode::StartPoint);
    EXPECT_TRUE(w.drawing.object_table[static_cast<size_t>(rect)].selected.raw == 0) << "the click selects nothing";
}

// The selected object whose start point is nearest becomes the current one,
// the earlier in the drawing order on a tie and wherever the click was;
// with nothing selected the pick waits in its mode.
TEST(CamPicks, LeadArcObjectPick)
{
    PickWorld w;
    const int32_t a = w.add({{10000, 10000}, {20000, 10000}});
    const int32_t b = w.add({{30000, 10000}, {40000, 10000}});
    const int32_t far = w.add({{90000, 90000}, {95000, 90000}});
    w.drawing.current_object = far;
    w.editor.edit_mode = EditMode::LeadArcPick;
    w.click(1, w.pixel({20000, 10000}));
    EXPECT_EQ(w.mode(), EditMode::LeadArcPick) << "nothing selected";
    EXPECT_EQ(w.drawing.current_object, far);

    for (const int32_t s : {b, a})
        w.drawing.object_table[static_cast<size_t>(s)].selected = ByteFlag::yes();
    w.click(1, w.pixel({20000, 10000})); // both start points 100 pixels away
    EXPECT_EQ(w.mode(), EditMode::LeadArcShape);
    EXPECT_EQ(w.drawing.current_object, a);
    w.editor.edit_mode = EditMode::LeadArcPick;
    w.click(1, w.pixel({39000, 29000}));
    EXPECT_EQ(w.drawing.current_object, b);
    EXPECT_TRUE(w.cam.calls.empty());
}

// Shaping: the release builds the arc towards its point with the side the
// right button kept, and the editor returns to object selection.
TEST(CamPicks, LeadArcShapingAndTheRightButtonsTurn)
{
    for (const bool turn : {false, true}) {
        PickWorld w;
        const int32_t a = w.add({{10000, 10000}, {20000, 10000}});
        w.drawing.object_table[static_cast<size_t>(a)].selected = ByteFlag::yes();
        w.drawing.current_object = a;
        w.editor.lead_arc_is_lead_in = true;
        w.editor.edit_mode = EditMode::LeadArcPick;
        w.click(1, w.pixel({10000, 10000}));
        ASSERT_EQ(w.mode(), EditMode::LeadArcShape);
        w.move(w.pixel({5000, 15000}));
        if (turn) {
            const IntPoint px = w.pixel({5000, 15000});
            w.ev.mouse_down(2, 0, px.x, px.y);
            EXPECT_EQ(w.mode(), EditMode::LeadArcRightHeld);
            w.move(w.pixel({15000, 5000}), 2);
            w.ev.mouse_up(2, 0, px.x, px.y);
            EXPECT_EQ(w.mode(), EditMode::LeadArcShape);
        }
        const double side = w.editor.lead_arc_side_correction;
        EXPECT_EQ(side != 0.0, turn);
        const IntPoint release = w.pixel({4000, 16000});
        w.ev.mouse_down(1, 0, release.x, release.y);
        w.ev.mouse_up(1, 0, release.x, release.y);
        ASSERT_EQ(w.cam.calls.size(), 1u);
        EXPECT_EQ(w.cam.calls[0].what, QStringLiteral("arc"));
        EXPECT_EQ(w.cam.calls[0].a, 1);
        EXPECT_EQ(w.cam.calls[0].p, (IntPoint {4000, 16000}));
        EXPECT_EQ(w.cam.calls[0].side, side);
        EXPECT_EQ(w.mode(), EditMode::Select);
        EXPECT_EQ(w.editor.lead_arc_side_correction, 0.0);
    }
}

// Every left press sets the chosen point at the last move's position; the
// right button ends the pick.
TEST(CamPicks, ReferencePointPresses)
{
    PickWorld w;
    w.add(kRect);
    w.form.reference_point_choice = 2;
    w.form.show_frame(InputBar::ReferencePoints, true);
    w.editor.edit_mode = EditMode::ReferencePoint;
    w.move(w.pixel({30000, 20000}));
    const IntPoint elsewhere = w.pixel({1000, 1000});
    w.ev.mouse_down(1, 0, elsewhere.x, elsewhere.y);
    w.ev.mouse_up(1, 0, elsewhere.x, elsewhere.y);
    w.click(1, w.pixel({25000, 5000}));
    ASSERT_EQ(w.cam.calls.size(), 2u);
    EXPECT_EQ(w.cam.calls[0].what, QStringLiteral("reference"));
    EXPECT_EQ(w.cam.calls[0].a, 2);
    EXPECT_EQ(w.cam.calls[0].p, (IntPoint {30000, 20000}));
    EXPECT_EQ(w.cam.calls[1].p, (IntPoint {25000, 5000}));
    EXPECT_EQ(w.mode(), EditMode::ReferencePoint);
    w.ev.mouse_up(2, 0, 10, 10);
    EXPECT_EQ(w.mode(), EditMode::Select);
    EXPECT_FALSE(w.form.frame_shown(InputBar::ReferencePoints));
}

// A side view shows the drawing's points projected, and a click there means
// a height: the start point and the lead arcs ring, preview and pick nothing
// in it, and their modes wait for the top view.
TEST(CamPicks, SideViewsPickNothing)
{
    for (const uint8_t plane : {1, 2}) {
        for (const EditMode mode : {EditMode::StartPoint, EditMode::LeadArcPick, EditMode::LeadArcShape}) {
            SCOPED_TRACE(::testing::Message() << "plane " << int {plane} << " mode " << edit_mode_code(mode));
            PickWorld w;
            const int32_t rect = w.add(kRect);
            w.drawing.object_table[static_cast<size_t>(rect)].selected = ByteFlag::yes();
            w.drawing.current_object = rect;
            w.editor.edit_mode = mode;
            w.cv.view.view_plane = plane;
            const QImage before = w.image();
            const IntPoint corner = w.pixel({20000, 20000});
            w.move(w.pixel({19000, 19000}));
            w.move(corner);
            EXPECT_FALSE(w.editor.vertex_hit);
            EXPECT_EQ(w.image(), before);
            w.click(1, corner);
            EXPECT_TRUE(w.cam.calls.empty());
            EXPECT_EQ(w.editor.edit_mode, mode);
            EXPECT_EQ(w.drawing.current_object, rect);
        }
    }
}
