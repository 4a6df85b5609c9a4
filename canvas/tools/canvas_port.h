// What the canvas' mouse handlers, the selection and the view tools ask of
// the program around them: the drawing on the canvas, the command layer's
// states and bars, and the window (popup menu, status bar, live key and
// button state, the cursor). The renderer side implements the drawing and
// the command layer (canvas/render/canvas_command_port.h), the main window
// the rest; tests script it.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "canvas/tools/canvas_cursor.h"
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
    // The pan's copy of the canvas image: taken at the press, shown shifted
    // while the drag goes on, released at the release.
    virtual void take_pan_copy() = 0;
    virtual void show_pan_copy(IntPoint offset) = 0;
    virtual void release_pan_copy() = 0;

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
    // The transform bar's relative point: its X and Y fields; the ring at the
    // position the fields give, white, or in the background colour under the
    // current raster operation to take it off; and the pick's end, back to the
    // frame with the bar shown.
    virtual void set_relative_point_fields(const QString& /*x*/, const QString& /*y*/) { }
    virtual void draw_relative_point_mark(bool /*erase*/) { }
    virtual void leave_relative_point_pick() { }
    // The corner bar's pick: one leg of the picked corner in yellow, with
    // the pen width and raster operation the canvas has; the right button
    // closing the bar.
    virtual void draw_corner_leg(IntPoint /*from*/, IntPoint /*to*/) { }
    virtual void end_corner_pick() { }
    // The copy bars' picks: the centre fields of the open grid or circle
    // bar show the model point; the guide list chooses the entry of the
    // object in `slot`; the centre pick's end by the right button closes
    // its bar. Nothing by default.
    virtual void set_copy_centre(IntPoint /*point*/) { }
    virtual void choose_guide_object(int32_t /*slot*/) { }
    virtual void end_copy_centre_pick() { }
    // The construction layer: the construct of `kind` becomes an object
    // (construct/construct_commit.h); the snap points are collected afresh
    // (collect) or get the construct's points added. Nothing by default.
    virtual void commit_construct(ShapeKind /*kind*/, bool /*no_draw*/) { }
    virtual void build_snap_points(bool /*collect*/) { }
    // The circle bar's box "UZS": checked = clockwise.
    virtual bool clockwise_box() { return false; }
    // A guide line of a drawing tool: black, one pixel, NOT-XOR.
    virtual void draw_guide_line(IntPoint /*from*/, IntPoint /*to*/) { }
    // The measuring display, NOT-XOR: the line from `from` to `to` and the
    // read-out's lines, one under the other, the first one's baseline
    // starting at `anchor` (canvas pixels).
    virtual void draw_measurement(IntPoint /*from*/, IntPoint /*to*/, IntPoint /*anchor*/, const QStringList& /*lines*/)
    { }

    // The text tool: its dialog opened for the box whose top left corner is
    // `corner` (canvas pixels), with the text's preview drawn there; and the
    // preview drawn again after a redraw. Nothing by default.
    virtual void open_text_dialog(IntPoint /*corner*/) { }
    virtual void draw_text_preview() { }

    // The CAM picks: the hover feedback (draw_marker codes below 20 and 50,
    // the cursor pixel), and the commands a pick runs: vertex `node` of the
    // object becomes its start point; the lead arc towards the model point
    // `pick`; the chosen zero or reference point at the model point. The
    // picks' endings switch the object and CAM commands on again (`end_cam_pick`
    // also returns to the selection tool), the reference pick's also hides
    // its buttons and label and frees the view buttons.
    virtual void draw_marker(int /*code*/, IntPoint /*pixel*/) { }
    virtual void change_start_point(int32_t /*slot*/, int32_t /*node*/) { }
    virtual void set_lead_arcs(IntPoint /*pick*/, bool /*lead_in*/, double /*side_correction*/) { }
    virtual void set_reference_point(IntPoint /*point*/) { }
    virtual void end_cam_pick() { }
    virtual void end_reference_point_pick() { }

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
