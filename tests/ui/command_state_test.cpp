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
#include "mainwindow/main_window.h"

#include "tests/support/program_rig.h"

using namespace korvida;

namespace {

struct CommandStateTest : ::testing::Test {
    Program program;
    QTemporaryDir dir;
    test::FixedFiles files; // every dialog cancelled
    ScriptedUserPort user;
    MainWindowSettings settings() { return test::program_settings(dir, user, &files); }
};

int32_t add(Program& program, std::vector<PathVector> points, uint8_t kind, uint8_t comp)
{
    const int32_t s = append_object(program.drawing, program.pool, points, 1, kind, SlotPolicy::DrawingTool);
    program.drawing.object_table[static_cast<size_t>(s)].radius_comp = comp;
    return s;
}

void select(Program& program, int32_t slot)
{
    program.drawing.object_table[static_cast<size_t>(slot)].selected = ByteFlag::yes();
    program.drawing.current_object = slot;
}

// A drawing of an open line (slot 0, no compensation) and a closed contour
// (slot 1, outside compensation).
void two_objects(Program& program)
{
    add(program, {{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 40000, 0, 0}}, KIND_LINE, COMP_NONE);
    add(program,
        {{CODE_FIRST, 0, 0, 0},
         {CODE_FOLLOWING, 40000, 0, 0},
         {CODE_FOLLOWING, 40000, 40000, 0},
         {CODE_FOLLOWING, 0, 0, 0}},
        KIND_CONTOUR, COMP_OUTSIDE);
}

enum Scenario { NOTHING, ONE_LINE, ONE_CLOSED, TWO, DINISO, SCENARIOS };
const char* const SCENARIO_NAMES[SCENARIOS] = {"nothing", "one line", "one closed contour", "two objects", "DIN/ISO"};

// '1' enabled / checked, '0' not; one character per scenario in the order above.
// A row reads a button of the CAD or CAM toolbar, or a menu entry's enabled
// flag or check mark.
enum class Shown { CadButton, CamButton, MenuEnabled, MenuChecked };
struct Row {
    Shown what;
    int button;    // the toolbar buttons
    MenuItem menu; // the menu entries
    const char* expected;
};
Row cad(int button, const char* expected)
{
    return {Shown::CadButton, button, MenuItem::Count, expected};
}
Row cam(int button, const char* expected)
{
    return {Shown::CamButton, button, MenuItem::Count, expected};
}
Row entry(MenuItem item, const char* expected)
{
    return {Shown::MenuEnabled, 0, item, expected};
}
Row mark(MenuItem item, const char* expected)
{
    return {Shown::MenuChecked, 0, item, expected};
}

const Row ROWS[] = {
    cad(1, "11111"),
    cad(2, "11110"),
    cad(4, "01110"),
    cad(5, "01110"),
    cad(6, "11110"),
    cad(7, "01100"),
    cad(8, "00010"),
    cad(9, "00000"),
    cad(10, "01001"),
    cad(11, "01110"),
    cad(13, "11110"),
    cad(14, "11110"),
    cad(16, "11111"),
    cam(1, "01110"),
    cam(2, "01110"),
    cam(3, "01110"),
    cam(4, "01110"),
    cam(5, "01110"),
    cam(7, "11111"),
    entry(MenuItem::EditInvertSelection, "01110"),
    entry(MenuItem::EditSaveSelection, "01110"),
    entry(MenuItem::EditCut, "01110"),
    entry(MenuItem::EditCopy, "01110"),
    entry(MenuItem::EditPaste, "00000"),
    entry(MenuItem::EditMultiCopyMenu, "01110"),
    entry(MenuItem::EditRadiusOrChamfer, "11110"),
    entry(MenuItem::EditContour, "01110"),
    entry(MenuItem::EditSpiral, "00000"),
    entry(MenuItem::EditDelete, "01110"),
    entry(MenuItem::EditTransform, "01110"),
    entry(MenuItem::EditStartPoint, "01110"),
    entry(MenuItem::EditDirection, "01110"),
    entry(MenuItem::EditLeadIn, "01110"),
    entry(MenuItem::EditLeadOut, "01110"),
    entry(MenuItem::EditPropertiesMenu, "01110"),
    entry(MenuItem::EditRemoveLeadArcs, "01110"),
    entry(MenuItem::EditSplit, "01100"),
    entry(MenuItem::EditSplitAtNodes, "00000"),
    entry(MenuItem::EditJoin, "00010"),
    entry(MenuItem::EditClose, "01000"),
    // The compensation marks: the entry every selected object shares.
    mark(MenuItem::EditCompensationNone, "1100-"),
    mark(MenuItem::EditCompensationInside, "1000-"),
    mark(MenuItem::EditCompensationOutside, "1010-"),
};

bool shown_state(MainWindow& w, const Row& row)
{
    switch (row.what) {
    case Shown::CadButton:
        return w.cad_toolbar->action(row.button)->isEnabled();
    case Shown::CamButton: {
        // The hidden "Radiuskorrektur" button: its enabled flag is kept all the same.
        QAction* a = w.cam_toolbar->action(row.button);
        return a->isVisible() ? a->isEnabled() : w.program().toolbars.cam.enabled(row.button);
    }
    case Shown::MenuEnabled:
        return w.menu(row.menu)->isEnabled();
    case Shown::MenuChecked:
        return w.menu(row.menu)->isChecked();
    }
    return false;
}

// The row's control, for a failure message.
std::string row_name(const Row& row)
{
    switch (row.what) {
    case Shown::CadButton:
        return "CAD button " + std::to_string(row.button);
    case Shown::CamButton:
        return "CAM button " + std::to_string(row.button);
    case Shown::MenuEnabled:
        return menu_entry(row.menu).old_id;
    case Shown::MenuChecked:
        return std::string("check mark of ") + menu_entry(row.menu).old_id;
    }
    return {};
}

} // namespace

TEST_F(CommandStateTest, EnableAndCheckStateBySelection)
{
    for (int s = 0; s < SCENARIOS; ++s) {
        SCOPED_TRACE(SCENARIO_NAMES[s]);
        MainWindow w(program, settings());
        if (s == DINISO) {
            // A DIN/ISO program as Open and its reader leave it: the CAD
            // toolbar enabled before reading, then locked.
            enable_cad_toolbar(w.commands());
            program.document.document_open = true;
            program.document.diniso_document = true;
            two_objects(program);
            lock_cad_toolbar(w.commands());
            lock_cam_toolbar(w.commands());
        } else {
            w.new_drawing();
            two_objects(program);
            if (s == ONE_LINE)
                select(program, 0);
            if (s == ONE_CLOSED)
                select(program, 1);
            if (s == TWO) {
                select(program, 0);
                select(program, 1);
            }
        }
        // What the canvas runs after a pick.
        enable_object_commands(w.commands(), true);
        update_edit_commands(w.commands());
        update_cam_commands(w.commands());
        for (const Row& row : ROWS) {
            const char want = row.expected[s];
            if (want == '-')
                continue;
            EXPECT_EQ(shown_state(w, row), want == '1') << row_name(row);
        }
        program.drawing.reset_startup();
    }
}

TEST_F(CommandStateTest, ToolbarClicksRunTheirCommandsThroughTheWidgets)
{
    MainWindow w(program, settings());
    w.new_drawing();
    two_objects(program);
    select(program, 0);
    update_edit_commands(w.commands());
    update_cam_commands(w.commands());
    // The transform button: pressed, mode 30, bar shown, object commands off.
    w.cad_toolbar->action(5)->trigger();
    EXPECT_TRUE(w.cad_toolbar->action(5)->isChecked());
    EXPECT_EQ(program.editor.edit_mode, EditMode::TransformFrame);
    EXPECT_TRUE(w.bars.at(InputBar::Transform)->isVisibleTo(w.client));
    EXPECT_FALSE(w.menu(MenuItem::EditDelete)->isEnabled());
    // Esc on the canvas ends it in selection.
    QKeyEvent esc(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w.canvas_area, &esc);
    // Back in selection, where the one selected line has its bar open.
    EXPECT_EQ(program.editor.edit_mode, EditMode::LineSelected);
    EXPECT_TRUE(w.cad_toolbar->action(1)->isChecked());
    EXPECT_FALSE(w.cad_toolbar->action(5)->isChecked());
    EXPECT_FALSE(w.bars.at(InputBar::Transform)->isVisibleTo(w.client));
    EXPECT_TRUE(w.menu(MenuItem::EditDelete)->isEnabled());

    // The view menu's plane: only its entry checked, its button pressed.
    w.menu(MenuItem::ViewPlaneXZ)->trigger();
    EXPECT_TRUE(w.menu(MenuItem::ViewPlaneXZ)->isChecked());
    EXPECT_FALSE(w.menu(MenuItem::ViewPlaneXY)->isChecked());
    const int xz = program.toolbars.view.number_of(QStringLiteral("xz"));
    EXPECT_TRUE(w.view_toolbar->action(xz)->isChecked());
    program.drawing.reset_startup();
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
    MainWindow w(program, settings());
    EXPECT_EQ(w.menu(MenuItem::EditStartPoint)->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(w.menu(MenuItem::FileSave)->shortcut().isEmpty());
}
