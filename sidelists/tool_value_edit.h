// The object list's depth cells edit the tool, not the object: the typed
// text goes into the parameter dialog's field of that tool, through the
// field's own check and format, and then every parameter is applied.
#pragma once

#include <QString>

#include "params/machine_state.h"
#include "sidelists/object_list.h"

namespace korvida {

class ParamDialog;

// Column 6 "1.Tiefe" (first_depths), 7 "Zust." (step_downs), 8 "Anzahl"
// (pass_counts); entry 0..9 is tool 1..10. A text the field refuses leaves
// the tool's value.
void edit_tool_value(ParamDialog& dialog, int column, int entry, const QString& text);

// The parameter dialog as the object list's depth cells reach it: the text
// goes through edit_tool_value above and the parameter window shows the
// result. The main window implements it once the dialog exists.
class ToolValueEditor {
public:
    virtual ~ToolValueEditor() = default;
    virtual void edit_tool_value(int column, int entry, const QString& text) = 0;
};

// What the object list shows of the machine state's tool table.
ObjectListSource object_list_source(const MachineState& machine, bool ignore_speed);

} // namespace korvida
