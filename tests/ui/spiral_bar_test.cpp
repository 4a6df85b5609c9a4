// The spiral bar in the running window: opened from "Spirale" on a selected
// circle, OK makes the spiral as one undo step, the circle stays selected
// with its bar; the other direction mirrors it; refused values say why.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>

#include "construct/spiral.h"
#include "editor/enable_state.h"
#include "editor/menu_commands.h"
#include "tests/support/program_rig.h"

using namespace korvida;
using korvida::test::ProgramTest;

namespace {

// Works the spiral bar through the real main window: the fixture commits a circle, selects it and
// refreshes the menus, then each test opens the bar from the menu, sets its controls and clicks
// OK. Results are read from the drawing, the undo counter and the user port's messages. The circle
// is object 0, so spirals follow as 1 and 2. Objects are counted by index but stored by slot, and
// slot_at() leads from one to the other.
constexpr int32_t kMm = 40000;

struct SpiralBarTest : ProgramTest {
    std::unique_ptr<MainWindow> w;
    int32_t circle = -1;

    void SetUp() override
    {
        w = std::make_unique<MainWindow>(program, settings());
        w->new_drawing();
        w->show();
        CircleShape& c = program.editor.construct_ellipse;
        c = CircleShape {};
        c.centre = {10 * kMm, -5 * kMm};
        c.radius_a = 20 * kMm;
        c.radius_b = 20 * kMm;
        c.start_angle = 0;
        c.end_angle = 360;
        c.tool = 2;
        // With no shape under edit, the commit adds the circle as a new object, which the next
        // line finds through last_object_index.
        program.editor.edited_shape.reset();
        program.construct.commit_construct(ShapeKind::Circle, false);
        circle = program.drawing.slot_at(program.drawing.last_object_index);
        // Selecting by writing the flag and current_object bypasses the window, so the bar has to
        // be opened and the commands updated by hand; open_spiral_bar() needs the menu item
        // enabled.
        program.drawing.object_table[static_cast<size_t>(circle)].selected = ByteFlag::yes();
        program.drawing.current_object = circle;
        w->commands().canvas().open_property_bar();
        update_edit_commands(w->commands());
    }
    // Destroys the window while the fixture's program, which it works on, still exists.
    void TearDown() override { w.reset(); }

    // Finds a control by object name at any depth. A wrong name or a type that does not match
    // gives null, and the tests use the result unchecked.
    template <typename T>
    T* control(const char* name)
    {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    // A failed ASSERT in here leaves only this helper; the calling test carries on with its next
    // line.
    void open_spiral_bar()
    {
        QAction* spiral = w->menu(MenuItem::EditSpiral);
        ASSERT_TRUE(spiral->isEnabled());
        spiral->trigger();
        ASSERT_TRUE(w->bars.at(InputBar::Spiral)->isVisible());
    }
    // Takes a slot, not an object index. The tests read points from entry 1 on, where the spiral
    // has its centre.
    std::vector<PathVector> chain(int32_t slot)
    {
        return read_object_chain(program.pool, program.drawing.object_table[static_cast<size_t>(slot)]);
    }
};

} // namespace

TEST_F(SpiralBarTest, OkMakesTheSpiralInsideTheAllowanceAsOneUndoStep)
{
    open_spiral_bar();
    EXPECT_FALSE(w->bars.at(InputBar::Circle)->isVisible());
    EXPECT_EQ(control<NumberField>("Text25")->text(), QStringLiteral("5"));
    EXPECT_EQ(control<NumberField>("Text24")->text(), QStringLiteral("0,5"));
    EXPECT_TRUE(control<QRadioButton>("Option3(0)")->isChecked());
    auto* tools = control<QComboBox>("Combo8");
    EXPECT_EQ(tools->count(), 10);
    EXPECT_EQ(tools->currentIndex(), 0);
    tools->setCurrentIndex(4);
    // setCurrentIndex() does not emit activated, which Qt sends only for a user's choice, so the
    // test sends it itself.
    emit tools->activated(4);
    const int16_t undo_before = program.undo.undo_count;
    // Cleared here so that the check after OK can only pass if making the spiral sets it again.
    program.document.document_modified = false;

    QTest::mouseClick(control<QPushButton>("Command31"), Qt::LeftButton);

    ASSERT_EQ(program.drawing.last_object_index, 1);
    const int32_t slot = program.drawing.slot_at(1);
    const DrawObject& o = program.drawing.object_table[static_cast<size_t>(slot)];
    EXPECT_EQ(o.kind, KIND_CONTOUR);
    // Tool numbers start at 1 and list rows at 0, so row 4 is tool 5.
    EXPECT_EQ(o.tool, 5);
    EXPECT_FALSE(o.selected.is_set());
    const std::vector<PathVector> v = chain(slot);
    const IntPoint c {10 * kMm, -5 * kMm};
    EXPECT_EQ(v[1].x, c.x);
    EXPECT_EQ(v[1].y, c.y);
    const double end = std::hypot(v.back().x - c.x, v.back().y - c.y);
    // Radius 20 mm less the allowance of 0,5 mm leaves 19,5 mm, or 780000 units. The end must lie
    // above 779800 and below 780000, a band of 0,005 mm.
    EXPECT_LT(end, 19.5 * kMm) << "just inside 19,5 mm";
    EXPECT_GT(end, 19.5 * kMm - 200);

    // The circle stays selected and current, its bar shown again.
    EXPECT_EQ(program.drawing.current_object, circle);
    EXPECT_TRUE(program.drawing.object_table[static_cast<size_t>(circle)].selected.is_set());
    EXPECT_FALSE(w->bars.at(InputBar::Spiral)->isVisible());
    EXPECT_TRUE(w->bars.at(InputBar::Circle)->isVisible());
    EXPECT_TRUE(program.document.document_modified);
    // The counter rises by two for a spiral, yet the single undo below takes it away whole, so the
    // counter does not count undo steps.
    EXPECT_EQ(program.undo.undo_count, undo_before + 2);

    w->menu(MenuItem::EditUndo)->trigger();
    EXPECT_EQ(program.drawing.last_object_index, 0) << "one undo removes the spiral";
    EXPECT_EQ(program.drawing.slot_at(0), circle);
}

TEST_F(SpiralBarTest, CounterClockwiseMirrorsAboutTheVerticalThroughTheCentre)
{
    open_spiral_bar();
    QTest::mouseClick(control<QPushButton>("Command31"), Qt::LeftButton);
    // Works without selecting again because the circle stayed selected after the first OK.
    open_spiral_bar();
    QTest::mouseClick(control<QRadioButton>("Option3(1)"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>("Command31"), Qt::LeftButton);
    ASSERT_EQ(program.drawing.last_object_index, 2);
    const std::vector<PathVector> cw = chain(program.drawing.slot_at(1));
    const std::vector<PathVector> ccw = chain(program.drawing.slot_at(2));
    // Fatal, because the loop uses one index for both chains.
    ASSERT_EQ(cw.size(), ccw.size());
    for (size_t i = 1; i < cw.size(); ++i) {
        // The centre's x is 400000, so a clockwise point at x 500000 must appear at 800000 -
        // 500000 = 300000, with y unchanged.
        ASSERT_EQ(ccw[i].x, 2 * 10 * kMm - cw[i].x) << i;
        ASSERT_EQ(ccw[i].y, cw[i].y) << i;
    }
    // The choice persists to the next opening; the tool goes back to the first.
    open_spiral_bar();
    EXPECT_TRUE(control<QRadioButton>("Option3(1)")->isChecked());
    EXPECT_EQ(control<QComboBox>("Combo8")->currentIndex(), 0);
}

TEST_F(SpiralBarTest, AnAllowanceAsLargeAsTheRadiusMakesNothingAndSaysWhy)
{
    open_spiral_bar();
    NumberField* allowance = control<NumberField>("Text24");
    // Selected first so that the typed digits replace the preset 0,5 instead of joining it.
    allowance->selectAll();
    QTest::keyClicks(allowance, QStringLiteral("20"));
    const int16_t undo_before = program.undo.undo_count;
    // Radius 20 mm less 20 mm leaves no room at all, the edge case of an allowance that is exactly
    // too large.
    QTest::mouseClick(control<QPushButton>("Command31"), Qt::LeftButton);
    EXPECT_EQ(program.drawing.last_object_index, 0);
    EXPECT_EQ(program.undo.undo_count, undo_before);
    // Fatal, since back() on an empty list is undefined.
    ASSERT_FALSE(user.messages.empty());
    EXPECT_TRUE(user.messages.back().text.contains(QStringLiteral("Aufmaß")));
    EXPECT_TRUE(w->bars.at(InputBar::Spiral)->isVisible()) << "the bar stays open";
}
