// The canvas' mouse handlers: press, move and release, and the preview that
// the redraw puts back. Each is a common frame around a chain of mode
// blocks, an ordered table of (test, block) rows. Every test reads
// `edit_mode` afresh, so a block that changes it hands the same event on to
// the rows after it: a press in a finished tool's "made" stage restarts the
// tool, and a later row takes the same press as the tool's first point. The
// order of the rows is behaviour.
//
// The handlers can be entered again while they run (the modal popup menu,
// message boxes, messages processed inside long work, direct calls); plain
// in-progress flags make such nested calls return at once.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "canvas/canvas_view.h"
#include "canvas/tools/canvas_port.h"
#include "canvas/tools/canvas_tool.h"
#include "canvas/tools/node_edit_tool.h"
#include "canvas/tools/selection.h"
#include "canvas/tools/transform_drag.h"
#include "canvas/tools/zoom_pan.h"

namespace korvida {

class CanvasEvents;

// A mouse event as the handlers get it: the position as the platform
// reports it (fractions of a pixel possible), and rounded.
struct CanvasMouse {
    PointerEvent event;
    double x = 0.0;
    double y = 0.0;
};

struct ChainRow {
    const char* what; // names the block in traces and tests
    bool (*applies)(const CanvasEvents& events, const CanvasMouse& m);
    void (CanvasEvents::*block)(const CanvasMouse& m);
};

class CanvasEvents {
public:
    CanvasEvents(CanvasView& cv, CanvasEventPort& port);

    // The handlers. button 1 left, 2 right, 4 middle; shift as the platform
    // gives it, or PointerEvent::kDragGoesOn for a release inside a drag.
    void mouse_down(int button, int shift, double x, double y);
    void mouse_move(int button, int shift, double x, double y);
    void mouse_up(int button, int shift, double x, double y);
    // Puts the preview of the command in progress back at the cursor.
    void draw_mode_preview();
    void Set_m_last(int32_t x, int32_t y);

    Selection& selection() { return selection_; }
    ZoomPan& zoom_pan() { return zoom_pan_; }

    // What the chains test.
    EditMode mode() const { return cv_.env.editor.edit_mode; }
    bool node_edit_active() const { return cv_.env.editor.node_edit_active; }
    bool draw_button_pressed() const;
    bool mousedown_flag() const { return cv_.env.editor.mousedown_flag; }
    bool ctrl_held() const { return ctrl_held_ && *ctrl_held_; }
    // The command layer's Ctrl state, kept by the canvas keys.
    void watch_ctrl(const bool* held) { ctrl_held_ = held; }

    // The chains in their order.
    static std::span<const ChainRow> press_chain();
    static std::span<const ChainRow> move_chain();
    static std::span<const ChainRow> left_release_chain();
    static std::span<const ChainRow> right_release_chain();
    static std::span<const ChainRow> preview_chain();

    // The tools whose work the node and transform rows run; while unset
    // those rows only change the mode.
    NodeEditTool* node_tool = nullptr;
    TransformDrag* transform = nullptr;

    // Called with each row's name before its block runs.
    std::function<void(const char* what)> trace;

    // The frames' flags.
    bool mousemove_flag = false; // the current press has become a drag
    bool nopopup = false;
    bool move_trans = false;
    IntPoint snapped_move_point;   // the snapped model point of the current move
    IntPoint unsnapped_move_point; // and the plain one, with the model length of 4 pixels
    int32_t four_pixel_length = 0;

    // The blocks the chains name.
    void lead_arc_right_press(const CanvasMouse&);
    void transform_press(const CanvasMouse&);
    void node_press(const CanvasMouse&);
    void node_move(const CanvasMouse&);
    void node_release(const CanvasMouse&);
    void node_preview(const CanvasMouse&);
    void transform_hover(const CanvasMouse&);
    void transform_drag(const CanvasMouse&);
    void transform_outlines(const CanvasMouse&);
    void transform_release(const CanvasMouse&);
    void transform_preview(const CanvasMouse&);
    void restart_tool(const CanvasMouse&);
    void pan_move(const CanvasMouse&);
    void compute_move_point(const CanvasMouse&);
    void rubber_band(const CanvasMouse&);
    void lead_arc_held_to_shape(const CanvasMouse&);
    void end_reference_point(const CanvasMouse&);
    void end_start_point(const CanvasMouse&);
    // The CAM picks (cam_picks.cpp): the hover and the lead-arc preview, the
    // reference point's press, the start point's and the lead arc's releases.
    void cam_hover(const CanvasMouse&);
    void cam_preview(const CanvasMouse&);
    void reference_point_press(const CanvasMouse&);
    void cam_release(const CanvasMouse&);
    void end_transform(const CanvasMouse&);
    void general_right_release(const CanvasMouse&);
    void end_line_drag(const CanvasMouse&);
    void end_polyline(const CanvasMouse&);
    // The line and polyline tools, the end drags of a selected line
    // (line_tools.cpp).
    void line_first_press(const CanvasMouse&);
    void line_later_press(const CanvasMouse&);
    void line_move(const CanvasMouse&);
    void polyline_move(const CanvasMouse&);
    void line_release(const CanvasMouse&);
    void polyline_release(const CanvasMouse&);
    void selected_line_hover(const CanvasMouse&);
    void selected_line_press(const CanvasMouse&);
    void end_line_drag_release(const CanvasMouse&);
    void line_preview(const CanvasMouse&);
    void polyline_preview(const CanvasMouse&);
    // The rectangle and drill-hole tools, the grips of a selected rectangle
    // and the drag of a selected drill hole (rect_tools.cpp).
    void rect_first_press(const CanvasMouse&);
    void rect_second_press(const CanvasMouse&);
    void rect_move(const CanvasMouse&);
    void rect_release(const CanvasMouse&);
    void rect_preview(const CanvasMouse&);
    void rect_grip_hover(const CanvasMouse&);
    void rect_grip_press(const CanvasMouse&);
    void rect_grip_drag(const CanvasMouse&);
    void rect_grip_release(const CanvasMouse&);
    void rect_grip_preview(const CanvasMouse&);
    void drill_press(const CanvasMouse&);
    void drill_release(const CanvasMouse&);
    void drill_hover(const CanvasMouse&);
    void drill_drag(const CanvasMouse&);
    void drill_drag_release(const CanvasMouse&);
    // The drill point under construction moved to the snapped cursor, its
    // preview redrawn (`selected_look` while an existing hole is dragged).
    void move_construct_drill(const CanvasMouse&, bool selected_look);
    // The circle, arc and two-point arc tools (circle_tools.cpp).
    void circle_first_press(const CanvasMouse&);
    void circle_later_press(const CanvasMouse&);
    void circle_move(const CanvasMouse&);
    void circle_release(const CanvasMouse&);
    void circle_preview(const CanvasMouse&);
    // The tangent arc (tangent_tool.cpp).
    void tangent_press(const CanvasMouse&);
    void tangent_move(const CanvasMouse&);
    void tangent_release(const CanvasMouse&);
    void tangent_made(const CanvasMouse&);
    void tangent_preview(const CanvasMouse&);
    // The grips of a selected circle, arc or ellipse (circle_grips.cpp).
    void circle_grip_hover(const CanvasMouse&);
    void circle_grip_press(const CanvasMouse&);
    void circle_grip_drag(const CanvasMouse&);
    void circle_grip_release(const CanvasMouse&);
    void circle_grip_preview(const CanvasMouse&);
    void end_relative_point(const CanvasMouse&);
    void end_copy_pick(const CanvasMouse&);
    // A block of a tool that adds its own handling here; nothing until then.
    void tool_block(const CanvasMouse&) { }

private:
    CanvasView& cv_;
    CanvasEventPort& port_;
    Selection selection_;
    ZoomPan zoom_pan_;
    const bool* ctrl_held_ = nullptr;
    // A rectangle grip's press: the corners then, and the snapped press point.
    RectShape rect_grip_start_;
    IntPoint rect_grip_press_point_;
    // The circle tools' guide lines on the canvas (pixels) and whether the
    // construct's preview is drawn: what the next step takes off again.
    struct GuideLine {
        IntPoint from, to;
    };
    std::vector<GuideLine> circle_guides_;
    bool circle_preview_shown_ = false;
    IntPoint arc_point_a_, arc_point_b_; // the two-point arc's ends, model units
    IntPoint circle_cursor_point_;       // the snapped point the figures follow
    void erase_circle_figures();
    void draw_circle_figures();
    void follow_circle_point(IntPoint p, bool round_radius);
    void commit_circle(EditMode made);
    // The tangent arc's pick: T, the other end C, whether the marks are
    // drawn, and whether the construct holds an arc built for this pick.
    IntPoint tangent_point_, tangent_segment_end_;
    bool tangent_marks_shown_ = false;
    bool tangent_built_ = false;
    void toggle_tangent_marks();
    void build_tangent_arc(IntPoint p);
    void end_tangent_arc(bool commit);
    // A circle grip's press: the construct then, the snapped press point,
    // and the angle grips' radius line while it is drawn.
    CircleShape grip_base_;
    IntPoint grip_press_point_;
    GuideLine grip_radius_line_;
    bool grip_radius_line_shown_ = false;
    void place_circle_grip(IntPoint p);
    void show_grip_values();
    void toggle_grip_radius_line(IntPoint cursor_pixel);
    // A line end drag's press: the two ends then.
    std::array<IntPoint, 2> line_drag_start_ {};

    bool press_running_ = false;
    bool move_running_ = false;
    bool left_release_running_ = false;
    bool second_section_running_ = false;

    void run(std::span<const ChainRow> chain, const CanvasMouse& m);
    void transform_outlines_only();
    void pick_relative_point(const CanvasMouse& m);
    // After an edit of the selected shape of `kind` was committed.
    void redraw_selected_shape(ShapeKind kind);
    void coordinate_pick(double x, double y);
    void after_popup();
    void show_status();
};

// The drawing and machine coordinates of a model point as the status bar
// shows them: "X: 1,25mm  |  Y: -3mm".
QString coordinate_text(double x_mm, double y_mm);

} // namespace korvida
