// What the canvas' own tools (the drawing tools, the grips of a selected
// shape, the CAM and bar picks) work with: the canvas and its view, the port
// to the program around it, and the two facts of the current press that the
// canvas handlers keep: whether it became a drag, and whether it is the
// tool's (no popup menu then).
#pragma once

#include <cstdint>

#include "canvas/canvas_view.h"
#include "canvas/tools/canvas_port.h"
#include "canvas/tools/canvas_tool.h"
#include "canvas/tools/selection.h"

namespace korvida {

struct CanvasToolEnv {
    CanvasView& cv;
    CanvasEventPort& port;
    Selection& selection; // opens the property bar where a tool ends into it
    bool& nopopup;        // the press is the tool's: the popup menu stays shut
    const bool& dragged;  // the press moved more than a click's slack

    EditorState& editor() const { return cv.env.editor; }
    IntPoint snap(IntPoint pixel) const { return cv.snap_point(pixel); }
    // The tool the drawing tools give a new shape: the one chosen in the CAD bar.
    int16_t draw_tool() const { return static_cast<int16_t>(cv.env.layers.draw_tool); }
    // The CAD toolbar's drawing button is down: a press in a finished
    // drawing tool's "made" stage starts the next shape.
    bool draw_button_pressed() const;
    // After an edit of the selected shape of `kind` was committed: the
    // redraw takes its old drawing off; with its bar shut the selected look
    // is drawn again.
    void redraw_selected_shape(ShapeKind kind) const;
};

} // namespace korvida
