// "Koordinate anfahren" without its widgets: the X and Y fields' editing,
// the target of "absolut" and "relativ", the move there and its stop, and
// the fields a press on the canvas fills. A move asked while the machine
// moves waits for its standstill; it is refused, with nothing sent and the
// reason told, when the machine session refuses a start (an alarm, a job or
// another sequence, no controller).
#pragma once

#include <QString>
#include <optional>

#include "controller/controller_link.h"
#include "controller/machine_task.h"
#include "controller/motion_planner.h"
#include "params/machine_state.h"

namespace korvida {

// What a change leaves in a millimetre field: its text, whether the whole
// text is selected (a lone "0", so that typing replaces it), and whether the
// keystroke was refused with a beep.
struct MillimetreEdit {
    QString text;
    bool select_all = false;
    bool beep = false;
};
// A typed point is the decimal separator (a point dropped would make 12.5
// into 125 and move the machine ten times as far); a minus is kept only in
// front; a text that is not a number (or a lone "-") is refused and the last
// accepted one comes back; an empty field becomes "0". `allow_minus` false
// refuses a minus (the probing diameter).
MillimetreEdit millimetre_field_changed(const QString& typed, QString& last_accepted, bool allow_minus = true);
// Leaving the field: a lone "-" becomes "0".
QString millimetre_field_left(const QString& text);

class CoordinateMove {
public:
    CoordinateMove(ControllerLink& link, MotionPlanner& planner, MachineState& machine)
        : link(link), planner(planner), machine(machine)
    { }

    ControllerLink& link;
    MotionPlanner& planner;
    MachineState& machine;
    bool absolute = true; // "absolut" / "relativ"
    // The longest wait for the machine's standstill; then the move is given
    // up and the user told.
    double standstill_bound_s = 60;

    // The tool position X and Y the fields ask for; none when a field is not
    // a number.
    std::optional<Axis3> target(const QString& x_mm, const QString& y_mm) const;
    // "Anfahren": once the machine stands, X and Y to the target at the XY
    // rapid speed, Z stays; the target is read then ("relativ" from where
    // the machine came to rest). While it waits, a stop from anywhere
    // ("STOPP", the red Stop), an alarm, the line lost, the program's end, a
    // job or another sequence ends the wait with nothing sent. True when the
    // move was queued. The owner keeps the task; dropping it ends the wait.
    MachineTask<bool> go(QString x_mm, QString y_mm);
    // "STOPP": never refused.
    void stop();
    // "Anfahren" does nothing now, and the operator is told why: the machine
    // session refuses a start.
    bool refused() const;
    // The machine stands as a move of ours needs it: not reported moving,
    // nothing of ours on the way, the positions read at rest and the last
    // stop carried out.
    bool machine_stands() const;

private:
    // What ends the wait beside the session's holds (a stop, an alarm, an
    // abort, the line lost, the program's end), which end the sequence in
    // the task mechanism itself before its condition is asked.
    bool wait_ends() const;
};

} // namespace korvida
