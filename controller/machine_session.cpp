// The machine session's one stop and its reading of the machine's mode.
#include "controller/machine_session.h"

#include "controller/manual_moves.h"

namespace korvida {

QString machine_mode_name(MachineMode mode)
{
    switch (mode) {
    case MachineMode::Offline:
        return QStringLiteral("offline");
    case MachineMode::Connecting:
        return QStringLiteral("connecting");
    case MachineMode::Idle:
        return QStringLiteral("idle");
    case MachineMode::Moving:
        return QStringLiteral("moving");
    case MachineMode::Job:
        return QStringLiteral("job");
    case MachineMode::Sequence:
        return QStringLiteral("sequence");
    case MachineMode::Stopping:
        return QStringLiteral("stopping");
    case MachineMode::Alarm:
        return QStringLiteral("alarm");
    case MachineMode::LineLost:
        return QStringLiteral("line lost");
    }
    return {};
}

// --- The session's transitions: the only writes of its state.

namespace {

bool is_alarm(MachineHold h)
{
    return h == MachineHold::EmergencyStop || h == MachineHold::LimitSwitch;
}

} // namespace

// An alarm's gate opens only by the operator's act for it: "OK" for the
// emergency stop, "Freifahren" for a limit switch (whose own moves pass it).
bool MachineSession::alarm_holds_gate() const
{
    return hold_ == MachineHold::EmergencyStop || (hold_ == MachineHold::LimitSwitch && !free_run_);
}

void MachineSession::set_gate(bool closed, bool by_alarm)
{
    // No end of a job or a sequence, no refusal, no released input and no
    // new connection lets a move out before the operator's act.
    if (!closed && alarm_holds_gate()) {
        closed = true;
        by_alarm = true;
    }
    fraes_abbruch_ = closed;
    gate_closed_by_alarm_ = closed && by_alarm;
}

void MachineSession::abort(AbortCause cause)
{
    // An abort's gate is its own: no alarm's end opens it.
    set_gate(true, false);
    // The motor test's stop is its normal end, nothing to confirm; an alarm
    // outranks an abort (it needs more than a confirmation).
    if (cause != AbortCause::MotorTest && !is_alarm(hold_))
        hold_ = MachineHold::Abort;
}

void MachineSession::raise_alarm(MachineHold alarm)
{
    // Either alarm closes the gate: nothing planned reaches the line until
    // the free run or the operator's confirmation opens it.
    const bool gate_was_open = !fraes_abbruch_;
    set_gate(true, gate_was_open || gate_closed_by_alarm_);
    if (hold_ != MachineHold::EmergencyStop)
        hold_ = alarm;
}

void MachineSession::limit_trigger_fired()
{
    raise_alarm(MachineHold::LimitSwitch);
    endschalter_aktiv_ = true;
}

void MachineSession::limit_switch_reported()
{
    limit_trigger_fired();
    limit_latched_ = true;
}

void MachineSession::limit_switches_released()
{
    if (!limit_latched_)
        endschalter_aktiv_ = false;
}

bool MachineSession::confirm()
{
    // A switch still hit waits for the free run; the controller's trigger
    // alone, its switch no longer reported, is confirmed like the rest. An
    // emergency stop confirmed while a switch is still hit leaves the limit
    // switch's alarm, which the emergency stop outranked.
    if (endschalter_aktiv_ || limit_latched_) {
        if (hold_ == MachineHold::EmergencyStop)
            hold_ = MachineHold::LimitSwitch;
        if (hold_ == MachineHold::LimitSwitch)
            return false;
    }
    hold_ = MachineHold::None;
    // Confirmed outside a job, no abort is left for the next move; a job's
    // gate opens only when the job has wound down.
    if (!job_running_ && !job_active_)
        set_gate(false);
    return true;
}

void MachineSession::free_run_begins()
{
    free_run_ = true;
    set_gate(false);
}

void MachineSession::free_run_done()
{
    free_run_ = false;
    limit_latched_ = false;
    endschalter_aktiv_ = false;
    if (hold_ == MachineHold::LimitSwitch)
        hold_ = MachineHold::None;
    // Never the abort of a job still winding down: that job would carry on.
    if (!job_running_ && !job_active_)
        set_gate(false);
}

void MachineSession::operator_command()
{
    if (hold_ == MachineHold::Abort)
        hold_ = MachineHold::None;
}

void MachineSession::job_becomes_active()
{
    job_active_ = true;
}

void MachineSession::job_becomes_idle()
{
    job_active_ = false;
}

void MachineSession::job_starts()
{
    job_running_ = false;
    set_gate(false);
    operator_command();
}

void MachineSession::job_begins_running()
{
    job_running_ = true;
}

void MachineSession::job_ends_running()
{
    job_running_ = false;
}

void MachineSession::open_gate_for_end_lift()
{
    set_gate(false);
}

void MachineSession::close_gate_after_end_lift()
{
    set_gate(true, false);
}

void MachineSession::job_wound_down()
{
    set_gate(false);
}

void MachineSession::sequence_begins(MachineSequence sequence)
{
    sequence_ = sequence;
    operator_command();
}

void MachineSession::sequence_ends()
{
    sequence_ = MachineSequence::None;
    // A free run that did not get through closes the limit switch's gate
    // behind it again.
    if (free_run_) {
        free_run_ = false;
        if (alarm_holds_gate())
            set_gate(true, true);
    }
}

void MachineSession::reference_run_begins()
{
    referenzfahrt_flag_ = true;
}

void MachineSession::reference_run_ends()
{
    referenzfahrt_flag_ = false;
}

void MachineSession::refusal_outside_job()
{
    set_gate(false);
    operator_command();
}

void MachineSession::motor_test_ends()
{
    set_gate(false);
}

void MachineSession::connection_begins()
{
    free_run_ = false;
    job_running_ = false;
    job_active_ = false;
    referenzfahrt_flag_ = false;
    sequence_ = MachineSequence::None;
    // An alarm holds the gate closed as its own, which only its confirmation
    // or the free run opens; an abort's hold, its job gone, waits for the
    // operator's next command with the gate open, as after a job that wound
    // down.
    set_gate(is_alarm(hold_), true);
}

// --- What the sequences' waits see.

HoldReading ControllerLink::holds() const
{
    Holds held;
    if (exit_requested())
        held = held | Hold::ProgramEnd;
    if (link_lost())
        held = held | Hold::LineLost;
    const MachineHold hold = fraes.session.hold();
    if (hold == MachineHold::EmergencyStop)
        held = held | Hold::EmergencyStop;
    if (hold == MachineHold::LimitSwitch || fraes.session.endschalter_aktiv())
        held = held | Hold::LimitSwitch;
    if (hold == MachineHold::Abort)
        held = held | Hold::Stop;
    return {held, stops_queued()};
}

// --- The one stop.

void stop_machine_now(ControllerLink& link, StopCause cause)
{
    MillingState& fraes = link.fraes;
    const int64_t stops_before = link.stops_queued();
    // A job ends first, by the job's own stop (an emergency stop still
    // pressed makes it a fault; a lost line is one): it then winds down by
    // its end steps, and its abort stays until then.
    if (cause == StopCause::LineLost) {
        if (fraes.session.job_running())
            link.hooks->abort_job(link);
    } else if (fraes.session.job_running() || link.hooks->job_button_aborts()) {
        link.hooks->stop_button(link);
    }
    // What is not yet on the port must not follow the stop, nor reach the
    // controller before it.
    drop_record_bytes(fraes.bytes_to_send);
    if (link.stops_queued() == stops_before)
        link.send_stop_now();
}

bool machine_stopped(const ControllerLink& link)
{
    if (!link.fraes.controller_aktive || link.link_lost())
        return true;
    return link.stop_carried_out();
}

MachineMode machine_mode(const ControllerLink& link, bool connection_complete)
{
    const MillingState& fraes = link.fraes;
    const MachineHold hold = fraes.session.hold();
    if (link.link_lost())
        return MachineMode::LineLost;
    if (!fraes.controller_aktive)
        return MachineMode::Offline;
    if (!connection_complete)
        return MachineMode::Connecting;
    if (hold == MachineHold::EmergencyStop || hold == MachineHold::LimitSwitch || fraes.session.endschalter_aktiv())
        return MachineMode::Alarm;
    // An abort holds as a stop until the operator confirms it.
    if (!link.stop_carried_out() || hold == MachineHold::Abort)
        return MachineMode::Stopping;
    if (fraes.session.job_active() || fraes.session.job_running())
        return MachineMode::Job;
    if (fraes.session.sequence() != MachineSequence::None || fraes.session.referenzfahrt_flag())
        return MachineMode::Sequence;
    if (fraes.fahrflag || link.records_pending())
        return MachineMode::Moving;
    return MachineMode::Idle;
}

// --- The one answer to whether the machine may start.

namespace {

QString sequence_text(MachineSequence sequence)
{
    switch (sequence) {
    case MachineSequence::ReferenceRun:
        return QStringLiteral("Die Referenzfahrt läuft.");
    case MachineSequence::ToolLength:
        return QStringLiteral("Die Werkzeuglängenmessung läuft.");
    case MachineSequence::FreeRun:
        return QStringLiteral("Das Freifahren läuft.");
    case MachineSequence::MoveToCoordinate:
        return QStringLiteral("Eine Koordinate wird angefahren.");
    case MachineSequence::Probing:
        return QStringLiteral("Das Antasten läuft.");
    case MachineSequence::MotorTest:
        return QStringLiteral("Der Motortest läuft.");
    case MachineSequence::Update:
        return QStringLiteral("Das Firmware-Update läuft.");
    case MachineSequence::None:
        break;
    }
    return QStringLiteral("Die Referenzfahrt läuft.");
}

} // namespace

StartVerdict machine_may_start(const ControllerLink& link, StartScope scope)
{
    const MillingState& fraes = link.fraes;
    const MachineSession& session = fraes.session;
    const auto refuse = [](StartRefusal why, QString text) { return StartVerdict {why, std::move(text)}; };
    if (link.link_lost())
        return refuse(StartRefusal::LineLost, QStringLiteral("Die Verbindung zur Steuerung ist unterbrochen."));
    if (!fraes.controller_aktive)
        return refuse(StartRefusal::NoController, QStringLiteral("Keine Verbindung zur Steuerung."));
    if (session.hold() == MachineHold::EmergencyStop)
        return refuse(StartRefusal::EmergencyStop, QStringLiteral("NOT-AUS ausgelöst! Zuerst mit OK bestätigen."));
    // The emergency stop is out of the way: what the session still holds is
    // the limit switch's.
    if (session.alarm_held()) {
        const QString which = link.alarm_cause_text();
        const QString act = session.limit_latched() || session.endschalter_aktiv()
            ? QStringLiteral(" Zuerst die Endschalter freifahren.")
            : QStringLiteral(" Zuerst mit OK bestätigen.");
        return refuse(StartRefusal::LimitSwitch, which + QStringLiteral(".") + act);
    }
    if (scope == StartScope::Idle && (session.job_active() || session.job_running()))
        return refuse(StartRefusal::JobRunning, QStringLiteral("Ein Fräsjob läuft."));
    if (session.sequence() != MachineSequence::None || session.referenzfahrt_flag())
        return refuse(StartRefusal::SequenceRunning, sequence_text(session.sequence()));
    if (scope == StartScope::Idle && session.fraes_abbruch())
        return refuse(StartRefusal::Aborted, QStringLiteral("Der letzte Abbruch ist noch nicht beendet."));
    return {};
}

QString start_refused_text(const QString& what, const StartVerdict& verdict)
{
    return what + QStringLiteral(" nicht möglich: ") + verdict.reason;
}

} // namespace korvida
