// The contour-offset bar in the main window: opened from the CAD toolbar on a
// selected 20 mm square, OK with its defaults makes one closed 10 mm square
// with the tool shown at opening; the object and CAM commands are off while
// it is open and come back after OK and after X; "zur Mitte" passes one step
// whatever "Schritte" holds.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

#include "bars/contour_offset_bar_widget.h"
#include "document/drawing_samples.h"
#include "editor/contour_offset_bar.h"
#include "mainwindow/main_window.h"
#include "mainwindow/toolbar_widgets.h"
#include "tests/support/bar_window.h"

using namespace korvida;

namespace {

constexpr int32_t kMm = 40000;
constexpr int kContourButton = 11;

struct ContourOffsetBarWindow : test::BarWindowTest {
    // The square from (10 mm, 10 mm), 20 mm a side, opened and selected;
    // false where the files could not be written.
    bool open_square()
    {
        const bool opened = open_drawing_of("quadrat.fdt", [](samples::OwnedDrawing& d) {
            samples::draw_polyline(d, test::chain_mm({{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}}), 1,
                                   KIND_POLYLINE);
        });
        if (!opened)
            return false;
        window->menu(MenuItem::EditSelectAll)->trigger();
        QCoreApplication::processEvents();
        return program.drawing.object_count() == 1;
    }
    template <typename W>
    W* control(const char* name)
    {
        return window->bars.at(InputBar::ContourOffset)->findChild<W*>(QString::fromLatin1(name));
    }
    bool bar_shown() { return window->bars.at(InputBar::ContourOffset)->isVisibleTo(window->client); }
    // The object commands (delete, transform on the toolbar) and the CAM
    // toolbar's first button.
    bool commands_on()
    {
        return program.command_state.menus.enabled(MenuItem::EditDelete) && program.toolbars.cad.enabled(5) &&
            program.toolbars.cam.enabled(1);
    }
    bool commands_off()
    {
        return !program.command_state.menus.enabled(MenuItem::EditDelete) && !program.toolbars.cad.enabled(5) &&
            !program.toolbars.cam.enabled(1);
    }
    void open_from_toolbar()
    {
        window->cad_toolbar->action(kContourButton)->trigger();
        QCoreApplication::processEvents();
    }
};

TEST_F(ContourOffsetBarWindow, DefaultsMakeOneInnerSquareWithTheShownTool)
{
    ASSERT_TRUE(open_square());
    program.tool_layers.draw_tool = 4;
    ASSERT_TRUE(commands_on());
    open_from_toolbar();
    ASSERT_TRUE(bar_shown());
    EXPECT_EQ(program.editor.edit_mode, EditMode::ContourOffset);
    EXPECT_TRUE(program.toolbars.cad.pressed(kContourButton));
    EXPECT_TRUE(commands_off());
    QComboBox* tools = control<QComboBox>("Combo6");
    ASSERT_EQ(tools->count(), 10);
    EXPECT_EQ(tools->currentIndex(), 3);
    EXPECT_EQ(tools->currentText(), program.machine.tool_table[3].name);
    EXPECT_EQ(control<QLineEdit>("Text48")->text(), QStringLiteral("1"));
    EXPECT_EQ(control<QLineEdit>("Text47")->text(), QStringLiteral("5"));
    EXPECT_TRUE(control<QRadioButton>("Option2_0")->isChecked()) << "innen";
    EXPECT_FALSE(control<QCheckBox>("Check10")->isChecked());
    // Every control has a place of its own in the bar's grid.
    QList<QRect> places;
    for (QWidget* w : window->bars.at(InputBar::ContourOffset)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_FALSE(places.contains(w->geometry())) << w->objectName().toStdString();
        places << w->geometry();
    }

    const int16_t steps = program.undo.undo_count;
    QTest::mouseClick(control<QPushButton>("Command35"), Qt::LeftButton);
    EXPECT_FALSE(bar_shown());
    ASSERT_EQ(program.drawing.object_count(), 2);
    const DrawObject& o = program.drawing.object_at(1);
    EXPECT_TRUE(o.closed.is_set());
    EXPECT_EQ(o.tool, 4);
    EXPECT_FALSE(o.selected.is_set());
    EXPECT_EQ(o.min_x, 15 * kMm);
    EXPECT_EQ(o.min_y, 15 * kMm);
    EXPECT_EQ(o.max_x, 25 * kMm);
    EXPECT_EQ(o.max_y, 25 * kMm);
    EXPECT_EQ(program.undo.undo_count, steps + 2);
    EXPECT_EQ(program.editor.edit_mode, EditMode::Select);
    EXPECT_TRUE(commands_on());
}

TEST_F(ContourOffsetBarWindow, CancelChangesNothingAndGivesTheCommandsBack)
{
    ASSERT_TRUE(open_square());
    window->menu(MenuItem::EditContour)->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(bar_shown());
    EXPECT_TRUE(commands_off());
    const int16_t steps = program.undo.undo_count;
    QTest::mouseClick(control<QPushButton>("Command36"), Qt::LeftButton);
    EXPECT_FALSE(bar_shown());
    EXPECT_EQ(program.drawing.object_count(), 1);
    EXPECT_EQ(program.undo.undo_count, steps);
    EXPECT_EQ(program.editor.edit_mode, EditMode::Select);
    EXPECT_TRUE(commands_on());
}

TEST_F(ContourOffsetBarWindow, PocketPassesOneStepAndKeepsTheStepsText)
{
    ASSERT_TRUE(open_square());
    open_from_toolbar();
    QTest::mouseClick(control<QRadioButton>("Option2_2"), Qt::LeftButton);
    QLineEdit* steps = control<QLineEdit>("Text48");
    steps->setFocus();
    steps->selectAll();
    QTest::keyClicks(steps, QStringLiteral("4"));
    EXPECT_EQ(program.command_state.bar<ContourOffsetBarState>().mode, ContourOffsetMode::Pocket);
    EXPECT_EQ(program.command_state.bar<ContourOffsetBarState>().steps, QStringLiteral("4"));
    const ContourOffsetRequest r = contour_offset_request(program.command_state.bar<ContourOffsetBarState>());
    EXPECT_EQ(r.steps, 1);
    EXPECT_EQ(r.distance, 5 * kMm);
    EXPECT_EQ(r.mode, ContourOffsetMode::Pocket);
    QTest::mouseClick(control<QPushButton>("Command35"), Qt::LeftButton);
    // A 20 mm square at 5 mm: one ring, then nothing is left.
    EXPECT_EQ(program.drawing.object_count(), 2);
    open_from_toolbar();
    EXPECT_EQ(steps->text(), QStringLiteral("4"));
    EXPECT_TRUE(control<QRadioButton>("Option2_2")->isChecked());
}

} // namespace
