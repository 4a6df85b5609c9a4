// What the side windows (object data, undo steps, saved selections) and the
// selection edits they start ask of the rest of the program: the tool table,
// the command layer, the canvas, the radius compensation and the parameter
// dialog. The main window installs these; an empty hook does nothing, so the
// windows work before the subsystems behind them are wired in.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "sidelists/object_list.h"

namespace korvida {

struct SideWindowHooks {
    // The tools and options the object list shows.
    std::function<ObjectListSource()> object_list_source;
    // The object list is refilled (-1) or its marks updated (0).
    std::function<void(int16_t mode)> refresh_object_manager;
    // The saved-selection tree changed; its window shows it again.
    std::function<void()> selections_changed;
    // `last_obj` of the object list goes back to 0.
    std::function<void()> reset_last_obj;

    // Command layer: back to object selection; the command states.
    std::function<void()> enter_select_mode;
    std::function<void()> update_edit_commands;
    std::function<void()> update_cam_commands;
    // The undo list switched the editor to selecting: the selection tool shows pressed.
    std::function<void()> press_select_tool;
    // The tool buttons show the tools in use (after update_tool_buttons).
    std::function<void()> update_tool_buttons_view;
    // The drawing's extents changed.
    std::function<void()> compute_extents;

    // Canvas.
    std::function<void(int16_t flag)> redraw_canvas;
    std::function<void(int32_t slot)> draw_object;
    // An open property bar's XOR preview of the current object is taken off
    // and the object drawn normally.
    std::function<void()> end_construct_preview;
    std::function<void()> open_property_bar;
    std::function<void()> view_3d_rebuild;

    // Recomputes an object's radius compensation; sets its side back to 0
    // when no compensated path results.
    std::function<void(int32_t slot)> compute_radius_compensation;
    // The parameter dialog's field of tool entry `entry` for the list column
    // (6 first depth, 7 step-down, 8 passes) takes `text` through its own
    // check, then all parameters are applied.
    std::function<void(int column, int entry, const QString& text)> edit_tool_value;
    // The document's modified state changed (caption).
    std::function<void()> document_changed;
    // Node editing deletes its selected nodes instead of objects.
    std::function<void()> delete_selected_nodes;
};

} // namespace korvida
