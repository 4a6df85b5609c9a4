// The milling-order window in the running program, opened from "Extras" >
// "Optimierung": hand moves and their read-outs, "Übernehmen" as one undo
// pair, the question on a tool change with an order pending, the automatic
// sort, and deletions and undo from the menus while the window is open.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "document/drawing_samples.h"
#include "mainwindow/milling_order_window.h"
#include "model/check_model.h"
#include "tests/support/default_params.h"
#include "tests/support/program_rig.h"

using namespace korvida;

namespace {

constexpr int32_t kMm = 40000;

struct Line {
    int32_t x0, x1; // mm along y = 0
    uint8_t tool;
};

struct MillingOrderProgram : test::ProgramTest {
    std::unique_ptr<MainWindow> main;
    MillingOrderWindow* window = nullptr;

    // The drawing is written to a file and opened as the user opens it.
    void open(const std::vector<Line>& lines)
    {
        ASSERT_TRUE(test::write_builtin_default_params(settings().default_params_path));
        samples::OwnedDrawing d;
        for (const Line& l : lines)
            samples::draw_polyline(d, samples::line(l.x0 * kMm, 0, (l.x1 - l.x0) * kMm, 0), l.tool, KIND_LINE);
        files.open_path = dir.filePath(QStringLiteral("reihenfolge.fdt"));
        ASSERT_TRUE(save_drawing_file(files.open_path, d.targets(), user));
        main = std::make_unique<MainWindow>(program, settings());
        install_milling_order_window(*main);
        main->resize(1000, 700);
        main->show();
        main->open_drawing();
        ASSERT_EQ(program.drawing.object_count(), static_cast<int32_t>(lines.size()));
        main->menu(MenuItem::ExtrasOptimize)->trigger();
        window = main->findChild<MillingOrderWindow*>();
        ASSERT_TRUE(window && window->isVisible());
    }
    std::vector<int32_t> order() const
    {
        const DrawingModel& m = program.drawing;
        return {m.draw_order.begin(), m.draw_order.begin() + m.object_count()};
    }
    static QStringList texts(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    void choose_tool(int entry)
    {
        window->tool_choice->setCurrentIndex(entry);
        emit window->tool_choice->activated(entry);
    }
    void move_all_right()
    {
        window->current_order_list->selectAll();
        window->move_right_button->click();
    }
    QString undo_text(int back) const
    {
        const UndoRing& r = program.undo;
        return r.undo_ring[static_cast<size_t>((r.undo_index + kUndoSlots - back) % kUndoSlots)].info.description;
    }
};

// Answers the next message box with its second button, noting what it said
// and whether the milling-order window took input meanwhile.
void answer_second(QString* text, bool* window_enabled, QWidget* window)
{
    QTimer::singleShot(0, [=] {
        if (MessageBoxDialog* box = waiting_message_box()) {
            *text = box->message_text->text();
            *window_enabled = window->isEnabled();
            box->CancelButton->click();
        } else {
            answer_second(text, window_enabled, window);
        }
    });
}

} // namespace

TEST_F(MillingOrderProgram, AllObjectsOfOneToolInTheirOrderReduceNothing)
{
    open({{0, 1, 1}, {5, 6, 1}, {9, 10, 1}});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Optimieren"));
    EXPECT_EQ(texts(window->current_order_list),
              (QStringList {QStringLiteral("Objekt 0"), QStringLiteral("Objekt 1"), QStringLiteral("Objekt 2")}));
    EXPECT_FALSE(window->apply_button->isEnabled());
    move_all_right();
    EXPECT_EQ(window->reduction_label->text(), QStringLiteral("0 %"));
    EXPECT_EQ(window->old_length_label->text(), QStringLiteral("7"));
    EXPECT_EQ(window->new_length_label->text(), QStringLiteral("7"));
    EXPECT_EQ(window->current_order_list->count(), 0);
    EXPECT_TRUE(window->apply_button->isEnabled());
    EXPECT_EQ(program.drawing.object_table[1].marked.raw, 255);
}

// Tool 2 at positions 1 and 3: "Übernehmen" swaps only those, as one undo
// pair "Fräsreihenfolge ändern".
TEST_F(MillingOrderProgram, ApplyWritesOnlyTheToolsPositions)
{
    open({{0, 1, 1}, {10, 11, 2}, {2, 3, 1}, {4, 5, 2}, {6, 7, 1}});
    ASSERT_EQ(window->tool_choice->count(), 2);
    choose_tool(1);
    ASSERT_EQ(texts(window->current_order_list),
              (QStringList {QStringLiteral("Objekt 1"), QStringLiteral("Objekt 3")}));
    window->current_order_list->item(1)->setSelected(true);
    window->move_right_button->click();
    move_all_right();
    const int16_t steps = program.undo.undo_count;
    window->apply_button->click();
    EXPECT_EQ(order(), (std::vector<int32_t> {0, 3, 2, 1, 4}));
    EXPECT_EQ(program.undo.undo_count, steps + 2);
    EXPECT_EQ(undo_text(1), QStringLiteral("Fräsreihenfolge ändern"));
    EXPECT_EQ(undo_text(2), QStringLiteral("Fräsreihenfolge ändern"));
    // The lists show the first tool's order again, nothing pending.
    EXPECT_EQ(window->tool_choice->currentIndex(), 0);
    EXPECT_EQ(window->current_order_list->count(), 3);
    EXPECT_FALSE(window->apply_button->isEnabled());
}

// A tool change with an order pending asks over the disabled window;
// "Abbrechen" keeps lists, combo and flags.
TEST_F(MillingOrderProgram, ToolChangeAsksAndAbbrechenKeepsTheLists)
{
    open({{0, 1, 1}, {10, 11, 2}, {2, 3, 1}});
    window->current_order_list->item(1)->setSelected(true);
    window->move_right_button->click();
    const QStringList current = texts(window->current_order_list);
    const QStringList placed = texts(window->new_order_list);
    QString asked;
    bool enabled = true;
    answer_second(&asked, &enabled, window);
    choose_tool(1);
    EXPECT_EQ(asked,
              QStringLiteral("Bei Werkzeugänderung geht die bisherige Sortierung verloren! Trotzdem fortfahren?"));
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->tool_choice->currentIndex(), 0);
    EXPECT_EQ(texts(window->current_order_list), current);
    EXPECT_EQ(texts(window->new_order_list), placed);
    EXPECT_EQ(program.milling_order.uebernommen, 1);
    EXPECT_EQ(program.drawing.object_table[2].marked.raw, 255);
}

// "automstisch sortieren", "Start": the nearest-neighbour chain, applied.
TEST_F(MillingOrderProgram, AutomaticSortGivesTheNearestNeighbourChain)
{
    open({{0, 1, 1}, {30, 31, 1}, {10, 11, 1}, {2, 3, 1}, {20, 21, 1}});
    window->sort_button->click();
    EXPECT_TRUE(window->sort_frame->isVisible());
    EXPECT_EQ(window->sort_tool_label->text(), program.machine.tool_table[0].name);
    window->sort_start_button->click();
    EXPECT_FALSE(window->sort_frame->isVisible());
    EXPECT_EQ(texts(window->new_order_list),
              (QStringList {QStringLiteral("Objekt 0"), QStringLiteral("Objekt 3"), QStringLiteral("Objekt 2"),
                            QStringLiteral("Objekt 4"), QStringLiteral("Objekt 1")}));
    ASSERT_TRUE(window->apply_button->isEnabled());
    window->apply_button->click();
    EXPECT_EQ(order(), (std::vector<int32_t> {0, 3, 2, 4, 1}));
}

// Deleting and undoing from the menu while the window is open: the lists
// follow, and "Übernehmen" keeps every live object exactly once.
TEST_F(MillingOrderProgram, DeleteAndUndoWhileOpenNeverLoseOrDoubleAnObject)
{
    open({{0, 1, 1}, {30, 31, 1}, {10, 11, 1}, {2, 3, 1}, {20, 21, 1}});
    window->sort_button->click();
    window->sort_start_button->click();

    DrawingModel& m = program.drawing;
    m.object_table[3].selected = ByteFlag::yes();
    m.current_object = 3;
    program.edit_operations.delete_selection(); // what "Löschen" runs
    ASSERT_EQ(m.object_count(), 4);
    EXPECT_EQ(texts(window->new_order_list).size(), 4);
    EXPECT_TRUE(window->apply_button->isEnabled());

    main->menu(MenuItem::EditUndo)->trigger();
    ASSERT_EQ(m.object_count(), 5);
    // The object that came back waits in the current list.
    EXPECT_EQ(texts(window->current_order_list), QStringList {QStringLiteral("Objekt 3")});
    EXPECT_FALSE(window->apply_button->isEnabled());
    move_all_right();
    ASSERT_TRUE(window->apply_button->isEnabled());
    std::vector<int32_t> before = order();
    window->apply_button->click();
    std::vector<int32_t> after = order();
    EXPECT_NE(after, before);
    std::ranges::sort(before);
    std::ranges::sort(after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(check_model(m, program.pool).empty());

    // "Beenden" hides the window and clears the marks.
    window->current_order_list->selectAll();
    window->move_right_button->click();
    window->finish_button->click();
    EXPECT_FALSE(window->isVisible());
    for (int32_t p = 0; p < m.object_count(); ++p)
        EXPECT_EQ(m.object_at(p).marked.raw, 0);
}

// A click on a row selects its object on the canvas, and a selection made on
// the canvas selects the rows.
TEST_F(MillingOrderProgram, ListAndDrawingSelectionFollowEachOther)
{
    open({{0, 1, 1}, {5, 6, 1}, {9, 10, 1}});
    QListWidget* list = window->current_order_list;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCoreApplication::processEvents();
    DrawingModel& m = program.drawing;
    EXPECT_EQ(m.object_table[0].selected.raw, 0);
    EXPECT_EQ(m.object_table[1].selected.raw, 255);
    EXPECT_EQ(m.object_table[2].selected.raw, 0);

    m.object_table[1].selected = ByteFlag::no();
    m.object_table[2].selected = ByteFlag::yes();
    program.changes.notify(Change::Selection); // as the canvas' selection tells
    EXPECT_FALSE(list->item(1)->isSelected());
    EXPECT_TRUE(list->item(2)->isSelected());
}
