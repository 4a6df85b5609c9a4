// What the side windows (object data, undo steps, saved selections) and the
// selection edits they start ask of the rest of the program: the tool table,
// the command layer, the canvas and the parameter dialog. The main window implements it and the program holds it; every
// operation does nothing by default, so the windows and the edits work before
// (and without) the subsystems behind them.
#pragma once

#include <QString>
#include <cstdint>

#include "sidelists/object_list.h"

namespace korvida {

class SideWindowPort {
public:
    SideWindowPort() = default;
    SideWindowPort(const SideWindowPort&) = delete;
    SideWindowPort& operator=(const SideWindowPort&) = delete;
    virtual ~SideWindowPort() = default;

    // The tools and options the object list shows.
    virtual ObjectListSource object_list_source() { return {}; }
    // The object list is refilled (-1) or its marks updated (0).
    virtual void refresh_object_manager(int16_t /*mode*/) { }
    // The saved-selection tree changed; its window shows it again.
    virtual void selections_changed() { }
    // `last_obj` of the object list goes back to 0.
    virtual void reset_last_obj() { }

    // Command layer: back to object selection; the command states.
    virtual void enter_select_mode() { }
    virtual void update_edit_commands() { }
    virtual void update_cam_commands() { }
    // The undo list switched the editor to selecting: the selection tool shows pressed.
    virtual void press_select_tool() { }
    // The tool buttons show the tools in use (after update_tool_buttons).
    virtual void update_tool_buttons_view() { }

    // Canvas.
    virtual void redraw_canvas(int16_t /*flag*/) { }
    virtual void draw_object(int32_t /*slot*/) { }
    // An open property bar's XOR preview of the current object is taken off
    // and the object drawn normally.
    virtual void end_construct_preview() { }
    virtual void open_property_bar() { }

    // The parameter dialog's field of tool entry `entry` for the list column
    // (6 first depth, 7 step-down, 8 passes) takes `text` through its own
    // check, then all parameters are applied.
    virtual void edit_tool_value(int /*column*/, int /*entry*/, const QString& /*text*/) { }
    // The document's modified state changed (caption).
    virtual void document_changed() { }
    // Node editing deletes its selected nodes instead of objects.
    virtual void delete_selected_nodes() { }
};

} // namespace korvida
