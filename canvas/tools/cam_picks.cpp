// The CAM picks' handlers.
#include "canvas/tools/cam_picks.h"

#include <cmath>

namespace korvida {

void CamPickTool::press(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (e.edit_mode == EditMode::LeadArcShape && ev.right())
        e.edit_mode = EditMode::LeadArcRightHeld;
}

void CamPickTool::move(const PointerEvent& ev)
{
    switch (env_.editor().edit_mode) {
    case EditMode::StartPoint:
        env_.port.take_effect(PickMarker {1, ev.pixel});
        break;
    case EditMode::LeadArcShape:
        env_.port.take_effect(PickMarker {4, ev.pixel});
        break;
    case EditMode::LeadArcRightHeld:
        env_.port.take_effect(PickMarker {6, ev.pixel});
        break;
    default:
        break;
    }
}

// After a redraw the lead arc's preview follows the cursor again.
void CamPickTool::redraw(const PointerEvent& at)
{
    const EditMode m = env_.editor().edit_mode;
    if (m == EditMode::LeadArcShape || m == EditMode::LeadArcRightHeld)
        env_.port.take_effect(PickMarker {4, at.pixel});
}

void CamPickTool::release(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    CanvasView& cv = env_.cv;
    DrawingModel& d = cv.env.drawing;
    // The lead-arc picks point in the drawing's plane; in a side view (the
    // view may be switched during a pick) a click would mean the height, so
    // they wait for the top view. The start point has no ring there to take.
    const bool side_view = cv.view.view_plane != 0;
    if (side_view && (e.edit_mode == EditMode::LeadArcPick || e.edit_mode == EditMode::LeadArcShape))
        return;
    switch (e.edit_mode) {
    case EditMode::StartPoint:
        // The hover of this release decides, as the ring shows it.
        env_.port.take_effect(PickMarker {1, ev.pixel});
        if (!e.vertex_hit || !d.is_live(d.current_object))
            return;
        e.edit_mode = EditMode::StartPointChanging;
        env_.port.take_effect(StartPointPicked {d.current_object, e.current_node});
        e.edit_mode = EditMode::StartPoint;
        // The old start mark goes; the next move rings afresh.
        env_.port.redraw_canvas();
        return;
    case EditMode::LeadArcPick: {
        // The selected object whose anchor is nearest, wherever the click
        // was; the earlier one in the drawing order on a tie. With nothing
        // selected the pick waits.
        const IntPoint p = env_.snap(ev.pixel);
        double best = 1e9;
        int32_t chosen = -1;
        for (int32_t k = 0; k <= d.last_object_index; ++k) {
            const DrawObject& o = d.object_at(k);
            if (!o.selected.is_set())
                continue;
            const double dx = static_cast<double>(p.x) - o.first_vector.x;
            const double dy = static_cast<double>(p.y) - o.first_vector.y;
            const double dist = std::sqrt(dx * dx + dy * dy);
            if (dist < best) {
                best = dist;
                chosen = d.slot_at(k);
            }
        }
        if (chosen < 0)
            return;
        d.current_object = chosen;
        e.lead_arc_side_correction = 0.0;
        env_.port.take_effect(PickMarker {3, ev.pixel});
        e.edit_mode = EditMode::LeadArcShape;
        return;
    }
    case EditMode::LeadArcShape: {
        e.edit_mode = EditMode::LeadArcApplying;
        e.mouse_pixel = ev.pixel;
        env_.port.take_effect(LeadArcPicked {env_.snap(ev.pixel), e.lead_arc_is_lead_in, e.lead_arc_side_correction});
        // The preview ends; its turn goes back to 0.
        env_.port.take_effect(PickMarker {5, ev.pixel});
        e.lead_arc_side_correction = 0.0;
        e.edit_mode = EditMode::Select;
        env_.port.take_effect(CamPickEnded {});
        env_.port.redraw_canvas();
        return;
    }
    default:
        return;
    }
}

bool CamPickTool::right_release(const PointerEvent&)
{
    EditorState& e = env_.editor();
    switch (e.edit_mode) {
    case EditMode::LeadArcRightHeld:
        e.edit_mode = EditMode::LeadArcShape;
        return false;
    case EditMode::StartPoint:
        // The hover test at the canvas corner takes the ring off.
        env_.port.take_effect(PickMarker {1, {0, 0}});
        e.edit_mode = EditMode::Idle;
        env_.port.enable_object_commands();
        env_.selection.open_property_bar();
        env_.port.redraw_canvas();
        return true;
    case EditMode::LeadArcPick:
    case EditMode::LeadArcShape:
        // The right button leaves the lead-arc pick as it is.
        return false;
    default:
        return true;
    }
}

// The point of the last move, not of the press, is set; the pick goes on.
void ReferencePointTool::press(const PointerEvent& ev)
{
    if (ev.left())
        env_.port.take_effect(ReferencePointPicked {env_.snap(env_.editor().mouse_pixel)});
}

bool ReferencePointTool::right_release(const PointerEvent&)
{
    env_.editor().edit_mode = EditMode::Idle;
    env_.port.take_effect(ReferencePointPickEnded {});
    return true;
}

} // namespace korvida
