// The link against a busy controller: one that works off 30 commands a second
// and carries out even the stop only in its turn, behind every command it
// already holds. The times are the controller's own: when the click came (its
// clock read at the click) and when its stop acted.
#include <gtest/gtest.h>

#include <QTimer>
#include <iostream>

#include "connect_rig.h"
#include "task_wait.h"
#include "controller/manual_moves.h"
#include "manual_machine.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimOptions;
using korvida::test::ConnectRig;

namespace {

SimOptions busy_controller()
{
    SimOptions o;
    o.command_rate = 30;
    o.stop_in_order = true;
    return o;
}

struct BusyRig {
    ConnectRig rig {busy_controller()};
    ParamStore params;
    ManualMoves moves {rig.link, rig.planner, rig.machine, params};

    BusyRig() { test::set_manual_machine(rig.machine, 3000); }

    // Connected, and the connect's two stops carried out by the controller.
    bool connect()
    {
        if (!test::run_on_events(rig.conn->load()))
            return false;
        return LinkRig::wait_until(
            [&] { return rig.conn->link_running() && rig.sim.stop_times().size() >= 2; }, 30000);
    }

    // An endless jog along +X that runs, with the status poll going on
    // behind it for a good number of cycles.
    bool long_jog()
    {
        moves.select_distance(0); // endless
        if (!moves.jog_press(3))
            return false;
        const int polls = rig.sim.count_of(cmd::moving);
        return LinkRig::wait_until(
            [&] { return rig.sim.moving() && rig.sim.count_of(cmd::moving) >= polls + 15; }, 20000);
    }

    // Seconds from `click` (the controller's clock) until a stop after it
    // acted, or -1 when none acted in time.
    double stop_after(double click, size_t stops_before)
    {
        if (!LinkRig::wait_until([&] { return rig.sim.stop_times().size() > stops_before; }, 10000))
            return -1;
        return rig.sim.stop_times()[stops_before] - click;
    }
};

// The red Stop during a long jog, and the milling window closing during one:
// the stop finds at most 0.3 s of the controller's work ahead of it in the
// controller's slots (counted there, so a loaded test machine doesn't change
// it), and the machine stands from then on. The time from the click to the
// stop acting, which a loaded test machine does stretch, is printed; its
// figure is the stop-latency bench's.
TEST(BusyController, StopDuringALongJogActsWithinAThirdOfASecond)
{
    for (const bool close_window : {false, true}) {
        SCOPED_TRACE(close_window ? "window closes" : "red Stop");
        BusyRig r;
        ASSERT_TRUE(r.connect());
        ASSERT_TRUE(r.long_jog());
        const size_t stops = r.rig.sim.stop_times().size();
        const double click = r.rig.sim.now();
        if (close_window)
            EXPECT_TRUE(test::run_on_events(r.rig.conn->stop_machine()));
        else
            r.moves.stop_now();
        const double latency = r.stop_after(click, stops);
        ASSERT_GE(latency, 0) << "no stop acted";
        const auto& ahead = r.rig.sim.held_ahead_of_stops();
        ASSERT_GT(ahead.size(), stops);
        EXPECT_LE(ahead[stops] / busy_controller().command_rate, 0.3)
            << ahead[stops] << " commands held ahead of the stop";
        std::cout << (close_window ? "window closes" : "red Stop") << ": the stop acted " << latency
                  << " s after the click, behind " << ahead[stops] << " held commands\n";
        const int32_t halted_at = r.rig.sim.position(0);
        ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.sim.count_of(cmd::moving) > 0 && !r.rig.sim.moving(); },
                                        5000));
        EXPECT_EQ(r.rig.sim.position(0), halted_at);
        EXPECT_TRUE(r.rig.sim.violations().empty()) << r.rig.sim.violations().front();
    }
}

// A move planned the moment the ramp upload ends, while the connect's two
// stops still wait in the busy controller's slots behind its set-up: it waits
// for them and runs whole, no record of it dropped.
TEST(BusyController, MovePlannedAsTheConnectionCompletesRunsWhole)
{
    ConnectRig rig(busy_controller());
    const std::array<double, 3> to {400000.0, 200000.0, -40000.0}; // 10 mm, 5 mm, -1 mm
    int64_t records = 0;
    rig.on_upload_finished = [&] { records = rig.planner.vector_fahren(0, 0, 0, to[0], to[1], to[2], 400000).records; };
    ASSERT_TRUE(test::run_on_events(rig.conn->load()));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.conn->link_running(); }, 60000));
    ASSERT_GT(records, 0);
    // Settled: both stops carried out, nothing left here or on the controller.
    ASSERT_TRUE(LinkRig::wait_until(
        [&] {
            return rig.sim.stop_times().size() >= 2 && rig.link.data_queue.count == 0 &&
                rig.fraes.bytes_to_send.empty() && !rig.sim.moving() && rig.sim.buffered() == 0 &&
                rig.sim.records_received() >= records;
        },
        30000))
        << rig.sim.stop_times().size() << " stops, " << rig.link.data_queue.count << " queued, "
        << rig.sim.records_received() << " received";
    EXPECT_EQ(rig.sim.records_executed(), records);
    EXPECT_EQ(rig.sim.records_cut_by_stop(), 0);
    for (size_t a = 0; a < 3; ++a) {
        const double steps = to[a] * rig.machine.steps_per_unit[a] - rig.planner.step_remainder[a];
        EXPECT_NEAR(rig.sim.position(static_cast<int>(a)), steps, 1e-6) << "axis " << a;
    }
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}

} // namespace
