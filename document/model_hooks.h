// What the drawing model asks of the windows after recording, undo, redo,
// load and save: the undo and redo commands' states and the loaded
// document's start; and the hub where it tells what changed (the undo
// steps, restored objects, a refresh of the windows). The main window
// installs these; each empty hook does nothing.
#pragma once

#include <functional>

#include "platform/change_hub.h"

namespace korvida {

struct ModelHooks {
    // The file toolbar's "undo" / "redo" and the menu entries "Rückgängig" / "Wiederholen".
    std::function<void(bool enabled)> enable_undo;
    std::function<void(bool enabled)> enable_redo;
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
