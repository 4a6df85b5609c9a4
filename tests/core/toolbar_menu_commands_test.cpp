// Toolbar and menu commands: every toolbar button's command in the command
// table, the snap buttons' rules, the flyouts of the draw-tool and colour
// buttons, select all and invert selection with a
// switched-off layer, the radius-compensation entries and the view planes.
#include "command_layer_fixture.h"

#include <QStringList>
#include <utility>
#include <variant>

#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "editor/menu_commands.h"
#include "editor/toolbar_commands.h"

using namespace korvida;

namespace {

using ToolbarMenuCommands = CommandFixture;

QString pressed_snaps(const ToolbarState& t)
{
    QString s;
    for (int n = 1; n <= t.count(); ++n)
        s += t.pressed(n) ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// A click runs the button's command from the table the menus use: a button
// whose command the table lacks, or a new button given none, would do nothing.
// Only the colour button (its flyout opens by a drag) and the hidden radius
// compensation button (the menu sets it) have none.
TEST(ToolbarCommandTable, EveryButtonRunsACommandOfTheTable)
{
    const Toolbars t;
    const std::pair<const char*, const ToolbarState*> bars[] = {
        {"view", &t.view}, {"snap", &t.snap}, {"cad", &t.cad}, {"cam", &t.cam}, {"file", &t.file}};
    QStringList without;
    for (const auto& [name, bar] : bars)
        for (int n = 1; n <= bar->count(); ++n) {
            const ToolbarButton& b = bar->button(n);
            if (b.style == ButtonStyle::Placeholder || b.style == ButtonStyle::Separator)
                continue;
            if (std::holds_alternative<std::monostate>(b.command))
                without << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(n);
            else
                EXPECT_TRUE(table_has_command(b.command)) << name << " " << n;
        }
    EXPECT_EQ(without, QStringList({QStringLiteral("cad 14"), QStringLiteral("cam 5")}));
}

TEST_F(ToolbarMenuCommands, SnapButtonsKeepOneChoiceAlwaysPressed)
{
    struct Case {
        const char* before;
        int click;
        const char* after;
    };
    const Case cases[] = {
        {"1000000", 3, "0010000"}, // a snap choice releases "kein"
        {"0010000", 4, "0011000"}, // choices combine
        {"0011000", 1, "1000000"}, // "kein" releases the others
        {"1000000", 1, "1000000"}, // "kein" stays pressed
        {"0010000", 3, "1000000"}, // the last choice released: "kein" again
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.before);
        ToolbarState& t = toolbars.snap;
        for (int n = 1; n <= t.count(); ++n)
            t.set_pressed(n, k.before[n - 1] == '1');
        click_snap_button(c, k.click);
        EXPECT_EQ(pressed_snaps(t), QString::fromLatin1(k.after));
    }
}

// The CAD toolbar with button 13 at 100..122 and 14 at 124..146; the flyouts on the
// canvas to the right, nine and ten buttons of 20 pixels from x 30.
FlyoutGeometry geometry()
{
    FlyoutGeometry g;
    g.button13_top = 100;
    g.button13_height = 22;
    g.button14_top = 124;
    g.button14_height = 22;
    g.zeichnen = {30, 100, 184, 22};
    // Nine buttons of 20 pixels, 2 pixels in and 2 apart, as a toolbar lays them.
    for (int n = 0; n < 9; ++n)
        g.zeichnen_button_edges.push_back(32 + 22 * n);
    g.zeichnen_button_edges.push_back(32 + 22 * 8 + 20);
    g.colors = {30, 124, 200, 25};
    g.color_button_width = 20;
    return g;
}

TEST_F(ToolbarMenuCommands, DrawToolFlyoutChoosesTheToolUnderThePointer)
{
    const FlyoutGeometry g = geometry();
    // A plain click on 13: the flyout stays armed and hidden.
    flyout_mouse_down(c, g, 10, 110);
    click_cad_button(c, 13);
    flyout_mouse_up(c, g, 10, 110);
    EXPECT_EQ(form.toolbar_mode, 1);
    EXPECT_EQ(editor.edit_mode, EditMode::CircleCentre);
    // A drag to the fifth flyout button ("Linie") and release there.
    flyout_mouse_down(c, g, 10, 110);
    flyout_mouse_move(c, g, 120, 110, true);
    EXPECT_TRUE(toolbars.draw_tools.shown());
    EXPECT_TRUE(toolbars.draw_tools.pressed(5));
    flyout_mouse_up(c, g, 120, 110);
    EXPECT_FALSE(toolbars.draw_tools.shown());
    EXPECT_EQ(toolbars.cad.image(13), kDrawToolImageBase + 5);
    EXPECT_TRUE(toolbars.cad.pressed(13));
    EXPECT_EQ(editor.edit_mode, EditMode::LineFirst);
    EXPECT_EQ(form.toolbar_mode, 0);
    // Released outside the band: the tool button 13 showed starts again.
    flyout_mouse_down(c, g, 10, 110);
    flyout_mouse_move(c, g, 120, 300, true);
    flyout_mouse_up(c, g, 120, 300);
    EXPECT_EQ(toolbars.cad.image(13), kDrawToolImageBase + 5);
    EXPECT_EQ(editor.edit_mode, EditMode::LineFirst);
}

// A press on button 13 and a drag open the flyout without a click before,
// and every part of a flyout button chooses it, the last one's right end too.
TEST_F(ToolbarMenuCommands, DrawToolFlyoutOpensOnTheFirstDragAndTakesWholeButtons)
{
    const FlyoutGeometry g = geometry();
    ASSERT_FALSE(toolbars.cad.pressed(13));
    const struct {
        double x;
        int tool;
        EditMode mode;
    } cases[] = {
        {32, 1, EditMode::CircleCentre}, {51, 1, EditMode::CircleCentre}, {54, 2, EditMode::ArcCentre},
        {208, 9, EditMode::TextBox},     {227, 9, EditMode::TextBox},     {143, 6, EditMode::PolylineFirst},
    };
    for (const auto& k : cases) {
        release_cad_buttons(c);
        flyout_mouse_down(c, g, 10, 110);
        flyout_mouse_move(c, g, k.x, 110, true);
        EXPECT_TRUE(toolbars.draw_tools.shown()) << k.x;
        EXPECT_TRUE(toolbars.draw_tools.pressed(k.tool)) << k.x;
        flyout_mouse_up(c, g, k.x, 110);
        EXPECT_EQ(toolbars.cad.image(13), kDrawToolImageBase + k.tool) << k.x;
        EXPECT_EQ(editor.edit_mode, k.mode) << k.x;
    }
}

TEST_F(ToolbarMenuCommands, ColourFlyoutChoosesTheToolOfNewObjects)
{
    const FlyoutGeometry g = geometry();
    click_cad_button(c, 14); // leaves 14 pressed
    EXPECT_TRUE(toolbars.cad.pressed(14));
    flyout_mouse_down(c, g, 10, 130);
    flyout_mouse_move(c, g, 95, 130, true);
    EXPECT_TRUE(toolbars.colour_flyout.shown);
    EXPECT_EQ(toolbars.colour_flyout.mask_color[3], kFlyoutMark);
    EXPECT_EQ(toolbars.colour_flyout.back_color[3], layers.tool_colors[3]);
    flyout_mouse_up(c, g, 95, 130);
    EXPECT_FALSE(toolbars.colour_flyout.shown);
    EXPECT_EQ(layers.draw_tool, 4);
    EXPECT_EQ(toolbars.cad.image(14), kColorToolImageBase + 4);
    // Left of the first colour button: no choice, the buttons hidden.
    flyout_mouse_down(c, g, 10, 130);
    flyout_mouse_move(c, g, 20, 130, true);
    flyout_mouse_up(c, g, 20, 130);
    EXPECT_EQ(layers.draw_tool, 4);
    EXPECT_FALSE(toolbars.colour_flyout.shown);
}

TEST_F(ToolbarMenuCommands, SelectAllAndInvertLeaveSwitchedOffLayersAlone)
{
    const int32_t a = add_line(), b = add_closed(3), d = add_line(200000);
    layers.tool_enabled[3] = false;
    editor.edit_mode = EditMode::TransformFrame;
    select_all(c); // a transform is in progress
    EXPECT_FALSE(obj(a).selected.is_set());
    editor.edit_mode = EditMode::Select;
    select_all(c);
    EXPECT_TRUE(obj(a).selected.is_set() && obj(d).selected.is_set());
    EXPECT_FALSE(obj(b).selected.is_set());
    EXPECT_EQ(model.current_object, d);
    invert_selection(c);
    EXPECT_FALSE(obj(a).selected.is_set() || obj(b).selected.is_set() || obj(d).selected.is_set());
    EXPECT_EQ(model.current_object, d);
    EXPECT_FALSE(document.document_modified);
}

TEST_F(ToolbarMenuCommands, RadiusCompensationNamesTheObjectsItCannotCompensate)
{
    const int32_t a = add_closed(), b = add_closed(), d = add_closed();
    select(a);
    select(b);
    select(d);
    // The compensation falls back to the centre path for b and d.
    recorder.uncompensable = {b, d};
    run_menu_command(c, MenuItem::EditCompensationOutside);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text,
              QStringLiteral("Radiuskorrektur bei Objekten %1, %2 nicht möglich - setze auf "
                             "Mittelpunktbahn!")
                  .arg(b)
                  .arg(d));
    EXPECT_EQ(user.messages[0].title, QStringLiteral("Radiuskorrektur"));
    EXPECT_TRUE(form.menus.checked(MenuItem::EditCompensationOutside));
    EXPECT_FALSE(form.menus.checked(MenuItem::EditCompensationNone));
    EXPECT_EQ(obj(a).radius_comp, COMP_OUTSIDE);
    // The change is part of the drawing: it must be saved.
    EXPECT_TRUE(document.document_modified);

    obj(d).selected = ByteFlag::no();
    run_menu_command(c, MenuItem::EditCompensationInside);
    ASSERT_EQ(user.messages.size(), 2u);
    EXPECT_EQ(user.messages[1].text,
              QStringLiteral("Radiuskorrektur bei Objekt %1 nicht möglich - setze auf "
                             "Mittelpunktbahn!")
                  .arg(b));
    run_menu_command(c, MenuItem::EditCompensationNone);
    EXPECT_EQ(user.messages.size(), 2u);

    // Nothing selected: nothing changed, nothing to save.
    CommandWorld f;
    f.add_closed();
    run_menu_command(f.c, MenuItem::EditCompensationInside);
    EXPECT_FALSE(f.document.document_modified);
}

TEST_F(ToolbarMenuCommands, ViewPlanesOfferEditingInTheXyViewOnly)
{
    const int& plane = recorder.plane;
    enable_object_commands(c, true);
    enable_cam_commands(c, true);
    click_view_button(c, toolbars.view.number_of(QStringLiteral("yz")));
    EXPECT_EQ(plane, 2);
    EXPECT_TRUE(form.menus.checked(MenuItem::ViewPlaneYZ));
    EXPECT_FALSE(form.menus.checked(MenuItem::ViewPlaneXY));
    EXPECT_FALSE(toolbars.cad.enabled(1));
    EXPECT_FALSE(toolbars.cam.enabled(1));
    click_view_button(c, toolbars.view.number_of(QStringLiteral("xy")));
    EXPECT_EQ(plane, 0);
    EXPECT_TRUE(toolbars.cad.enabled(1));
    EXPECT_TRUE(toolbars.cam.enabled(1));
}

TEST_F(ToolbarMenuCommands, LocksKeepSelectionMeasuringAndReferenceButtons)
{
    document.diniso_document = true;
    lock_cad_toolbar(c);
    lock_cam_toolbar(c);
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(toolbars.cad.enabled(n), n == 1 || n == 16) << n;
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(toolbars.cam.enabled(n), n >= 6) << n;
    // The update procedures leave a DIN/ISO program's state alone.
    select(add_line());
    update_edit_commands(c);
    update_cam_commands(c);
    EXPECT_FALSE(toolbars.cad.enabled(4));
    EXPECT_FALSE(toolbars.cam.enabled(1));
}

} // namespace
