// Committing a construct: the shape of one kind under construction becomes a
// drawing object, appended at the end of the drawing or rewritten in place
// of the current object, between two undo steps; then the tool buttons, snap
// points, extents, the object's drawing, the object list and the commands
// are brought up to date.
#pragma once

#include <cstdint>

#include "canvas/canvas_port.h"
#include "canvas/canvas_view.h"
#include "construct/construct_bars.h"
#include "document/undo.h"
#include "state/command_layer_port.h"
#include "state/editor_state.h"
#include "state/options.h"
#include "state/tool_layers.h"

namespace korvida {

// The undo step of every commit.
inline constexpr const char* kConstructUndoText = "Zeichenobjekt anlegen/bearbeiten";

// Everything a commit reads and changes.
struct ConstructEnv {
    EditorState& editor;
    UndoContext undo; // the drawing, the pool and the undo ring
    ToolLayers& layers;
    const OptionValues& options; // arc_segment_length
    CanvasView& view;            // snap points, extents, bounding boxes
    ConstructBars& bars;
    // The command states and the object drawn on the canvas; the object list
    // and the tool buttons follow undo.hooks.changes (Change::ObjectList,
    // Change::ToolsInUse).
    CommandLayerPort& commands;
    CanvasPort& canvas;
};

// Resets part of the construction state: no polyline points, and an empty
// circle (centre, radius a and angles 0; radius b, direction, tool and its
// flag stay). The rectangle, line and drill records are left as they are.
void clear_construct(EditorState& e);

// Commits the construct of `kind`. Rewrites the current object when `kind`
// is the edited shape (EditorState::edited_shape; the object must be a live
// object of that kind with its shape record), else appends a new object; a
// construct with nothing to draw, or a rewrite without its object, changes
// nothing. `no_draw` leaves the canvas alone (the caller shows the
// construct's preview). Returns whether the drawing changed.
bool commit_construct(ConstructEnv& env, ShapeKind kind, bool no_draw);

} // namespace korvida
