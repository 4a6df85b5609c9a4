// "Koordinate anfahren" without its widgets: the X and Y fields' editing,
// the target of "absolut" and "relativ", the move there and its stop, and
// the fields a press on the canvas fills. Moves are refused, silently and
// with nothing sent, while the machine moves, a job runs or the emergency
// stop is latched.
#pragma once

#include <QString>
#include <optional>

#include "controller/controller_link.h"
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

    // The tool position X and Y the fields ask for; none when a field is not
    // a number.
    std::optional<Axis3> target(const QString& x_mm, const QString& y_mm) const;
    // "Anfahren": X and Y to the target at the XY rapid speed, Z stays.
    bool go(const QString& x_mm, const QString& y_mm);
    // "STOPP": never refused.
    void stop();
    bool refused() const;
};

} // namespace korvida
