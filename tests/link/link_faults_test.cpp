// Faults on the line and at the machine, injected at the simulated
// controller: emergency stop, limit switches, keys, a silent or garbled
// controller, a pulled plug, and a stop behind a long stream on a slow line.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "controller/command_catalogue.h"
#include "link_records.h"
#include "link_rig.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimOptions;
using korvida::test::motion_record;

namespace {

struct WindowHooks : MillingWindowHooks {
    int aborts = 0, jog_presses = 0;
    bool running_job = false;
    void abort_job(ControllerLink& link) override
    {
        ++aborts;
        MillingWindowHooks::abort_job(link);
    }
    void jog_button(int, bool pressed) override { jog_presses += pressed; }
    bool job_button_aborts() const override { return running_job; }
    bool job_button_enabled() const override { return true; }
    bool document_open() const override { return true; }
};

struct Rig : LinkRig {
    WindowHooks hooks;
    explicit Rig(SimOptions o) : LinkRig(o)
    {
        link.hooks = &hooks;
        machine.signal_config.set(0, true, true);
        for (int i = 0; i < 6; ++i)
            machine.limit_switch_config.set(i, true, true);
    }
    void start()
    {
        QString error;
        ASSERT_TRUE(connect(&error)) << error.toStdString();
        // The set-up the parameter conversion sends: limit switches and the
        // emergency stop on trigger slot 0, armed, monitoring on.
        link.queue_message(trigger_mask_command(0, 0x7F));
        link.queue_message(command(cmd::rearm_trigger, std::string(1, '\0')));
        link.queue_message(command(cmd::limit_monitoring, std::string(1, '\1')));
        ASSERT_TRUE(wait_until([&] { return link.controller_ack; }, 10000));
    }
    void begin_job()
    {
        fraes.session.job_begins_running();
        hooks.running_job = true;
    }
};

SimOptions slow_machine()
{
    SimOptions o;
    o.time_scale = 1; // records take their real time: the buffer stays full
    return o;
}

} // namespace

TEST(LinkFaults, EmergencyStopEndsTheJobAndNoRecordFollows)
{
    Rig rig(slow_machine());
    rig.start();
    rig.begin_job();
    for (int i = 0; i < 300; ++i)
        rig.link.queue_message(motion_record(5000, 0, 200));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.buffered() > 50; }, 20000));

    rig.sim.set_input_pin(0, 6, true);
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.link.emergency_latched(); }, 10000));
    EXPECT_EQ(rig.link.alarm.text, QStringLiteral("NOT-AUS ausgelöst!"));
    EXPECT_TRUE(rig.link.alarm.visible);
    EXPECT_TRUE(rig.fraes.session.fraes_abbruch());
    EXPECT_GE(rig.hooks.aborts, 1);
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.count_of(cmd::stop) >= 1; }, 10000));
    // The job's planner goes on queueing for a while: all of it is discarded.
    for (int i = 0; i < 100; ++i)
        rig.link.queue_message(motion_record(5000));
    LinkRig::wait_until([] { return false; }, 500);
    EXPECT_FALSE(rig.sim.moving());
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}

TEST(LinkFaults, LimitSwitchEndsTheJobAndItsReleaseKeepsTheAbort)
{
    Rig rig(slow_machine());
    rig.start();
    rig.begin_job();
    for (int i = 0; i < 50; ++i)
        rig.link.queue_message(motion_record(5000, 0, 200));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.moving(); }, 20000));

    rig.sim.set_input_pin(0, 1, true); // X+ reached
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.link.alarm.visible; }, 10000));
    EXPECT_EQ(rig.link.alarm.text, QStringLiteral("Endschalter +X angefahren"));
    EXPECT_EQ(rig.link.alarm.button_caption, QStringLiteral("Freifahren"));
    EXPECT_TRUE(rig.sim.in_limit_stop());
    EXPECT_FALSE(rig.sim.moving());
    EXPECT_GE(rig.hooks.aborts, 1);

    const int lifts = rig.sim.count_of(cmd::end_limit_stop); // the connection's own
    rig.sim.set_input_pin(0, 1, false);
    // Released, the stop waits for the operator's free run, which lifts the
    // controller's stop itself: the release alone lifts nothing.
    ASSERT_TRUE(LinkRig::wait_until([&] { return (rig.link.input_ports[0] & 0x02) == 0; }, 10000));
    EXPECT_TRUE(rig.link.alarm.visible);
    EXPECT_EQ(rig.sim.count_of(cmd::end_limit_stop), lifts);
    EXPECT_TRUE(rig.sim.in_limit_stop());
    // The free run's end: it lifts the controller's stop itself.
    rig.link.queue_message(command(cmd::end_limit_stop));
    rig.link.free_limit_stop();
    ASSERT_TRUE(LinkRig::wait_until([&] { return !rig.link.alarm.visible; }, 10000));
    ASSERT_TRUE(LinkRig::wait_until([&] { return !rig.sim.in_limit_stop(); }, 10000));
    EXPECT_FALSE(rig.fraes.session.endschalter_aktiv());
    EXPECT_TRUE(rig.fraes.session.fraes_abbruch()); // the job still has to wind down
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}

TEST(LinkFaults, HandTerminalKeysReachTheFlags)
{
    Rig rig(SimOptions {});
    rig.start();
    rig.sim.press_key(142); // START, no job running
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.fraes.tastatur_press_start_flag; }, 10000));
    EXPECT_TRUE(rig.fraes.warte_OK);
    rig.sim.press_key(123);
    rig.sim.press_key(132);
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.hooks.jog_presses == 1; }, 10000));
    EXPECT_TRUE(rig.link.link_state.set_mode);
    EXPECT_TRUE(rig.link.link_state.key_armed);
    rig.begin_job();
    const int stops = rig.sim.count_of(cmd::stop);
    rig.sim.press_key(136); // STOP during a job: the one stop, at once
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.count_of(cmd::stop) > stops; }, 10000));
}

TEST(LinkFaults, SilentControllerIsDetectedInBoundedTime)
{
    Rig rig(SimOptions {});
    rig.start();
    rig.begin_job();
    QElapsedTimer t;
    t.start();
    rig.sim.set_silent(true);
    ASSERT_TRUE(LinkRig::wait_until([&] { return !rig.fraes.controller_aktive; }, 15000));
    EXPECT_GE(t.elapsed(), rig.link.link_timeout * 1000 * 0.9);
    EXPECT_TRUE(rig.fraes.session.fraes_abbruch());
    EXPECT_EQ(rig.hooks.aborts, 1);
    ASSERT_EQ(rig.link.notices.queued().size(), 1u);
    EXPECT_EQ(rig.link.notices.queued()[0].text, QStringLiteral("Verbindung zum Controller unterbrochen!"));
    // Later messages are dropped, nothing waits for a dead line.
    rig.link.queue_message(motion_record(100));
    EXPECT_EQ(rig.link.data_queue.count, 0);
    // The writer sent its last stop and then stopped: no keep-alive, no
    // credit request goes out until the window connects again.
    LinkRig::wait_until([] { return false; }, 300);
    const int64_t bytes = rig.sim.bytes_received();
    const int stops = rig.sim.count_of(cmd::stop);
    LinkRig::wait_until([] { return false; }, 1000);
    EXPECT_EQ(rig.sim.bytes_received(), bytes);
    EXPECT_GE(stops, 1);
}

TEST(LinkFaults, PulledPlugIsReported)
{
    Rig rig(SimOptions {});
    rig.start();
    rig.sim.disconnect_line();
    ASSERT_TRUE(LinkRig::wait_until([&] { return !rig.fraes.controller_aktive; }, 15000));
    EXPECT_EQ(rig.link.notices.queued().size(), 1u);
}

TEST(LinkFaults, GarbledAndDroppedBytesNeverPressAKey)
{
    Rig rig(SimOptions {});
    rig.machine.steps_per_unit[0] = 1;
    // Every answer frame is damaged now and then, the alive answers too: a
    // run of lost ones is noise here, not a silent controller (that bound has
    // its own test), so the watch waits longer than in service.
    rig.link.link_timeout = 10.0;
    rig.start();
    rig.sim.set_garble(0.03, 11);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 400; ++i) {
            rig.link.queue_message(command(cmd::positions, std::string(1, '\xFF')));
            rig.link.queue_message(command(cmd::executed_count));
            rig.link.queue_message(command(cmd::input_port, std::string(1, '\0')));
            if (i % 20 == 0)
                LinkRig::wait_until([] { return false; }, 10);
        }
        rig.sim.set_garble(0, 1);
        rig.sim.set_drop(0.03, 5);
    }
    rig.sim.set_drop(0, 1);
    EXPECT_GT(rig.link.bytes_skipped(), 0);
    EXPECT_FALSE(rig.fraes.tastatur_press_start_flag);
    EXPECT_FALSE(rig.fraes.warte_OK);
    EXPECT_EQ(rig.hooks.jog_presses, 0);

    // The link is in step again: positions and keys arrive.
    rig.link.queue_message(command(cmd::set_position_x, long_to_bytes(1234)));
    rig.link.queue_message(command(cmd::positions, std::string(1, '\xFF')));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.link.machine_position[0] == 1234; }, 10000))
        << "link lost: " << !rig.fraes.controller_aktive;
    rig.sim.press_key(142);
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.fraes.tastatur_press_start_flag; }, 10000));
}

// On the slow line the stop must not wait behind the queued stream: only the
// bounded backlog reaches the controller before it.
TEST(LinkFaults, StopIsNotStuckBehindQueuedData)
{
    SimOptions o;
    o.line_rate = 11520;
    o.time_scale = 0;
    Rig rig(o);
    rig.start();
    for (int i = 0; i < 3000; ++i)
        rig.link.queue_message(motion_record(10));
    const int64_t received_at_stop = rig.sim.records_received();
    rig.link.queue_message(command(cmd::stop));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.count_of(cmd::stop) >= 1; }, 20000));
    LinkRig::wait_until([] { return false; }, 300);
    const int64_t after = rig.sim.records_received() - received_at_stop;
    EXPECT_LE(after, static_cast<int64_t>(rig.link.backlog_limit / 13) + 30);
    EXPECT_LT(rig.sim.records_received(), 3000 - 500);
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}
