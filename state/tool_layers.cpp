// Tool layers: start values and the recomputation after a change of the drawing.
#include "state/tool_layers.h"

namespace korvida {

// Leaves the mirror untold, as does reset_new. The constructor runs this while mirror is still
// null, so whoever resets later and wants the parameter dialog to follow calls mirror_switches
// afterwards.
void ToolLayers::reset_startup()
{
    reset_new();
    tool_colors = {win_rgb(0, 0, 128),   win_rgb(0, 128, 0),   win_rgb(0, 128, 128), win_rgb(128, 0, 0),
                   win_rgb(128, 0, 128), win_rgb(128, 128, 0), win_rgb(0, 0, 255),   win_rgb(0, 255, 0),
                   win_rgb(0, 255, 255), win_rgb(255, 0, 0)};
    draw_tool = 1;
}

void ToolLayers::reset_new()
{
    tool_used.fill(false);
    tool_enabled.fill(false);
    tool_layer_checks.fill(0);
}

void ToolLayers::update_tool_buttons(const DrawingModel& model, bool flag)
{
    // Both old tables are copied before the clearing, because the loop decides each switch from
    // what the tool was before this call.
    const auto was_used = tool_used;
    const auto was_on = tool_enabled;
    tool_used.fill(false);
    tool_enabled.fill(false);
    for (int32_t p = 0; p <= model.last_object_index; ++p) {
        const int t = model.object_at(p).tool;
        if (t < 1 || t > 10)
            continue;
        const auto i = static_cast<size_t>(t);
        tool_used[i] = true;
        // The decision reads only the copies, so several objects of one tool give the same answer.
        // Tool 3 in use but switched off compares true with false and stays off, unless flag is
        // set.
        const bool keep_on = was_used[i] == was_on[i]; // new in use, or in use and on
        if (flag || keep_on)
            tool_enabled[i] = true;
    }
    // The two tables are offset by one: tool 10 sits at index 10 of tool_enabled but at index 9 of
    // tool_layer_checks.
    for (size_t t = 1; t <= 10; ++t)
        tool_layer_checks[t - 1] = tool_enabled[t] ? 1 : 0;
    mirror_switches();
}

bool ToolLayers::toggle_layer(int t)
{
    if (t < 1 || t > 10)
        return false;
    const auto i = static_cast<size_t>(t);
    tool_enabled[i] = !tool_enabled[i];
    tool_layer_checks[i - 1] = tool_enabled[i] ? 1 : 0;
    mirror_switches();
    return tool_enabled[i];
}

} // namespace korvida

#include "state/editor_state.h"

namespace korvida {

bool click_tool_layer(int index, ToolLayers& layers, DrawingModel& model, EditorState& editor)
{
    if (index < 0 || index > 9)
        return false;
    const int tool = index + 1;
    // Selected objects of the tool are dropped whichever way the switch goes, since the loop below
    // doesn't look at the new state.
    layers.toggle_layer(tool);
    bool dropped_current = false;
    for (int32_t p = 0; p <= model.last_object_index; ++p) {
        DrawObject& o = model.object_at(p);
        if (o.tool != tool || o.selected.raw != 255)
            continue;
        o.selected = ByteFlag::no();
        // p is a position in the drawing order while current_object holds a slot, so the position
        // is translated before the comparison.
        if (model.slot_at(p) != model.current_object)
            continue;
        if (editor.node_edit_active)
            editor.node_edit_active = false;
        if (editor.property_bar_open)
            editor.property_bar_open = false;
        model.current_object = -1;
        editor.edit_mode = EditMode::Select;
        dropped_current = true;
    }
    return dropped_current;
}

} // namespace korvida
