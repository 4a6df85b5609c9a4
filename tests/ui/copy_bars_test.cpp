// The copy bars in the main window, driven by keys and clicks: the grid
// bar's counts held within 1000 places, its copies column by column about
// the typed centre; the circle bar's divided step and places; the contour
// bar's guide list, divided spacing and places along the guide; one undo
// step per OK; counts and angles beyond the limits beep and copy nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "document/drawing_samples.h"
#include "editor/menu_commands.h"
#include "mainwindow/main_window.h"
#include "tests/support/bar_window.h"

using namespace korvida;

namespace {

constexpr int32_t kMm = 40000;

struct CopyBarsWindow : test::BarWindowTest {
    int beeps = 0;
    int32_t guide_slot = -1;
    int32_t square_slot = -1;

    // A line from (0, 0) to (100 mm, 0) and a 2 × 2 mm square centred at
    // (10 mm, 10 mm), the square selected; false where the files could not
    // be written.
    bool open_drawing()
    {
        const bool opened = open_drawing_of("kopien.fdt", [&](samples::OwnedDrawing& d) {
            guide_slot = samples::draw_polyline(d, test::chain_mm({{0, 0}, {100, 0}}), 1, KIND_LINE);
            square_slot = samples::draw_polyline(d, test::chain_mm({{9, 9}, {11, 9}, {11, 11}, {9, 11}, {9, 9}}), 1,
                                                 KIND_POLYLINE);
        });
        if (!opened)
            return false;
        window->bar_host->set_beep([this] { ++beeps; });
        select_square();
        return program.drawing.last_object_index == 1;
    }
    void select_square()
    {
        for (int32_t p = 0; p <= program.drawing.last_object_index; ++p)
            program.drawing.object_at(p).selected = ByteFlag::no();
        program.drawing.object_table[static_cast<size_t>(square_slot)].selected = ByteFlag::yes();
        program.drawing.current_object = square_slot;
    }
    QFrame* frame(InputBar bar) { return window->bars.at(bar); }
    template <typename W>
    W* control(InputBar bar, const char* name)
    {
        return frame(bar)->findChild<W*>(QString::fromLatin1(name));
    }
    // The field takes the focus (the one before is left), gets the text
    // whole and, with enter, the Enter key.
    void type_into(InputBar bar, const char* name, const char* text, bool enter = true)
    {
        QLineEdit* f = control<QLineEdit>(bar, name);
        f->setFocus();
        f->setText(QString::fromUtf8(text));
        if (enter)
            QTest::keyClick(f, Qt::Key_Return);
    }
    void ok(InputBar bar, const char* name) { QTest::mouseClick(control<QPushButton>(bar, name), Qt::LeftButton); }
    // The centres of the objects after the first two, in drawing order, mm.
    std::vector<std::pair<double, double>> copies()
    {
        std::vector<std::pair<double, double>> out;
        for (int32_t p = 2; p <= program.drawing.last_object_index; ++p) {
            const DrawObject& o = program.drawing.object_at(p);
            out.emplace_back((o.min_x + o.max_x) / 2.0 / kMm, (o.min_y + o.max_y) / 2.0 / kMm);
        }
        return out;
    }
    QString last_step() const
    {
        return program.undo.undo_ring[static_cast<size_t>(program.undo.undo_index - 1)].info.description;
    }
};

using Places = std::vector<std::pair<double, double>>;

void expect_places(const Places& got, const Places& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, want[i].first, 1e-4) << i;
        EXPECT_NEAR(got[i].second, want[i].second, 1e-4) << i;
    }
}

TEST_F(CopyBarsWindow, GridCountsStayWithinAThousandAndOkCopiesColumnByColumn)
{
    ASSERT_TRUE(open_drawing());
    constexpr InputBar kGrid = InputBar::GridCopy;
    window->menu(MenuItem::EditMultiCopyGrid)->trigger();
    ASSERT_TRUE(frame(kGrid)->isVisibleTo(window->client));
    EXPECT_EQ(program.editor.edit_mode, EditMode::GridCopyCentre);

    // Both counts written while the field to get Enter has the focus, so
    // that leaving the other one does not cut them first.
    QLineEdit* columns = control<QLineEdit>(kGrid, "Text9");
    QLineEdit* rows = control<QLineEdit>(kGrid, "Text7");
    columns->setFocus();
    rows->setText(QStringLiteral("40"));
    columns->setText(QStringLiteral("30"));
    QTest::keyClick(columns, Qt::Key_Return);
    EXPECT_EQ(rows->text(), QStringLiteral("33"));
    EXPECT_EQ(control<QLabel>(kGrid, "Label54")->text(), QStringLiteral("gesamt: 990"));
    rows->setFocus();
    columns->setText(QStringLiteral("30"));
    rows->setText(QStringLiteral("40"));
    QTest::keyClick(rows, Qt::Key_Return);
    EXPECT_EQ(columns->text(), QStringLiteral("25"));
    EXPECT_EQ(control<QLabel>(kGrid, "Label54")->text(), QStringLiteral("gesamt: 1000"));
    EXPECT_EQ(beeps, 0);

    // Ten million is cut to the cap with a beep; nothing is copied yet.
    type_into(kGrid, "Text9", "10000000");
    EXPECT_EQ(control<QLineEdit>(kGrid, "Text9")->text(), QStringLiteral("1000"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(program.drawing.last_object_index, 1);

    type_into(kGrid, "Text9", "3");
    type_into(kGrid, "Text7", "2");
    EXPECT_EQ(control<QLabel>(kGrid, "Label54")->text(), QStringLiteral("gesamt: 6"));
    type_into(kGrid, "Text33", "10");
    type_into(kGrid, "Text32", "20");
    type_into(kGrid, "Text42", "50");
    type_into(kGrid, "Text41", "50");
    const int16_t steps = program.undo.undo_count;
    ok(kGrid, "Command25");
    expect_places(copies(), {{50, 50}, {50, 70}, {60, 50}, {60, 70}, {70, 50}, {70, 70}});
    EXPECT_FALSE(frame(kGrid)->isVisibleTo(window->client));
    EXPECT_EQ(program.editor.edit_mode, EditMode::Select);
    EXPECT_EQ(program.undo.undo_count, steps + 2);
    EXPECT_EQ(last_step(), QStringLiteral("Objekt einfügen"));
    window->menu(MenuItem::EditUndo)->trigger();
    EXPECT_EQ(program.drawing.last_object_index, 1);
}

TEST_F(CopyBarsWindow, CircleDividesTheTurnAndRefusesAbsurdAngles)
{
    ASSERT_TRUE(open_drawing());
    constexpr InputBar kCircle = InputBar::CircleCopy;
    window->menu(MenuItem::EditMultiCopyCircle)->trigger();
    ASSERT_TRUE(frame(kCircle)->isVisibleTo(window->client));
    control<QCheckBox>(kCircle, "Check6")->click();
    EXPECT_FALSE(control<QLineEdit>(kCircle, "Text31")->isEnabled());
    type_into(kCircle, "Text35", "7");
    EXPECT_EQ(control<QLineEdit>(kCircle, "Text31")->text(), QStringLiteral("51,43"));

    // An end angle of 1E+20 and a count of ten million: beeps, no copy, no hang.
    type_into(kCircle, "Text30", "1E+20");
    EXPECT_EQ(beeps, 1);
    int before = beeps;
    ok(kCircle, "Command4");
    EXPECT_GT(beeps, before);
    EXPECT_EQ(program.drawing.last_object_index, 1);
    type_into(kCircle, "Text30", "360");
    before = beeps;
    type_into(kCircle, "Text35", "10000000");
    EXPECT_EQ(control<QLineEdit>(kCircle, "Text35")->text(), QStringLiteral("1000"));
    EXPECT_GT(beeps, before);
    EXPECT_EQ(program.drawing.last_object_index, 1);

    type_into(kCircle, "Text35", "4");
    EXPECT_EQ(control<QLineEdit>(kCircle, "Text31")->text(), QStringLiteral("90"));
    type_into(kCircle, "Text40", "10");
    type_into(kCircle, "Text37", "50");
    type_into(kCircle, "Text36", "50");
    ok(kCircle, "Command4");
    expect_places(copies(), {{60, 50}, {50, 40}, {40, 50}, {50, 60}}); // right, below, left, above
    EXPECT_FALSE(frame(kCircle)->isVisibleTo(window->client));
}

TEST_F(CopyBarsWindow, GuideSpacingDividedOrTypedAndTheGuideUnmarkedAfterOk)
{
    ASSERT_TRUE(open_drawing());
    constexpr InputBar kGuide = InputBar::ContourCopy;
    window->menu(MenuItem::EditMultiCopyContour)->trigger();
    ASSERT_TRUE(frame(kGuide)->isVisibleTo(window->client));
    auto* list = control<QComboBox>(kGuide, "Combo2");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("Objekt %1").arg(guide_slot));
    EXPECT_TRUE(program.drawing.object_table[static_cast<size_t>(guide_slot)].marked.is_set());

    control<QCheckBox>(kGuide, "Check7")->click();
    type_into(kGuide, "Text39", "5");
    EXPECT_EQ(control<QLineEdit>(kGuide, "Text38")->text(), QStringLiteral("25"));
    const int16_t steps = program.undo.undo_count;
    ok(kGuide, "Command23");
    expect_places(copies(), {{0, 0}, {25, 0}, {50, 0}, {75, 0}, {100, 0}});
    EXPECT_FALSE(program.drawing.object_table[static_cast<size_t>(guide_slot)].marked.is_set());
    EXPECT_EQ(program.undo.undo_count, steps + 2);
    EXPECT_EQ(last_step(), QStringLiteral("Objekt einfügen"));

    // Typed 30 mm: the fifth copy on the guide's end; a negative spacing
    // is refused with a beep.
    window->menu(MenuItem::EditUndo)->trigger();
    select_square();
    window->menu(MenuItem::EditMultiCopyContour)->trigger();
    control<QCheckBox>(kGuide, "Check7")->click();
    EXPECT_TRUE(control<QLineEdit>(kGuide, "Text38")->isEnabled());
    type_into(kGuide, "Text38", "-30", false);
    const int before = beeps;
    ok(kGuide, "Command23");
    EXPECT_GT(beeps, before);
    EXPECT_EQ(program.drawing.last_object_index, 1);
    type_into(kGuide, "Text38", "30", false);
    ok(kGuide, "Command23");
    expect_places(copies(), {{0, 0}, {30, 0}, {60, 0}, {90, 0}, {100, 0}});
}

} // namespace
