// The machine session: what the machine is doing, read in one place from the
// link, the job and the machine's own sequences, and the one way to stop it.
// Every stop of the program goes through stop_machine_now: the red Stop and
// Esc, the milling window closing, a lost line and the program's own end.
#pragma once

#include <QString>

#include "controller/controller_link.h"

namespace korvida {

// Why the machine is stopped. Each cause stops alike; the cause only tells
// the session what follows (a closing window asks no more polls).
enum class StopCause {
    Operator,      // the red Stop, Esc, the hand terminal's stop key
    WindowClosing, // the milling window or the program closes
    LineLost,      // the controller went silent or the port went away
    Signal,        // the program is told from outside to end
};

// What the machine does, as the session sees it.
enum class MachineMode {
    Offline,    // no controller has announced itself
    Connecting, // announced; the ramp upload or the set-up still runs
    Idle,       // connected, standing, nothing of ours on the way
    Moving,     // a move of ours runs or waits to run
    Job,        // a milling job is active
    Sequence,   // a sequence of the machine runs (reference run, tool length, ...)
    Stopping,   // a stop was asked and the standstill after it is not yet reported
    Alarm,      // an emergency stop or a limit switch holds the machine
    LineLost,   // the line went silent; a new connect is needed
};

// The mode's name, for logs and the tool.
QString machine_mode_name(MachineMode mode);

// Stops the machine now, whatever runs: a running job is aborted (the abort
// stays until the job has wound down), the records not yet on the line are
// dropped, and the stop goes to the head of the command queue, out with the
// next command credit. Returns at once; it waits for nothing. The machine's
// standstill is learnt from machine_stopped() (or Change::Machine on the
// link's hub, which the motion reports raise).
void stop_machine_now(ControllerLink& link, StopCause cause);

// The newest stop was carried out: it left, and a motion report asked after
// it says the machine stands with nothing of ours queued. True when no stop
// was asked or no controller is connected.
bool machine_stopped(const ControllerLink& link);

// The machine's mode: the session's hold and sequence, with what the link
// and the job report.
MachineMode machine_mode(const ControllerLink& link, bool connection_complete);

// Why the machine may not start now.
enum class StartRefusal {
    None,
    NoController,    // no controller has announced itself
    LineLost,        // the line went silent; a new connect is needed
    EmergencyStop,   // the emergency stop awaits its "OK"
    LimitSwitch,     // a limit switch awaits "Freifahren" (or its trigger its "OK")
    Aborted,         // an abort still closes the gate
    JobRunning,      // a milling job is active
    SequenceRunning, // a sequence of the machine runs
};

// The session's answer to "may the machine start now, and if not, why?".
struct StartVerdict {
    StartRefusal refusal = StartRefusal::None;
    QString reason; // German, for the operator; empty when the start may go
    bool allowed() const { return refusal == StartRefusal::None; }
};

// Which start asks.
enum class StartScope {
    Idle,      // a start by the operator: a job, a manual move, a sequence
    WithinJob, // a step the running job itself hands the operator (the Z jog
               // of a drill point that is only approached)
};

// The one answer every start of the machine asks before it sends anything:
// the jog buttons and keys, "Anfahren", the points, the reference run, the
// tool length, probing, alignment, the motor test, the firmware update, the
// job and the developer line `plan`. Only the operator's act for an alarm
// ("OK", "Freifahren") changes a refusal for it. Whether the machine stands
// still is the start's own concern.
StartVerdict machine_may_start(const ControllerLink& link, StartScope scope = StartScope::Idle);

// "`what` nicht möglich: `reason`": a refused start as the operator reads it.
QString start_refused_text(const QString& what, const StartVerdict& verdict);

} // namespace korvida
