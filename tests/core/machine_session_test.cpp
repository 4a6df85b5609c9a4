// The machine session: an abort or an alarm holds, its gate closed, until the
// operator confirms it or frees the switch, never ended by a port reading; the hand
// terminal's stop key and a lost line take the one stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

// Every limit switch and the emergency stop's input monitored.
void monitor_every_input(LinkFixture& f)
{
    for (int i = 0; i < 6; ++i)
        f.machine.limit_switch_config.set(i, true, true);
    f.machine.signal_config.set(0, true, true);
}

// The cause as the operator or the machine's inputs give it.
void raise_hold(LinkFixture& f, Cause cause)
{
    switch (cause) {
    case Cause::OperatorAbort:
        f.hooks.abort_job(f.link);
        break;
    case Cause::LimitSwitch:
        port0(f, 0x01);
        break;
    case Cause::EmergencyStop:
        port0(f, 0x40);
        break;
    }
}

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
        monitor_every_input(f);
        raise_hold(f, c.cause);
        if (c.cause != Cause::LimitSwitch)
            f.receive(60); // the motion report after the stop
        // Every input released, reported twice: nothing the operator did.
        port0(f, 0);
        port0(f, 0);
        EXPECT_EQ(f.fraes.session.hold(), c.hold);
        // The gate stays closed: nothing planned goes out before the operator.
        EXPECT_TRUE(f.fraes.session.fraes_abbruch());
        EXPECT_EQ(machine_mode(f.link, true),
                  c.hold == MachineHold::Abort ? MachineMode::Stopping : MachineMode::Alarm);

        if (c.leave == Leave::FreeRun) {
            EXPECT_FALSE(f.link.confirm_alarm()) << "a hit switch waits for the free run";
            EXPECT_EQ(f.fraes.session.hold(), c.hold);
            f.fraes.session.free_run_done();
            f.link.free_limit_stop();
        } else {
            EXPECT_TRUE(f.link.confirm_alarm());
        }
        EXPECT_EQ(f.fraes.session.hold(), MachineHold::None);
        EXPECT_FALSE(f.fraes.session.fraes_abbruch());
        EXPECT_FALSE(f.fraes.session.endschalter_aktiv());
    }
}

// The milling window loads anew (a reconnect): no job, sequence or reference
// run of the last window goes on, but a hold awaiting the operator stays,
// and an alarm's gate with it; only the operator's "OK" or the free run ends
// them, as before the reconnect.
TEST(MachineSession, ANewConnectionKeepsTheHoldsAwaitingTheOperator)
{
    const HoldCase cases[] = {
        {"operator abort of a job", Cause::OperatorAbort, MachineHold::Abort, Leave::Confirm},
        {"limit switch", Cause::LimitSwitch, MachineHold::LimitSwitch, Leave::FreeRun},
        {"emergency stop", Cause::EmergencyStop, MachineHold::EmergencyStop, Leave::Confirm},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        monitor_every_input(f);
        f.fraes.session.job_becomes_active();
        f.fraes.session.job_starts();
        f.fraes.session.job_begins_running();
        f.fraes.session.sequence_begins(MachineSequence::ReferenceRun);
        f.fraes.session.reference_run_begins();
        raise_hold(f, c.cause);
        if (c.cause == Cause::EmergencyStop)
            port0(f, 0); // the button released before the reconnect
        f.fraes.reset();
        EXPECT_FALSE(f.fraes.session.job_active());
        EXPECT_FALSE(f.fraes.session.job_running());
        EXPECT_FALSE(f.fraes.session.referenzfahrt_flag());
        EXPECT_EQ(f.fraes.session.sequence(), MachineSequence::None);
        EXPECT_EQ(f.fraes.session.hold(), c.hold);
        // An abort's job is gone: its hold waits for the operator's next
        // command with the gate open. An alarm keeps the gate closed.
        EXPECT_EQ(f.fraes.session.fraes_abbruch(), c.hold != MachineHold::Abort);
        EXPECT_EQ(f.fraes.session.endschalter_aktiv(), c.cause == Cause::LimitSwitch);

        // The controller reports its ports on the new connection: the switch
        // left by the free run, the button released.
        if (c.leave == Leave::FreeRun) {
            EXPECT_FALSE(f.link.confirm_alarm());
            port0(f, 0);
            f.fraes.session.free_run_done();
            f.link.free_limit_stop();
        } else {
            port0(f, 0);
            EXPECT_TRUE(f.link.confirm_alarm());
        }
        EXPECT_EQ(f.fraes.session.hold(), MachineHold::None);
        EXPECT_FALSE(f.fraes.session.fraes_abbruch());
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
        if (c.job)
            f.fraes.session.job_begins_running();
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

// The controller may send its trigger (60) before the port report that shows
// what fired it. A sequence that ends in between looks at the ports again:
// the stored port, from before the trigger, shows nothing, and must lift
// nothing. Both orders end alike: the switch's alarm waits for "Freifahren",
// the emergency stop's for its release and "OK", and every start is refused
// with the cause until then.
TEST(MachineSession, TheControllersStopIsLiftedOnlyFromAFreshPortReport)
{
    struct Case {
        const char* name;
        int pressed; // port 0 while the cause holds
        bool trigger_first;
        StartRefusal refusal;
        const char* reason;
    };
    const Case cases[] = {
        {"limit switch, trigger first", 0x01, true, StartRefusal::LimitSwitch,
         "Endschalter -X angefahren. Zuerst die Endschalter freifahren."},
        {"limit switch, port first", 0x01, false, StartRefusal::LimitSwitch,
         "Endschalter -X angefahren. Zuerst die Endschalter freifahren."},
        {"emergency stop, trigger first", 0x40, true, StartRefusal::EmergencyStop,
         "NOT-AUS ausgelöst! Zuerst mit OK bestätigen."},
        {"emergency stop, port first", 0x40, false, StartRefusal::EmergencyStop,
         "NOT-AUS ausgelöst! Zuerst mit OK bestätigen."},
    };
    const auto lifts = [](const LinkFixture& f) {
        const std::vector<uint8_t> codes = f.queued_codes();
        return std::count(codes.begin(), codes.end(), cmd::end_limit_stop);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        monitor_every_input(f);
        port0(f, 0); // the connection's first report: nothing hit
        if (c.trigger_first) {
            f.receive(60);
            // A sequence ends here and looks at the ports: still the old ones.
            f.link.evaluate_ports();
            EXPECT_EQ(lifts(f), 0) << "a lift from the port of before the trigger";
            EXPECT_TRUE(f.fraes.session.fraes_abbruch());
            EXPECT_FALSE(machine_may_start(f.link).allowed());
            port0(f, c.pressed);
        } else {
            port0(f, c.pressed);
            f.receive(60);
            f.link.evaluate_ports();
        }
        port0(f, c.pressed);
        EXPECT_EQ(lifts(f), 0) << "a lift while the cause is reported";
        const StartVerdict v = machine_may_start(f.link);
        EXPECT_EQ(v.refusal, c.refusal);
        EXPECT_EQ(v.reason, QString::fromUtf8(c.reason));

        // Released by itself: a switch stays latched, the emergency stop
        // lets the controller's stop go but holds the gate until "OK".
        port0(f, 0);
        EXPECT_TRUE(f.fraes.session.fraes_abbruch());
        EXPECT_FALSE(machine_may_start(f.link).allowed());
        const bool limit = c.refusal == StartRefusal::LimitSwitch;
        EXPECT_EQ(lifts(f), limit ? 0 : 1);
        EXPECT_EQ(f.link.confirm_alarm(), !limit);
        if (limit) {
            EXPECT_TRUE(f.fraes.session.fraes_abbruch());
            f.fraes.session.free_run_begins();
            f.link.free_limit_stop();
        }
        EXPECT_FALSE(f.fraes.session.fraes_abbruch());
        EXPECT_TRUE(machine_may_start(f.link).allowed());
    }
}

// No start, no end of a job or a sequence and no new connection opens an
// alarm's gate: only "OK" or the free run does.
TEST(MachineSession, NothingButTheOperatorsActOpensAnAlarmsGate)
{
    for (const int pressed : {0x01, 0x40}) {
        SCOPED_TRACE(pressed);
        LinkFixture f;
        monitor_every_input(f);
        port0(f, pressed);
        MachineSession& s = f.fraes.session;
        s.job_starts();
        s.job_wound_down();
        s.sequence_begins(MachineSequence::ReferenceRun);
        s.sequence_ends();
        s.refusal_outside_job();
        s.motor_test_ends();
        s.operator_command();
        f.fraes.reset();
        port0(f, 0);
        EXPECT_TRUE(s.fraes_abbruch());
        // A free run that does not get through closes the gate behind it.
        if (pressed == 0x01) {
            s.sequence_begins(MachineSequence::FreeRun);
            s.free_run_begins();
            EXPECT_FALSE(s.fraes_abbruch());
            s.sequence_ends();
            EXPECT_TRUE(s.fraes_abbruch());
        }
    }
}

// The one answer every start asks, with the reason the operator reads.
TEST(MachineSession, TheStartVerdictNamesItsCause)
{
    struct Case {
        const char* name;
        std::function<void(LinkFixture&)> make;
        StartRefusal refusal;
        const char* reason;
    };
    const Case cases[] = {
        {"idle", [](LinkFixture&) {}, StartRefusal::None, ""},
        {"no controller", [](LinkFixture& f) { f.fraes.controller_aktive = false; }, StartRefusal::NoController,
         "Keine Verbindung zur Steuerung."},
        {"line lost", [](LinkFixture& f) { f.link.report_link_lost(); }, StartRefusal::LineLost,
         "Die Verbindung zur Steuerung ist unterbrochen."},
        {"the trigger alone, released",
         [](LinkFixture& f) {
             f.receive(60);
             port0(f, 0);
         },
         StartRefusal::LimitSwitch, "Endschalter angefahren. Zuerst mit OK bestätigen."},
        {"Z+ hit", [](LinkFixture& f) { port0(f, 0x20); }, StartRefusal::LimitSwitch,
         "Endschalter +Z angefahren. Zuerst die Endschalter freifahren."},
        {"a job", [](LinkFixture& f) { f.fraes.session.job_becomes_active(); }, StartRefusal::JobRunning,
         "Ein Fräsjob läuft."},
        {"the reference run", [](LinkFixture& f) { f.fraes.session.sequence_begins(MachineSequence::ReferenceRun); },
         StartRefusal::SequenceRunning, "Die Referenzfahrt läuft."},
        {"an abort closing the gate", [](LinkFixture& f) { f.fraes.session.abort(AbortCause::PlanRefused); },
         StartRefusal::Aborted, "Der letzte Abbruch ist noch nicht beendet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        monitor_every_input(f);
        port0(f, 0);
        c.make(f);
        const StartVerdict v = machine_may_start(f.link);
        EXPECT_EQ(v.refusal, c.refusal);
        EXPECT_EQ(v.reason, QString::fromUtf8(c.reason));
    }
}
