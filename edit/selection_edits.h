// The edit operations on the selected objects that the menus and the object
// list share: assign a tool, mark active or inactive, delete. Each records
// its undo step pair, tells the program's hub what changed (the windows
// refresh) and brings the command layer and the canvas up to date.
#pragma once

#include <cstdint>

#include "canvas/canvas_port.h"
#include "document/undo.h"
#include "model/selection_records.h"
#include "state/command_layer_port.h"
#include "state/editor_state.h"

namespace korvida {

// The windows learn what changed from undo.hooks.changes: the object list
// (Change::ObjectList), the saved selections (Change::SavedSelections) and
// the tool buttons (Change::ToolsInUse).
struct SelectionEditContext {
    UndoContext undo;
    ToolLayers& layers;
    SelectionTree& selections;
    EditorState& editor;
    CommandLayerPort& commands;
    CanvasPort& canvas;
};

// Gives every selected object tool n (kept within 1..10) and the tool field
// of its circle or rectangle record; undo step "Werkzeug ändern".
void set_tool_of_selection(SelectionEditContext& ctx, int16_t n);

// flag true: active, false: inactive; undo step "Objekt aktiv setzen" or
// "Objekt inaktiv setzen".
void set_active_of_selection(SelectionEditContext& ctx, bool flag);

// Deletes the selected objects (their slots and records stay) with the undo
// step "Objekt löschen"; in node editing the nodes go instead. Nothing while
// there is no current object.
void delete_selection(SelectionEditContext& ctx);

} // namespace korvida
