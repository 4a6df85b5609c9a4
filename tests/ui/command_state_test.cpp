// The command layer in the main window: the enable and check state of the
// toolbar buttons and menu entries for each kind of selection and for a
// DIN/ISO program, every menu entry wired, and the menu shortcuts.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "editor/menu_commands.h"
#include "mainwindow/form1.h"

#include "tests/support/program_rig.h"

using namespace korvida;

namespace {

struct CommandStateTest : ::testing::Test {
    QTemporaryDir dir;
    test::FixedFiles files; // every dialog cancelled
    ScriptedUserPort user;
    Form1Settings settings() { return test::program_settings(dir, user, &files); }
};

int32_t add(std::vector<PathVector> points, uint8_t kind, uint8_t comp)
{
    const int32_t s = append_object(the_drawing(), the_vector_pool(), points, 1, kind, SlotPolicy::DrawingTool);
    the_drawing().object_table[static_cast<size_t>(s)].radius_comp = comp;
    return s;
}

void select(int32_t slot)
{
    the_drawing().object_table[static_cast<size_t>(slot)].selected = ByteFlag::yes();
    the_drawing().current_object = slot;
}

// A drawing of an open line (slot 0, no compensation) and a closed contour
// (slot 1, outside compensation).
void two_objects()
{
    add({{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 40000, 0, 0}}, KIND_LINE, COMP_NONE);
    add({{CODE_FIRST, 0, 0, 0},
         {CODE_FOLLOWING, 40000, 0, 0},
         {CODE_FOLLOWING, 40000, 40000, 0},
         {CODE_FOLLOWING, 0, 0, 0}},
        KIND_CONTOUR, COMP_OUTSIDE);
}

enum Scenario { NOTHING, ONE_LINE, ONE_CLOSED, TWO, DINISO, SCENARIOS };
const char* const SCENARIO_NAMES[SCENARIOS] = {"nothing", "one line", "one closed contour", "two objects", "DIN/ISO"};

// '1' enabled / checked, '0' not; one character per scenario in the order above.
struct Row {
    const char* control; // "T1:n" cad_toolbar button, "CAM:n" cam_toolbar button, "C:" check mark, else a menu entry
    const char* expected;
};

const Row ROWS[] = {
    {"T1:1", "11111"},
    {"T1:2", "11110"},
    {"T1:4", "01110"},
    {"T1:5", "01110"},
    {"T1:6", "11110"},
    {"T1:7", "01100"},
    {"T1:8", "00010"},
    {"T1:9", "00000"},
    {"T1:10", "01001"},
    {"T1:11", "01110"},
    {"T1:13", "11110"},
    {"T1:14", "11110"},
    {"T1:16", "11111"},
    {"CAM:1", "01110"},
    {"CAM:2", "01110"},
    {"CAM:3", "01110"},
    {"CAM:4", "01110"},
    {"CAM:5", "01110"},
    {"CAM:7", "11111"},
    {"mnuBearbeitenUmkehren", "01110"},
    {"mnuBearbeitenSpeichern", "01110"},
    {"mnuBearbeitenAuschneiden", "01110"},
    {"mnuBearbeitenKopieren", "01110"},
    {"mnuBearbeitenEinfügen", "00000"},
    {"mnuBearbeitenMehrfachKopieren", "01110"},
    {"mnuToolsRadius", "11110"},
    {"mnuToolsKontur", "01110"},
    {"mnuToolsSpirale", "00000"},
    {"mnuToolsDelete", "01110"},
    {"mnuToolsTransformieren", "01110"},
    {"mnuToolsStartpunk", "01110"},
    {"mnuToolsRichtung", "01110"},
    {"mnuToolsAnbogen", "01110"},
    {"mnuToolsAbbogen", "01110"},
    {"mnuBearbeitenObjekteigenschaften", "01110"},
    {"mnuBearbeitenRmvAnbogen", "01110"},
    {"mnuBearbeitenTrennen", "01100"},
    {"mnuBearbeitenTrennenKnoten", "00000"},
    {"mnuBearbeitenZusammen", "00010"},
    {"mnuBearbeitenSchliessen", "01000"},
    // The compensation marks: the entry every selected object shares.
    {"C:mnuBearbeitenRadiusKeine", "1100-"},
    {"C:mnuBearbeitenRadiusInnen", "1000-"},
    {"C:mnuBearbeitenRadiusAussen", "1010-"},
};

bool shown_state(Form1& w, const QString& control)
{
    if (control.startsWith(QStringLiteral("T1:")))
        return w.cad_toolbar->action(control.mid(3).toInt())->isEnabled();
    if (control.startsWith(QStringLiteral("CAM:"))) {
        // The hidden "Radiuskorrektur" button: its enabled flag is kept all the same.
        const int n = control.mid(4).toInt();
        QAction* a = w.cam_toolbar->action(n);
        return a->isVisible() ? a->isEnabled() : the_toolbars().toolbar_cam.enabled(n);
    }
    if (control.startsWith(QStringLiteral("C:")))
        return w.menu(*menu_item_named(control.mid(2)))->isChecked();
    return w.menu(*menu_item_named(control))->isEnabled();
}

} // namespace

TEST_F(CommandStateTest, EnableAndCheckStateBySelection)
{
    for (int s = 0; s < SCENARIOS; ++s) {
        SCOPED_TRACE(SCENARIO_NAMES[s]);
        Form1 w(settings());
        if (s == DINISO) {
            // A DIN/ISO program as Open and its reader leave it: the CAD
            // toolbar enabled before reading, then locked.
            enable_cad_toolbar(w.commands());
            the_document().document_open = Flag16::yes();
            the_document().diniso_document = Flag16::yes();
            two_objects();
            lock_cad_toolbar(w.commands());
            lock_cam_toolbar(w.commands());
        } else {
            w.mnuNeu_Click();
            two_objects();
            if (s == ONE_LINE)
                select(0);
            if (s == ONE_CLOSED)
                select(1);
            if (s == TWO) {
                select(0);
                select(1);
            }
        }
        // What the canvas runs after a pick.
        enable_object_commands(w.commands(), Flag16::yes());
        update_edit_commands(w.commands());
        update_cam_commands(w.commands());
        for (const Row& row : ROWS) {
            const char want = row.expected[s];
            if (want == '-')
                continue;
            EXPECT_EQ(shown_state(w, QString::fromUtf8(row.control)), want == '1') << row.control;
        }
        the_drawing().reset_startup();
    }
}

TEST_F(CommandStateTest, ToolbarClicksRunTheirCommandsThroughTheWidgets)
{
    Form1 w(settings());
    w.mnuNeu_Click();
    two_objects();
    select(0);
    update_edit_commands(w.commands());
    update_cam_commands(w.commands());
    // The transform button: pressed, mode 30, bar shown, object commands off.
    w.cad_toolbar->action(5)->trigger();
    EXPECT_TRUE(w.cad_toolbar->action(5)->isChecked());
    EXPECT_EQ(the_editor().edit_mode, 30);
    EXPECT_TRUE(w.bars.at(InputBar::Transform)->isVisibleTo(w.client));
    EXPECT_FALSE(w.menu(MenuItem::EditDelete)->isEnabled());
    // Esc on the canvas ends it in selection.
    QKeyEvent esc(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w.canvas_area, &esc);
    EXPECT_EQ(the_editor().edit_mode, 3);
    EXPECT_TRUE(w.cad_toolbar->action(1)->isChecked());
    EXPECT_FALSE(w.cad_toolbar->action(5)->isChecked());
    EXPECT_FALSE(w.bars.at(InputBar::Transform)->isVisibleTo(w.client));
    EXPECT_TRUE(w.menu(MenuItem::EditDelete)->isEnabled());

    // The view menu's plane: only its entry checked, its button pressed.
    w.menu(MenuItem::ViewPlaneXZ)->trigger();
    EXPECT_TRUE(w.menu(MenuItem::ViewPlaneXZ)->isChecked());
    EXPECT_FALSE(w.menu(MenuItem::ViewPlaneXY)->isChecked());
    const int xz = the_toolbars().toolbar4.number_of(QStringLiteral("xz"));
    EXPECT_TRUE(w.view_toolbar->action(xz)->isChecked());
    the_drawing().reset_startup();
}

TEST_F(CommandStateTest, EveryMenuEntryIsWiredWithItsShortcut)
{
    const auto table = menu_table();
    for (size_t i = 0; i < table.size(); ++i) {
        const MenuEntry& e = table[i];
        const bool submenu = i + 1 < table.size() && table[i + 1].depth > e.depth;
        if (e.depth == 0 || submenu || QLatin1String(e.caption) == QLatin1String("-"))
            continue;
        EXPECT_TRUE(menu_has_command(e.item)) << e.old_id;
    }
    Form1 w(settings());
    EXPECT_EQ(w.menu(MenuItem::EditStartPoint)->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(w.menu(MenuItem::FileSave)->shortcut().isEmpty());
}
