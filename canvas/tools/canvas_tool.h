// The interface of a canvas tool. Every tool (selection, zoom window, pan, the
// transform frame, node editing, the CAM picks, and the drawing tools line,
// polyline, arc, circle, rectangle, text, spiral and measuring) is one object
// with its own stages, its mouse and key handlers, its preview and its commit.
//
// A tool's stage is the value of `edit_mode` while the tool is active: the
// commands, the input bars and the status bar read and set that one value, so
// a tool keeps no copy of it. Each tool names the `edit_mode` values that are
// its stages and what each means to the rest of the program (tool_stages.h);
// the active tool is the one that owns the current value.
#pragma once

#include <algorithm>
#include <span>

#include "canvas/tools/tool_preview.h"
#include "canvas/tools/tool_stages.h"
#include "model/records.h"
#include "state/edit_mode.h"

namespace korvida {

// A mouse event on the canvas.
struct PointerEvent {
    static constexpr int kLeft = 1;
    static constexpr int kRight = 2;
    static constexpr int kMiddle = 4;
    // Shift value of a release that code sends inside a drag that goes on;
    // no real mouse event carries it.
    static constexpr int kDragGoesOn = 255;

    int button = kLeft;
    int shift = 0;
    IntPoint pixel; // canvas pixels, rounded halves to even

    bool left() const { return button == kLeft; }
    bool right() const { return button == kRight; }
};

class CanvasTool {
public:
    virtual ~CanvasTool() = default;

    // The `edit_mode` values that are this tool's stages with their facts,
    // the one it starts in first.
    virtual std::span<const Stage> stages() const = 0;
    bool owns(EditMode m) const { return std::ranges::find(stages(), m, &Stage::mode) != stages().end(); }
    EditMode first_stage() const { return stages().front().mode; }

    // The canvas' mouse handlers ask the active tool (canvas_events.h): each
    // call handles the tool's current stage. A stage that ends on the event
    // and hands it to a next stage of the same tool (a press in a finished
    // line's "made" stage restarts the line and places its first point) does
    // so inside the handler. `release` is the left button's.
    virtual void press(const PointerEvent&) { }
    virtual void move(const PointerEvent&) { }
    virtual void release(const PointerEvent&) { }
    virtual void double_click(const PointerEvent&) { }
    // The right button's release; true when it ends the tool into object
    // selection, which the canvas then enters as it does for every such tool.
    virtual bool right_release(const PointerEvent&) { return false; }
    // The middle button's release.
    virtual void middle_release(const PointerEvent&) { }
    // A press in `stage` is the tool's: no selection at its release, no
    // popup menu.
    virtual bool takes_press(EditMode /*stage*/) const { return false; }
    // The picks take a press before node editing sees it, the drawing tools
    // and grips after.
    virtual bool presses_before_node_editing() const { return false; }
    // The left release reaches the tool after a zoom window ended on it and
    // handed back (the tool then takes that same release), not before.
    virtual bool releases_after_zoom() const { return false; }
    // After a redraw cleared the canvas: what the tool shows at the cursor
    // `at`, drawn on the canvas again.
    virtual void redraw(const PointerEvent& /*at*/) { }

    // Canvas keys; true when the tool took the key.
    virtual bool key_down(int /*virtual_key*/) { return false; }
    virtual bool key_up(int /*virtual_key*/) { return false; }
    // Esc: ends the step in progress or the tool. False leaves the ending to
    // the command layer's common Esc handling.
    virtual bool escape() { return false; }

    // What the redraw puts back on the canvas for the current stage.
    virtual void preview(ToolPreview&) const { }
    // Writes what the tool has built into the drawing.
    virtual void commit() { }
};

} // namespace korvida
