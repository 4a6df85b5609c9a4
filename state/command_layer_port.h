// What the selection edits, the construction layer and the side windows ask
// of the command layer after they changed the selection or the drawing: the
// enable state of the edit and CAM commands recomputed, object selection
// again. The main window links it to its command layer once that exists;
// until then (and in tools and tests without one) every operation does
// nothing.
#pragma once

namespace korvida {

class CommandLayerPort {
public:
    virtual ~CommandLayerPort() = default;

    // Back to object selection.
    virtual void enter_select_mode() { }
    // The edit and CAM commands' states from the selection.
    virtual void update_edit_commands() { }
    virtual void update_cam_commands() { }
    // The undo list switched the editor to selecting: the selection tool
    // shows pressed.
    virtual void press_select_tool() { }
};

} // namespace korvida
