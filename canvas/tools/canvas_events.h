// The canvas' mouse handlers: press, move and release, and the preview that
// the redraw puts back. Each is a common frame that asks the tool owning the
// current `edit_mode` (the tool table, tool_table.h) and runs the steps of the
// view tools, the transform frame and node editing, whose work the command
// layer's tools share with these handlers. A tool's handler that changes the
// stage hands the same event on within the tool (a press in a finished
// tool's "made" stage restarts it and places its first point); the frame
// keeps the order in which the picks, node editing and the drawing tools see
// a press, and in which a right release ends a tool into object selection.
//
// The handlers can be entered again while they run (the modal popup menu,
// message boxes, messages processed inside long work, direct calls); plain
// in-progress flags make such nested calls return at once.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "canvas/canvas_view.h"
#include "canvas/tools/canvas_port.h"
#include "canvas/tools/canvas_tool.h"
#include "canvas/tools/node_edit_tool.h"
#include "canvas/tools/selection.h"
#include "canvas/tools/tool_table.h"
#include "canvas/tools/transform_drag.h"
#include "canvas/tools/zoom_pan.h"

namespace korvida {

// A mouse event as the handlers get it: the position as the platform
// reports it (fractions of a pixel possible), and rounded.
struct CanvasMouse {
    PointerEvent event;
    double x = 0.0;
    double y = 0.0;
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

    EditMode mode() const { return cv_.env.editor.edit_mode; }
    bool ctrl_held() const { return ctrl_held_ && *ctrl_held_; }
    // The command layer's Ctrl state, kept by the canvas keys.
    void watch_ctrl(const bool* held) { ctrl_held_ = held; }

    // The tool of the table that owns the current `edit_mode`, and its row;
    // nullptr when none does (the view tools, the transform frame, node
    // editing, the tools still to come).
    CanvasTool* active_tool() const;
    const ToolRow* active_row() const;
    CanvasTool* tool(ToolId id) const;

    // The tools whose work the node and transform steps run; while unset
    // those steps only change the mode.
    NodeEditTool* node_tool = nullptr;
    TransformDrag* transform = nullptr;

    // Called with each step's name, or the asked tool's, before it runs.
    std::function<void(const char* what)> trace;

    // The frames' flags.
    bool mousemove_flag = false; // the current press has become a drag
    bool nopopup = false;
    bool move_trans = false;
    IntPoint snapped_move_point;   // the snapped model point of the current move
    IntPoint unsnapped_move_point; // and the plain one, with the model length of 4 pixels
    int32_t four_pixel_length = 0;

private:
    CanvasView& cv_;
    CanvasEventPort& port_;
    Selection selection_;
    ZoomPan zoom_pan_;
    const bool* ctrl_held_ = nullptr;
    struct Registered {
        const ToolRow* row;
        std::unique_ptr<CanvasTool> tool;
    };
    std::vector<Registered> tools_;

    bool press_running_ = false;
    bool move_running_ = false;
    bool left_release_running_ = false;
    bool second_section_running_ = false;

    const Registered* active() const;
    void step(const char* what) const;
    // The steps of the tools the command layer holds.
    void transform_press();
    void node_press(const CanvasMouse& m);
    void transform_move(const CanvasMouse& m);
    void transform_outlines_only();
    void end_transform();
    void back_to_object_selection();
    void coordinate_pick(double x, double y);
    void after_popup();
    void show_status();
};

// The drawing and machine coordinates of a model point as the status bar
// shows them: "X: 1,25mm  |  Y: -3mm".
QString coordinate_text(double x_mm, double y_mm);
// A coordinate of the transform bar's relative point as its field shows it:
// millimetres from the zero point.
QString relative_point_text(int32_t v, double zero_point);

} // namespace korvida
