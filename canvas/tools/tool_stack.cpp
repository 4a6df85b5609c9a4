// The active tool and the tools waiting under it.
#include "canvas/tools/tool_stack.h"

namespace korvida {

CanvasTool* ToolStack::owner_of(EditMode m) const
{
    // Null entries in the span are skipped, and the first tool in span order that owns the stage
    // wins.
    for (CanvasTool* t : tools_)
        if (t && t->owns(m))
            return t;
    return nullptr;
}

void ToolStack::activate(CanvasTool& tool)
{
    editor_.suspended_modes.clear();
    editor_.edit_mode = tool.first_stage();
}

void ToolStack::push(CanvasTool& tool)
{
    // The current stage has to be saved before the next line overwrites it, because pop() restores
    // exactly this value.
    editor_.suspended_modes.push_back(editor_.edit_mode);
    editor_.edit_mode = tool.first_stage();
}

bool ToolStack::pop()
{
    if (editor_.suspended_modes.empty())
        return false;
    editor_.edit_mode = editor_.suspended_modes.back();
    editor_.suspended_modes.pop_back();
    return true;
}

} // namespace korvida
