// The machine session: an abort or an alarm holds until the operator
// confirms it or frees the switch, never ended by a port reading; the hand
// terminal's stop key and a lost line take the one stop.
#include <gtest/gtest.h>

#include "controller/machine_session.h"
#include "link_fixture.h"

using namespace korvida;
using korvida::test::bytes;
using korvida::test::LinkFixture;

namespace {

void port0(LinkFixture& f, int value)
{
    f.receive(msg::input_port, bytes({0, value}));
}

enum class Cause { OperatorAbort, LimitSwitch, EmergencyStop };
enum class Leave { Confirm, FreeRun };

struct HoldCase {
    const char* name;
    Cause cause;
    MachineHold hold;
    Leave leave;
};

} // namespace

TEST(MachineSession, HoldsOutlastEveryPortReadingUntilTheOperatorLiftsThem)
{
    const HoldCase cases[] = {
        // An operator's abort outside a job, then the controller's limit
        // trigger and its release: the release used to lift the abort. The
        // trigger's alarm outranks the abort; no switch is reported, so "OK"
        // confirms it.
        {"operator abort, then the limit trigger", Cause::OperatorAbort, MachineHold::LimitSwitch, Leave::Confirm},
        {"limit switch", Cause::LimitSwitch, MachineHold::LimitSwitch, Leave::FreeRun},
        {"emergency stop", Cause::EmergencyStop, MachineHold::EmergencyStop, Leave::Confirm},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        for (int i = 0; i < 6; ++i)
            f.machine.limit_switch_config.set(i, true, true);
        f.machine.signal_config.set(0, true, true);
        switch (c.cause) {
        case Cause::OperatorAbort:
            f.hooks.abort_job(f.link);
            f.receive(60);
            break;
        case Cause::LimitSwitch:
            port0(f, 0x01);
            break;
        case Cause::EmergencyStop:
            port0(f, 0x40);
            f.receive(60);
            break;
        }
        // Every input released, reported twice: nothing the operator did.
        port0(f, 0);
        port0(f, 0);
        EXPECT_EQ(f.fraes.session.hold, c.hold);
        if (c.cause != Cause::EmergencyStop) {
            EXPECT_TRUE(f.fraes.fraes_abbruch);
        }
        EXPECT_EQ(machine_mode(f.link, true), c.hold == MachineHold::Abort ? MachineMode::Stopping : MachineMode::Alarm);

        if (c.leave == Leave::FreeRun) {
            EXPECT_FALSE(f.link.confirm_alarm()) << "a hit switch waits for the free run";
            EXPECT_EQ(f.fraes.session.hold, c.hold);
            MachineSession(f.fraes).free_run_done();
            f.link.free_limit_stop();
        } else {
            EXPECT_TRUE(f.link.confirm_alarm());
        }
        EXPECT_EQ(f.fraes.session.hold, MachineHold::None);
        EXPECT_FALSE(f.fraes.fraes_abbruch);
        EXPECT_FALSE(f.fraes.endschalter_aktiv);
    }
}

// The hand terminal's stop key and a lost line take the one stop: the job's
// own stop at once, the stop ahead of the queue (counted: an endless jog
// ends on it), the records not yet on the line dropped.
TEST(MachineSession, HandTerminalStopAndLostLineTakeTheOneStop)
{
    struct Case {
        const char* name;
        bool lost_line, job;
        int aborts, stops; // the job's stop (the job button's and the red Stop's) and abort hooks
    };
    const Case cases[] = {
        {"hand terminal stop key during a job", false, true, 0, 1},
        {"lost line during a job", true, true, 1, 0},
        {"lost line during a jog", true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        f.fraes.job_running = c.job;
        f.hooks.job_aborts = c.job;
        f.link.queue_message(LinkMessage {0, std::string(13, '\x31')});
        f.fraes.bytes_to_send = std::string(26, '\x31'); // records not yet written
        const int64_t stops_before = f.link.stops_queued();
        if (c.lost_line)
            f.link.report_link_lost();
        else
            f.receive(136);
        EXPECT_EQ(f.hooks.aborts, c.aborts);
        EXPECT_EQ(f.hooks.stops, c.stops);
        EXPECT_EQ(f.link.stops_queued(), stops_before + 1);
        EXPECT_EQ(f.link.data_queue.count, 0);
        EXPECT_EQ(f.fraes.bytes_to_send.find(std::string(13, '\x31')), std::string::npos);
    }
}
