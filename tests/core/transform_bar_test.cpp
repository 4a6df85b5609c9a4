// The transform bar on the program's own tables with a canvas drawn into an
// image: its fields follow the frame, typed sizes, positions and angles
// reshape the frame, OK applies what the ghost showed in one undo step that
// undoes exactly, X leaves the drawing, and a bar whose selection is gone
// or changed does nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/render/canvas_command_port.h"
#include "canvas/tools/canvas_events.h"
#include "canvas/tools/transform_drag.h"
#include "editor/command_modes.h"
#include "editor/transform_bar.h"
#include "model/units.h"
#include "platform/user_port.h"
#include "program/program.h"

using namespace korvida;

namespace {

// Model units per millimetre, so 5 * kMm is 200000. An int32_t product holds up to 53687 mm, while
// typed millimetre values can ask for more, as the last test here does.
constexpr int32_t kMm = 40000;

// Canvas window that ignores each update and answers that no button or key is down and there is no
// cursor, so the handlers see just what the test passes in.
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

// The command layer's canvas: the renderer's markers and redraw, the
// canvas handlers' release.
struct BarCanvas : CanvasPort {
    CanvasRenderer& r;
    CanvasEvents& ev;
    BarCanvas(CanvasRenderer& r, CanvasEvents& ev) : r(r), ev(ev) { }
    void redraw_canvas(bool skip) override { r.redraw_canvas(skip); }
    // The port carries the marker code as an int and the renderer takes a byte, so a code above
    // 255 would wrap here.
    void draw_marker(int code, IntPoint p) override { r.draw_marker(static_cast<uint8_t>(code), p); }
    void mouse_up(int b, int s, double x, double y) override { ev.mouse_up(b, s, x, y); }
};

// Drops the callback it is given and never runs, so no auto-scroll step can shift the view or the
// frame between two typed values.
struct StillTimer : RepeatTimer {
    void start(int, std::function<void()>) override { }
    void stop() override { }
    bool running() const override { return false; }
};

// The ghost's parameters as the drag drew them; the boxes are the bar's.
struct GhostPort : TransformPort {
    CommandState& form;
    explicit GhostPort(CommandState& f) : form(f) { }
    void draw_frame() override { }
    void erase_object(int32_t) override { }
    void draw_ghost(int32_t, int, const GhostParams&, bool) override { }
    void set_cursor(CanvasCursor) override { }
    void refresh_picture() override { }
    // Aspect and mirror flags are read from the CommandState at each call. A copy taken in the
    // constructor would go stale once a test changes a flag.
    bool keep_aspect() override { return form.transform_keep_aspect; }
    bool mirror_y() override { return form.transform_mirror_y; }
    bool mirror_x() override { return form.transform_mirror_x; }
    // Has to match the r.resize(400, 300) in BarWorld.
    CanvasPlacement canvas_placement() override { return {0, 0, 400, 300}; }
    std::optional<IntPoint> pointer_in_window() override { return std::nullopt; }
    std::optional<IntPoint> pointer_on_canvas() override { return std::nullopt; }
    void set_scroll_value(bool, int16_t) override { }
};

// Program, canvas and transform tool wired without a window. Calls on p.ports.canvas go through
// canvas to r and ev, and ev holds drag as its transform tool. The order of the members matters:
// they are constructed from top to bottom, and c, r, port, ev, drag and canvas each take
// references to members above them. A test sets its options, calls open(), writes field texts
// through bar(), applies them with the command functions, then ends with transform_ok or
// transform_cancel.
struct BarWorld : ::testing::Test {
    Program p;
    ScriptedUserPort user;
    CommandContext c = p.command_context(user);
    CanvasSurface surface;
    CanvasRenderer r {p.view, surface};
    QuietPort port {r, c};
    CanvasEvents ev {p.view, port};
    StillTimer timer;
    GhostPort gport {p.command_state};
    TransformDrag drag {p.view, gport, timer};
    BarCanvas canvas {r, ev};
    int32_t rect = -1;

    BarWorld()
    {
        // Drawing and pool have to be set up before the add() below, which appends to both.
        p.drawing.reset_new();
        p.pool.init_vector_pool(1);
        p.undo.reset_new();
        p.document.document_open = true;
        p.canvas_hooks.links = &p.canvas_links;
        p.ports.canvas = &canvas;
        ev.transform = &drag;
        r.resize(400, 300);
        for (int t = 1; t <= 10; ++t)
            p.tool_layers.tool_enabled[static_cast<size_t>(t)] = true;
        p.editor.edit_mode = EditMode::Select;
        // A 20 x 10 mm rectangle from (30 mm, 40 mm), selected.
        rect = add({{30 * kMm, 40 * kMm}, {50 * kMm, 40 * kMm}, {50 * kMm, 50 * kMm}, {30 * kMm, 50 * kMm}});
        select(rect);
    }
    // Appends a closed polyline and returns its slot. The first corner is repeated at the end, so
    // four corners give five vectors, the first with CODE_FIRST. The list must not be empty,
    // because front() needs an element.
    int32_t add(std::vector<IntPoint> corners)
    {
        corners.push_back(corners.front());
        std::vector<PathVector> v;
        for (size_t i = 0; i < corners.size(); ++i)
            v.push_back({i == 0 ? CODE_FIRST : CODE_FOLLOWING, corners[i].x, corners[i].y, 0});
        const int32_t s = append_object(p.drawing, p.pool, v, 1, KIND_POLYLINE, SlotPolicy::DrawingTool);
        p.view.object_bounds(s);
        return s;
    }
    // Adds to the selection and clears no other object's flag. A test that wants a different
    // single object must first unselect rect.
    void select(int32_t s)
    {
        p.drawing.object_table[static_cast<size_t>(s)].selected = ByteFlag::yes();
        p.drawing.current_object = s;
    }
    // Returns a copy, so a list taken before a command stays as it was for comparison. Corners
    // start at index 1: in the mirror test after[1] is the image of the first vector.
    std::vector<PathVector> points(int32_t s)
    {
        return read_object_chain(p.pool, p.drawing.object_table[static_cast<size_t>(s)]);
    }
    // A reference into the table, so unlike points() it shows the object's present state.
    const DrawObject& obj(int32_t s) { return p.drawing.object_table[static_cast<size_t>(s)]; }
    TransformBarState& bar() { return p.command_state.bar<TransformBarState>(); }
    void open() { enter_transform_mode(c); }
    // Reads the entry just before undo_index, so a step must have been recorded first: at 0 the
    // index would be -1, cast to a huge number.
    QString last_step() const { return p.undo.undo_ring[static_cast<size_t>(p.undo.undo_index - 1)].info.description; }
};

TEST(TransformAngle, NormalisationIsTheLoopsResultInOneStep)
{
    // Whole turns come off only while the angle is above 360 and go on only while it is below 0.
    // So 720 ends at 360, but -720 ends at 0.
    const struct {
        double typed, shown;
    } cases[] = {{370, 10}, {360, 360}, {-30, 330}, {720, 360}, {730, 10}, {-360, 0}, {-720, 0}, {0, 0}, {45.5, 45.5}};
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(normalized_angle(k.typed), k.shown) << k.typed;
    // A pasted 1E+20 comes back at once, a whole-turn remainder within a turn.
    const double huge = normalized_angle(1e20);
    // Neighbouring doubles near 1e20 are 16384 apart, so taking off 360 changes nothing and a
    // subtracting loop would never end.
    EXPECT_GT(huge, 0.0);
    EXPECT_LE(huge, 360.0);
    // NaN is unequal to itself, so this comparison fails if the result is NaN.
    EXPECT_EQ(normalized_angle(-1e300), normalized_angle(-1e300)); // finite, no hang
    EXPECT_GE(normalized_angle(-1e300), 0.0);
}

TEST_F(BarWorld, FieldsShowTheFrameFromTheZeroPointAndTheRelativePoint)
{
    // The zero point at (10 mm, 5 mm), an object centred at (20 mm, 5 mm).
    p.drawing.object_table[static_cast<size_t>(rect)].selected = ByteFlag::no();
    const int32_t s = add({{15 * kMm, 0}, {25 * kMm, 0}, {25 * kMm, 10 * kMm}, {15 * kMm, 10 * kMm}});
    select(s);
    p.machine.zero_point = {10.0 * kMm, 5.0 * kMm, 0.0};
    p.command_state.transform_reference_corner = 0;
    open();
    ASSERT_EQ(p.view.env.machine.zero_point[0], 10.0 * kMm) << "the canvas reads the machine's zero point";
    // Corner 0 is the centre, and the fields count from the zero point: 20 - 10 = 10 in x, 5 - 5 =
    // 0 in y.
    EXPECT_EQ(bar().x, "10");
    EXPECT_EQ(bar().y, "0");
    EXPECT_EQ(bar().width, "10");
    EXPECT_EQ(bar().angle, "0");
    p.command_state.relative_point_x = "4";
    // The 10 in the field now counts from zero point plus relative point, so the centre moves to
    // 10 + 4 + 10 = 24 mm.
    EXPECT_TRUE(set_transform_relative(c, true));
    EXPECT_EQ(bar().x, "10") << "rel. keeps the values; the frame moves";
    // Writes the fields anew from the frame, which proves that the frame moved and the 10 is not
    // just left-over text: 24 - 10 - 4 = 10.
    show_transform_values(p.command_state, p.view.env.machine, p.view.selection_frame, 0.0);
    EXPECT_EQ(bar().x, "10");
    EXPECT_EQ(p.view.selection_frame.centre_x, 24.0 * kMm);
    EXPECT_TRUE(set_transform_relative(c, false));
    show_transform_values(p.command_state, p.view.env.machine, p.view.selection_frame, 0.0);
    EXPECT_EQ(bar().x, "10");
    EXPECT_EQ(p.view.selection_frame.centre_x, 20.0 * kMm);
    // Setting the flag directly bypasses set_transform_relative, so the frame stays at 20 mm and
    // the field changes instead: 20 - 10 - 4 = 6.
    p.command_state.bar<TransformBarState>().relative = true;
    show_transform_values(p.command_state, p.view.env.machine, p.view.selection_frame, 0.0);
    EXPECT_EQ(bar().x, "6");
}

TEST_F(BarWorld, WidthWithKeepAspectThenOkGivesTheGhostAtTheTypedCornerInOneUndoStep)
{
    p.command_state.transform_reference_corner = 3; // "unten links"
    open();
    EXPECT_EQ(bar().x, "30");
    EXPECT_EQ(bar().y, "40");
    EXPECT_EQ(bar().width, "20");
    EXPECT_EQ(bar().height, "10");
    const std::vector<PathVector> before = points(rect);
    const int16_t steps = p.undo.undo_count;

    bar().x = "5";
    bar().y = "7";
    // One call made for Y takes over the X typed before it as well: the frame's first corner ends
    // at (5 mm, 7 mm).
    ASSERT_TRUE(apply_typed_position(c, TypedPositionFrom::Y));
    bar().width = "40";
    // The 2:1 ratio makes the height 20. The reference corner stays at (5, 7), so the opposite one
    // lands on (45, 27).
    ASSERT_TRUE(apply_typed_width(c));
    EXPECT_EQ(bar().height, "20");
    EXPECT_EQ(bar().x, "5");
    EXPECT_EQ(bar().y, "7");
    const SelectionFrame f = p.view.selection_frame;
    EXPECT_DOUBLE_EQ(f.x[0], 5.0 * kMm);
    EXPECT_DOUBLE_EQ(f.y[0], 7.0 * kMm);
    EXPECT_DOUBLE_EQ(f.x[2], 45.0 * kMm);
    EXPECT_DOUBLE_EQ(f.y[2], 27.0 * kMm);
    // The ghost the canvas drew: the object's box centre moved by -offset,
    // scaled about it.
    const GhostParams g = drag.last_ghost;
    EXPECT_DOUBLE_EQ(g.scale_x, 2.0);
    EXPECT_DOUBLE_EQ(g.scale_y, -2.0);

    ASSERT_TRUE(transform_ok(c));
    EXPECT_FALSE(p.command_state.frame_shown(InputBar::Transform));
    EXPECT_EQ(p.editor.edit_mode, EditMode::Select);
    // One transform raises undo_count by two, yet the single perform_undo below takes it all back.
    EXPECT_EQ(p.undo.undo_count, steps + 2);
    EXPECT_EQ(last_step(), "Objekt transformieren");
    EXPECT_EQ(obj(rect).min_x, 5 * kMm);
    EXPECT_EQ(obj(rect).min_y, 7 * kMm);
    EXPECT_EQ(obj(rect).max_x, 45 * kMm);
    EXPECT_EQ(obj(rect).max_y, 27 * kMm);
    // Every point where the ghost put it: centre c + (p - c) * scale - offset.
    const double cx = 40.0 * kMm, cy = 45.0 * kMm;
    const std::vector<PathVector> after = points(rect);
    ASSERT_EQ(after.size(), before.size());
    // Starts at 1 because entry 0 is not a corner.
    for (size_t i = 1; i < after.size(); ++i) {
        EXPECT_EQ(after[i].x, std::lround(cx + g.scale_x * (before[i].x - cx) - g.offset.x)) << i;
        // The ghost's y scale is negative for an upright image, hence the minus. For the corner at
        // y = 40 mm: 45 + 2 * (40 - 45) - 28 = 7 mm.
        EXPECT_EQ(after[i].y, std::lround(cy - g.scale_y * (before[i].y - cy) - g.offset.y)) << i;
    }

    c.perform_undo();
    EXPECT_EQ(points(rect), before);
}

TEST_F(BarWorld, CancelAfterTypedValuesChangesAndRecordsNothing)
{
    open();
    const std::vector<PathVector> before = points(rect);
    // Counted after open(), so only what the typed values and the cancel do can make a difference.
    const int16_t steps = p.undo.undo_count;
    // X typed as it stands moves neither the frame nor the transform.
    const SelectionFrame frame = p.view.selection_frame;
    ASSERT_TRUE(apply_typed_position(c, TypedPositionFrom::X));
    EXPECT_EQ(p.view.selection_frame.x, frame.x);
    EXPECT_EQ(p.view.selection_frame.y, frame.y);
    EXPECT_EQ(p.editor.transform_move, (IntPoint {}));
    bar().width = "33";
    ASSERT_TRUE(apply_typed_width(c));
    bar().angle = "45";
    ASSERT_TRUE(apply_typed_angle(c));
    // A new width and a turn are both pending at this point, and cancel has to drop the two
    // together.
    transform_cancel(c);
    EXPECT_FALSE(p.command_state.frame_shown(InputBar::Transform));
    EXPECT_EQ(points(rect), before);
    EXPECT_EQ(p.undo.undo_count, steps);
}

TEST_F(BarWorld, TypedAngleIsNormalisedAndTurnsTheFrameAboutItsCentre)
{
    p.command_state.transform_reference_corner = 0;
    open();
    bar().angle = "370";
    ASSERT_TRUE(apply_typed_angle(c));
    EXPECT_EQ(bar().angle, "10");
    EXPECT_DOUBLE_EQ(p.editor.rotation_angle, 10.0);
    // A pasted 1E+20 returns at once with an angle within one turn.
    bar().angle = "1E+20";
    ASSERT_TRUE(apply_typed_angle(c));
    EXPECT_GE(p.editor.rotation_angle, 0.0);
    EXPECT_LE(p.editor.rotation_angle, 360.0);
    // The typed angle is absolute, not added to the one before; otherwise the frame would not
    // stand at exactly a quarter turn below.
    bar().angle = "90";
    ASSERT_TRUE(apply_typed_angle(c));
    const SelectionFrame& f = p.view.selection_frame;
    // Turned a quarter about the centre (40 mm, 45 mm): 10 wide, 20 high.
    EXPECT_DOUBLE_EQ(f.centre_x, 40.0 * kMm);
    EXPECT_DOUBLE_EQ(f.centre_y, 45.0 * kMm);
    EXPECT_EQ(bar().width, "20") << "the frame's own width side";
    // The extent is taken over all four corners, since after the turn corner 0 is no longer the
    // left one: it goes from (30, 40) to (45, 35).
    const auto [min_x, max_x] = std::minmax_element(f.x.begin(), f.x.end());
    EXPECT_DOUBLE_EQ(*max_x - *min_x, 10.0 * kMm);
    ASSERT_TRUE(transform_ok(c));
    EXPECT_EQ(obj(rect).max_x - obj(rect).min_x, 10 * kMm);
    EXPECT_EQ(obj(rect).max_y - obj(rect).min_y, 20 * kMm);
}

TEST_F(BarWorld, MirrorLeftToRightAboutTheBoxCentre)
{
    // An L whose mirror image differs from itself.
    p.drawing.object_table[static_cast<size_t>(rect)].selected = ByteFlag::no();
    // Built by hand because add() would close the outline.
    std::vector<PathVector> v = {
        {CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 10 * kMm, 0, 0}, {CODE_FOLLOWING, 10 * kMm, 4 * kMm, 0}};
    const int32_t s = append_object(p.drawing, p.pool, v, 1, KIND_POLYLINE, SlotPolicy::DrawingTool);
    p.view.object_bounds(s);
    select(s);
    open();
    ASSERT_TRUE(set_transform_mirror(c, false, true));
    ASSERT_TRUE(transform_ok(c));
    const std::vector<PathVector> after = points(s);
    // The box centre is at x = 5 mm, so x becomes 10 - x: 0 goes to 10 and 10 goes to 0, while y
    // stays.
    EXPECT_EQ(after[1].x, 10 * kMm);
    EXPECT_EQ(after[2].x, 0);
    EXPECT_EQ(after[3].x, 0);
    EXPECT_EQ(after[3].y, 4 * kMm);
}

TEST_F(BarWorld, KeepAspectBoxReshapesAboutTheCentreKeepingTheSidesSum)
{
    p.command_state.transform_keep_aspect = false;
    open();
    bar().width = "40";
    ASSERT_TRUE(apply_typed_width(c));
    EXPECT_EQ(bar().height, "10");
    ASSERT_TRUE(set_transform_keep_aspect(c, true));
    // The sides 40 and 10 sum to 50, shared out in the object's own 2:1 ratio: 33.33 and 16.67,
    // shown with a decimal comma.
    EXPECT_EQ(bar().width, "33,33");
    EXPECT_EQ(bar().height, "16,67");
}

TEST_F(BarWorld, ABarWithoutItsSelectionDoesNothing)
{
    open();
    // A copy, not a reference, so that it can be compared with the live frame at the end.
    const SelectionFrame frame = p.view.selection_frame;
    const int16_t steps = p.undo.undo_count;
    const std::vector<PathVector> before = points(rect);

    // Another object joins the selection (a side window's selection).
    const int32_t other = add({{0, 0}, {kMm, 0}, {kMm, kMm}});
    // rect keeps its flag, so two objects are now selected while the bar was opened for one.
    select(other);
    bar().x = "100";
    EXPECT_FALSE(apply_typed_position(c, TypedPositionFrom::X));
    EXPECT_FALSE(transform_ok(c));

    // The selection emptied: no action touches slot -1 or the drawing.
    for (DrawObject& o : p.drawing.object_table)
        o.selected = ByteFlag::no();
    // Flags and current_object are separate records of the selection, so both have to be cleared.
    p.drawing.current_object = -1;
    bar().width = "50";
    bar().angle = "30";
    // X still holds the 100 typed above, so there is a new value to refuse, not merely an
    // unchanged one.
    EXPECT_FALSE(apply_typed_position(c, TypedPositionFrom::X));
    EXPECT_FALSE(apply_typed_width(c));
    EXPECT_FALSE(apply_typed_angle(c));
    EXPECT_FALSE(choose_transform_reference(c, 2));
    EXPECT_FALSE(set_transform_keep_aspect(c, true));
    EXPECT_FALSE(transform_ok(c));
    EXPECT_EQ(p.drawing.current_object, -1);
    EXPECT_EQ(p.view.selection_frame.x, frame.x);
    EXPECT_EQ(p.undo.undo_count, steps);
    EXPECT_EQ(points(rect), before);
}

TEST_F(BarWorld, TypedValuesBeyondTheModelRangeAreRefused)
{
    open();
    const SelectionFrame frame = p.view.selection_frame;
    // An int32_t ends at 2147483647, about 53687 mm.
    bar().x = "60000"; // 2.4e9 units
    EXPECT_FALSE(apply_typed_position(c, TypedPositionFrom::X));
    // Back in range, so the refusals below come from the width alone.
    bar().x = "30";
    bar().width = "1000000"; // 4e10 units
    EXPECT_FALSE(apply_typed_width(c));
    // Text that is no number is refused too, not read as zero.
    bar().width = "abc";
    EXPECT_FALSE(apply_typed_width(c));
    EXPECT_EQ(p.view.selection_frame.x, frame.x);
    EXPECT_EQ(p.view.selection_frame.y, frame.y);
}

} // namespace
