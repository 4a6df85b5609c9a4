// What the command layer, the selection edits, the construction layer and
// the side windows ask of the canvas. The main window implements it; every
// operation does nothing by default and a query gives the value a missing
// canvas would, so the callers run without a canvas, in tools and tests.
#pragma once

#include <cstdint>

#include "model/geometry.h"

namespace korvida {

// The canvas: redraws, the objects and markers drawn over the drawing, the
// view plane and the conversions from pixels.
class CanvasPort {
public:
    virtual ~CanvasPort() = default;

    virtual void redraw_canvas(bool /*skip_preview*/) { }
    // Shows what was drawn since the last refresh.
    virtual void repaint_canvas() { }
    // Extents, fitted view, redraw.
    virtual void zoom_to_fit() { }
    // The fit after a drawing was read: zoom_to_fit, or with
    // centre_on_drawing init_view_from_extents; a drawing the scroll bars
    // cannot reach from the view centre gets the centre moved onto it.
    virtual void fit_loaded_drawing(bool /*centre_on_drawing*/) { }
    // make_draw_options + draw_object; the pass variant sets the pass flag
    // (no direction marks).
    virtual void draw_object_normal(int32_t /*slot*/) { }
    virtual void draw_object_pass(int32_t /*slot*/) { }
    virtual void draw_start_marker(int32_t /*slot*/) { }
    virtual void draw_node_markers(int32_t /*slot*/, bool /*erase*/) { }
    virtual void draw_marker(int /*code*/, IntPoint /*pixel*/) { }
    // The white ring at the transform bar's relative point (its X and Y fields).
    virtual void draw_relative_point_marker() { }
    virtual IntPoint snap_point(IntPoint pixel) { return pixel; }
    virtual IntPoint model_to_screen(IntPoint p) { return p; }
    virtual int32_t screen_to_model_length(int32_t pixels) { return pixels; }
    virtual int view_plane() { return 0; }
    virtual void set_view_plane(int /*plane*/) { }
    virtual void focus_canvas() { }

    // The canvas' mouse handlers (button 1 left, 2 right; shift as the
    // platform gives it), the preview of the command in progress at the
    // cursor, and the bar of the one selected object.
    virtual void mouse_down(int /*button*/, int /*shift*/, double /*x*/, double /*y*/) { }
    virtual void mouse_up(int /*button*/, int /*shift*/, double /*x*/, double /*y*/) { }
    virtual void draw_mode_preview() { }
    virtual void open_property_bar() { }
    // An open property bar's XOR preview of the current object is taken off
    // and the object drawn normally.
    virtual void end_construct_preview() { }
    // The live mouse: the cursor in canvas pixels and the buttons held.
    virtual IntPoint cursor_pixel() { return {}; }
    virtual bool left_button_down() { return false; }
    virtual bool right_button_down() { return false; }
};

} // namespace korvida
