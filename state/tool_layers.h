// Tool layers: which tools the drawing uses, which layers are switched on, the
// tool colours and the tool for new objects. Rendering, picking, select all and
// the milling run read these tables.
#pragma once

#include <array>
#include <cstdint>

#include "model/drawing.h"
#include "platform/flags.h"
#include "platform/wincolor.h"

namespace korvida {

// Told of the switches each time update_tool_buttons or a layer button sets
// them: the parameter dialog shows them as its "aktiv" boxes and stores them,
// and applying its values copies the boxes back into the layers. Without the
// mirror a drawn object's layer, switched on by drawing, would be switched
// off again by the next conversion of the parameters.
class ToolSwitchMirror {
public:
    virtual ~ToolSwitchMirror() = default;
    // checks: tool 1 at index 0; 1 = on.
    virtual void mirror_tool_switches(const std::array<uint8_t, 11>& checks) = 0;
};

struct ToolLayers {
    std::array<bool, 11> tool_used {};     // indexes 1..10
    std::array<bool, 11> tool_enabled {};  // indexes 1..10
    std::array<WinRgb, 10> tool_colors {}; // tool 1 at index 0
    int32_t draw_tool = 1;
    std::array<uint8_t, 11> tool_layer_checks {}; // tool 1 at index 0; 1 = checked
    ToolSwitchMirror* mirror = nullptr;           // set once by the parameter dialog

    ToolLayers() { reset_startup(); }
    // Start-up: tables cleared, the classic palette's colours.
    void reset_startup();
    // New: tools unused and off; colours stay.
    void reset_new();

    // Recomputes tool_used and tool_enabled from the drawing. flag true (a
    // drawing file was just read): every tool in use is switched on. flag false:
    // a tool coming into use is switched on, one staying in use keeps its
    // switch, one going out of use is switched off.
    void update_tool_buttons(const DrawingModel& model, bool flag);

    // Toggles the layer of tool t (1..10); returns the new state.
    bool toggle_layer(int t);
    // Hands tool_layer_checks to the mirror, after a reader set the tables
    // itself.
    void mirror_switches() const
    {
        if (mirror)
            mirror->mirror_tool_switches(tool_layer_checks);
    }

    bool layer_on(int t) const { return t >= 1 && t <= 10 && tool_enabled[static_cast<size_t>(t)]; }
    WinRgb color_of(int t) const { return tool_colors[static_cast<size_t>(t >= 1 && t <= 10 ? t - 1 : 0)]; }
};

} // namespace korvida

namespace korvida {

struct EditorState;

// Click of tool-layer button index 0..9 (`click_tool_layer_button`): switches the
// layer of tool index + 1 off or on and deselects the selected objects of that
// tool. When one of them was the current object, the editor leaves node
// editing and the property bar, returns to object selection (edit_mode 3) and
// has no current object; then true comes back, so that the window resets the
// CAD buttons and the commands' states. No undo step, the drawing stays
// unmodified.
bool click_tool_layer(int index, ToolLayers& layers, DrawingModel& model, EditorState& editor);

} // namespace korvida
