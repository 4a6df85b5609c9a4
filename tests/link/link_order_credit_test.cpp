// Order and credit on the real line at 115200 baud against the simulated
// controller: a move planned right behind a stop arrives whole and after it,
// a controller that works off only 30 commands a second is never sent more
// than it granted (a stop included, which goes ahead of every command queued
// before it), and closing during a stream puts the stop first.
#include <gtest/gtest.h>

#include <algorithm>

#include "connect_rig.h"
#include "task_wait.h"
#include "controller/manual_moves.h"
#include "link_records.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimOptions;
using korvida::test::ConnectRig;
using korvida::test::motion_record;

namespace {

constexpr int kLineRate = 11520; // bytes per second at 115200 baud

SimOptions line_rate(double command_rate = 0, double time_scale = 0)
{
    SimOptions o;
    o.line_rate = kLineRate;
    o.command_rate = command_rate;
    o.time_scale = time_scale;
    return o;
}

// Where the controller stands after the planner's moves: per axis the
// commanded steps, less the remainder the planner still carries.
void expect_at_commanded(const ConnectRig& rig, const std::array<double, 3>& to_units)
{
    for (size_t a = 0; a < 3; ++a) {
        const double steps = to_units[a] * rig.machine.steps_per_unit[a] - rig.planner.step_remainder[a];
        EXPECT_NEAR(rig.sim.position(static_cast<int>(a)), steps, 1e-6) << "axis " << a;
    }
}

// Index of the first data record among the arrivals, and of the last stop.
std::ptrdiff_t first_record(const std::vector<uint8_t>& arrivals)
{
    return std::find(arrivals.begin(), arrivals.end(), 0) - arrivals.begin();
}
std::ptrdiff_t last_stop(const std::vector<uint8_t>& arrivals)
{
    const auto it = std::find(arrivals.rbegin(), arrivals.rend(), cmd::stop);
    return it == arrivals.rend() ? -1 : arrivals.rend() - it - 1;
}

// Fills a slow controller's command slots with more questions than it has
// room for (the status poll itself waits for its answers and never does) and
// waits until the credit is used up, with questions still queued behind it.
bool poll_fills_the_command_slots(ConnectRig& rig)
{
    for (int i = 0; i < 150; ++i)
        rig.link.queue_message(command(cmd::moving));
    return LinkRig::wait_until(
        [&] {
            return rig.sim.most_commands_held() >= 45 && rig.link.command_credit <= 0 &&
                rig.link.command_queue.count > 5;
        },
        30000);
}

} // namespace

// 195000 steps on X planned the moment the ramp upload ends, while the two
// stops of the connect still wait for the first command credit: the stops go
// first and the move arrives whole.
TEST(LinkOrder, MovePlannedAsTheUploadEndsArrivesWhole)
{
    ConnectRig rig(line_rate());
    rig.conn->upload_line_rate = kLineRate;
    const std::array<double, 3> to {19500000.0, 6500000.0, -300000.0};
    int64_t records = 0;
    rig.on_upload_finished = [&] {
        EXPECT_GT(rig.link.command_queue.count, 0); // the stops are still waiting
        records = rig.planner.vector_fahren(0, 0, 0, to[0], to[1], to[2], 400000).records;
    };
    ASSERT_TRUE(test::run_on_events(rig.conn->load()));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.conn->link_running(); }, 60000));
    ASSERT_EQ(records, 3); // 65000 + 65000 + 65000
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.records_executed() == records; }, 30000))
        << rig.sim.records_executed();

    const auto& arrivals = rig.sim.arrivals();
    EXPECT_EQ(rig.sim.count_of(cmd::stop), 2);
    EXPECT_LT(last_stop(arrivals), first_record(arrivals));
    EXPECT_EQ(rig.sim.records_cut_by_stop(), 0);
    expect_at_commanded(rig, to);
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}

// A slow controller's command slots are full; a stop then waits for credit,
// and a move planned behind it waits too.
TEST(LinkOrder, MovePlannedWhileAStopWaitsForCreditArrivesWhole)
{
    ConnectRig rig(line_rate(10)); // far slower than the poll asks, also on a loaded machine
    ASSERT_TRUE(test::run_on_events(rig.conn->load()));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.conn->link_running(); }, 60000));
    ASSERT_TRUE(poll_fills_the_command_slots(rig)) << "the questions never used up the command credit";
    ASSERT_EQ(rig.sim.count_of(cmd::stop), 2); // the stops of the connect are through
    const int stops_before = rig.sim.count_of(cmd::stop);
    rig.link.queue_message(command(cmd::stop));
    const std::array<double, 3> to {-7000000.0, 2000000.0, 0};
    const int64_t records = rig.planner.vector_fahren(0, 0, 0, to[0], to[1], to[2], 400000).records;
    ASSERT_EQ(records, 2);
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.records_executed() == records; }, 30000))
        << rig.sim.records_executed();

    const auto& arrivals = rig.sim.arrivals();
    EXPECT_EQ(rig.sim.count_of(cmd::stop), stops_before + 1);
    EXPECT_LT(last_stop(arrivals), first_record(arrivals));
    EXPECT_EQ(rig.sim.records_cut_by_stop(), 0);
    expect_at_commanded(rig, to);
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}

// 2000 records streamed while the status poll asks a controller that answers
// only 30 questions a second: every command within its credit, none lost.
TEST(LinkCredit, StreamAndPollAgainstASlowController)
{
    ConnectRig rig(line_rate(30));
    ASSERT_TRUE(test::run_on_events(rig.conn->load()));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.conn->link_running(); }, 60000));
    constexpr int kRecords = 2000;
    for (int i = 0; i < kRecords; ++i)
        rig.link.queue_message(motion_record(100));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.records_executed() == kRecords; }, 60000))
        << rig.sim.records_executed();
    EXPECT_EQ(rig.sim.position(0), 100 * kRecords);
    // The poll asks a new cycle only when the last one is answered: the
    // slots never fill, so a stop never waits behind a pile of questions.
    EXPECT_LE(rig.sim.most_commands_held(), 20);
    EXPECT_GT(rig.sim.count_of(cmd::output_port), 10);
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}

// Closing the window while records stream to a moving machine: after the
// records already on the line the stop comes first, then only standstill
// polls within the credit, and no record.
TEST(LinkCredit, CloseDuringStreamingPutsTheStopFirst)
{
    ConnectRig rig(line_rate(30, 1));
    ASSERT_TRUE(test::run_on_events(rig.conn->load()));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.conn->link_running(); }, 60000));
    for (int i = 0; i < 2000; ++i)
        rig.link.queue_message(motion_record(2000, 0, 1000)); // about 0.9 s each
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.records_received() > 300; }, 30000));
    ASSERT_TRUE(rig.sim.moving());

    const size_t at_close = rig.sim.arrivals().size();
    // Motion-state polls of the status poll already handed to the line.
    const auto polls_on_the_way = static_cast<std::ptrdiff_t>(rig.link.moving_asked() - rig.sim.count_of(cmd::moving));
    EXPECT_TRUE(test::run_on_events(rig.conn->stop_machine(10.0)));
    EXPECT_FALSE(rig.sim.moving());
    LinkRig::wait_until([] { return false; }, 300);

    const std::vector<uint8_t> after(rig.sim.arrivals().begin() + static_cast<std::ptrdiff_t>(at_close),
                                     rig.sim.arrivals().end());
    const auto stop = std::find(after.begin(), after.end(), cmd::stop);
    ASSERT_NE(stop, after.end());
    // Before it only what had already left for the line: at most the
    // link's bound of unconfirmed bytes, and none of the close's polls.
    EXPECT_LE(std::count(after.begin(), stop, 0), static_cast<std::ptrdiff_t>(rig.link.backlog_limit / 13 + 1));
    EXPECT_LE(std::count(after.begin(), stop, cmd::moving), polls_on_the_way);
    EXPECT_EQ(std::find(stop, after.end(), 0), after.end()); // no record after it
    EXPECT_NE(std::find(stop, after.end(), cmd::moving), after.end());
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}

// The slots of a controller that works off 30 commands a second are full. A
// stop, from the job, the window's stop button or the end
// of a jog, then goes ahead of every command queued before it and leaves
// with the next credit, never beyond it.
TEST(LinkCredit, AStopGoesFirstWithTheNextCreditNeverBeyondIt)
{
    enum class Who { Job, StopButton, Jog };
    for (const Who who : {Who::Job, Who::StopButton, Who::Jog}) {
        ConnectRig rig(line_rate(30));
        ParamStore params;
        ManualMoves moves {rig.link, rig.planner, rig.machine, params};
        ASSERT_TRUE(test::run_on_events(rig.conn->load()));
        ASSERT_TRUE(LinkRig::wait_until([&] { return rig.conn->link_running(); }, 60000));
        ASSERT_TRUE(poll_fills_the_command_slots(rig)) << "the questions never used up the command credit";
        const int stops_before = rig.sim.count_of(cmd::stop);
        const int64_t polls_sent = rig.link.moving_asked();
        const size_t at_click = rig.sim.arrivals().size();
        if (who == Who::Job)
            rig.link.send_stop_now();
        else if (who == Who::StopButton)
            rig.link.hooks->stop_button(rig.link);
        else
            moves.stop_now();
        ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.count_of(cmd::stop) > stops_before; }, 30000));

        const std::vector<uint8_t>& arrivals = rig.sim.arrivals();
        const auto stop =
            std::find(arrivals.begin() + static_cast<std::ptrdiff_t>(at_click), arrivals.end(), cmd::stop);
        ASSERT_NE(stop, arrivals.end());
        // No motion poll queued before the click came ahead of it.
        EXPECT_LE(std::count(arrivals.begin(), stop, cmd::moving), polls_sent) << static_cast<int>(who);
        EXPECT_LE(rig.sim.most_commands_held(), 50);
        EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
    }
}
