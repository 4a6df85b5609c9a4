// The motor test on the real link against the simulated controller, its
// ticks driven by a 1 ms timer as the window drives them: the continuous
// test's groups of out, wait, back, wait; the stop that nothing runs after;
// the emergency stop during a test; the circle the circle test's chords run.
#include <gtest/gtest.h>

#include <QTimer>
#include <cmath>
#include <cstdio>

#include "connect_rig.h"
#include "controller/motor_test.h"
#include "task_wait.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimOptions;
using korvida::test::ConnectRig;

namespace {

SimOptions fast_machine()
{
    SimOptions o;
    o.time_scale = 8; // the moves run eight times as fast as planned
    return o;
}

struct MotorRig {
    ConnectRig rig;
    MotorTest test {rig.link, rig.planner, rig.machine};
    QTimer ticks;
    bool moving_when_idle = true;

    MotorRig() : rig(fast_machine())
    {
        rig.machine.signal_config.set(0, true, true); // the emergency stop is watched
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, [this] { test.tick(); });
        ticks.start();
        test.on_phase = [this] {
            if (test.phase() == MotorTest::Phase::Idle)
                moving_when_idle = rig.sim.moving() || rig.sim.buffered() > 0;
        };
    }
    bool connect()
    {
        if (!test::run_on_events(rig.conn->load()))
            return false;
        return LinkRig::wait_until(
            [&] {
                return rig.conn->link_running() && rig.sim.count_of(cmd::stop) >= 2 &&
                    rig.fraes.bytes_to_send.empty() && !rig.fraes.fahrflag && !rig.link.records_pending();
            },
            30000);
    }
    bool idle()
    {
        return LinkRig::wait_until([&] { return test.phase() == MotorTest::Phase::Idle; }, 20000);
    }
    size_t executed() const { return rig.sim.executed().size(); }
};

// From the stop on, no record arrived and no move ran.
void expect_nothing_after_the_stop(const MotorRig& r)
{
    const auto& arrivals = r.rig.sim.arrivals();
    const auto stop = std::find(arrivals.rbegin(), arrivals.rend(), cmd::stop);
    ASSERT_NE(stop, arrivals.rend());
    EXPECT_EQ(std::count(arrivals.rbegin(), stop, uint8_t {0}), 0) << "a record after the stop";
    const auto& ex = r.rig.sim.executed();
    const auto stopped =
        std::find_if(ex.rbegin(), ex.rend(), [](const std::string& e) { return e.rfind("stopped", 0) == 0; });
    ASSERT_NE(stopped, ex.rend());
    EXPECT_TRUE(std::none_of(ex.rbegin(), stopped, [](const std::string& e) { return e.rfind("move", 0) == 0; }));
}

} // namespace

TEST(MotorTestRun, ContinuousTestRepeatsOutWaitBackWaitUntilStopped)
{
    MotorRig r;
    ASSERT_TRUE(r.connect());
    const size_t from = r.executed();
    ASSERT_EQ(r.test.start(MotorTest::Mode::Continuous), MotorTest::Start::Started);
    // Two whole groups of 5 mm (2000 steps) out and back, 100 ms waits between.
    ASSERT_TRUE(LinkRig::wait_until([&] { return r.executed() >= from + 8; }, 30000));
    const auto& ex = r.rig.sim.executed();
    const char* group[] = {"move 2000 0 0", "macro 1 100", "move -2000 0 0", "macro 1 100"};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(ex[from + i].rfind(group[i % 4], 0), 0u) << ex[from + i];

    const int stops = r.rig.sim.count_of(cmd::stop);
    r.test.stop();
    EXPECT_EQ(r.test.phase(), MotorTest::Phase::Stopping);
    ASSERT_TRUE(r.idle());
    EXPECT_FALSE(r.moving_when_idle) << "idle before the controller stood still";
    EXPECT_EQ(r.rig.sim.count_of(cmd::stop), stops + 1);
    expect_nothing_after_the_stop(r);
    EXPECT_FALSE(r.rig.fraes.session.fraes_abbruch());
    EXPECT_TRUE(r.rig.sim.violations().empty()) << r.rig.sim.violations().front();
}

TEST(MotorTestRun, EmergencyStopDuringATestStopsIt)
{
    MotorRig r;
    ASSERT_TRUE(r.connect());
    ASSERT_EQ(r.test.start(MotorTest::Mode::Continuous), MotorTest::Start::Started);
    ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.sim.moving(); }, 10000));
    const int stops = r.rig.sim.count_of(cmd::stop);
    r.rig.sim.set_input_pin(0, 6, true);
    ASSERT_TRUE(r.idle());
    EXPECT_FALSE(r.moving_when_idle);
    EXPECT_GE(r.rig.sim.count_of(cmd::stop), stops + 1);
    expect_nothing_after_the_stop(r);

    // With the emergency stop latched a start sends nothing.
    const int64_t records = r.rig.sim.records_received();
    const size_t commands = r.rig.commands().size();
    const size_t executed = r.executed();
    EXPECT_EQ(r.test.start(MotorTest::Mode::Continuous), MotorTest::Start::Refused);
    r.rig.sim.set_input_pin(0, 6, false);
    ASSERT_TRUE(LinkRig::wait_until([&] { return !r.rig.fraes.session.endschalter_aktiv(); }, 5000));
    // Only the status poll, the link's own upkeep (keep-alives and credit
    // requests, which a slow machine's late ticks may bring in) and the stop
    // the held emergency button repeats on each port report follow; on a
    // loaded machine one of those stops may arrive after the release.
    const auto is_poll_or_stop = [](uint8_t c) {
        return c == cmd::executed_count || c == cmd::moving || c == cmd::positions || c == cmd::input_port ||
            c == cmd::output_port || c == cmd::keepalive || c == cmd::data_credit || c == cmd::command_credit ||
            c == cmd::stop;
    };
    const auto& after = r.rig.commands();
    for (size_t i = commands; i < after.size(); ++i)
        EXPECT_TRUE(is_poll_or_stop(after[i])) << "command " << int(after[i]) << " after a refused start";
    EXPECT_EQ(r.rig.sim.records_received(), records);
    const auto& ex = r.rig.sim.executed();
    for (size_t i = executed; i < ex.size(); ++i)
        EXPECT_EQ(ex[i].rfind("stopped", 0), 0u) << ex[i] << " ran after a refused start";
}

// The executed chords' ends lie on a 10 mm circle (4000 steps) within a step.
TEST(MotorTestRun, CircleTestRunsACircle)
{
    MotorRig r;
    ASSERT_TRUE(r.connect());
    const size_t from = r.executed();
    ASSERT_EQ(r.test.start(MotorTest::Mode::Circle), MotorTest::Start::Started);
    // 126 chords of 2.865 degrees make a full turn.
    ASSERT_TRUE(LinkRig::wait_until([&] { return r.executed() >= from + 130; }, 60000));
    r.test.stop();
    ASSERT_TRUE(r.idle());
    const auto& ex = r.rig.sim.executed();
    double x = 0, y = 0, worst = 0;
    int chords = 0;
    for (size_t i = from; i < ex.size(); ++i) {
        int dx = 0, dy = 0, dz = 0;
        if (std::sscanf(ex[i].c_str(), "move %d %d %d", &dx, &dy, &dz) != 3)
            continue;
        x += dx;
        y += dy;
        ++chords;
        worst = std::max(worst, std::fabs(std::hypot(x, y + 4000) - 4000));
    }
    EXPECT_GE(chords, 126);
    EXPECT_LE(worst, 1.0);
    expect_nothing_after_the_stop(r);
}

// The extreme values a test takes (the refused ones send nothing, see the
// start's own checks): the largest distance and radius the test counts,
// below a unit, 0 and the pause's bounds, feeds of 20 digits and below a
// unit. Each test runs until the stop, and nothing moves after it.
TEST(MotorTestRun, ExtremeFieldValuesThatStartAreStopped)
{
    using M = MotorTest::Mode;
    struct Case {
        QString MotorTest::*field;
        M mode;
        const char* typed;
        bool sends = true; // false: the circle's points all round to one
    };
    const char* const digits20 = "99999999999999999999";
    const char* const tiny = "0,00000000000000000001";
    const Case cases[] = {
        {&MotorTest::distance_text, M::Continuous, "53687"}, {&MotorTest::distance_text, M::Continuous, "-53687"},
        {&MotorTest::distance_text, M::Continuous, tiny},    {&MotorTest::distance_text, M::Continuous, "0"},
        {&MotorTest::feed_text, M::Continuous, digits20},    {&MotorTest::feed_text, M::Continuous, tiny},
        {&MotorTest::pause_text, M::Continuous, tiny},       {&MotorTest::pause_text, M::Continuous, "0"},
        {&MotorTest::pause_text, M::Continuous, "65535"},    {&MotorTest::radius_text, M::Circle, "53687"},
        {&MotorTest::radius_text, M::Circle, tiny, false},   {&MotorTest::circle_feed_text, M::Circle, digits20},
        {&MotorTest::circle_feed_text, M::Circle, tiny},
    };
    MotorRig r;
    ASSERT_TRUE(r.connect());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << (c.mode == M::Circle ? " circle" : " continuous"));
        MotorTest& t = r.test;
        const QString kept = t.*c.field;
        t.*c.field = QString::fromLatin1(c.typed); // typed, the field not left
        QString why;
        ASSERT_EQ(t.start(c.mode, &why), MotorTest::Start::Started) << why.toStdString();
        t.*c.field = kept;
        // Until the first of the test's records reached the controller.
        const int64_t records = r.rig.sim.records_received();
        if (c.sends) {
            ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.sim.records_received() > records; }, 10000));
        }
        t.stop();
        ASSERT_TRUE(r.idle());
        expect_nothing_after_the_stop(r);
    }
    EXPECT_TRUE(r.rig.sim.violations().empty()) << r.rig.sim.violations().front();
}
