// The hover feedback of the CAM picks: which vertex a start-point click
// would take, and the lead arc as the click would build it. Both are drawn
// NOT-XOR and taken off by drawing them again where they were; a side view
// shows neither.
#include <cmath>

#include "cam/lead_arc_walk.h"
#include "cam/start_candidates.h"
#include "canvas/render/canvas_renderer.h"
#include "platform/numeric.h"

namespace korvida {

using namespace canvas_colors;

namespace {

constexpr int kRingRadius = 3;
constexpr double kReachPixels = 50.0;
constexpr WinRgb kArcGreen = win_rgb(0, 255, 0);

} // namespace

void CanvasRenderer::draw_start_ring(const CamHoverState& h)
{
    surface.set_rop(RasterOp::NotXorPen);
    surface.set_color(kRedRgb);
    surface.circle({h.ring_pixel.x, h.ring_pixel.y}, kRingRadius);
}

void CanvasRenderer::draw_arc_preview(const CamHoverState& h)
{
    surface.set_rop(RasterOp::NotXorPen);
    surface.set_width(1);
    surface.set_color(kRedRgb);
    if (h.arc_pixels.size() > 1)
        surface.polyline(h.arc_pixels);
    if (h.arc_reaches && !h.arc_pixels.empty()) {
        surface.set_color(kArcGreen);
        surface.line(h.arc_pixels.back(), {h.arc_cursor.x, h.arc_cursor.y});
    }
}

void CanvasRenderer::draw_cam_hover(uint8_t code, const IntPoint& point)
{
    CamHoverState& h = overlay.cam_hover;
    EditorState& ed = cv.env.editor;
    if (code == 6 && !h.turn_started) {
        h.turn_started = true;
        h.turn_base_angle = h.arc_angle;
    }
    if (code == 5)
        ed.lead_arc_side_correction = 0.0;
    if (code == 4)
        h.turn_started = false;

    const int32_t slot = cv.env.drawing.current_object;
    const DrawObject* o = cv.object(slot);
    switch (code) {
    case 0: {
        const IntPoint px = cv.view.model_to_screen(point);
        surface.set_rop(RasterOp::CopyPen);
        surface.set_color(kBackground);
        surface.circle({px.x, px.y}, kRingRadius);
        h.shown = false;
        break;
    }
    case 1: {
        if (slot != h.ring_object)
            h.shown = false; // another object's ring stays to the next redraw
        h.ring_object = slot;
        if (!o)
            break;
        cv.read_object_vectors(*o, vectors_);
        const IntPoint m = cv.snap_point(point);
        // A side view shows the vertices projected: no ring, no pick there.
        const std::optional<int32_t> hit =
            cv.view.view_plane != 0
                ? std::nullopt
                : nearest_start_vertex(vectors_, o->closed.is_set(), m, kReachPixels * cv.view.view_scale);
        if (h.shown)
            draw_start_ring(h);
        h.shown = false;
        ed.vertex_hit = hit.has_value();
        if (!hit)
            break;
        ed.current_node = *hit;
        const PathVector& v = *hit < 0 ? o->first_vector : vectors_[static_cast<size_t>(*hit)];
        h.ring_index = *hit;
        h.ring_pixel = cv.view.model_to_screen({v.x, v.y});
        draw_start_ring(h);
        h.shown = true;
        break;
    }
    case 4:
    case 6: {
        if (h.shown)
            draw_arc_preview(h);
        h.shown = false;
        // The arc lies in the drawing's plane: a side view previews none.
        if (!o || cv.view.view_plane != 0)
            break;
        cv.read_object_vectors(*o, vectors_);
        const bool lead_in = ed.lead_arc_is_lead_in;
        const PathVector& a = lead_in ? o->first_vector : o->last_vector;
        const IntPoint anchor {a.x, a.y};
        const IntPoint m = cv.snap_point(point);
        const IntPoint direction = path_direction(vectors_, static_cast<int32_t>(vectors_.size()), lead_in);
        if (code == 6) {
            // The side angle without a turn, against the one the turn keeps.
            const LeadArcWalk plain = walk_lead_arc(anchor, direction, m, 0.0);
            ed.lead_arc_side_correction = (plain.side_angle - h.turn_base_angle) * kPi / 180.0;
        }
        const LeadArcWalk w = walk_lead_arc(anchor, direction, m, ed.lead_arc_side_correction);
        h.arc_angle = w.side_angle;
        h.arc_pixels.clear();
        h.arc_reaches = false;
        h.arc_cursor = point;
        if (anchor.x == m.x && anchor.y == m.y) {
            // A cursor on the anchor: no arc to show.
            h.shown = true;
            break;
        }
        const IntPoint start = cv.view.model_to_screen(anchor);
        h.arc_pixels.push_back({start.x, start.y});
        for (const IntPoint& p : w.points) {
            const IntPoint q = cv.view.model_to_screen(p);
            h.arc_pixels.push_back({q.x, q.y});
        }
        h.arc_reaches = w.reached;
        draw_arc_preview(h);
        h.shown = true;
        break;
    }
    default: // 3, 5, 50: the canvas holds the feedback no more, or drawn over
        h.shown = false;
        break;
    }
}

} // namespace korvida
