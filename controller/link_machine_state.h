// The machine settings and planner values the controller link reads: steps
// per unit, drawing offset, backlash state, tool length, the switch and signal
// set-up and the controller's message texts. The parameter conversion writes
// them; until it exists they are set by whoever owns the machine set-up.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/flags.h"

namespace korvida {

// One switch or signal of the parameter page: monitored ("überwachen") and the
// level its pin has when it is triggered ("high" yes, "low" no).
struct SwitchConfig {
    Flag16 monitored;
    Flag16 high;
};

struct LinkMachineState {
    double steps_per_unit[3] = {0, 0, 0}; // motor steps per unit X, Y, Z
    double drawing_offset[3] = {0, 0, 0}; // machine position + offset = tool position
    double backlash_state[3] = {0, 0, 0}; // compensation held in the controller's step count
    double tool_length_z = 0;             // measured tool length; 0 until a measurement
    SwitchConfig limit_switch_config[6];  // X-, X+, Y-, Y+, Z-, Z+ on port 0 pins 0..5
    SwitchConfig signal_config[4];        // emergency stop, spindle signal, monitored inputs 1 and 2
    QString signal_names[2] = {QStringLiteral("Überwachung 1"), QStringLiteral("Überwachung 2")};
    // The parameter dialog's controller message texts; entry n - 1 for message n.
    QStringList controller_message_texts = {
        QStringLiteral("01: warten auf Spindelsignal"),
        QStringLiteral("02: NOT-AUS aktiv"),
        QStringLiteral("03: Vor EilfahrtX"),
    };
};

LinkMachineState& the_link_machine_state();

} // namespace korvida
