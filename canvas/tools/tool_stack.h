// The editor's active tool and the tools it interrupted. A view tool (zoom
// window, pan) can run inside a tool that is half done, a line with its
// first point placed, and hand back to it at the stage it had. The stack
// itself is plain data in the editor state (`suspended_modes`): the stages
// of the interrupted tools, oldest first; the active tool is the one that
// owns `edit_mode`. A command that starts a tool outright while one waits
// must go through activate(), which drops what waited.
#pragma once

#include <span>

#include "canvas/tools/canvas_tool.h"
#include "state/editor_state.h"

namespace korvida {

class ToolStack {
public:
    ToolStack(EditorState& editor, std::span<CanvasTool* const> tools) : editor_(editor), tools_(tools) { }

    // The tool that owns `edit_mode`; nullptr when none does.
    CanvasTool* active() const { return owner_of(editor_.edit_mode); }
    CanvasTool* owner_of(EditMode m) const;

    // Makes `tool` the only tool, at its first stage; the interrupted ones are dropped.
    void activate(CanvasTool& tool);
    // Runs `tool` inside the active one, which waits at its current stage.
    void push(CanvasTool& tool);
    // Ends the tool on top and hands back to the one below at the stage it
    // had. False (and nothing changes) when no tool waits.
    bool pop();
    size_t waiting() const { return editor_.suspended_modes.size(); }

private:
    EditorState& editor_;
    std::span<CanvasTool* const> tools_;
};

} // namespace korvida
