// What the drawing model reaches after recording, undo, redo, load and
// save: the switches of the undo and redo commands, the hub where it tells
// what changed (the undo steps, restored objects, a refresh of the windows),
// the editor state whose node editing ends, and what follows a loaded
// drawing. The program sets them all once; each missing one does nothing.
#pragma once

#include "platform/change_hub.h"

namespace korvida {

class MenuState;
class ToolbarState;
struct EditorState;

// What the rest of the program does after a drawing file was read into it:
// the editor back to idle, and for a DIN/ISO drawing the CAD and CAM
// toolbars locked. The program implements it.
class LoadedDrawingPort {
public:
    virtual ~LoadedDrawingPort() = default;
    virtual void drawing_loaded() = 0;
};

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
    // Where node editing ends (node_edit_active = 0) when a redo or a load
    // leaves no current object.
    EditorState* editor = nullptr;
    // After a drawing file was read; the windows then follow
    // Change::Document (canvas colour, caption, lists).
    LoadedDrawingPort* loaded = nullptr;
};

// node_edit_active = 0 in the editor state `hooks` reach, if any.
void end_node_edit(const ModelHooks& hooks);

} // namespace korvida
