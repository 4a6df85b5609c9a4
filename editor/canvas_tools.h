// The canvas tools as the command layer holds them: one object per tool over
// a command context, the tool stack over the editor's `edit_mode`, and the
// host through which the tools reach the canvas, the undo ring and the
// cursor. Cheap to build: the canvas keys build one per event. The drawing
// tools, the grips and the picks are the canvas' own, built from the tool
// table (canvas/tools/tool_table.h) and asked by its mouse handlers
// (canvas/tools/canvas_events.h).
#pragma once

#include <array>
#include <vector>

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
    void record_undo_step_with_leads(const QString& description) override;
    IntPoint model_to_screen(IntPoint p) override;
    void object_changed(int32_t slot) override;
    void draw_node_markers(int32_t slot, bool erase) override;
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

    // The active tool's preview; empty when no tool shows one.
    ToolPreview preview() const;

private:
    CommandToolHost host_;
    ToolEnv env_;
    SelectTool select_;
    ZoomWindowTool zoom_window_;
    PanTool pan_;
    TransformTool transform_;
    NodeEditTool node_edit_;
    std::array<CanvasTool*, 5> tools_;
    ToolStack stack_;
};

} // namespace korvida
