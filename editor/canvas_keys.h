// The canvas' keys, double click, wheel zoom and scroll bars: + and - zoom,
// Esc ends the command in progress by its mode, Del deletes, Space moves the
// selection in the milling order, Ctrl re-bases a transform drag, a double
// click inserts a node in node editing, and the wheel zooms about the cursor.
#pragma once

#include "canvas/tools/virtual_keys.h"
#include "editor/command_layer.h"

namespace korvida {

inline constexpr double kMinViewScale = 1.0;
inline constexpr double kKeyMaxViewScale = 1000000.0;
inline constexpr double kWheelMaxViewScale = 2000000.0;

// The view transform as the keys and the wheel need it. The canvas
// implements it over its view state.
class CanvasViewPort {
public:
    virtual ~CanvasViewPort() = default;
    virtual double view_scale() const = 0;
    virtual void set_view_scale(double scale) = 0;
    // The model point of a canvas pixel (snapped while snapping is on).
    virtual IntPoint snap_point(IntPoint pixel) = 0;
    // The view origin of the last redraw, on the plane's axes.
    virtual int32_t view_min_x() const = 0;
    virtual int32_t view_min_y() const = 0;
    // The view centre's components on the canvas' horizontal and vertical axes.
    virtual IntPoint centre_on_plane() const = 0;
    virtual double canvas_width() const = 0;
    virtual double canvas_height() const = 0;
    virtual double scroll_factor_x() const = 0;
    virtual double scroll_factor_y() const = 0;
    // Writes the scroll bars' values as code does: clamped to their ranges,
    // under scroll_guard, so the bars' change events do not redraw.
    virtual void set_scroll_positions(int32_t h, int32_t v) = 0;
    virtual bool scroll_guard() const = 0;
    virtual void redraw_canvas(bool skip_preview) = 0;
};

struct CanvasInput {
    CommandContext& c;
    CanvasViewPort* view = nullptr; // null until the canvas exists
};

void canvas_key_down(CanvasInput in, int key);
void canvas_key_up(CanvasInput in, int key);
void canvas_double_click(CanvasInput in);
// rotation > 0: wheel turned away from the user (zoom in); px, py: the cursor
// in canvas pixels.
void MouseWheel(CanvasInput in, int rotation, int px, int py);
// The change event of the canvas' horizontal or vertical scroll bar.
void scroll_bar_changed(CanvasInput in);

// The Esc ending of the command in progress, by edit_mode (escape_endings.cpp).
void escape_command(CommandContext& c);

} // namespace korvida
