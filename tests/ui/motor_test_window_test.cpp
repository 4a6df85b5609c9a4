// The motor test window in the running program against the simulated
// controller: opened by the button on the milling window's page "Test", a
// continuous test started by its button, the window's close stopping the
// test first and closing only once the machine stands, and "übernehmen"
// writing the shown constant into the parameters.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "controller/command_catalogue.h"
#include "machine/fraes_window.h"
#include "machine/motor_test_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/milling_button.h"
#include "params/ramp.h"
#include "sim_controller.h"
#include "tests/support/default_params.h"
#include "tests/support/event_wait.h"

using namespace korvida;
using korvida::sim::SimController;

namespace {

struct MotorTestInTheProgram : ::testing::Test {
    Program program;
    QTemporaryDir dir;
    ScriptedUserPort user;
    SimController sim;
    std::unique_ptr<MainWindow> main;
    Fraes* w = nullptr;

    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(sim.open(&error)) << error.toStdString();
        ASSERT_TRUE(save_ramp_file(dir.filePath(QStringLiteral("default.rmp")), design_ramp(), error));
        qputenv("KORVIDA_COM_PORT", sim.slave_path().toLocal8Bit());
        MainWindowSettings s;
        s.options_read_path = s.options_write_path = dir.filePath(QStringLiteral("korvida.ini"));
        s.user = &user;
        s.default_params_path = dir.filePath(QStringLiteral("fraes_default.par"));
        ASSERT_TRUE(test::write_builtin_default_params(s.default_params_path));
        main = std::make_unique<MainWindow>(program, s);
        install_milling_button(*main);
        main->show();
        program.program.app_path = dir.path();
        qobject_cast<QAbstractButton*>(main->milling_button)->click();
        w = milling_window();
        ASSERT_TRUE(w);
        ASSERT_TRUE(wait_until([&] { return w->isEnabled(); }, 120000)) << "ramp upload did not finish";
        ASSERT_TRUE(wait_until([&] { return sim.count_of(cmd::stop) >= 2; }, 20000));
    }

    void TearDown() override
    {
        if (Fraes* open = milling_window()) {
            open->close();
            wait_until(
                [] {
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return milling_window() == nullptr;
                },
                20000);
        }
        main.reset();
        qunsetenv("KORVIDA_COM_PORT");
        EXPECT_TRUE(sim.violations().empty()) << sim.violations().front();
    }

    FrmMotortest* open_by_button()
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
    FrmMotortest* t = open_by_button();
    ASSERT_TRUE(t);
    ASSERT_TRUE(wait_until([&] { return t->isVisible(); }, 5000));
    QPointer<FrmMotortest> alive(t);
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
    EXPECT_FALSE(program.fraes.fraes_abbruch);
}

TEST_F(MotorTestInTheProgram, TakingTheConstantWritesTheParameterField)
{
    FrmMotortest* t = open_by_button();
    ASSERT_TRUE(t);
    const QString shown = t->vkonst_label->text();
    ASSERT_FALSE(shown.isEmpty());
    QTest::mouseClick(t->take_button, Qt::LeftButton);
    EXPECT_EQ(program.params.param_texts.planning_texts[5], shown);
    EXPECT_EQ(QString::number(program.machine.path_planning.const_speed), shown);
    t->close();
}
