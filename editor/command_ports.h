// What the command layer asks of the canvas, of the windows and of the
// subsystems still to come, one small interface per purpose. The program
// holds each as a pointer set once (the main window sets the canvas, window
// and document ones, the program its own edit and CAM operations); every
// operation does nothing by default and a query gives the value a missing
// canvas would, so the command layer runs without windows, in tools and tests.
#pragma once

#include <QString>
#include <cstdint>

#include "editor/program_windows.h"
#include "model/geometry.h"
#include "sidelists/side_window_port.h"

namespace korvida {

enum class InputBar : uint8_t;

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
    // The live mouse: the cursor in canvas pixels and the buttons held.
    virtual IntPoint cursor_pixel() { return {}; }
    virtual bool left_button_down() { return false; }
    virtual bool right_button_down() { return false; }
};

// The windows the menus and toolbars open or switch, and the program's end.
class WindowOpener {
public:
    virtual ~WindowOpener() = default;

    virtual void open_window(ProgramWindow /*window*/) { }
    virtual void exit_program() { }
    virtual void toggle_side_panel() { }
};

// The document commands with their file dialogs.
class DocumentActions {
public:
    virtual ~DocumentActions() = default;

    virtual void new_document() { }
    virtual void open_document() { }
    virtual void save_document() { }
    virtual void save_document_as() { }
    virtual void export_dxf() { }
};

// The input bars: fills the tool choice box of a bar with the ten tool names
// and shows tool; a bar was opened by its menu.
class InputBarPort {
public:
    virtual ~InputBarPort() = default;

    virtual void fill_tool_choice(InputBar /*bar*/, int /*tool*/) { }
    virtual void bar_opened(InputBar /*bar*/) { }
};

// The edit operations on the selection and the current object.
class EditOperations {
public:
    virtual ~EditOperations() = default;

    virtual void delete_selection() { }
    virtual void cut_selection() { }
    virtual void copy_selection() { }
    virtual void paste_clipboard() { }
    virtual void set_tool_of_selection(int /*tool*/) { }
    virtual void set_active_of_selection(bool /*active*/) { }
    virtual void remove_lead_arcs() { }
    virtual void split_at_intersections() { }
    virtual void split_at_nodes() { }
    virtual void join_objects() { }
    virtual void close_object(int32_t /*slot*/) { }
};

// The milling attributes of objects and the order optimisation.
class CamOperations {
public:
    virtual ~CamOperations() = default;

    virtual void reverse_direction(int32_t /*slot*/) { }
    // The canvas picks: vertex `node` of the object becomes its start point
    // (true when it changed); the lead arc of the current object (and, when
    // the user agrees, of the other selected objects) towards the model point
    // `pick`; the zero or reference point `choice` at the model point.
    virtual bool change_start_point(int32_t /*slot*/, int32_t /*node*/) { return false; }
    virtual void set_lead_arcs(IntPoint /*pick*/, bool /*lead_in*/, double /*side_correction*/) { }
    virtual void set_reference_point(int /*choice*/, int /*view_plane*/, IntPoint /*point*/) { }
    virtual void compute_radius_compensation(int32_t /*slot*/) { }
    virtual void optimize_move_right() { } // frmOptimize.Command1_Click
    virtual void optimize_move_left() { }  // frmOptimize.Command2_Click
    virtual int optimize_order_rows() { return 0; }
    virtual void optimize_enable_apply(bool /*enabled*/) { }
};

// The 3-D view of the drawing's milling paths.
class View3DPort {
public:
    virtual ~View3DPort() = default;

    virtual void build_3d_scene() { }
    virtual void open_3d_view() { }
};

// The interfaces the command layer calls; an unset one does nothing.
struct CommandPorts {
    CanvasPort* canvas = nullptr;
    WindowOpener* windows = nullptr;
    DocumentActions* documents = nullptr;
    InputBarPort* bars = nullptr;
    EditOperations* edits = nullptr;
    CamOperations* cam = nullptr;
    View3DPort* view3d = nullptr;
    // The side windows; the selection edits use them as well.
    SideWindowPort* side_windows = nullptr;
};

} // namespace korvida
