// The motor test window in the running program against the simulated
// controller: opened by the button on the milling window's page "Test", a
// continuous test started by its button, the window's close stopping the
// test first and closing only once the machine stands, and "übernehmen"
// writing the shown constant into the parameters.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "machine/milling_window.h"
#include "machine/motor_test_window.h"
#include "tests/support/event_wait.h"
#include "tests/support/milling_window_rig.h"

using namespace korvida;

namespace {

struct MotorTestInTheProgram : ::testing::Test, test::MillingWindowRig {
    void SetUp() override { open_milling_window(); }
    void TearDown() override { close_milling_window(); }

    MotorTestWindow* open_by_button()
    {
        auto* button = w->findChild<QPushButton*>(QStringLiteral("motor_test_button"));
        if (!button)
            return nullptr;
        button->click();
        return motor_test_of(w);
    }
};

} // namespace

TEST_F(MotorTestInTheProgram, ClosingTheWindowStopsTheTestAndWaitsForStandstill)
{
    MotorTestWindow* t = open_by_button();
    ASSERT_TRUE(t);
    ASSERT_TRUE(wait_until([&] { return t->isVisible(); }, 5000));
    QPointer<MotorTestWindow> alive(t);
    const int stops = sim.count_of(cmd::stop);
    QTest::mouseClick(t->start_buttons[0], Qt::LeftButton);
    EXPECT_EQ(t->start_buttons[0]->text(), QStringLiteral("STOP"));
    EXPECT_FALSE(t->start_buttons[1]->isEnabled());
    ASSERT_TRUE(wait_until([&] { return sim.moving(); }, 10000));

    bool moving_at_close = false;
    t->close();
    // Still there while the machine runs down; gone once it stands.
    EXPECT_TRUE(alive);
    EXPECT_EQ(t->test().phase(), MotorTest::Phase::Stopping);
    ASSERT_TRUE(wait_until(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (alive)
                moving_at_close = sim.moving();
            return alive.isNull();
        },
        20000));
    EXPECT_FALSE(moving_at_close);
    EXPECT_EQ(sim.count_of(cmd::stop), stops + 1);
    EXPECT_FALSE(sim.moving());
    EXPECT_FALSE(program.fraes.session.fraes_abbruch());
}

TEST_F(MotorTestInTheProgram, TakingTheConstantWritesTheParameterField)
{
    MotorTestWindow* t = open_by_button();
    ASSERT_TRUE(t);
    const QString shown = t->vkonst_label->text();
    ASSERT_FALSE(shown.isEmpty());
    QTest::mouseClick(t->take_button, Qt::LeftButton);
    EXPECT_EQ(program.params.param_texts.planning_texts[5], shown);
    EXPECT_EQ(QString::number(program.machine.path_planning.const_speed), shown);
    t->close();
}
