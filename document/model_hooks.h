// What the drawing model reaches after recording, undo, redo, load and
// save: the switches of the undo and redo commands, the hub where it tells
// what changed (the undo steps, restored objects, a refresh of the windows)
// and the loaded document's start. The program wires the switches and the
// hub; the main window installs the remaining hooks, each empty one does
// nothing.
#pragma once

#include <functional>

#include "platform/change_hub.h"

namespace korvida {

class MenuState;
class ToolbarState;

// The menu entries "Rückgängig" / "Wiederholen" and the buttons "undo" /
// "redo" of the file toolbar, which the undo ring switches on and off. A switch
// without its state (tools, tests without a menu) does nothing; the
// windows show the states from the menu and toolbar state.
struct UndoCommandSwitches {
    MenuState* menus = nullptr;
    ToolbarState* file_toolbar = nullptr;

    void enable_undo(bool enabled) const;
    void enable_redo(bool enabled) const;
};

struct ModelHooks {
    UndoCommandSwitches undo_commands;
    // Where the model tells its changes; none: nobody listens.
    // Change::Undo: the steps changed (fill_undo_list). Change::Selection:
    // objects were restored (extents, command states). Change::View: the
    // full refresh after undo and redo unless quiet (property bar closed,
    // object list refilled, canvas redrawn).
    ChangeHub* changes = nullptr;
    // node_edit_active = 0.
    std::function<void()> end_node_edit;
    // view_3d_running = 0: the 3-D view closes before a save.
    std::function<void()> close_3d_view;
    // After a drawing file was read: canvas colour, compute_extents,
    // zoom_to_fit, refresh_object_manager(-1), edit_mode 0, and for a DIN/ISO
    // drawing lock_cad_toolbar and lock_cam_toolbar.
    std::function<void()> after_load;
};

template <typename F, typename... Args>
void call_hook(const F& hook, Args... args)
{
    if (hook)
        hook(args...);
}

} // namespace korvida
