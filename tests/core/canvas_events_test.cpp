// The canvas' mouse handlers over a canvas of their own: the tool owning the
// stage takes the event and hands it on within itself, click and drag
// are told apart, the right button opens the popup menu or returns to object
// selection, the status bar reads the cursor's coordinates, and the zoom and
// pan tools move the view as far as the mouse did.
#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>
#include <vector>

#include "canvas/render/canvas_command_port.h"
#include "canvas/tools/canvas_events.h"
#include "canvas/tools/node_edit_tool.h"
#include "canvas/tools/transform_tool.h"
#include "canvas/tools/view_tools.h"
#include "canvas_fixture.h"
#include "platform/user_port.h"
#include "tests/support/edit_mode_print.h"

using namespace korvida;

namespace {

// The window's side of the port, scripted: what it was asked is logged, the
// key and button state is set by the test.
struct ScriptedCanvasPort : CanvasCommandPort {
    using CanvasCommandPort::CanvasCommandPort;
    QStringList log;
    QSet<int> keys;
    bool left_held = false;
    std::array<QString, 3> status;
    bool coordinate_window = false;
    QString coordinate_x, coordinate_y;

    void refresh_picture() override { }
    void scroll_positions_changed() override { }
    void popup_edit_menu() override { log << QStringLiteral("popup"); }
    bool left_button_down() override { return left_held; }
    bool key_down(int vk) override { return keys.contains(vk); }
    std::optional<IntPoint> cursor_pixel() override { return std::nullopt; }
    void show_status(int panel, const QString& text) override { status[static_cast<size_t>(panel)] = text; }
    bool coordinate_window_shown() override { return coordinate_window; }
    void set_coordinate_fields(const QString& x, const QString& y) override
    {
        coordinate_x = x;
        coordinate_y = y;
    }
    void move_cursor_labels(IntPoint, bool) override { }
};

struct EventWorld : test::CanvasFixture {
    CommandState form;
    CommandHooks hooks;
    CommandPorts ports;
    ScriptedUserPort user;
    ProgramState program;
    CommandContext c {document, drawing, pool, layers, editor, toolbars, form, hooks, ports, user, program};
    ScriptedCanvasPort port {r, c};
    CanvasEvents ev {cv, port};
    QStringList trace;

    EventWorld() : CanvasFixture(400, 300)
    {
        for (int t = 1; t <= 10; ++t)
            layers.tool_enabled[static_cast<size_t>(t)] = true;
        ev.trace = [this](const char* what) { trace << QString::fromUtf8(what); };
    }
    void mode(EditMode m) { editor.edit_mode = m; }
    EditMode mode() const { return editor.edit_mode; }
    void down(int button, double x, double y) { ev.mouse_down(button, 0, x, y); }
    void up(int button, double x, double y) { ev.mouse_up(button, 0, x, y); }
    void click(int button, double x, double y)
    {
        ev.mouse_move(0, 0, x, y);
        down(button, x, y);
        up(button, x, y);
    }
    // A view with scroll bars: a drawing fitted, then zoomed to `scale`.
    void scrolled_view(double scale)
    {
        add({{0, 0}, {4000000, 0}, {4000000, 3000000}});
        r.zoom_to_fit();
        cv.view.view_scale = scale;
        r.redraw_canvas(false);
    }
};

struct CanvasEvents_ : ::testing::Test, EventWorld { };

QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* s : list)
        out << QString::fromUtf8(s);
    return out;
}

} // namespace

// The press or release goes to the tool that owns the stage (by its name in
// the tool table) and to the frame's steps; a tool that ends a stage hands
// the event on within itself (a press in a finished tool's "made" stage
// restarts it and places the first point), and a right release that ends a
// tool into object selection is followed by the common return to it.
TEST_F(CanvasEvents_, ThePressOrReleaseGoesToTheToolOwningTheStageAndOnWithinIt)
{
    struct Case {
        bool press; // else a release
        int button;
        EditMode from;
        bool draw_button;
        bool node_edit;
        QStringList steps;
        EditMode to;
    };
    const char* back = "back to object selection";
    const Case cases[] = {
        {true, 1, EditMode::CircleMade, true, false, names({"circle"}), EditMode::CircleRadius},
        {true, 1, EditMode::TwoPointMade, true, false, names({"two-point arc"}), EditMode::TwoPointSecond},
        {true, 1, EditMode::ArcMade, true, false, names({"arc"}), EditMode::ArcRadius},
        {true, 1, EditMode::LineMade, true, false, names({"line"}), EditMode::LineSecond},
        {true, 1, EditMode::PolylineEnded, true, false, names({"polyline"}), EditMode::PolylineSecond},
        {true, 1, EditMode::RectMade, true, false, names({"rectangle"}), EditMode::RectSecond},
        {true, 1, EditMode::DrillMade, true, false, names({"drill hole"}), EditMode::DrillHeld},
        {true, 1, EditMode::CircleMade, false, false, names({"circle"}), EditMode::CircleMade},
        {true, 2, EditMode::LeadArcShape, false, false, names({"CAM picks"}), EditMode::LeadArcRightHeld},
        {true, 1, EditMode::TransformFrame, false, false, names({"transform frame"}), EditMode::TransformMove},
        {true, 1, EditMode::TransformCorner2, false, false, names({"transform frame"}), EditMode::TransformScale2},
        {true, 1, EditMode::NodeOverSelected, false, true, names({"node editing"}), EditMode::NodeDrag},
        {false, 2, EditMode::LeadArcRightHeld, false, false, names({"CAM picks"}), EditMode::LeadArcShape},
        {false, 2, EditMode::ReferencePoint, false, false, names({"reference point", back}), EditMode::Select},
        {false, 2, EditMode::StartPoint, false, false, names({"CAM picks", back}), EditMode::Select},
        {false, 2, EditMode::TransformCorner4, false, false, names({"transform ends", back}), EditMode::Select},
        {false, 2, EditMode::Idle, false, false, names({back}), EditMode::Select},
        {false, 2, EditMode::LineDragP1, false, false, names({"line ends"}), EditMode::LineMade},
        {false, 2, EditMode::PolylineFurther, false, false, names({"polyline"}), EditMode::PolylineEnded},
        {false, 2, EditMode::RelativePoint, false, false, names({"bar picks"}), EditMode::TransformFrame},
        {false, 2, EditMode::GridCopyCentre, false, false, names({"grid centre pick"}), EditMode::Select},
        {false, 2, EditMode::CircleCopyCentre, false, false, names({"circle centre pick"}), EditMode::Select},
        {false, 2, EditMode::ContourCopyGuide, false, false, names({"guide pick"}), EditMode::ContourCopyGuide},
        {true, 1, EditMode::ContourOffset, false, false, names({"contour offset bar"}), EditMode::ContourOffset},
        {false, 2, EditMode::ContourOffset, false, false, names({"contour offset bar"}), EditMode::ContourOffset},
    };
    for (const Case& k : cases) {
        EventWorld w;
        w.toolbars.cad.set_pressed(13, k.draw_button);
        w.editor.node_edit_active = k.node_edit;
        w.mode(k.from);
        w.trace.clear();
        if (k.press)
            w.down(k.button, 50, 50);
        else
            w.up(k.button, 50, 50);
        w.trace.removeAll(QStringLiteral("snapped point of the move"));
        EXPECT_EQ(w.trace, k.steps) << (k.press ? "press in " : "release in ") << ::testing::PrintToString(k.from);
        EXPECT_EQ(w.mode(), k.to) << ::testing::PrintToString(k.from);
    }
}

TEST_F(CanvasEvents_, AReleaseWithinFivePixelsOfItsPressIsAClick)
{
    const struct {
        double x, y;
        bool drag;
    } cases[] = {{105, 105, false}, {95, 95, false}, {105.5, 100, true}, {100, 94.5, true}, {100, 100, false}};
    for (const auto& k : cases) {
        mode(EditMode::Select);
        down(1, 100, 100);
        up(1, k.x, k.y);
        EXPECT_EQ(ev.mousemove_flag, k.drag) << k.x << " " << k.y;
    }
}

TEST_F(CanvasEvents_, ARightPressOpensThePopupOnlyWhereTheModeHasNoUseForIt)
{
    const struct {
        EditMode mode;
        bool open;
        bool popup;
    } cases[] = {{EditMode::Idle, true, true},
                 {EditMode::Select, true, true},
                 {EditMode::CircleCentre, true, false},
                 {EditMode::Pan, true, false},
                 {EditMode::Select, false, false}};
    for (const auto& k : cases) {
        EventWorld w;
        w.document.document_open = k.open;
        w.mode(k.mode);
        w.down(2, 40, 40);
        EXPECT_EQ(w.port.log.contains(QStringLiteral("popup")), k.popup) << ::testing::PrintToString(k.mode);
    }
    // The menu closed while the left button is down: object selection, or
    // node editing where it was.
    port.left_held = true;
    using enum EditMode;
    for (const auto& [from, to] : {std::pair {NodeOverSelected, NodeEdit}, {Idle, Select}, {LineSelected, Select}}) {
        mode(from);
        down(2, 40, 40);
        EXPECT_EQ(mode(), to) << ::testing::PrintToString(from);
    }
}

TEST_F(CanvasEvents_, NothingHappensBeforeADrawingIsOpen)
{
    document.document_open = false;
    mode(EditMode::Select);
    down(1, 10, 10);
    ev.mouse_move(1, 0, 80, 80);
    up(1, 80, 80);
    EXPECT_FALSE(editor.mousedown_flag);
    EXPECT_EQ(mode(), EditMode::Select);
    EXPECT_TRUE(port.status[1].isEmpty());
}

TEST_F(CanvasEvents_, TheStatusBarReadsTheCursorsDrawingAndMachineCoordinates)
{
    // The fixture's view: 100 units a pixel, the bottom row at y = 0.
    machine.zero_point = {10000.0, 20000.0, 0.0};
    machine.workpiece_zero = {40000.0, -20000.0, 0.0};
    ev.mouse_move(0, 0, 100, 100);
    EXPECT_EQ(port.status[1], QStringLiteral("X: 0mm  |  Y: 0mm"));
    EXPECT_EQ(port.status[2], QStringLiteral("X: 1mm  |  Y: -0,5mm"));
    ev.mouse_move(0, 0, 140, 100);
    EXPECT_EQ(port.status[1], QStringLiteral("X: 0,1mm  |  Y: 0mm"));

    // The coordinate pick writes three decimals while its window shows.
    port.coordinate_window = true;
    machine.file_unit_factor = 0.33333;
    down(2, 500, 100);
    EXPECT_EQ(port.coordinate_x, QStringLiteral("0,333"));
    EXPECT_EQ(port.coordinate_y, QStringLiteral("0"));
}

TEST_F(CanvasEvents_, AZoomClickHalvesTheScaleAboutTheCursorAndNeverBelowOne)
{
    scrolled_view(1000.0);
    mode(EditMode::ZoomWindow);
    const IntPoint cursor {123, 77};
    const IntPoint before = cv.plain_model_point(cursor);
    click(1, cursor.x, cursor.y);
    EXPECT_DOUBLE_EQ(cv.view.view_scale, 500.0);
    const IntPoint after = cv.plain_model_point(cursor);
    EXPECT_LE(std::abs(after.x - before.x), kScrollFactor);
    EXPECT_LE(std::abs(after.y - before.y), kScrollFactor);

    // A right click zooms out again; the zoom tool stays.
    click(2, cursor.x, cursor.y);
    EXPECT_DOUBLE_EQ(cv.view.view_scale, 1000.0);
    EXPECT_EQ(mode(), EditMode::ZoomWindow);

    for (const double scale : {1.5, 1.0}) {
        cv.view.view_scale = scale;
        r.redraw_canvas(false);
        click(1, cursor.x, cursor.y);
        EXPECT_DOUBLE_EQ(cv.view.view_scale, 1.0) << scale;
    }
}

TEST_F(CanvasEvents_, AZoomDragOfMoreThanFivePixelsZoomsToItsWindow)
{
    scrolled_view(1000.0);
    mode(EditMode::ZoomWindow);
    down(1, 100, 100);
    up(1, 105, 105);
    EXPECT_DOUBLE_EQ(cv.view.view_scale, 500.0) << "5 pixels: a click";

    cv.view.view_scale = 1000.0;
    r.redraw_canvas(false);
    const IntPoint a = cv.plain_model_point({100, 100});
    const IntPoint b = cv.plain_model_point({160, 130});
    down(1, 100, 100);
    ev.mouse_move(1, 0, 130, 115);
    up(1, 160, 130);
    // The window's wider side fills the canvas; its centre comes to the middle.
    EXPECT_DOUBLE_EQ(cv.view.view_scale, 60 * 1000.0 / 400);
    const IntPoint middle = cv.plain_model_point({200, 150});
    EXPECT_LE(std::abs(middle.x - (a.x + b.x) / 2), kScrollFactor);
    EXPECT_LE(std::abs(middle.y - (a.y + b.y) / 2), kScrollFactor);

    // The middle button fits the drawing.
    click(4, 50, 50);
    const double zoomed = cv.view.view_scale;
    r.zoom_to_fit();
    EXPECT_DOUBLE_EQ(zoomed, cv.view.view_scale);
}

TEST_F(CanvasEvents_, APanMovesTheViewByExactlyTheDragAlsoWithGridSnap)
{
    for (const bool grid : {false, true}) {
        EventWorld w;
        w.scrolled_view(625.0); // 10 pixels are two scroll steps
        w.snap_press("grid", grid);
        w.mode(EditMode::Pan);
        for (const int button : {1, 2}) {
            const IntPoint grabbed = w.cv.plain_model_point({200, 150});
            w.down(button, 200, 150);
            w.ev.mouse_move(button, 0, 190, 160);
            w.up(button, 190, 160);
            EXPECT_EQ(w.cv.plain_model_point({190, 160}), grabbed) << "grid " << grid << " button " << button;
        }
        const int32_t x = w.cv.view.view_min_x, y = w.cv.view.view_min_y;
        w.down(1, 120, 80);
        w.up(1, 120, 80);
        EXPECT_EQ(w.cv.view.view_min_x, x);
        EXPECT_EQ(w.cv.view.view_min_y, y);
        EXPECT_EQ(w.mode(), EditMode::Pan);
    }
}

TEST_F(CanvasEvents_, ThePanDragShowsTheCanvasImageFollowingTheCursor)
{
    scrolled_view(625.0);
    surface.set_pixel(50, 60, canvas_colors::kRedRgb);
    mode(EditMode::Pan);
    down(1, 100, 100);
    ev.mouse_move(1, 0, 130, 90);
    EXPECT_EQ(px(80, 50), canvas_colors::kRedRgb);
    EXPECT_NE(px(50, 60), canvas_colors::kRedRgb);
    up(1, 130, 90);
}

TEST_F(CanvasEvents_, ACodeReleaseInATransformDragPicksNothingAtItsPixel)
{
    // A line through pixel (0, 0), and no press yet: the press point is (0, 0).
    const int32_t slot = add({{0, 30000}, {10000, 30000}});
    cv.build_segment_list();
    mode(EditMode::TransformMove);
    ev.mouse_up(1, 0, 0.0, 0.0);
    EXPECT_FALSE(obj(slot).selected.is_set());
    mode(EditMode::Select);
    ev.mouse_up(1, 0, 0.0, 0.0);
    EXPECT_TRUE(obj(slot).selected.is_set()) << "a click there picks it";
}

// The tool table: the stage a command starts belongs to the row's tool, which
// the canvas then asks; a tool that works without the canvas has its row but no
// tool; no two tools share a stage, so the canvas never asks the wrong one.
TEST_F(CanvasEvents_, TheToolTableStartsEachToolAtAStageOnlyItOwns)
{
    for (const ToolRow& row : tool_table()) {
        if (row.draw_flyout_button != 0) {
            EXPECT_EQ(draw_flyout_start(row.draw_flyout_button), row.start) << row.name;
        }
        if (!row.make) {
            if (row.start) {
                mode(*row.start);
                EXPECT_EQ(ev.active_row(), nullptr) << row.name;
            }
            continue;
        }
        CanvasTool* t = ev.tool(row.id);
        ASSERT_NE(t, nullptr) << row.name;
        ASSERT_TRUE(row.start) << row.name;
        EXPECT_EQ(t->first_stage(), *row.start) << row.name;
        for (const Stage& stage : t->stages()) {
            mode(stage.mode);
            ASSERT_NE(ev.active_row(), nullptr) << row.name << " " << edit_mode_code(stage.mode);
            EXPECT_EQ(ev.active_row()->id, row.id) << row.name << " " << edit_mode_code(stage.mode);
        }
    }
    // The flyout's nine buttons each start a tool; there is no tenth.
    for (int k = 1; k <= 9; ++k)
        EXPECT_TRUE(draw_flyout_start(k)) << k;
    EXPECT_FALSE(draw_flyout_start(10));
    EXPECT_FALSE(draw_flyout_start(0));
}

// The stage facts: every `edit_mode` value belongs to exactly one tool, every
// tool the canvas and the command layer build answers for each of its stages
// through the one lookup, and the facts of a stage agree with each other (a
// row filled wrongly would, for instance, let a drag block the selection
// commands without counting as a command under way).
TEST_F(CanvasEvents_, EveryStageBelongsToExactlyOneToolThatAnswersForIt)
{
    for (const EditMode m : kEditModes) {
        int owners = 0;
        for (const StageOwner& owner : stage_owners())
            owners += static_cast<int>(std::ranges::count(owner.stages, m, &Stage::mode));
        EXPECT_EQ(owners, 1) << ::testing::PrintToString(m);
    }

    std::vector<const CanvasTool*> tools;
    for (const ToolRow& row : tool_table())
        if (row.make)
            tools.push_back(ev.tool(row.id));
    const SelectTool select;
    const ZoomWindowTool zoom;
    const PanTool pan;
    tools.insert(tools.end(), {&select, &zoom, &pan});
    std::vector<std::span<const Stage>> lists;
    for (const CanvasTool* t : tools)
        lists.push_back(t->stages());
    lists.push_back(TransformTool::kStages);
    lists.push_back(NodeEditTool::kStages);
    EXPECT_EQ(lists.size(), stage_owners().size()) << "a tool with stages the lookup does not ask, or one too many";
    for (const std::span<const Stage> stages : lists)
        for (const Stage& s : stages)
            EXPECT_EQ(stage_of(s.mode), &s) << ::testing::PrintToString(s.mode);

    using enum StageFact;
    for (const EditMode m : kEditModes) {
        const Stage& s = *stage_of(m);
        SCOPED_TRACE(::testing::PrintToString(m));
        const auto implies = [&s](StageFact a, StageFact b) { return !s.facts.has(a) || s.facts.has(b); };
        EXPECT_TRUE(implies(ShapeMade, UnderWay));
        EXPECT_TRUE(implies(BlocksSelection, UnderWay));
        EXPECT_TRUE(implies(TransformDrag, Transform));
        EXPECT_TRUE(implies(ScaleDrag, TransformDrag));
        EXPECT_TRUE(implies(FramePreviewDrawsSelected, Transform));
        EXPECT_TRUE(implies(CircleGrip, Grip));
        EXPECT_TRUE(implies(RectGrip, Grip));
        EXPECT_TRUE(implies(Transform, HoldsCommands));
        EXPECT_TRUE(s.escape != EscEnding::TransformFrame || s.facts.has(Transform));
    }
}
