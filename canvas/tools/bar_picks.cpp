// The input bars' picks on the canvas.
#include "canvas/tools/bar_picks.h"

#include "canvas/tools/canvas_events.h"

namespace korvida {

// The machine inputs are refreshed before the texts are made, so the fields count from the current
// zero point. The edit mode stays, which lets the next left click set the point again.
void BarPickTool::press(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (e.edit_mode != EditMode::RelativePoint || !ev.left())
        return;
    CanvasView& cv = env_.cv;
    env_.port.take_effect(RelativePointMark {true});
    e.relative_point = env_.snap(ev.pixel);
    cv.refresh_machine_inputs();
    const MachineInputs& mi = cv.env.machine;
    env_.port.take_effect(RelativePointFields {relative_point_text(e.relative_point.x, mi.zero_point[0]),
                                               relative_point_text(e.relative_point.y, mi.zero_point[1])});
    env_.port.take_effect(RelativePointMark {false});
    cv.env.hooks.linked().show_transform_values(cv.selection_frame, e.rotation_angle);
}

bool BarPickTool::right_release(const PointerEvent&)
{
    EditorState& e = env_.editor();
    switch (e.edit_mode) {
    case EditMode::RelativePoint:
        e.edit_mode = EditMode::TransformFrame;
        env_.port.take_effect(RelativePointPickEnded {});
        break;
    default:
        break;
    }
    // False keeps the caller from going back to object selection, so the transform frame set above
    // outlasts this release.
    return false;
}

} // namespace korvida
