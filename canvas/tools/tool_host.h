// What a canvas tool asks of the program around it: the snapped model point
// of a pixel, the undo ring, the canvas' overlays and the cursor. The command
// layer implements it over its context; tests implement it with a recorder.
// Tools reach the drawing and the editor values directly (ToolEnv).
#pragma once

#include <QString>
#include <cstdint>

#include "canvas/tools/canvas_cursor.h"
#include "model/drawing.h"
#include "model/vector_pool.h"
#include "platform/flags.h"
#include "state/editor_state.h"

namespace korvida {

class ToolHost {
public:
    virtual ~ToolHost() = default;
    // The model point of a canvas pixel, snapped while snapping is on.
    virtual IntPoint snap_point(IntPoint pixel) = 0;
    // The model length of a number of pixels at the current zoom.
    virtual int32_t screen_to_model_length(int32_t pixels) = 0;
    virtual void record_undo_step(const QString& description) = 0;
    // A step that also keeps private copies of the lead arcs, for a change
    // that replaces the lead chains: its undo brings them back.
    virtual void record_undo_step_with_leads(const QString& description) { record_undo_step(description); }
    // The canvas pixel of a model point at the current view.
    virtual IntPoint model_to_screen(IntPoint p) { return p; }
    // An object's geometry changed: its box, the extents and the commands
    // that depend on it follow.
    virtual void object_changed(int32_t /*slot*/) { }
    virtual void draw_node_markers(int32_t slot, bool erase) = 0;
    virtual void build_segment_list() = 0;
    virtual void set_cursor(CanvasCursor cursor) = 0;
    // Runs the canvas release handler as if the left button came up at (0, 0)
    // with `shift` (PointerEvent::kDragGoesOn for a release inside a drag).
    virtual void synthetic_release(int shift) = 0;
};

// Everything a tool works on.
struct ToolEnv {
    EditorState& editor;
    DrawingModel& model;
    VectorPool& pool;
    ToolHost& host;
};

} // namespace korvida
