// The CAM picks on the canvas: the start point of the current object (mode 4,
// the change itself 5), the lead arc (8 pick the object, 9 shape the arc, 12
// the right button turning it, 10 building it) and the zero and reference
// points (20). The hover feedback and the commands are the port's; these
// blocks keep the modes. The start point and the lead arcs are picked in the
// top view only.
#include <cmath>

#include "canvas/tools/canvas_events.h"

namespace korvida {

void CanvasEvents::cam_hover(const CanvasMouse& m)
{
    switch (mode()) {
    case EditMode::StartPoint:
        port_.draw_marker(1, m.event.pixel);
        break;
    case EditMode::LeadArcShape:
        port_.draw_marker(4, m.event.pixel);
        break;
    case EditMode::LeadArcRightHeld:
        port_.draw_marker(6, m.event.pixel);
        break;
    default:
        break;
    }
}

// After a redraw the preview follows the cursor again.
void CanvasEvents::cam_preview(const CanvasMouse& m)
{
    port_.draw_marker(4, m.event.pixel);
}

// The point of the last move, not of the press, is set; the pick goes on.
void CanvasEvents::reference_point_press(const CanvasMouse&)
{
    port_.set_reference_point(cv_.snap_point(cv_.env.editor.mouse_pixel));
}

void CanvasEvents::cam_release(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    DrawingModel& d = cv_.env.drawing;
    // The lead-arc picks point in the drawing's plane; in a side view (the
    // view may be switched during a pick) a click would mean the height, so
    // they wait for the top view. The start point has no ring there to take.
    const bool side_view = cv_.view.view_plane != 0;
    if (side_view && (e.edit_mode == EditMode::LeadArcPick || e.edit_mode == EditMode::LeadArcShape))
        return;
    switch (e.edit_mode) {
    case EditMode::StartPoint:
        // The hover of this release decides, as the ring shows it.
        port_.draw_marker(1, m.event.pixel);
        if (!e.vertex_hit || !d.is_live(d.current_object))
            return;
        e.edit_mode = EditMode::StartPointChanging;
        port_.change_start_point(d.current_object, e.current_node);
        e.edit_mode = EditMode::StartPoint;
        // The old start mark goes; the next move rings afresh.
        port_.redraw_canvas();
        return;
    case EditMode::LeadArcPick: {
        // The selected object whose anchor is nearest, wherever the click
        // was; the earlier one in the drawing order on a tie. With nothing
        // selected the pick waits.
        const IntPoint p = cv_.snap_point(m.event.pixel);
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
        port_.draw_marker(3, m.event.pixel);
        e.edit_mode = EditMode::LeadArcShape;
        return;
    }
    case EditMode::LeadArcShape: {
        e.edit_mode = EditMode::LeadArcApplying;
        e.mouse_pixel = m.event.pixel;
        port_.set_lead_arcs(cv_.snap_point(m.event.pixel), e.lead_arc_is_lead_in, e.lead_arc_side_correction);
        // The preview ends; its turn goes back to 0.
        port_.draw_marker(5, m.event.pixel);
        e.lead_arc_side_correction = 0.0;
        e.edit_mode = EditMode::Select;
        port_.end_cam_pick();
        port_.redraw_canvas();
        return;
    }
    default:
        return;
    }
}

void CanvasEvents::end_reference_point(const CanvasMouse&)
{
    cv_.env.editor.edit_mode = EditMode::Idle;
    port_.end_reference_point_pick();
}

void CanvasEvents::end_start_point(const CanvasMouse&)
{
    // The hover test at the canvas corner takes the ring off.
    port_.draw_marker(1, {0, 0});
    cv_.env.editor.edit_mode = EditMode::Idle;
    port_.enable_object_commands();
    selection_.open_property_bar();
    port_.redraw_canvas();
}

} // namespace korvida
