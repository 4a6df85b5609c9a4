// The transform frame on the canvas: the hover over its grips and turn
// zones, the move drag (with its auto-scroll at the canvas' edges, stepped by
// a timer), the scale and turn drags, and the release that derives the move
// and the scales from the frame and shows the selection as a ghost at its
// target. The drawing itself does not change here; the transform bar applies
// what the release prepared.
#pragma once

#include <functional>
#include <optional>

#include "canvas/canvas_view.h"
#include "canvas/tools/canvas_tool.h"
#include "canvas/tools/transform_frame.h"

namespace korvida {

// A repeating timer, as the platform's event loop runs it.
class RepeatTimer {
public:
    virtual ~RepeatTimer() = default;
    // Calls tick every interval until stop(); a running timer starts anew.
    virtual void start(int interval_ms, std::function<void()> tick) = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;
};

// The canvas' area in the main window and the pointer there, in pixels: the
// auto-scroll compares the two.
struct CanvasPlacement {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

// What the transform asks of the canvas' drawing and of the window.
class TransformPort {
public:
    virtual ~TransformPort() = default;
    // The frame, drawn inverting: a second call takes it off.
    virtual void draw_frame() = 0;
    // The object painted over in the background colour at its own place.
    virtual void erase_object(int32_t slot) = 0;
    // The outline of the object as `g` leaves it: mode 1 yellow, 0 inverting,
    // -3 in the background colour. With `again` the last one drawn is drawn
    // once more with its own parameters.
    virtual void draw_ghost(int32_t slot, int mode, const GhostParams& g, bool again = false) = 0;
    virtual void set_cursor(CanvasCursor c) = 0;
    virtual void refresh_picture() = 0;
    // The transform bar's aspect and mirror boxes.
    virtual bool keep_aspect() = 0;
    virtual bool mirror_y() = 0;
    virtual bool mirror_x() = 0;
    // The auto-scroll: the canvas in the window, the pointer in the window,
    // the pointer on the canvas, and a scroll bar set to a value (which
    // scrolls and redraws the view).
    virtual CanvasPlacement canvas_placement() = 0;
    virtual std::optional<IntPoint> pointer_in_window() = 0;
    virtual std::optional<IntPoint> pointer_on_canvas() = 0;
    virtual void set_scroll_value(bool horizontal, int16_t value) = 0;
};

class TransformDrag {
public:
    static constexpr int kScrollPeriodMs = 200;

    TransformDrag(CanvasView& cv, TransformPort& port, RepeatTimer& timer) : cv_(cv), port_(port), timer_(timer) { }

    // Mouse move in 30, 32..36: which grip the plain point m is on (k the
    // model length of 4 pixels). Nothing is drawn.
    void hover(IntPoint m, int32_t k);
    // Mouse move in a drag (31, 37..41) at `pixel` (x, y as the event gives them).
    void drag(IntPoint pixel, double x, double y);
    // Left release in 31, 37..41: shift PointerEvent::kDragGoesOn draws the
    // inverting outlines only (Ctrl held in a drag); any other shift is a
    // real release that shows the ghost and stores the transform's values.
    void release(int shift);
    // The redraw's overlays: the last ghost and the frame.
    void preview();
    // Ends the auto-scroll: the drag it belonged to has ended.
    void stop_scrolling();
    void draw_frame() { port_.draw_frame(); }

    // The ghost of the last real release, kept while the program runs so
    // that the next release erases it.
    GhostParams last_ghost {};

private:
    CanvasView& cv_;
    TransformPort& port_;
    RepeatTimer& timer_;

    void move_by(IntPoint p0, IntPoint pixel);
    void scale_step(IntPoint pixel);
    void turn_step(double x, double y);
    void frame_changed();
    // One step of the auto-scroll; false when the pointer is inside the
    // margins or the bar has reached its end.
    bool scroll_step();
    void scroll_tick();
    SelectionBox selection_box() const;
    template <typename F>
    void for_selected(F f) const;
};

} // namespace korvida
