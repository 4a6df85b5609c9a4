// Command modes: each switch tidies what the previous command left (property
// bar, node display, transform frame, bars, buttons, cursor), Esc ends each
// command by its mode, and commands on the current object do nothing without
// one.
#include "command_layer_fixture.h"

#include <functional>

#include "canvas/tools/tool_stages.h"
#include "canvas/tools/tool_table.h"
#include "editor/canvas_keys.h"
#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "editor/menu_commands.h"
#include "editor/toolbar_commands.h"

using namespace korvida;

namespace {

// Puts a world into the state an earlier command would have left. The setups write the model, form
// and editor fields directly, not through the commands under test, so the call log is still empty
// when the tested command runs.
struct ModesWorld : CommandWorld {
    // Slot of the circle, -1 until circle_bar_open has added one.
    int32_t circle = -1;

    // One circle selected with its bar open, as a canvas pick leaves it.
    void circle_bar_open()
    {
        circle = add({{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 4000, 0, 0}}, KIND_CIRCLE);
        // The object finds its circle record through shape_index, so the record goes into the same
        // model and its index is stored before any command reads it.
        obj(circle).shape_index = add_circle_shape(model, CircleShape {});
        select(circle);
        // The open flag and the visible frame are two separate states. The flag can be true while
        // the frame is hidden, so an open bar needs both set here.
        editor.property_bar_open = true;
        form.show_frame(InputBar::Circle, true);
        editor.edit_mode = EditMode::CircleSelected;
    }
    void node_editing()
    {
        // Selecting also makes the line the current object. Node editing is then described twice,
        // by the active flag and by the mode, and the two have to agree.
        select(add_line());
        editor.node_edit_active = true;
        editor.edit_mode = EditMode::NodeEdit;
    }
    void transform_open()
    {
        select(add_line());
        form.show_frame(InputBar::Transform, true);
        // The size cursor is set here so that a command ending the transform has a cursor to put
        // back.
        form.set_cursor(CanvasCursor::SizeAll);
        editor.edit_mode = EditMode::TransformFrame;
    }
};

// The test bodies use one world as their own members. A test that needs a second scene makes a
// local ModesWorld, which shares nothing with the first.
struct CommandModes : ::testing::Test, ModesWorld { };

// Each row runs one setup and one command in a fresh world, then compares the whole visible state,
// so a switch that forgets one piece of tidying fails in the row that left it behind.
TEST_F(CommandModes, EachSwitchTidiesWhatThePreviousCommandLeft)
{
    struct Case {
        const char* name;
        // A pointer to member, because the world it runs on is made only inside the loop.
        void (ModesWorld::*setup)();
        std::function<void(CommandContext&)> command;
        EditMode mode_after;
        // The first flag is editor.property_bar_open and not the visible frame, which the loop
        // checks on its own.
        bool bar_still_open, nodes_still_shown;
        const char* erased; // the hook call that took the old command's drawing off; "" none
        CanvasCursor cursor;
        int pressed_cad_button; // 0: none of 1..9
    };
    // The expected log entries come from the fixture: "preview 3" from LoggedConstruct for the
    // circle, "nodes off" and "marker 31" from RecordingPorts.
    const Case cases[] = {
        {"draw tool over a circle's bar", &ModesWorld::circle_bar_open, enter_draw_mode, EditMode::CircleCentre, false,
         false, "preview 3", CanvasCursor::Cross, 0},
        {"button 1 keeps the bar", &ModesWorld::circle_bar_open, [](CommandContext& c) { select_cad_tool(c, 1); },
         EditMode::CircleSelected, true, false, "", CanvasCursor::Arrow, 1},
        {"transform button closes the bar", &ModesWorld::circle_bar_open,
         [](CommandContext& c) { click_cad_button(c, 5); }, EditMode::TransformFrame, false, false, "preview 3",
         CanvasCursor::SizeAll, 5},
        {"transform button ends node editing", &ModesWorld::node_editing,
         [](CommandContext& c) { click_cad_button(c, 5); }, EditMode::TransformFrame, false, false, "nodes off",
         CanvasCursor::SizeAll, 5},
        {"node button keeps node editing", &ModesWorld::node_editing, [](CommandContext& c) { select_cad_tool(c, 2); },
         EditMode::NodeEdit, false, true, "", CanvasCursor::Arrow, 2},
        {"any button ends the transform", &ModesWorld::transform_open, [](CommandContext& c) { select_cad_tool(c, 1); },
         EditMode::Idle, false, false, "marker 31", CanvasCursor::Default, 1},
        // The one selected line gets its construct loaded, its bar stays hidden.
        {"selection button after the transform", &ModesWorld::transform_open,
         [](CommandContext& c) { click_cad_button(c, 1); }, EditMode::Select, true, false, "marker 31",
         CanvasCursor::Arrow, 1},
        {"measuring", &ModesWorld::transform_open, [](CommandContext& c) { click_cad_button(c, 16); },
         EditMode::MeasureFirst, false, false, "marker 31", CanvasCursor::Cross, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new world per row keeps log entries and pressed buttons of one row out of the next.
        ModesWorld f;
        (f.*k.setup)();
        k.command(f.c);
        EXPECT_EQ(f.editor.edit_mode, k.mode_after);
        EXPECT_EQ(f.editor.property_bar_open, k.bar_still_open);
        EXPECT_EQ(f.editor.node_edit_active, k.nodes_still_shown);
        // An empty string asks for the opposite: neither the preview nor the node markers may have
        // been taken off. The list lookup compares whole entries, so the text must match exactly.
        if (*k.erased)
            EXPECT_TRUE(f.called(QString::fromLatin1(k.erased))) << f.log.join(QStringLiteral(", ")).toStdString();
        else
            EXPECT_FALSE(f.log.contains(QStringLiteral("preview 3")) || f.log.contains(QStringLiteral("nodes off")));
        // Holds for every row, also where property_bar_open stays true. In the row for button 1
        // the circle's frame was shown by the setup and must be gone although the flag remains.
        EXPECT_FALSE(f.form.frame_shown(InputBar::Circle));
        EXPECT_FALSE(f.form.frame_shown(InputBar::Line));
        // Derived from the mode, not listed per row: the transform frame is visible exactly when
        // the command ended in TransformFrame.
        EXPECT_EQ(f.form.frame_shown(InputBar::Transform), k.mode_after == EditMode::TransformFrame);
        EXPECT_EQ(f.form.canvas_cursor, k.cursor);
        // Checks all nine buttons, so a leftover second pressed button fails too. With 0 expected
        // no n matches and all nine must be up; button 16, used for measuring, lies outside this
        // range.
        for (int n = 1; n <= 9; ++n)
            EXPECT_EQ(f.toolbars.cad.pressed(n), n == k.pressed_cad_button) << "button " << n;
    }
}

// The zoom button works as a toggle: the first click enters the window zoom, the second click on
// the pressed button ends in selection with CAD button 1 down.
TEST_F(CommandModes, ViewModesReleaseTheCadButtonsAndEndInSelection)
{
    // Pressed beforehand so that there is a CAD button for the view mode to release.
    toolbars.cad.set_pressed(5, true);
    const int lupe = toolbars.view.number_of(QStringLiteral("lupe"));
    click_view_button(c, lupe);
    EXPECT_EQ(editor.edit_mode, EditMode::ZoomWindow);
    EXPECT_EQ(form.canvas_cursor, CanvasCursor::Magnify);
    EXPECT_TRUE(toolbars.view.pressed(lupe));
    EXPECT_FALSE(toolbars.cad.pressed(5));
    click_view_button(c, lupe);
    EXPECT_EQ(editor.edit_mode, EditMode::Select);
    EXPECT_TRUE(toolbars.cad.pressed(1));
    EXPECT_FALSE(toolbars.view.pressed(lupe));

    // No drawing: the view toolbar does nothing at all.
    document.document_open = false;
    // The same click entered ZoomWindow above; without an open document it must change neither the
    // button nor the mode.
    click_view_button(c, lupe);
    EXPECT_FALSE(toolbars.view.pressed(lupe));
    EXPECT_EQ(editor.edit_mode, EditMode::Select);
}

TEST_F(CommandModes, SelectModeOpensTheBarOfOneSelectedShape)
{
    circle_bar_open();
    // The setup has set this flag, so it is cleared again; a true value below can then come only
    // from enter_select_mode.
    editor.property_bar_open = false;
    enter_select_mode(c);
    // A single circle keeps its bar in selection mode; a line's bar ends hidden.
    EXPECT_EQ(editor.edit_mode, EditMode::Select);
    EXPECT_TRUE(editor.property_bar_open);
    EXPECT_TRUE(form.frame_shown(InputBar::Circle));

    // A separate world, so that the line is the only selected object and the circle above does not
    // count.
    ModesWorld f;
    f.select(f.add_line());
    enter_select_mode(f.c);
    EXPECT_TRUE(f.editor.property_bar_open);
    EXPECT_FALSE(f.form.frame_shown(InputBar::Line));
    // The line's ends are loaded as the construct: add_line() runs from 0 to 40000 in x, so the
    // last index is 1 and that entry is the far end.
    EXPECT_EQ(f.editor.edit_points_last, 1);
    EXPECT_EQ(f.editor.edit_points[1], (IntPoint {40000, 0}));
}

TEST_F(CommandModes, CamPicksDisableTheCommandsAndRefuseDrillHoles)
{
    const int32_t line = add_line();
    select(line);
    // Both command groups are enabled first; otherwise the disabled buttons below could simply be
    // in their starting state.
    enable_object_commands(c, true);
    enable_cam_commands(c, true);
    click_cam_button(c, 3);
    EXPECT_EQ(editor.edit_mode, EditMode::LeadArcPick);
    // Button 3 starts the pick for the lead-in. The flag tells it from the lead-out, as both picks
    // work on lead arcs.
    EXPECT_TRUE(editor.lead_arc_is_lead_in);
    EXPECT_TRUE(toolbars.cam.pressed(3));
    EXPECT_FALSE(toolbars.cam.enabled(1));
    EXPECT_FALSE(toolbars.cad.enabled(1));

    // A drill hole in the selection sends the lead-arc pick back to selection.
    ModesWorld f;
    f.select(f.add({{CODE_FIRST, 0, 0, 0}, {CODE_DRILL_SECOND, 0, 0, -4000}}, KIND_DRILL));
    enter_lead_out_mode(f.c);
    EXPECT_EQ(f.editor.edit_mode, EditMode::Select);
}

TEST_F(CommandModes, StartPointOnAnObjectWithLeadArcsAsksFirst)
{
    const int32_t line = add_line();
    select(line);
    // One lead arc is enough for the question; the lead-out stays off.
    obj(line).lead_in_on = ByteFlag::yes();
    // Pressed as a click would leave it, so that the refusal has a button to release.
    toolbars.cad.set_pressed(4, true);
    editor.edit_mode = EditMode::Select;
    user.message_answers = {2}; // "Nein"
    enter_start_point_mode(c);
    // An assertion that stops the test, because the next line indexes the first message.
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].title, QStringLiteral("Setzen des Startpunktes"));
    EXPECT_EQ(editor.edit_mode, EditMode::Select);
    EXPECT_FALSE(toolbars.cad.pressed(4));
    EXPECT_TRUE(toolbars.cam.enabled(1)); // the selection's commands again

    // The other answer lets the same command on the same object go on into the pick.
    user.message_answers = {1};
    enter_start_point_mode(c);
    EXPECT_EQ(editor.edit_mode, EditMode::StartPoint);
}

TEST_F(CommandModes, ReferencePointPickShowsTheButtonsOfThePlane)
{
    // A plane other than XY, set before the click because the enabled reference buttons depend on
    // it: button 2 goes off while button 5 stays on.
    recorder.plane = 1;
    click_cam_button(c, 7);
    EXPECT_EQ(editor.edit_mode, EditMode::ReferencePoint);
    EXPECT_TRUE(form.frame_shown(InputBar::ReferencePoints));
    EXPECT_TRUE(toolbars.cam.pressed(7));
    EXPECT_FALSE(form.reference_button_enabled[2]); // "R2" only in the XY view
    EXPECT_TRUE(form.reference_button_enabled[5]);
    // The plane buttons are off while the pick runs; EscapeOutOfAPickEnablesTheCommandsAgain
    // checks that they return.
    EXPECT_FALSE(toolbars.view.enabled(QStringLiteral("xy")));
    EXPECT_TRUE(toolbars.view.pressed(QStringLiteral("referenzpunkte")));

    // Calls the choice directly, not through the button, which is disabled in this plane. The
    // choice is stored, shown as the cursor label, and closes the bar.
    choose_reference_point(c, 2);
    EXPECT_EQ(form.reference_point_choice, 2);
    EXPECT_EQ(form.cursor_label, QStringLiteral("R2"));
    EXPECT_TRUE(form.cursor_label_shown);
    EXPECT_FALSE(form.frame_shown(InputBar::ReferencePoints));
    // More than one button can be bold at a time: after choice 2 these are 2, 5 and 6, while 0 is
    // plain.
    EXPECT_TRUE(form.reference_button_bold[2]);
    EXPECT_FALSE(form.reference_button_bold[0]);
    EXPECT_TRUE(form.reference_button_bold[5] && form.reference_button_bold[6]);
}

// The mode alone does not decide: CircleSelected appears twice because a held left button turns
// Esc from ending the command into leaving it running.
TEST_F(CommandModes, EscapeEndsEachCommandByItsMode)
{
    struct Case {
        EditMode mode;
        bool left_held;
        EditMode mode_after;
        // No button is pressed in the setup, so true means that Esc itself pressed CAD button 1.
        bool button1_pressed;
        bool focus;
    };
    // Three outcomes occur: back to Select, back to Idle for the start-point and lead-arc picks,
    // or one step back or none at all, as for RelativePoint, which returns to the transform frame,
    // and ContourCopyGuide, which stays.
    const Case cases[] = {
        {EditMode::ReferencePoint, false, EditMode::Select, true, true},
        {EditMode::StartPoint, false, EditMode::Idle, true, false},
        {EditMode::LeadArcPick, false, EditMode::Idle, true, false},
        {EditMode::LeadArcShape, false, EditMode::Idle, true, false},
        {EditMode::TransformFrame, false, EditMode::Select, true, false},
        {EditMode::TransformRotateZone, false, EditMode::Select, true, false},
        {EditMode::TransformRotate, false, EditMode::TransformRotate, false, true}, // a rotation drag goes on
        {EditMode::RelativePoint, false, EditMode::TransformFrame, false, true},
        {EditMode::CircleSelected, false, EditMode::Select, true, true},
        {EditMode::CircleSelected, true, EditMode::CircleSelected, false, true}, // the circle is being dragged
        {EditMode::RectSelected, false, EditMode::Select, true, true},
        {EditMode::GridCopyCentre, false, EditMode::Select, false, true},
        {EditMode::CornerPick, false, EditMode::Select, true, true},
        {EditMode::ContourCopyGuide, false, EditMode::ContourCopyGuide, false, true},
        {EditMode::Idle, false, EditMode::Select, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(edit_mode_code(k.mode));
        ModesWorld f;
        const int32_t s = f.add_line();
        f.select(s);
        // Only the bars and frames that belong to the row's mode are opened, so the checks
        // afterwards see what this mode has to close.
        f.editor.property_bar_open = k.mode == EditMode::CircleSelected || k.mode == EditMode::RectSelected;
        f.form.show_frame(InputBar::ReferencePoints, k.mode == EditMode::ReferencePoint);
        f.form.show_frame(InputBar::Transform, in_transform(k.mode));
        f.form.show_frame(InputBar::GridCopy, k.mode == EditMode::GridCopyCentre);
        f.editor.edit_mode = k.mode;
        // A reference to the recorder's field, which the command layer reads through
        // left_button_down().
        f.left_held = k.left_held;
        // Goes in as a key release on the canvas, so the path from the key to the command is
        // covered as well; the next test calls escape_command directly.
        canvas_key_up({f.c, nullptr}, vk::kEscape);
        EXPECT_EQ(f.editor.edit_mode, k.mode_after);
        EXPECT_EQ(f.toolbars.cad.pressed(1), k.button1_pressed);
        EXPECT_EQ(f.called(QStringLiteral("focus")), k.focus);
        EXPECT_FALSE(f.form.frame_shown(InputBar::ReferencePoints));
        // Follows in_transform of the mode reached, so the frame and the mode cannot disagree: a
        // rotation that goes on keeps its frame.
        EXPECT_EQ(f.form.frame_shown(InputBar::Transform), in_transform(k.mode_after));
        EXPECT_FALSE(f.form.frame_shown(InputBar::GridCopy));
        // Ending the circle's command also drops the selection: no current object, the flag
        // cleared, the bar closed. During a drag none of this is asked for.
        if (k.mode == EditMode::CircleSelected && !k.left_held) {
            EXPECT_EQ(f.model.current_object, -1);
            EXPECT_FALSE(f.obj(s).selected.is_set());
            EXPECT_FALSE(f.editor.property_bar_open);
        }
    }
}

TEST_F(CommandModes, EscapeOutOfAPickEnablesTheCommandsAgain)
{
    select(add_line());
    enter_reference_point_mode(c);
    // Shows that the pick really disabled the commands; without it the enabled buttons below would
    // prove nothing.
    ASSERT_FALSE(toolbars.cad.enabled(4));
    escape_command(c);
    EXPECT_TRUE(toolbars.cad.enabled(4));
    EXPECT_TRUE(toolbars.cam.enabled(1));
    for (const char* key : {"xy", "xz", "yz", "referenzpunkte", "lupe", "vollbild"})
        EXPECT_TRUE(toolbars.view.enabled(QString::fromLatin1(key))) << key;
}

// Commands that act on the current object leave the drawing alone when there
// is none, as in a DIN/ISO program where "Objekt schliessen" stays enabled.
TEST_F(CommandModes, CommandsOnTheCurrentObjectDoNothingWithoutOne)
{
    // The drawing holds a line but none is current, so a command that fell back to slot 0 would
    // show up in the log.
    add_line();
    model.current_object = -1;
    // In a DIN/ISO document button 10 is enabled without a current object, which lets the click
    // below reach the command.
    document.diniso_document = true;
    enable_object_commands(c, true);
    ASSERT_TRUE(toolbars.cad.enabled(10));
    click_cad_button(c, 10);
    run_menu_command(c, MenuItem::EditClose);
    document.diniso_document = false;
    enter_start_point_mode(c);
    reverse_direction_tool(c);
    // The filter matches parts of entries, so a close or reverse of any slot counts, whatever
    // number was passed.
    EXPECT_FALSE(log.filter(QStringLiteral("close")).size() + log.filter(QStringLiteral("reverse")).size() > 0)
        << log.join(QStringLiteral(", ")).toStdString();
    EXPECT_NE(editor.edit_mode, EditMode::StartPoint);

    // The counterpart: with slot 0 current the same button does log its call, so the silence above
    // came from the missing object.
    select(0);
    click_cad_button(c, 10);
    EXPECT_TRUE(called(QStringLiteral("close 0")));
}

TEST_F(CommandModes, DrawToolComesFromTheFlyoutOrButton13sImage)
{
    enter_draw_mode(c);
    EXPECT_EQ(editor.edit_mode, EditMode::CircleCentre); // image 12 at start
    // A button's image is its base plus the chosen number: base + 7 selects the rectangle tool,
    // and base + 4 on button 14 makes 4 the drawing tool.
    toolbars.cad.set_image(13, kDrawToolImageBase + 7);
    toolbars.cad.set_image(14, kColorToolImageBase + 4);
    enter_draw_mode(c);
    EXPECT_EQ(editor.edit_mode, EditMode::RectFirst);
    EXPECT_EQ(form.rect_reference_corner, 0);
    EXPECT_EQ(layers.draw_tool, 4);
    // Flyout button and image both chosen: the later row wins.
    toolbars.draw_tools.set_pressed(9, true);
    enter_draw_mode(c);
    EXPECT_EQ(editor.edit_mode, EditMode::TextBox);
}

// Each occasion closes the bars the commands closed by name before their
// rows said it, in that order; a bar that opens keeps itself.
TEST_F(CommandModes, EachOccasionClosesItsBarsInTheirOrder)
{
    using enum InputBar;
    const std::vector<InputBar> shape_bars = {Circle, Line, Rectangle, Drill};
    const std::vector<InputBar> object_bars = {Circle, Line, Rectangle, Drill, Corner};
    struct Case {
        BarClosing occasion;
        // The bar that is about to open and must not be closed. With Corner opening, ContourOffset
        // is closed; with ContourOffset opening, Corner is.
        std::optional<InputBar> opening;
        // Compared as a list, so the order of closing counts as well as the set of bars.
        std::vector<InputBar> closed;
    } cases[] = {
        {BarClosing::ToolChosen, std::nullopt, shape_bars},
        {BarClosing::SelectModeStarts, std::nullopt, object_bars},
        {BarClosing::SelectModeSet, std::nullopt, {ReferencePoints, Line}},
        {BarClosing::NodeEditStarts, std::nullopt, {ReferencePoints, Circle, Line, Rectangle, Drill, Corner}},
        {BarClosing::SelectionStep, std::nullopt, object_bars},
        {BarClosing::ViewChanged, std::nullopt, object_bars},
        {BarClosing::EditBarOpens, Corner, {Circle, Line, Rectangle, Drill, ContourOffset}},
        {BarClosing::EditBarOpens, ContourOffset, object_bars},
        {BarClosing::CopiesMade, std::nullopt, {GridCopy, CircleCopy, ContourCopy, ContourOffset, Spiral}},
        {BarClosing::DrawingEnds, std::nullopt, {GridCopy, CircleCopy, ContourCopy, Corner, ContourOffset, Spiral}},
        {BarClosing::DrawingStarts, std::nullopt, shape_bars},
        {BarClosing::BarOpensFromMenu,
         Spiral,
         {Transform, GridCopy, Circle, Line, Rectangle, CircleCopy, Drill, ContourCopy, Corner, ContourOffset}},
    };
    ChangeHub hub;
    form.changes = &hub;
    std::vector<InputBar> closed;
    // Runs at each change notice and appends the bars that are hidden by then and not yet listed.
    // That turns a series of notices into the order of closing, and a bar hidden twice is entered
    // once.
    const ChangeHub::Subscription watch = hub.subscribe(Change::Commands, [&] {
        for (const InputBarEntry& e : kInputBars)
            if (!form.frame_shown(e.bar) && std::ranges::find(closed, e.bar) == closed.end())
                closed.push_back(e.bar);
    });
    for (const Case& k : cases) {
        // Every bar starts open, so one closed without being expected is noticed too. The frames
        // are written straight into the array, without show_frame.
        for (const InputBarEntry& e : kInputBars)
            form.frames[static_cast<size_t>(e.bar)] = true;
        closed.clear();
        close_bars(c, k.occasion, k.opening);
        EXPECT_EQ(closed, k.closed) << static_cast<int>(k.occasion);
    }
    // The hub is local while the form belongs to the fixture and outlives it, so the pointer is
    // cleared before the hub goes.
    form.changes = nullptr;
}

// A drawing tool's tool choice is in the bar of the shape it draws.
TEST_F(CommandModes, EachDrawingToolFillsTheBarOfItsShape)
{
    // Indexed by the number in the drawing flyout; 0, 6 and 9 have no bar.
    const std::optional<InputBar> bar_of_tool[] = {
        std::nullopt,   InputBar::Circle, InputBar::Circle,    InputBar::Circle, InputBar::Circle,
        InputBar::Line, std::nullopt,     InputBar::Rectangle, InputBar::Drill,  std::nullopt,
    };
    for (int k = 0; k <= 9; ++k) {
        const std::optional<ShapeKind> drawn = draw_flyout_shape(k);
        // A tool without a shape and a shape without a bar both give no value, and the table does
        // not tell them apart.
        EXPECT_EQ(drawn ? bar_of_shape(*drawn) : std::nullopt, bar_of_tool[k]) << k;
    }
}

} // namespace

// The start-point and lead-arc picks work on the current object: without
// one, or with a deleted one, they are not entered.
TEST_F(CommandModes, CamPicksNeedALiveCurrentObject)
{
    const int32_t line = add_line();
    const int32_t gone = add_line();
    // The slot number stays in gone after the deletion, so it can be made current as a stale
    // reference.
    delete_objects(model, {gone});
    for (const int32_t current : {-1, gone}) {
        for (void (*enter)(CommandContext&) : {enter_start_point_mode, enter_lead_in_mode, enter_lead_out_mode}) {
            // Reset on each pass, so a mode entered by an earlier command cannot hide or cause a
            // failure in the next.
            editor.edit_mode = EditMode::Select;
            model.current_object = current;
            enter(c);
            EXPECT_EQ(editor.edit_mode, EditMode::Select) << "current " << current;
        }
    }
    // The live line in the same drawing is accepted, so the refusals above depend on the object
    // and not on the drawing.
    select(line);
    enter_lead_in_mode(c);
    EXPECT_EQ(editor.edit_mode, EditMode::LeadArcPick);
}
