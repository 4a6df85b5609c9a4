// The canvas tools as the command layer holds them: one object per tool over
// a command context, the tool stack over the editor's `edit_mode`, and the
// host through which the tools reach the canvas, the undo ring and the
// cursor. Cheap to build: the canvas keys build one per event.
#pragma once

#include <array>
#include <vector>

#include "canvas/tools/mode_chain.h"
#include "canvas/tools/node_edit_tool.h"
#include "canvas/tools/tool_stack.h"
#include "canvas/tools/transform_tool.h"
#include "canvas/tools/view_tools.h"
#include "editor/command_layer.h"

namespace korvida {

class CommandToolHost : public ToolHost {
public:
    explicit CommandToolHost(CommandContext& c) : c_(c) { }

    IntPoint snap_point(IntPoint pixel) override;
    int32_t screen_to_model_length(int32_t pixels) override;
    void record_undo_step(const QString& description) override;
    void draw_node_markers(int32_t slot, Flag16 erase) override;
    void build_segment_list() override;
    void set_cursor(CanvasCursor cursor) override;
    void synthetic_release(int shift) override;

private:
    CommandContext& c_;
};

class EditorTools {
public:
    explicit EditorTools(CommandContext& c);
    EditorTools(const EditorTools&) = delete;
    EditorTools& operator=(const EditorTools&) = delete;

    ToolStack& stack() { return stack_; }
    CanvasTool* active() const { return stack_.active(); }
    CanvasTool& select() { return select_; }
    CanvasTool& zoom_window() { return zoom_window_; }
    CanvasTool& pan() { return pan_; }
    // Node editing keeps its nodes shown until another command ends it,
    // whatever the mode; the double click asks it directly.
    NodeEditTool& node_edit() { return node_edit_; }

    // The canvas' mouse handlers run these after their common steps.
    void press(const PointerEvent& e) { run_mode_chain<PointerEvent>(press_chain_, mode_, e); }
    void move(const PointerEvent& e) { run_mode_chain<PointerEvent>(move_chain_, mode_, e); }
    void left_release(const PointerEvent& e) { run_mode_chain<PointerEvent>(left_release_chain_, mode_, e); }
    void right_release(const PointerEvent& e) { run_mode_chain<PointerEvent>(right_release_chain_, mode_, e); }

    // The active tool's preview; empty when no tool shows one.
    ToolPreview preview() const;

private:
    const EditMode& mode_;
    CommandToolHost host_;
    ToolEnv env_;
    SelectTool select_;
    ZoomWindowTool zoom_window_;
    PanTool pan_;
    TransformTool transform_;
    NodeEditTool node_edit_;
    std::array<CanvasTool*, 5> tools_;
    ToolStack stack_;

    // The mode chains of the canvas' handlers. A tool adds a row for each of
    // its blocks, at the place its block has in the order below; a row tests
    // the stage (and the button where it matters) and calls the tool's
    // handler, which handles its current stage once.
    //
    // Press: the lead arc's right press while shaping; left presses of the
    // reference point, transform frame, grips and picks of the bars; node
    // editing (whenever nodes are shown); the selected line's ends; the
    // selected rectangle's and circle's grips; the restart of a finished
    // tool while the draw button is pressed (so that the rows below take the
    // same press as its first point); the second and later points of circle,
    // arcs, line, polyline and rectangle; measuring; the tangent arc; the
    // drill hole; the first points of circle, arcs, line, polyline and
    // rectangle.
    //
    // Move: pan; the transform's grip hover, then its drags; the CAM picks'
    // hover; the selection's rubber band; the Ctrl re-base of a transform
    // drag; the selected line; circle, rectangle and drill-hole grips; node
    // editing; the previews of circle, tangent arc, arcs, line; the grip
    // drags; polyline, rectangle, drill hole; measuring; the text box.
    //
    // Left release, after the selection step: node drag; line end drags;
    // rectangle grips; circle grips; drill-hole drag; the arcs; tangent arc;
    // circle; line; drill hole; measuring; polyline; rectangle; tangent arc
    // made; measuring's first point; corner pick. Right release: the lead
    // arc; reference point; start point; transform; the common return to
    // object selection below the transform modes; line end drags; polyline
    // end; measuring; relative point; copy bars; corner pick.
    std::vector<ModeBlock<PointerEvent>> press_chain_;
    std::vector<ModeBlock<PointerEvent>> move_chain_;
    std::vector<ModeBlock<PointerEvent>> left_release_chain_;
    std::vector<ModeBlock<PointerEvent>> right_release_chain_;
};

} // namespace korvida
