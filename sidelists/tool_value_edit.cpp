// Tool values from the object list into the parameter dialog, and the tool
// table as the object list reads it.
#include "sidelists/tool_value_edit.h"

#include "params/param_dialog.h"

namespace korvida {

void edit_tool_value(ParamDialog& dialog, int column, int entry, const QString& text)
{
    if (entry < 0 || entry > 9)
        return;
    ParamDialogModel& m = dialog.model;
    Texts<10>* fields = column == COL_FIRST_DEPTH ? &m.first_depths
        : column == COL_STEP_DOWN                 ? &m.step_downs
        : column == COL_PASSES                    ? &m.pass_counts
                                                  : nullptr;
    if (!fields)
        return;
    TextControl& field = (*fields)[static_cast<size_t>(entry)];
    const QString before = field.text;
    m.write(field, text);
    m.leave(field);
    // A value the conversion refuses (it says why) must not stay in the
    // dialog: every later edit of the list would be refused for it.
    if (!dialog.process_param().applied()) {
        m.write(field, before);
        m.leave(field);
    }
}

ObjectListSource object_list_source(const MachineState& machine, bool ignore_speed)
{
    ObjectListSource s;
    for (size_t i = 0; i < s.tools.size(); ++i) {
        const ToolEntry& t = machine.tool_table[i];
        s.tools[i] = ToolView {t.name, t.feed_speed, t.first_depth, t.step_down, t.passes};
    }
    s.rapid_speed_xy = machine.rapid_speed[0];
    s.ignore_speed = ignore_speed;
    return s;
}

} // namespace korvida
