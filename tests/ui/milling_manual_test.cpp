// The milling window's manual controls in the running program against the
// simulated controller: the I/O panel shows the controller's port states and
// its set-output dialog switches an output on and off again; the hand
// terminal's keys reach the window's actions after the dispatcher; the jog
// buttons act on press and release.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <functional>

#include "machine/io_panel.h"
#include "machine/milling_manual_controls.h"
#include "machine/milling_window.h"
#include "tests/support/event_wait.h"
#include "tests/support/milling_window_rig.h"
#include "tests/ui/text_clipping.h"

using namespace korvida;

namespace {

struct ManualControlsInTheProgram : ::testing::Test, test::MillingWindowRig {
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_milling_window());
        // The connect's output has reached the controller too.
        ASSERT_TRUE(wait_until([&] { return sim.count_of(cmd::output_port) >= 1; }, 20000));
    }
    void TearDown() override { close_milling_window(); }
};

} // namespace

TEST_F(ManualControlsInTheProgram, IoPanelFollowsThePortsAndSwitchesAnOutputOnAndOff)
{
    PortConfig& p0 = program.machine.port_config[0];
    p0.input_shown[3] = true;
    p0.input_names[3] = QStringLiteral("Tür");
    PortConfig& p2 = program.machine.port_config[2];
    p2.output_shown[4] = p2.output_manual[4] = true;
    p2.output_names[4] = QStringLiteral("Absaugung");
    IoPanel& io = *w->io_panel;
    io.layout_io_panel();
    ASSERT_TRUE(io.input_state[0]->isVisible());
    ASSERT_TRUE(io.output_state[0]->isVisible());
    EXPECT_FALSE(io.output_state[1]->isVisible());
    EXPECT_EQ(io.output_port_pin[0]->text(), QStringLiteral("2/4"));

    sim.set_input_pin(0, 3, true);
    EXPECT_TRUE(wait_until([&] { return io.input_state[0]->text() == QStringLiteral("EIN"); }, 1000));

    for (const char* offered : {"EIN", "AUS"}) {
        QTest::mouseClick(io.output_state[0], Qt::LeftButton);
        ASSERT_TRUE(wait_until([&] { return io.dialog->isVisible(); }, 2000));
        EXPECT_EQ(io.dialog->windowTitle(), QStringLiteral("(2/4) Absaugung setzen"));
        EXPECT_EQ(io.dialog->action->text(), QString::fromLatin1(offered));
        io.dialog->action->click();
        EXPECT_FALSE(io.dialog->isVisible());
        // The state shows what the button offered.
        ASSERT_TRUE(wait_until([&] { return io.output_state[0]->text() == QString::fromLatin1(offered); }, 1000));
    }
    ASSERT_TRUE(wait_until([&] { return sim.count_of(cmd::output_off) == 1; }, 2000));
    EXPECT_EQ(sim.count_of(cmd::output_on), 1);
    EXPECT_EQ(sim.output_port(2), 0);
}

TEST_F(ManualControlsInTheProgram, HandTerminalKeysAndJogButtons)
{
    // "1 mm" from the hand terminal: the list follows, the mode goes out.
    sim.press_key(118);
    ASSERT_TRUE(wait_until([&] { return w->manual->distance_list->currentIndex() == 2; }, 2000));
    ASSERT_TRUE(wait_until([&] { return sim.count_of(cmd::jog_mode) >= 1; }, 2000));

    // A press and release of "->": one millimetre on X, no stop.
    const int stops = sim.count_of(cmd::stop);
    const double steps_per_mm = program.machine.steps_per_unit[0] * 40000;
    QTest::mousePress(w->manual->jog_buttons[3], Qt::LeftButton);
    QTest::mouseRelease(w->manual->jog_buttons[3], Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return sim.position(0) == std::lround(steps_per_mm); }, 10000));
    EXPECT_EQ(sim.count_of(cmd::stop), stops);

    // Set mode, then R1 is set where the machine stands: no motion.
    ASSERT_TRUE(wait_until([&] { return !program.fraes.fahrflag && !sim.moving(); }, 5000));
    program.machine.ref_points[0] = 0;
    program.machine.ref_points[4] = 0;
    sim.press_key(123);
    sim.press_key(128);
    ASSERT_TRUE(wait_until([&] { return program.machine.drawing_offset[0] != 0; }, 2000));
    EXPECT_NEAR(program.machine.drawing_offset[0], -sim.position(0) / program.machine.steps_per_unit[0], 1e-6);
    EXPECT_EQ(sim.position(0), std::lround(steps_per_mm));
}

// The red "Stop" of the jog panel halts an approach half-way, by the mouse,
// by the space key on the focused button and by Esc in the window: nothing
// moves after the stop and the machine stands short of the point.
TEST_F(ManualControlsInTheProgram, StopButtonHaltsAnApproachByMouseAndByKeyboard)
{
    auto* stop = w->jog_frame->findChild<QPushButton*>(QStringLiteral("stop_button"));
    ASSERT_TRUE(stop) << "no stop button in the jog panel";
    EXPECT_EQ(stop->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(stop->isVisible());
    EXPECT_TRUE(stop->focusPolicy() & Qt::TabFocus);
    const double steps_per_mm = program.machine.steps_per_unit[0] * 40000;
    const auto far = static_cast<int32_t>(std::lround(150 * steps_per_mm));
    const std::function<void()> press[] = {
        [&] { QTest::mouseClick(stop, Qt::LeftButton); },
        [&] {
            stop->setFocus();
            QTest::keyClick(stop, Qt::Key_Space);
        },
        [&] {
            w->activateWindow();
            QApplication::setActiveWindow(w);
            QTest::keyClick(w, Qt::Key_Escape);
        },
    };
    for (const auto& how : press) {
        sim.move_axis(0, far - sim.position(0), 100000);
        ASSERT_TRUE(wait_until(
            [&] {
                return sim.position(0) == far &&
                    std::lround(program.link.machine_position[0] * program.machine.steps_per_unit[0]) == far;
            },
            10000));
        ASSERT_TRUE(wait_until([&] { return !w->manual->moves().moves_refused(); }, 5000));
        ASSERT_TRUE(w->manual->moves().approach_zero(3)); // "Nullpunkt X"
        ASSERT_TRUE(wait_until([&] { return sim.position(0) < far - std::lround(5 * steps_per_mm); }, 20000));
        const size_t executed_before = sim.executed().size();
        const int stops = sim.count_of(cmd::stop);
        how();
        ASSERT_TRUE(wait_until([&] { return sim.count_of(cmd::stop) > stops; }, 2000));
        ASSERT_TRUE(wait_until([&] { return !sim.moving() && !program.fraes.fahrflag; }, 5000));
        const auto& ex = sim.executed();
        const auto stopped = std::find(ex.begin() + static_cast<std::ptrdiff_t>(executed_before), ex.end(),
                                       std::string("stopped: stop command"));
        ASSERT_NE(stopped, ex.end());
        EXPECT_TRUE(std::none_of(stopped, ex.end(), [](const std::string& e) { return e.rfind("move", 0) == 0; }));
        EXPECT_GT(sim.position(0), std::lround(50 * steps_per_mm)) << "the approach was not stopped half-way";
    }
}

// Values typed key by key into the set-output dialog: a value below 1 keeps
// its leading "0" (the "0" of an emptied field is selected, a typed one is
// not), and a point is the decimal separator.
TEST_F(ManualControlsInTheProgram, SetOutputValueTypedKeyByKey)
{
    PortConfig& p1 = program.machine.port_config[1];
    p1.output_whole_port = p1.output_scale_shown = p1.output_scale_manual = true;
    p1.output_scale_factor = 0.1;
    IoPanel& io = *w->io_panel;
    io.layout_io_panel();
    struct Case {
        const char* keys;
        const char* shown;
        int port_value;
    };
    const Case cases[] = {{"0,5", "0,5", 5}, {"12.5", "12,5", 125}, {"-3", "3", 30}, {"0,04", "0,04", 0}};
    for (const Case& c : cases) {
        QTest::mouseClick(io.output_state[0], Qt::LeftButton);
        ASSERT_TRUE(wait_until([&] { return io.dialog->isVisible(); }, 2000));
        QLineEdit* field = io.dialog->value;
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QString::fromLatin1(c.keys));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << c.keys;
        io.dialog->action->click();
        EXPECT_TRUE(wait_until([&] { return sim.output_port(1) == c.port_value; }, 2000))
            << c.keys << ": " << sim.output_port(1);
    }
}

// Every text of the milling window shows whole: the jog panel with each
// distance (the user field holding a long distance), the point buttons,
// R1..R4, the I/O panel with configured rows, the set-output dialog, the job
// buttons and the page tabs.
TEST_F(ManualControlsInTheProgram, ManualControlsShowTheirTextsWhole)
{
    PortConfig& p0 = program.machine.port_config[0];
    p0.input_shown[3] = true;
    p0.input_names[3] = QStringLiteral("Schutztür");
    PortConfig& p1 = program.machine.port_config[1];
    p1.output_whole_port = p1.output_scale_shown = p1.output_scale_manual = true;
    p1.output_scale_name = QStringLiteral("Drehzahl");
    p1.output_scale_unit = QStringLiteral("U/min");
    p1.output_scale_factor = 100;
    IoPanel& io = *w->io_panel;
    io.layout_io_panel();
    MillingManualControls& m = *w->manual;

    std::vector<std::string> cut;
    const auto look = [&cut](QWidget* parent, const std::string& when) {
        QCoreApplication::processEvents();
        for (QWidget* c : parent->findChildren<QWidget*>())
            if (c->isVisibleTo(parent))
                if (std::string s = test::clipped(c); !s.empty())
                    cut.push_back(when + ": " + s);
    };
    for (int i = 0; i < m.distance_list->count(); ++i) {
        m.distance_list->setCurrentIndex(i);
        emit m.distance_list->activated(i);
        m.user_distance->setText(QStringLiteral("1250,00"));
        look(w->jog_frame, m.distance_list->currentText().trimmed().toStdString());
    }
    m.speed_button->click();
    look(w->jog_frame, "Langsam");
    look(w->reference_frame, "R1..R4");
    look(w->point_frame, "points");
    QTest::mouseClick(io.output_state[0], Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return io.dialog->isVisible(); }, 2000));
    io.dialog->value->setText(QStringLiteral("25500"));
    look(io.dialog, "set-output dialog");
    io.dialog->action->click();
    ASSERT_TRUE(wait_until([&] { return io.output_state[0]->text() == QStringLiteral("25500 U/min"); }, 2000));
    look(io.frame, "I/O panel");
    // And the rest of the window: the job buttons and the page tabs.
    look(w, "milling window");
    std::string all;
    for (const std::string& c : cut)
        all += "\n  " + c;
    EXPECT_TRUE(cut.empty()) << all;
}

// An emergency stop latches; once its button is released, the alarm's "OK"
// lifts the latch and the jog buttons move the machine again.
TEST_F(ManualControlsInTheProgram, AlarmOkLiftsTheEmergencyLatch)
{
    program.machine.signal_config.set(0, true, true);
    sim.set_input_pin(0, 6, true);
    ASSERT_TRUE(wait_until([&] { return program.link.emergency_latched() && w->alarm_frame->isVisible(); }, 3000));
    // The emergency stop fires the limit trigger too: its stop ends (46)
    // once the button is released.
    ASSERT_TRUE(wait_until([&] { return program.fraes.session.endschalter_aktiv(); }, 3000));
    const int ends = sim.count_of(cmd::end_limit_stop);
    sim.set_input_pin(0, 6, false);
    ASSERT_TRUE(wait_until(
        [&] { return !program.fraes.session.endschalter_aktiv() && sim.count_of(cmd::end_limit_stop) > ends; }, 3000));
    EXPECT_TRUE(w->alarm_frame->isVisible());
    EXPECT_TRUE(program.link.emergency_latched());
    QTest::mouseClick(w->alarm_button, Qt::LeftButton);
    EXPECT_FALSE(program.link.emergency_latched());
    EXPECT_FALSE(w->alarm_frame->isVisible());

    sim.press_key(118); // "1 mm"
    ASSERT_TRUE(wait_until([&] { return w->manual->distance_list->currentIndex() == 2; }, 2000));
    ASSERT_TRUE(wait_until([&] { return !w->manual->moves().moves_refused() && !sim.moving(); }, 5000));
    QTest::mousePress(w->manual->jog_buttons[3], Qt::LeftButton);
    QTest::mouseRelease(w->manual->jog_buttons[3], Qt::LeftButton);
    const double steps_per_mm = program.machine.steps_per_unit[0] * 40000;
    EXPECT_TRUE(wait_until([&] { return sim.position(0) == std::lround(steps_per_mm); }, 10000));
}
