// What the drawing model asks of the windows after recording, undo, redo,
// load and save: button and menu states, the undo list, refreshes. The main
// window installs these; each empty hook does nothing.
#pragma once

#include <functional>

namespace korvida {

struct ModelHooks {
    // Toolbar3 "undo" / "redo" and the menu entries "Rückgängig" / "Wiederholen".
    std::function<void(bool enabled)> enable_undo;
    std::function<void(bool enabled)> enable_redo;
    // fill_undo_list: refresh the undo list when its window is shown.
    std::function<void()> fill_undo_list;
    // After a restore: update_edit_commands, update_cam_commands, compute_extents.
    std::function<void()> after_restore;
    // The full refresh of undo and redo unless quiet: hide the shape bars,
    // property_bar_open = 0, refresh_object_manager(-1), redraw_canvas(0).
    std::function<void()> refresh_after_undo;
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
