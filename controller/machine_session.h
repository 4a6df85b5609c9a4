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

} // namespace korvida
