// The side windows in the running main window: the object list of a drawing
// of a thousand objects with its pages, selection both ways and in-place
// edits, the undo list's jumps, undo and redo of a deletion with the tool
// buttons and commands they bring back, and saved selections that come back
// from the drawing file, each reached the way a user reaches it (menus, tabs, clicks).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "controller/controller_link.h"
#include "document/drawing_samples.h"
#include "document/undo.h"
#include "mainwindow/object_list_window.h"
#include "mainwindow/saved_selections_window.h"
#include "mainwindow/undo_list_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/tool_layer_buttons.h"
#include "platform/user_port.h"
#include "platform/widgets/ext_list_view.h"
#include "sidelists/object_list.h"
#include "sidelists/tool_value_edit.h"
#include "state/program_state.h"
#include "tests/support/default_params.h"
#include "tests/support/program_rig.h"

using namespace korvida;
using korvida::test::click;
using korvida::test::double_click;
using korvida::test::mouse;

namespace {

void key(QWidget* w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

struct SideWindowsOfTheProgram : ::testing::Test {
    Program program;
    QTemporaryDir dir;
    ScriptedUserPort user;
    test::FixedFiles files;
    std::unique_ptr<MainWindow> w;

    // The program started on a drawing file of `lines` lines (tools 1..10 in
    // turn) and the sample's commands, with one saved selection.
    void start(int lines)
    {
        const MainWindowSettings s = test::program_settings(dir, user, &files);
        ASSERT_TRUE(test::write_builtin_default_params(s.default_params_path));
        samples::OwnedDrawing sample;
        samples::make_sample(sample, lines);
        files.open_path = files.save_path = dir.filePath(QStringLiteral("muster.fdt"));
        ASSERT_TRUE(save_drawing_file(files.open_path, sample.targets(), user));
        w = std::make_unique<MainWindow>(program, s);
        w->resize(1100, 800);
        QCoreApplication::processEvents();
        program.link.tool_position[0] = program.link.tool_position[1] = -1e12;
        w->open_drawing();
        ASSERT_EQ(w->windowTitle(), files.open_path);
        user.messages.clear();
    }
    void TearDown() override { w.reset(); }

    ExtListView* list() const { return w->object_list_window->object_list; }
    QPoint cell(int row, int column) const
    {
        return list()->visualRect(list()->model()->index(row - 1, column)).center();
    }
    int32_t slot_of_row(int row) const { return slot_of_row_key(list()->row_key(row)); }
    DrawObject& object(int32_t slot) { return program.drawing.object_table[static_cast<size_t>(slot)]; }
    bool yellow(int row) const { return list()->row_color(row) == QColor(255, 255, 0); }
    bool enabled(MenuItem menu) const { return w->menu(menu)->isEnabled(); }
    void trigger(MenuItem menu)
    {
        w->menu(menu)->trigger();
        settle();
    }
    QString tool_name(uint8_t tool) const { return object_list_source(program.machine, false).tool_of(tool).name; }
    int32_t selected_count() const
    {
        int32_t n = 0;
        for (int32_t p = 0; p <= program.drawing.last_object_index; ++p)
            n += program.drawing.object_at(p).selected.is_set();
        return n;
    }
};

} // namespace

TEST_F(SideWindowsOfTheProgram, ObjectListPagesAThousandObjectsAndSelectsBothWays)
{
    start(1000);
    ASSERT_TRUE(w->object_list_window->isVisible()); // the tab "Objekte" is the first
    ExtListView* l = list();
    const int32_t n = program.drawing.last_object_index;
    ASSERT_GE(n, 999);
    const int rows = l->row_count();
    EXPECT_EQ(rows, (l->height() * 15 - 500) / 257);
    ASSERT_GE(rows, 4);
    EXPECT_LT(rows, n);
    ASSERT_EQ(l->columnCount(), 10);
    EXPECT_EQ(l->horizontalHeaderItem(0)->text(), QStringLiteral("Lfd. Nr"));
    EXPECT_EQ(l->horizontalHeaderItem(9)->text(), QStringLiteral("Z ges."));
    QScrollBar* bar = w->object_list_window->page_scroll;
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), n - (rows - 1));

    // Grouped by tool: a page in the middle of the drawing holds rows F.. in
    // order, their tools never going down, and the tool cells name the tool.
    bar->setValue(500);
    EXPECT_EQ(l->row_count(), rows);
    uint8_t tool = 0;
    for (int r = 1; r <= rows; ++r) {
        EXPECT_EQ(l->row_text(r), QString::number(499 + r));
        const DrawObject& o = object(slot_of_row(r));
        EXPECT_GE(o.tool, tool);
        tool = o.tool;
        EXPECT_EQ(l->cell_text(r, COL_NUMBER), QString::number(o.number));
        EXPECT_TRUE(l->cell_text(r, COL_FEED).endsWith(QStringLiteral(" mm/s")));
    }
    EXPECT_EQ(l->cell_text(1, COL_TOOL), tool_name(object(slot_of_row(1)).tool));

    // Rows select objects: a click, then Shift to a third row; the command
    // states follow (the edit entries need a selection).
    EXPECT_FALSE(enabled(MenuItem::EditSaveSelection));
    click(l->viewport(), cell(2, COL_NUMBER));
    EXPECT_EQ(program.drawing.current_object, slot_of_row(2));
    EXPECT_TRUE(enabled(MenuItem::EditSaveSelection));
    click(l->viewport(), cell(4, COL_NUMBER), Qt::ShiftModifier);
    EXPECT_EQ(selected_count(), 3);
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(yellow(r), r >= 2 && r <= 4) << r;

    // The other way: "Alles auswählen" colours every row of the page.
    trigger(MenuItem::EditSelectAll);
    EXPECT_EQ(selected_count(), n + 1);
    for (int r = 1; r <= rows; ++r)
        EXPECT_TRUE(yellow(r)) << r;
    // Down on a page whose last row is selected turns the page.
    const int step = bar->pageStep();
    key(l, Qt::Key_Down);
    EXPECT_EQ(bar->value(), 500 + step);
    EXPECT_EQ(l->row_text(1), QString::number(500 + step));
}

TEST_F(SideWindowsOfTheProgram, InPlaceEditsChangeTheObjectsAndUndoWhereTheyRecordAStep)
{
    start(30);
    ExtListView* l = list();
    const int32_t slot = slot_of_row(1);
    program.document.document_modified = false;

    // Feed: typed with a point; then letters, which are refused.
    double_click(l->viewport(), cell(1, COL_FEED));
    auto* combo = qobject_cast<QComboBox*>(l->ComboControl());
    ASSERT_NE(combo, nullptr);
    combo->setEditText(QStringLiteral("12.5"));
    key(combo->lineEdit(), Qt::Key_Return);
    settle();
    EXPECT_DOUBLE_EQ(object(slot).feed, 500);
    EXPECT_TRUE(program.document.document_modified);
    EXPECT_EQ(l->cell_text(1, COL_FEED), QStringLiteral("12,5 mm/s"));
    double_click(l->viewport(), cell(1, COL_FEED));
    combo = qobject_cast<QComboBox*>(l->ComboControl());
    ASSERT_NE(combo, nullptr);
    combo->setEditText(QStringLiteral("schnell"));
    key(combo->lineEdit(), Qt::Key_Return);
    settle();
    EXPECT_DOUBLE_EQ(object(slot).feed, 500);

    // Side: marks the drawing modified, records no step.
    program.document.document_modified = false;
    const int16_t undo_count = program.undo.undo_count;
    double_click(l->viewport(), cell(1, COL_SIDE));
    combo = qobject_cast<QComboBox*>(l->ComboControl());
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    settle();
    EXPECT_TRUE(program.document.document_modified);
    EXPECT_EQ(program.undo.undo_count, undo_count);

    // Tool: its undo step; the menu's Undo gives the old tool back. The
    // file names only tool 1, so tools 2..10 share the empty name: the
    // chosen entry counts, not the first entry of its name.
    const uint8_t old_tool = object(slot).tool;
    program.document.document_modified = false;
    double_click(l->viewport(), cell(1, COL_TOOL));
    combo = qobject_cast<QComboBox*>(l->ComboControl());
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(6);
    emit combo->activated(6);
    settle();
    EXPECT_EQ(object(slot).tool, 7);
    EXPECT_TRUE(program.document.document_modified);
    trigger(MenuItem::EditUndo);
    EXPECT_EQ(object(slot).tool, old_tool);
    EXPECT_EQ(l->cell_text(1, COL_TOOL), tool_name(old_tool));

    // Depth: the tool's value through the parameter window; every row of
    // that tool shows it after the refill.
    double_click(l->viewport(), cell(1, COL_FIRST_DEPTH));
    auto* edit = l->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("2,5"));
    key(edit, Qt::Key_Return);
    settle();
    EXPECT_DOUBLE_EQ(program.machine.tool_table[static_cast<size_t>(old_tool - 1)].first_depth, 2.5 * kModelUnitsPerMm);
    for (int r = 1; r <= l->row_count(); ++r)
        if (object(slot_of_row(r)).tool == old_tool) {
            EXPECT_EQ(l->cell_text(r, COL_FIRST_DEPTH), QStringLiteral("2,5 mm")) << r;
        }

    // Active: the lamp switches the selected objects; undo switches back.
    click(l->viewport(), cell(1, COL_NUMBER));
    const QRect lamp = l->visualRect(l->model()->index(0, COL_ACTIVE));
    click(l->viewport(), QPoint(lamp.left() + 6, lamp.center().y()));
    EXPECT_FALSE(object(slot).active.is_set());
    EXPECT_EQ(l->cell_text(1, COL_ACTIVE), QStringLiteral("inaktiv"));
    EXPECT_EQ(program.undo.undo_ring[static_cast<size_t>((program.undo.undo_index + 19) % 20)].info.description,
              QStringLiteral("Objekt inaktiv setzen"));
    trigger(MenuItem::EditUndo);
    EXPECT_TRUE(object(slot).active.is_set());
    EXPECT_EQ(l->cell_text(1, COL_ACTIVE), QStringLiteral("aktiv"));
}

TEST_F(SideWindowsOfTheProgram, UndoListJumpsToTheClickedStep)
{
    start(30);
    w->choose_side_tab(2);
    ASSERT_TRUE(w->undo_list_window->isVisible());
    EXPECT_FALSE(w->object_list_window->isVisible());
    QTreeWidget* steps = w->undo_list_window->undo_list;
    const int16_t count = program.undo.undo_count;
    ASSERT_GE(count, 4);
    ASSERT_EQ(steps->topLevelItemCount(), 1 + count / 2);
    EXPECT_TRUE(steps->topLevelItem(0)->text(1).isEmpty());
    const int last = steps->topLevelItemCount() - 1;
    EXPECT_EQ(steps->topLevelItem(last)->text(1), QStringLiteral("Objekt löschen"));
    EXPECT_FALSE(steps->topLevelItem(last)->icon(0).isNull());
    const int32_t objects = program.drawing.last_object_index;

    // A click two rows up undoes the last two commands (a deletion and a
    // line before it): the object count is the same, both rows are ghosted.
    click(steps->viewport(), steps->visualItemRect(steps->topLevelItem(last - 2)).center());
    EXPECT_EQ(program.undo.undo_count, count - 4);
    EXPECT_EQ(program.undo.redo_count, 2);
    EXPECT_EQ(program.drawing.last_object_index, objects);
    ASSERT_EQ(steps->topLevelItemCount(), 1 + count / 2);
    const QColor ghost = steps->topLevelItem(last)->foreground(1).color();
    EXPECT_EQ(steps->topLevelItem(last - 1)->foreground(1).color(), ghost);
    EXPECT_NE(steps->topLevelItem(last - 2)->foreground(1).color(), ghost);
    // The last ghosted row redoes both.
    click(steps->viewport(), steps->visualItemRect(steps->topLevelItem(last)).center());
    EXPECT_EQ(program.undo.undo_count, count);
    EXPECT_EQ(program.undo.redo_count, 0);

    // Back on the object list, it shows the drawing as it is now.
    w->choose_side_tab(1);
    EXPECT_TRUE(w->object_list_window->isVisible());
    ASSERT_GT(list()->row_count(), 0);
    EXPECT_EQ(list()->row_text(1), QStringLiteral("0"));
}

TEST_F(SideWindowsOfTheProgram, SavedSelectionsComeBackFromTheDrawingFileAndSelectByAClick)
{
    start(30);
    QTreeWidget* tree = w->saved_selections_window->selection_tree;
    ASSERT_EQ(tree->topLevelItemCount(), 1); // the file's "Auswahl 0"

    // Rows 1..3 selected in the list, then "Auswahl speichern".
    ExtListView* l = list();
    click(l->viewport(), cell(1, COL_NUMBER));
    click(l->viewport(), cell(3, COL_NUMBER), Qt::ShiftModifier);
    std::vector<int32_t> saved {slot_of_row(1), slot_of_row(2), slot_of_row(3)};
    trigger(MenuItem::EditSaveSelection);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Auswahl 1"));
    EXPECT_EQ(tree->topLevelItem(1)->childCount(), 3);

    // Saved, a new drawing, the file opened again: both selections are back.
    w->save_drawing();
    EXPECT_FALSE(program.document.document_modified);
    w->new_drawing();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    w->open_drawing();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 3);
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("Objekt %1").arg(object(saved[0]).number));

    // A click on a root selects its objects again, on the canvas and in
    // the list; the next saved selection takes a new number.
    w->choose_side_tab(3);
    ASSERT_TRUE(w->saved_selections_window->isVisible());
    click(tree->viewport(), tree->visualItemRect(tree->topLevelItem(0)).center());
    EXPECT_EQ(selected_count(), tree->topLevelItem(0)->childCount());
    click(tree->viewport(), tree->visualItemRect(tree->topLevelItem(1)).center());
    EXPECT_EQ(selected_count(), 3);
    std::vector<int32_t> in_order;
    for (int32_t p = 0; p <= program.drawing.last_object_index; ++p)
        if (program.drawing.object_at(p).selected.is_set())
            in_order.push_back(program.drawing.slot_at(p));
    for (int32_t s : saved)
        EXPECT_TRUE(object(s).selected.is_set()) << s;
    // The property bar's walk leaves the second selected object current.
    ASSERT_EQ(in_order.size(), 3u);
    EXPECT_EQ(program.drawing.current_object, in_order[1]);
    EXPECT_TRUE(enabled(MenuItem::EditSaveSelection));
    trigger(MenuItem::EditSaveSelection);
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("Auswahl 2"));
    w->choose_side_tab(1);
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(yellow(r), r <= 3) << r;

    // Deleting the objects of a saved selection takes its nodes out.
    trigger(MenuItem::EditDelete);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        EXPECT_NE(tree->topLevelItem(i)->text(0), QStringLiteral("Auswahl 1"));
    EXPECT_FALSE(program.drawing.is_live(saved[0]));
}

TEST_F(SideWindowsOfTheProgram, UndoAndRedoOfADeletionBringBackTheToolButtonAndTheCommands)
{
    start(30);
    ExtListView* l = list();
    // The rows are grouped by tool: select every object of tool 3 with a
    // click on its first row and Shift on its last.
    int first = 0, last = 0;
    for (int r = 1; r <= l->row_count(); ++r)
        if (object(slot_of_row(r)).tool == 3) {
            first = first ? first : r;
            last = r;
        }
    ASSERT_GT(last, first);
    click(l->viewport(), cell(first, COL_NUMBER));
    click(l->viewport(), cell(last, COL_NUMBER), Qt::ShiftModifier);
    const int32_t chosen = selected_count();
    ASSERT_EQ(chosen, last - first + 1);
    ToolLayerButton* button3 = w->tool_layer_buttons[2];
    ASSERT_TRUE(button3->isEnabled());
    ASSERT_TRUE(enabled(MenuItem::EditDelete));

    // "Löschen": no object of tool 3 is left, so its button greys.
    trigger(MenuItem::EditDelete);
    EXPECT_FALSE(button3->isEnabled());
    EXPECT_FALSE(enabled(MenuItem::EditDelete));
    EXPECT_EQ(selected_count(), 0);

    // "Rückgängig": the objects come back selected, their button and the
    // commands that need a selection with them; an open bar of a drawing tool
    // closes with the property bar.
    program.command_state.show_frame(InputBar::Circle, true);
    program.editor.property_bar_open = true;
    QWidget* circle_bar = w->bars.at(InputBar::Circle);
    ASSERT_TRUE(circle_bar);
    ASSERT_TRUE(circle_bar->isVisible());
    trigger(MenuItem::EditUndo);
    EXPECT_FALSE(circle_bar->isVisible());
    EXPECT_FALSE(program.editor.property_bar_open);
    EXPECT_EQ(selected_count(), chosen);
    EXPECT_TRUE(button3->isEnabled());
    EXPECT_TRUE(enabled(MenuItem::EditDelete));
    EXPECT_TRUE(enabled(MenuItem::EditStartPoint)) << "the CAM commands follow the selection";
    EXPECT_TRUE(w->tool_layer_buttons[0]->isEnabled());

    // "Wiederholen" deletes them again and leaves nothing selected, which
    // also ends node editing.
    program.editor.node_edit_active = true;
    trigger(MenuItem::EditRedo);
    EXPECT_EQ(selected_count(), 0);
    EXPECT_FALSE(button3->isEnabled());
    EXPECT_FALSE(enabled(MenuItem::EditDelete));
    EXPECT_FALSE(enabled(MenuItem::EditStartPoint));
    EXPECT_FALSE(program.editor.node_edit_active);
    EXPECT_EQ(program.drawing.current_object, -1);
}
