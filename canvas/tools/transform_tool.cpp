// The transform frame's keys.
#include "canvas/tools/transform_tool.h"

namespace korvida {

// The release handler runs the drag's release block for the stage it finds;
// the stage is put back afterwards, so the drag goes on where it was.
bool TransformTool::rebase(int key, bool key_down)
{
    EditorState& e = env_.editor;
    if (key != vk::kCtrl || !is_transform_drag(e.edit_mode))
        return false;
    const EditMode kept = e.edit_mode;
    env_.host.synthetic_release(PointerEvent::kDragGoesOn);
    e.edit_mode = kept;
    if (key_down)
        e.first_trans = true;
    return true;
}

bool TransformTool::key_down(int key)
{
    return rebase(key, true);
}

bool TransformTool::key_up(int key)
{
    return rebase(key, false);
}

} // namespace korvida
