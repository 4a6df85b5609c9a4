// The side windows with their controls: the object list's pages, row clicks
// and in-place editors, the undo list's clicks and the selection tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidget>

#include "document/drawing_samples.h"
#include "edit/selection_edits.h"
#include "mainwindow/object_list_window.h"
#include "mainwindow/saved_selections_window.h"
#include "mainwindow/toolbar_icons.h"
#include "mainwindow/undo_list_window.h"
#include "platform/user_port.h"
#include "platform/widgets/ext_list_view.h"
#include "sidelists/object_editing.h"
#include "sidelists/selection_manager.h"
#include "sidelists/undo_list.h"
#include "state/options.h"
#include "tests/support/scripted_side_windows.h"

#include "tests/support/program_rig.h"

using namespace korvida;
using korvida::test::click;
using korvida::test::double_click;
using korvida::test::mouse;
using namespace korvida::samples;

namespace {

// The editor's commit and the view's report of it are both posted.
void settle()
{
    // Handling one posted event can post another, so the queue is run several times: the report
    // follows the commit that causes it.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// sendEvent delivers straight to the widget and returns when its handlers are done, so the widget
// needs no focus. What the handlers post still waits for settle(). The events carry no text, which
// suits keys such as Return, Down and Delete but types no character.
void key(QWidget* w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// A drawing of `n` lines, tools 1..3 in turn, and the object list on it.
struct ListRig {
    OwnedDrawing d;
    EditorState editor;
    OptionValues options;
    ScriptedSideWindows side_windows;
    ScriptedUserPort user;
    // The tool value edits the window asks for are recorded here and not carried out, so the tool
    // table stays as the constructor filled it.
    std::vector<std::tuple<int, int, QString>> tool_edits;
    int document_changes = 0;
    // Declared last and so destroyed first, while the drawing, editor and callbacks it works with
    // still exist.
    std::unique_ptr<ObjectListWindow> w;

    // Line i lies in slot i and has tool 1 + i % 3. With six lines the slots 0 and 3 have tool 1,
    // 1 and 4 tool 2, 2 and 5 tool 3, and the list shows them in this grouped order.
    explicit ListRig(int n)
    {
        for (int i = 0; i < n; ++i)
            append_object(d.model, d.pool, line(i * 100, 0, 50, 0), static_cast<uint8_t>(1 + i % 3), KIND_LINE,
                          SlotPolicy::Reader);
        editor.edit_mode = EditMode::Select;
        for (int t = 0; t < 10; ++t) {
            d.machine.tool_table[static_cast<size_t>(t)].name = QStringLiteral("Fräser %1").arg(t + 1);
            d.machine.tool_table[static_cast<size_t>(t)].feed_speed = 20.0 * kModelUnitsPerMm;
        }
        // From here on the drawing's changes reach the side windows. The lines are already in
        // place, so filling the drawing calls no window.
        d.hooks.changes = &side_windows.hub;
        side_windows.on_edit_tool_value = [this](int c, int e, const QString& t) { tool_edits.emplace_back(c, e, t); };
        side_windows.on_document_changed = [this] { ++document_changes; };
        // This uses w, which is empty until the window below is made; a refresh must not be asked
        // for before that.
        side_windows.on_refresh_object_manager = [this](int16_t m) { w->refresh_object_manager(m); };
        w = std::make_unique<ObjectListWindow>(
            ObjectManagerContext {d.model, d.document, editor, SideWindowLinks {side_windows.ports, &side_windows.hub},
                                  d.machine, options, [this]() -> UserPort& { return user; },
                                  [this] {
                                      return SelectionEditContext {d.undo_context(), d.tool_layers,
                                                                   d.selections,     editor,
                                                                   side_windows,     side_windows.canvas};
                                  },
                                  nullptr, &side_windows},
            nullptr);
        // The height decides how many rows a page holds, so the size is fixed before the first
        // fill.
        w->resize(420, 300);
        w->show();
        // The first fill; after a mere change of selection the tests pass 0 instead.
        w->refresh_object_manager(-1);
    }
    ExtListView* list() { return w->object_list; }
    // Rows count from 1 on the current page, as in the list's own calls, while the model's rows
    // count from 0. The point is in viewport coordinates, where the clicks go.
    QPoint cell(int row, int column) { return list()->visualRect(list()->model()->index(row - 1, column)).center(); }
    // A row key is the slot number followed by one more character, which is cut off.
    int32_t slot_of_row(int row) { return list()->row_key(row).chopped(1).toInt(); }
    bool yellow(int row) { return list()->row_color(row) == QColor(255, 255, 0); }
};

} // namespace

TEST(ObjectManagerWindowTest, PagesOfAThousandObjectsAndTheSelectionBothWays)
{
    ListRig r(1000);
    ExtListView* l = r.list();
    const int rows = l->row_count();
    // Whole rows only: a list 300 high would hold (4500 - 500) / 257 = 15, with the remainder
    // dropped.
    const int r_plus_1 = (l->height() * 15 - 500) / 257;
    EXPECT_EQ(rows, r_plus_1);
    EXPECT_LT(rows, 40);
    ASSERT_EQ(l->columnCount(), 10);
    EXPECT_EQ(l->horizontalHeaderItem(5)->text(), QStringLiteral("Vorschub"));
    EXPECT_EQ(l->cell_text(1, COL_TOOL), QStringLiteral("Fräser 1"));
    EXPECT_EQ(l->cell_text(1, COL_FEED), QStringLiteral("20 mm/s"));
    EXPECT_EQ(l->cell_icon(1, COL_ACTIVE), QStringLiteral("on"));
    EXPECT_TRUE(r.w->page_scroll->isVisible());
    // The bar's value is the number of the page's first row, counted from 0. With 15 rows the
    // maximum would be 985, and the last page shows 985 to 999 without empty rows.
    EXPECT_EQ(r.w->page_scroll->maximum(), 999 - (rows - 1));
    // The list and the bar share the window's width without gap or overlap.
    EXPECT_EQ(l->width() + r.w->page_scroll->width(), r.w->width());

    // The bar pages: rows 500.. of the tool-grouped order (tool 2 begins at 334).
    r.w->page_scroll->setValue(500);
    EXPECT_EQ(l->row_text(1), QStringLiteral("500"));
    // Tool 1 has the 334 slots 0, 3, ... 999. Row 500 is therefore number 166 of tool 2, counted
    // from 0, which is slot 166 * 3 + 1 = 499.
    EXPECT_EQ(r.slot_of_row(1), (500 - 334) * 3 + 1);

    // A click selects the row's object; Shift extends from the anchor.
    click(l->viewport(), r.cell(2, COL_NUMBER));
    // last_obj is a position in the list, 500 for the first row plus 1, and not the slot, which is
    // 502 here.
    EXPECT_EQ(r.editor.last_obj, 501);
    EXPECT_TRUE(object(r.d, r.slot_of_row(2)).selected.is_set());
    EXPECT_EQ(r.d.model.current_object, r.slot_of_row(2));
    click(l->viewport(), r.cell(4, COL_NUMBER), Qt::ShiftModifier);
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(r.yellow(row), row >= 2 && row <= 4) << row;

    // The other way: the canvas selects, the list's update follows.
    for (int32_t p = 0; p <= r.d.model.last_object_index; ++p)
        r.d.model.object_at(p).selected = ByteFlag::no();
    // Writing the flag tells nobody, so the list has to be refreshed by hand before its colours
    // can follow.
    object(r.d, r.slot_of_row(5)).selected = ByteFlag::yes();
    r.w->refresh_object_manager(0);
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(r.yellow(row), row == 5) << row;

    // Down on a page whose last row is selected moves by the large change.
    object(r.d, r.slot_of_row(rows)).selected = ByteFlag::yes();
    r.w->refresh_object_manager(0);
    key(l, Qt::Key_Down);
    EXPECT_EQ(r.w->page_scroll->value(), 500 + r.w->page_scroll->pageStep());
}

TEST(ObjectManagerWindowTest, EditorsChangeTheSelectedObjects)
{
    ListRig r(6);
    ExtListView* l = r.list();
    // Six rows fit on one page, so there is nothing to scroll.
    EXPECT_TRUE(r.w->page_scroll->isHidden());

    // Feed: typed with a comma, committed with Enter.
    double_click(l->viewport(), r.cell(1, COL_FEED));
    auto* combo = qobject_cast<QComboBox*>(l->ComboControl());
    ASSERT_NE(combo, nullptr);
    combo->setEditText(QStringLiteral("12,5"));
    key(combo->lineEdit(), Qt::Key_Return);
    settle();
    const int32_t first = r.slot_of_row(1);
    // An object's feed counts 40 to the mm/s: 12.5 * 40 = 500.
    EXPECT_DOUBLE_EQ(object(r.d, first).feed, 500);
    EXPECT_TRUE(r.d.document.document_modified);
    EXPECT_EQ(r.document_changes, 1);
    EXPECT_EQ(l->cell_text(1, COL_FEED), QStringLiteral("12,5 mm/s"));

    // A feed no job can carry is told and taken by no object.
    double_click(l->viewport(), r.cell(1, COL_FEED));
    // Each double click opens an editor of its own, so the pointer is fetched again and the one
    // from before is not reused.
    combo = qobject_cast<QComboBox*>(l->ComboControl());
    ASSERT_NE(combo, nullptr);
    combo->setEditText(QStringLiteral("99999999999999999999"));
    key(combo->lineEdit(), Qt::Key_Return);
    settle();
    EXPECT_DOUBLE_EQ(object(r.d, first).feed, 500);
    // The count stays at 1: a refused value must not announce a change.
    EXPECT_EQ(r.document_changes, 1);
    ASSERT_FALSE(r.user.messages.empty());
    EXPECT_EQ(r.user.messages.back().text, QString::fromUtf8(kFeedRangeMessage));
    EXPECT_EQ(l->cell_text(1, COL_FEED), QStringLiteral("12,5 mm/s"));

    // Tool: a chosen entry, with its undo step.
    double_click(l->viewport(), r.cell(1, COL_TOOL));
    combo = qobject_cast<QComboBox*>(l->ComboControl());
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(4);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is sent by hand. Entry 4 counts from 0 and means tool 5.
    emit combo->activated(4);
    settle();
    EXPECT_EQ(object(r.d, first).tool, 5);
    // The tool change fills the first place of the ring, which shows that the feed edit before it
    // recorded no step.
    EXPECT_EQ(r.d.undo.undo_ring[0].info.description, QStringLiteral("Werkzeug ändern"));

    // The side drop-down takes no typed text.
    double_click(l->viewport(), r.cell(1, COL_SIDE));
    combo = qobject_cast<QComboBox*>(l->ComboControl());
    ASSERT_NE(combo, nullptr);
    combo->lineEdit()->setFocus();
    // This event carries the text "x", unlike those of key(). Without text a line edit would
    // insert nothing anyway and the check would prove nothing.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(combo->lineEdit(), &typed);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Keine"));
    // Ends the drop-down without a choice. The search for a line edit below looks through the
    // whole viewport and could otherwise meet the one inside this drop-down.
    key(combo->lineEdit(), Qt::Key_Escape);
    settle();

    // Depth cells edit the tool of the row's object (row 1 is a tool-1
    // object again since the tool-5 one moved to the end).
    double_click(l->viewport(), r.cell(1, COL_FIRST_DEPTH));
    auto* edit = l->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("2,5"));
    key(edit, Qt::Key_Return);
    settle();
    ASSERT_EQ(r.tool_edits.size(), 1u);
    // The edit goes out as a request with its column and the text as typed; turning "2,5" into a
    // depth is left to the receiver.
    EXPECT_EQ(r.tool_edits[0], std::make_tuple(int {COL_FIRST_DEPTH}, 0, QStringLiteral("2,5")));

    // The lamp of "Aktiv" switches, undo switches back.
    const int row = l->row_count(); // the tool-5 object is listed last
    // With tool 5 the object of slot 0 now follows the two of tool 3, so its row is 6 where it was
    // 1.
    ASSERT_EQ(r.slot_of_row(row), first);
    QRect lamp = l->visualRect(l->model()->index(row - 1, COL_ACTIVE));
    // Six pixels in from the left edge the click meets the lamp and not the text beside it.
    click(l->viewport(), QPoint(lamp.left() + 6, lamp.center().y()));
    EXPECT_FALSE(object(r.d, first).active.is_set());
    EXPECT_EQ(l->cell_text(row, COL_ACTIVE), QStringLiteral("inaktiv"));
    auto ctx = r.d.undo_context();
    perform_undo(ctx, true);
    EXPECT_TRUE(object(r.d, first).active.is_set());

    // Del deletes the selection.
    key(l, Qt::Key_Delete);
    EXPECT_FALSE(r.d.model.is_live(first));
    EXPECT_EQ(l->row_count(), 5);
}

TEST(ObjectManagerWindowTest, ClicksWhileACommandRunsSelectNothing)
{
    ListRig r(4);
    // The click is turned away while the circle still waits for its centre: no object becomes
    // current, and noselect is set.
    r.editor.edit_mode = EditMode::CircleCentre; // a circle under construction
    click(r.list()->viewport(), r.cell(2, COL_NUMBER));
    EXPECT_EQ(r.d.model.current_object, -1);
    EXPECT_TRUE(r.editor.noselect);
    int select_modes = 0;
    r.side_windows.on_enter_select_mode = [&] { ++select_modes; };
    // Here the construction is finished, so the same click first asks for select mode, once, and
    // then selects the row's object.
    r.editor.edit_mode = EditMode::CircleMade; // a circle was just made
    click(r.list()->viewport(), r.cell(2, COL_NUMBER));
    EXPECT_EQ(select_modes, 1);
    EXPECT_EQ(r.d.model.current_object, r.slot_of_row(2));
}

TEST(UndoManagerWindowTest, ListAndJumps)
{
    OwnedDrawing d;
    EditorState editor;
    // Starts in the middle of a construction, so the jump below has a mode to leave.
    editor.edit_mode = EditMode::CircleCentre;
    ScriptedSideWindows side_windows;
    int pressed = 0, refills = 0;
    side_windows.on_press_select_tool = [&] { ++pressed; };
    side_windows.on_refresh_object_manager = [&](int16_t) { ++refills; };
    UndoListWindow w(UndoManagerContext {d.undo, editor, SideWindowLinks {side_windows.ports, &side_windows.hub},
                                         [&] { return d.undo_context(); }},
                     nullptr);
    w.resize(200, 300);
    w.show();
    for (int i = 0; i < 3; ++i)
        draw_polyline(d, line(i * 100, 0, 50, 0), 1, KIND_LINE);
    // The command's body is empty: the step counts in the list under its name, but the drawing
    // keeps its three lines.
    command(d, UndoInfo {Flag16::no(), Flag16::no(), Flag16::no(), QStringLiteral("Objekt löschen"), 9}, [] {});
    // The drawing's hooks are not tied to the hub here, so the window does not learn of the
    // commands by itself.
    w.fill_undo_list();
    QTreeWidget* list = w.undo_list;
    // One row for the state before the first command, with no text, and one for each of the four
    // commands.
    ASSERT_EQ(list->topLevelItemCount(), 5);
    EXPECT_TRUE(list->topLevelItem(0)->text(1).isEmpty());
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("Zeichenobjekt anlegen/bearbeiten"));
    EXPECT_TRUE(list->topLevelItem(1)->icon(0).isNull()); // icon 0: none
    EXPECT_FALSE(list->topLevelItem(4)->icon(0).isNull());

    // A click on row 2 undoes three commands; the editor goes to selecting.
    click(list->viewport(), list->visualItemRect(list->topLevelItem(1)).center());
    EXPECT_EQ(d.model.last_object_index, 0);
    EXPECT_EQ(editor.edit_mode, EditMode::Select);
    EXPECT_EQ(pressed, 1);
    EXPECT_GE(refills, 1);
    ASSERT_EQ(list->topLevelItemCount(), 5);
    // The undone rows stay in the list in another colour; the clicked row is the last that still
    // holds.
    EXPECT_NE(list->topLevelItem(2)->foreground(1).color(), list->topLevelItem(1)->foreground(1).color());
    // The last ghosted row redoes everything.
    w.ListView1_ItemClick(5);
    EXPECT_EQ(d.model.last_object_index, 2);
    EXPECT_EQ(d.undo.redo_count, 0);
}

// The rows show the commands' pictures, not numbered tiles: a paste shows
// the paste picture.
TEST(UndoManagerWindowTest, RowsShowTheCommandsPictures)
{
    OwnedDrawing d;
    EditorState editor;
    ScriptedSideWindows side_windows;
    UndoListWindow w(UndoManagerContext {d.undo, editor, SideWindowLinks {side_windows.ports, &side_windows.hub},
                                         [&] { return d.undo_context(); }},
                     nullptr);
    w.resize(200, 300);
    w.show();
    command(d, UndoInfo {Flag16::no(), Flag16::no(), Flag16::no(), QStringLiteral("Objekt einfügen"), 11}, [] {});
    command(d, UndoInfo {Flag16::no(), Flag16::no(), Flag16::no(), QStringLiteral("Objekt löschen"), 9}, [] {});
    w.fill_undo_list();
    QTreeWidget* list = w.undo_list;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // QIcon has no comparison of its own, so both icons are drawn at the same size and pixel ratio
    // and compared as images.
    const auto picture = [](const QIcon& icon) { return icon.pixmap(QSize(20, 20), 1.0).toImage(); };
    const struct {
        int row;
        int image;
        const char* file;
    } rows[] = {{1, 11, ":/icons/paste.svg"}, {2, 9, ":/icons/delete.svg"}};
    // The first check ties the step's number to its file, the second ties the row to that number.
    // Either alone would miss a wrong picture on the other side. Item 0 is the state before the
    // first command, so the rows begin at 1.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(toolbar_icon_file(ImageList::Steps, r.image), QString::fromLatin1(r.file));
        EXPECT_EQ(picture(list->topLevelItem(r.row)->icon(0)), picture(toolbar_icon(ImageList::Steps, r.image)));
    }
}

TEST(SelManagerWindowTest, SavedSelectionsSelectAgainAndDeleteWithTheirObjects)
{
    OwnedDrawing d;
    EditorState editor;
    editor.edit_mode = EditMode::Select;
    ScriptedSideWindows side_windows;
    int updates = 0;
    // Only refreshes with mode 0 are counted; the comparison adds 1 or 0.
    side_windows.on_refresh_object_manager = [&](int16_t m) { updates += m == 0; };
    d.hooks.changes = &side_windows.hub;
    SavedSelectionsWindow w(
        SelManagerContext {d.selections, d.model, editor, SideWindowLinks {side_windows.ports, &side_windows.hub},
                           [&] {
                               return SelectionEditContext {d.undo_context(), d.tool_layers, d.selections,
                                                            editor,           side_windows,  side_windows.canvas};
                           }},
        nullptr);
    // Set after the window is made, since it calls it. Through this the tree follows saving and
    // deleting without a call from the test.
    side_windows.on_selections_changed = [&] { w.show_tree(); };
    w.resize(200, 300);
    w.show();
    for (int i = 0; i < 4; ++i)
        draw_polyline(d, line(i * 100, 0, 50, 0), 1, KIND_LINE);
    object(d, 1).selected = ByteFlag::yes();
    object(d, 3).selected = ByteFlag::yes();
    w.SaveSelection();
    // Cleared so that the click on the tree has to bring the selection back by itself.
    object(d, 1).selected = ByteFlag::no();
    object(d, 3).selected = ByteFlag::no();

    QTreeWidget* tree = w.selection_tree;
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Auswahl 0"));
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
    click(tree->viewport(), tree->visualItemRect(tree->topLevelItem(0)).center());
    EXPECT_TRUE(object(d, 1).selected.is_set());
    EXPECT_TRUE(object(d, 3).selected.is_set());
    // Both objects are selected and the later one, slot 3, ends as the current object.
    EXPECT_EQ(d.model.current_object, 3);
    // One update for the whole click, not one for each object, and none from the drawing and
    // saving before it.
    EXPECT_EQ(updates, 1);

    // Expanding is kept in the data the file stores.
    tree->topLevelItem(0)->setExpanded(true);
    EXPECT_TRUE(d.selections.nodes[0].expanded);

    // Delete in the tree deletes the drawing's selection and its nodes.
    key(tree, Qt::Key_Delete);
    EXPECT_FALSE(d.model.is_live(1));
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}
