// What the canvas' mouse handlers, the selection and the view tools ask of
// the program around them: the drawing on the canvas, the command layer's
// states and bars, and the window (popup menu, status bar, live key and
// button state, the cursor); what one tool alone hands over is a typed
// effect (tool_effects.h), not a method here. The renderer side implements the drawing and
// the command layer (canvas/render/canvas_command_port.h), the main window
// the rest; tests script it.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "canvas/tools/canvas_cursor.h"
#include "canvas/tools/tool_effects.h"
#include "model/records.h"
#include "state/shape_kind.h"

namespace korvida {

class CanvasEventPort {
public:
    virtual ~CanvasEventPort() = default;

    // The canvas' drawing. Rubber bands are drawn NOT-XOR: the same call a
    // second time takes them off.
    virtual void redraw_canvas() = 0;
    virtual void zoom_to_fit() = 0;
    virtual void draw_object(int32_t slot, bool erase) = 0;
    virtual void draw_rubber_band(IntPoint corner, IntPoint opposite) = 0;
    virtual void draw_snap_marker(IntPoint pixel) = 0;
    virtual void draw_node_markers(int32_t slot, bool erase) = 0;
    virtual void draw_construct_preview(ShapeKind kind, bool grips) = 0;
    // Shows what was drawn since the last call.
    virtual void refresh_picture() = 0;
    // The scroll bars' models were written: the bars follow.
    virtual void scroll_positions_changed() = 0;

    // The command layer.
    virtual void select_cad_tool(int n) = 0;
    virtual void enter_select_mode() = 0;
    virtual void update_edit_commands() = 0;
    virtual void update_cam_commands() = 0;
    // The object and CAM commands all enabled again, as a tool that
    // switched them off ends.
    virtual void enable_object_commands() { }
    virtual void refresh_object_manager(int flag) = 0;
    // The selection changed: the windows that show it follow.
    virtual void selection_changed() = 0;
    virtual void sync_optimize_selection() = 0;
    virtual void set_cursor(CanvasCursor cursor) = 0;
    virtual void focus_canvas() = 0;
    // The CAD toolbar's button n is shown pressed (1 select, 2 node editing).
    virtual void press_cad_button(int n) = 0;
    // The bars of one selected object, by its shape (line, circle,
    // rectangle, drill hole): all closed; one shown; its tool list
    // filled with the ten tools' names, its text the name of `tool` (0
    // leaves the text alone); the construct's values shown in its fields.
    virtual void hide_property_bars() = 0;
    virtual void show_bar(ShapeKind kind) = 0;
    virtual void fill_tool_list(ShapeKind kind, int tool) = 0;
    virtual void show_construct_values(ShapeKind kind) = 0;
    // The circle bar's box "UZS": checked = clockwise.
    virtual bool clockwise_box() { return false; }

    // A tool's overlay or effect beyond the operations above
    // (canvas/tools/tool_effects.h). Nothing by default.
    virtual void take_effect(const ToolEffect& /*effect*/) { }

    // The window.
    // Shows the edit menu "Bearbeiten" as a popup at the cursor; returns
    // when it has closed.
    virtual void popup_edit_menu() = 0;
    virtual bool left_button_down() = 0;
    virtual bool key_down(int virtual_key) = 0;
    // The cursor in canvas pixels, read from the system; none without one.
    virtual std::optional<IntPoint> cursor_pixel() = 0;
    // Panel 1 (drawing) or 2 (machine coordinates) of the status bar.
    virtual void show_status(int panel, const QString& text) = 0;
    // The window "Koordinate anfahren": shown, and its X and Y fields.
    virtual bool coordinate_window_shown() = 0;
    virtual void set_coordinate_fields(const QString& x, const QString& y) = 0;
    // The cursor labels follow the cursor (Left = X + 15, Top = Y + 15).
    virtual void move_cursor_labels(IntPoint top_left, bool reference_label) = 0;
};

} // namespace korvida
