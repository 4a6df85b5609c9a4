// The milling window's public variables: the values through which the link,
// the motion planner and the machine operations talk to each other. Plain
// data; the window shows them, it does not hold them.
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

// The machine session's own state. Written only by MachineSession's
// transitions (controller/machine_session.cpp); everything else reads it.
struct SessionState {
    MachineHold hold = MachineHold::None;
    MachineSequence sequence = MachineSequence::None;
    // The motion gate (fraes_abbruch) was closed by an alarm, not by an abort:
    // the alarm's own end may open it again.
    bool gate_closed_by_alarm = false;
};

struct MillingState {
    bool tastatur_press_start_flag = false; // hand terminal START outside a job; the start-key timer starts the job
    std::string bytes_to_send;              // raw bytes for the port, one byte per character
    bool controller_aktive = false;   // the controller has announced itself; while no, queued messages are dropped
    // Abort of the running motion ("Fräs_abbruch"): the motion gate, closed
    // while set (the link drops queued records). The machine session's
    // read-only view: only MachineSession writes it.
    bool fraes_abbruch = false;
    bool endschalter_aktiv = false;   // a limit switch is reported as hit
    bool referenzfahrt_flag = false;  // a reference run is in progress
    bool fahrflag = false;            // the machine moves, as last reported
    bool werkzeugwechselflag = false; // no while a tool change waits for confirmation
    bool werkzeug_gewechselt = false; // the current tool's change was made in this job
    bool job_running = false;         // a milling job runs
    // From the start click until the milling window is idle again (start and
    // end steps included). Every manual operation refuses while it is set,
    // not on job_running alone.
    bool job_active = false;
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
    SessionState session;  // the machine session's hold and sequence

    // Every variable starts as no, 0 or empty when the window loads.
    void reset() { *this = MillingState {}; }
};

// The machine session's transitions of the abort, the alarm and the
// sequences, in one place (controller/machine_session.cpp): a view on the
// state, made where it is needed (MachineSession(fraes).abort(...)).
class MachineSession {
public:
    explicit MachineSession(MillingState& fraes) : fraes_(fraes) { }

    // Closes the motion gate; the abort holds until the operator lifts it.
    void abort(AbortCause cause);
    // An emergency stop or a limit switch: gate closed, alarm held.
    void raise_alarm(MachineHold alarm);
    // The operator's confirmation (the alarm frame's "OK"): an abort's or an
    // emergency stop's hold ends; a limit switch still reported waits for
    // "Freifahren" (false then).
    bool confirm();
    // The free run ("Freifahren") begins: its moves pass the gate while the
    // limit switch still holds.
    void free_run_begins();
    // The free run is through: the limit switch's hold ends, the gate opens.
    void free_run_done();
    // The port reports every alarm input released. Only an alarm's own gate
    // opens, and only when no job is active; an abort never ends by a port
    // reading.
    void alarm_inputs_released(bool job_active);

    // The operator's next command (a manual move, a job, a sequence) counts
    // as the confirmation of an abort's hold; an alarm's it does not end.
    void operator_command();
    // A new job, started by the operator, begins with an open gate; an
    // earlier abort's hold ends with it.
    void job_starts();
    // The job's lift to the safety height after an abort leaves through the
    // gate: opened for it, closed again behind it.
    void open_gate_for_end_lift();
    void close_gate_after_end_lift();
    // The job's end steps are through: the gate opens for the next one. The
    // hold of an abort stays until confirmed.
    void job_wound_down();

    // A sequence (never a job) begins or ends. The start is the operator's:
    // an earlier abort's hold ends with it.
    void sequence_begins(MachineSequence sequence);
    void sequence_ends();
    // A move refused outside a job leaves no abort behind: the planner's gate
    // is a job's.
    void refusal_outside_job();
    // The motor test's stop was carried out (or its window goes).
    void motor_test_ends();

    MachineHold hold() const { return fraes_.session.hold; }
    MachineSequence sequence() const { return fraes_.session.sequence; }

private:
    void set_gate(bool closed, bool by_alarm = false);
    MillingState& fraes_;
};

} // namespace korvida
