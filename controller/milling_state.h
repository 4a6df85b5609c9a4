// The milling window's variables, through which the link, the motion planner
// and the machine operations talk to each other, and the machine session
// that owns the gate, the holds and what runs. The window shows them, it
// does not hold them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/flags.h"

namespace korvida {

// What holds the machine beyond a stop, until the operator lifts it.
enum class MachineHold {
    None,
    Abort,         // a job or a sequence was aborted (the operator, a refused move, a fault)
    EmergencyStop, // the emergency stop was reported
    LimitSwitch,   // a limit switch was hit (or the controller's limit trigger fired)
};

// The machine's own sequences; one runs at a time.
enum class MachineSequence {
    None,
    ReferenceRun,
    ToolLength,
    FreeRun,
    MoveToCoordinate,
    Probing,
    MotorTest,
    Update,
};

// Why the running motion is aborted.
enum class AbortCause {
    Operator,      // the red Stop, Esc, the job button, the hand terminal's stop key
    PlanRefused,   // the planner refused a move: nothing after it may go out
    JobFault,      // a fault ends the job (emergency stop, lost line, a wait that cannot end)
    WindowClosing, // the milling window closes during a job
    MotorTest,     // the motor test's own stop
};

// The machine session: the gate, the hold, the sequence and the flags that
// say what runs (the job, the reference run, a limit switch), in one owned
// state, like a controller's single state word. Outside it they are read
// only; every change is one of its named transitions
// (controller/machine_session.cpp). One session exists per milling state,
// built with it; nothing else builds one (structure_check.py,
// session-state-writer).
class MachineSession {
public:
    MachineSession(const MachineSession&) = delete;
    MachineSession& operator=(const MachineSession&) = delete;

    // --- What the session holds, read by everyone.
    // Abort of the running motion ("Fräs_abbruch"): the motion gate, closed
    // while set (the link drops queued records).
    bool fraes_abbruch() const { return fraes_abbruch_; }
    bool job_running() const { return job_running_; } // a milling job runs
    // From the start click until the milling window is idle again (start and
    // end steps included). Every manual operation refuses while it is set,
    // not on job_running alone.
    bool job_active() const { return job_active_; }
    bool referenzfahrt_flag() const { return referenzfahrt_flag_; } // a reference run is in progress
    bool endschalter_aktiv() const { return endschalter_aktiv_; }   // a limit switch is reported as hit
    // A port report showed a limit switch hit: the one limit latch. Only the
    // operator's free run lifts it; a switch that opens by itself (bouncing,
    // pushed back) does not.
    bool limit_latched() const { return limit_latched_; }
    MachineHold hold() const { return hold_; }
    // The emergency stop or a limit switch holds the machine, or a switch is
    // still reported hit.
    bool alarm_held() const
    {
        return hold_ == MachineHold::EmergencyStop || hold_ == MachineHold::LimitSwitch || endschalter_aktiv_ ||
            limit_latched_;
    }
    MachineSequence sequence() const { return sequence_; }
    // The gate was closed by an alarm, not by an abort: the alarm's own end
    // may open it again.
    bool gate_closed_by_alarm() const { return gate_closed_by_alarm_; }

    // --- The abort and the alarms.
    // Closes the motion gate; the abort holds until the operator lifts it.
    void abort(AbortCause cause);
    // An emergency stop or a limit switch: gate closed, alarm held.
    void raise_alarm(MachineHold alarm);
    // The controller's limit trigger fired (message 60): the limit switch's
    // alarm; which switch, if any, the next port report tells.
    void limit_trigger_fired();
    // A port report shows a limit switch hit: the alarm, latched until the
    // operator's free run.
    void limit_switch_reported();
    // A fresh port report shows no switch hit after a trigger that no report
    // showed a switch for: the switch no longer counts as hit. The alarm's
    // hold and its closed gate stay until the operator confirms: no released
    // input lets the machine move again.
    void limit_switches_released();
    // The operator's confirmation (the alarm frame's "OK"): an abort's or an
    // emergency stop's hold ends; a limit switch still reported waits for
    // "Freifahren" (false then, and an emergency stop confirmed beside it
    // leaves the limit switch's hold).
    bool confirm();
    // The free run ("Freifahren") begins: its moves pass the gate while the
    // limit switch still holds, until it ends.
    void free_run_begins();
    // The free run is through: the limit latch and the limit switch's hold
    // end, the gate opens.
    void free_run_done();
    // The operator's next command (a manual move, a job, a sequence) counts
    // as the confirmation of an abort's hold; an alarm's it does not end.
    void operator_command();

    // --- The job.
    // The operator started a job (the window's start click, the tool's run):
    // manual operations refuse from now on until the job is idle again.
    void job_becomes_active();
    void job_becomes_idle();
    // A new job, started by the operator, begins with an open gate; an
    // earlier abort's hold ends with it. It does not run yet.
    void job_starts();
    // The job's start steps are through: it runs.
    void job_begins_running();
    // The job no longer runs (aborted, faulted or through its end steps).
    void job_ends_running();
    // The job's lift to the safety height after an abort leaves through the
    // gate: opened for it, closed again behind it.
    void open_gate_for_end_lift();
    void close_gate_after_end_lift();
    // The job's end steps are through: the gate opens for the next one. The
    // hold of an abort stays until confirmed.
    void job_wound_down();

    // --- The sequences.
    // A sequence (never a job) begins or ends. The start is the operator's:
    // an earlier abort's hold ends with it.
    void sequence_begins(MachineSequence sequence);
    void sequence_ends();
    // The reference run's search is in progress, or no longer.
    void reference_run_begins();
    void reference_run_ends();
    // A move refused outside a job leaves no abort behind: the planner's gate
    // is a job's.
    void refusal_outside_job();
    // The motor test's stop was carried out (or its window goes).
    void motor_test_ends();

    // --- The connection.
    // The milling window loads and connects anew: no job, sequence or
    // reference run of the last window goes on. A hold awaiting the operator
    // stays, and with an alarm's hold the gate stays closed: an emergency
    // stop not yet confirmed holds the machine across a reconnect as before
    // it. A switch still hit stays latched until the free run.
    void connection_begins();

private:
    friend struct MillingState; // its owner builds it, once
    MachineSession() = default;
    void set_gate(bool closed, bool by_alarm = false);
    bool alarm_holds_gate() const;

    bool fraes_abbruch_ = false;
    bool job_running_ = false;
    bool job_active_ = false;
    bool referenzfahrt_flag_ = false;
    bool endschalter_aktiv_ = false;
    bool limit_latched_ = false;
    bool free_run_ = false; // the operator's free run passes the limit switch's gate
    MachineHold hold_ = MachineHold::None;
    MachineSequence sequence_ = MachineSequence::None;
    bool gate_closed_by_alarm_ = false;
};

// The milling window's variables: plain data, as at the window's load.
struct MillingVariables {
    bool tastatur_press_start_flag = false; // hand terminal START outside a job; the start-key timer starts the job
    std::string bytes_to_send;              // raw bytes for the port, one byte per character
    bool controller_aktive = false;   // the controller has announced itself; while no, queued messages are dropped
    bool fahrflag = false;            // the machine moves, as last reported
    bool werkzeugwechselflag = false; // no while a tool change waits for confirmation
    bool werkzeug_gewechselt = false; // the current tool's change was made in this job
    bool is_plotpoint = false;        // the job's current object is a drill point
    double fraeszeit = 0;             // planned job time, milliseconds
    int32_t mess_fraeszeit = 0;       // start of the job clock, seconds of the day; -1 after a job
    bool simulationsflag = false;     // the window's time estimate runs (its job runs into the estimate)
    bool fraes_anbogen = false;       // mill lead-in and lead-out arcs
    bool sel_fraes_flag = false;      // mill only the selected objects
    bool bohrloch_anfahren = false;   // drill points are only approached
    int32_t curPort = 0;              // output chosen by the last click in the I/O panel
    int32_t curPin = 0;
    bool warte_OK = false; // the operator confirmed
};

struct MillingState : MillingVariables {
    MillingState() = default;
    MillingState(const MillingState&) = delete;
    MillingState& operator=(const MillingState&) = delete;

    // The machine session: the gate, the hold, the sequence and the job's
    // flags, changed only by its transitions.
    MachineSession session;

    // Every variable starts as no, 0 or empty when the window loads; the
    // session decides what of it a new connection keeps.
    void reset()
    {
        static_cast<MillingVariables&>(*this) = MillingVariables {};
        session.connection_begins();
    }
};

} // namespace korvida
