// "Werkstück antasten" without its widgets: the drawing's zero point in X and
// Y put at a typed offset from the tool, or on the workpiece edge the tool
// touched, one tool radius beside its centre. It computes and stores; it
// never moves the machine. The fields' editing is here too.
#pragma once

#include <QString>

#include "controller/controller_link.h"
#include "controller/manual_moves.h"
#include "params/machine_state.h"
#include "params/param_hooks.h"
#include "params/param_texts.h"

namespace korvida {

// An offset field's change: a typed point is the decimal separator (read as
// a group separator, "1.5" would be 15 mm); a text that is no number puts the
// last good one back with the caret one to the left ("0" with the caret
// behind it when it stood at the start); with none yet, "1,000".
FieldEdit probe_offset_changed(const QString& typed, int caret, QString& last_accepted);

class Probing {
public:
    enum class Edge { FromLeft, FromRight, FromTop, FromBottom }; // "von links", "von rechts", "von oben", "von unten"

    Probing(ControllerLink& link, MachineState& machine, ParamTexts& texts) : link(link), machine(machine), texts(texts)
    { }

    ControllerLink& link;
    MachineState& machine;
    ParamTexts& texts;
    ParamFollowUp* follow_up = nullptr; // berechne_param_np; none: only the state follows

    // Each is true when the zero was set (the window then redraws by its view
    // buttons), false when a field holds no number.
    // "Nullpunkt setzen": the zero lies dx right of and dy above the tool.
    bool set_zero_by_offset(const QString& dx_mm, const QString& dy_mm);
    // An edge button: the zero on the edge, half the diameter beside the tool's centre.
    bool set_zero_at_edge(Edge edge, const QString& diameter_mm);

private:
    void set_axis(size_t axis, double tool_at);
    void finish();
};

} // namespace korvida
