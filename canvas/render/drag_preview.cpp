// The outline of an object as a transform would leave it: the transform
// tool's ghost, its erasure and its inverting outline.
#include <cmath>

#include "canvas/render/canvas_renderer.h"
#include "platform/numeric.h"

namespace korvida {

using namespace canvas_colors;

// The object's point at centre + offset lands on centre itself. Each point is mirrored, scaled and
// only then turned, all in model units. With centre.x 1000, offset.x 200, scale_x 2 and no turn or
// mirror, v.x 1500 gives u 300, u1 600 and x 1600.
IntPoint CanvasRenderer::preview_transform(const PathVector& v) const
{
    const DragPreviewParams& k = drag_params;
    const double bx = static_cast<double>(k.centre.x) + k.offset.x;
    const double by = static_cast<double>(k.centre.y) + k.offset.y;
    const double u = !k.mirror_x ? v.x - bx : bx - v.x;
    const double w = k.mirror_y ? v.y - by : by - v.y;
    const double u1 = round_half_even(u * k.scale_x);
    const double v1 = round_half_even(w * k.scale_y);
    const double phi = -k.angle * kPi / 180.0;
    return {round_to_int32(v1 * std::sin(phi) + u1 * std::cos(phi) + k.centre.x),
            round_to_int32(-u1 * std::sin(phi) + v1 * std::cos(phi) + k.centre.y)};
}

void CanvasRenderer::draw_drag_preview(int32_t object, int32_t mode, const IntPoint& offset, const IntPoint& centre,
                                       double angle, double scale_x, double scale_y, bool mirror_y, bool mirror_x,
                                       bool reuse)
{
    // With reuse set, all the other arguments are ignored, object and mode included, so the last
    // preview is repeated exactly; in mode 0 that takes it off. The list is positional: mirror_y
    // comes before mirror_x, as in DragPreviewParams.
    if (!reuse)
        drag_params = {object, mode, offset, centre, angle, scale_x, scale_y, mirror_y, mirror_x};
    const DrawObject* o = cv.object(drag_params.object);
    if (!o)
        return; // the caller names an existing object; a stale one draws nothing
    ViewState& view = cv.view;
    cv.read_object_vectors(*o, vectors_);
    const PathVector first = o->first_vector;
    polyline_points_.clear();
    const IntPoint p0 = view.model_to_screen(preview_transform(first));
    polyline_points_.push_back({p0.x, p0.y});
    for (size_t i = 2; i < vectors_.size(); ++i) {
        const IntPoint p = view.model_to_screen(preview_transform(vectors_[i]));
        const SurfacePoint sp {p.x, p.y};
        // Only a repeat of the point just kept is dropped, so a closed outline still returns to
        // its start.
        if (!(polyline_points_.back() == sp))
            polyline_points_.push_back(sp);
    }
    switch (drag_params.mode) {
    case 0:
        surface.set_rop(RasterOp::NotXorPen);
        surface.set_color(kBlackRgb);
        break;
    case 1:
        surface.set_rop(RasterOp::CopyPen);
        surface.set_color(kYellow);
        break;
    case -3:
        surface.set_rop(RasterOp::CopyPen);
        surface.set_color(kBackground);
        break;
    default:
        break;
    }
    if (o->kind == KIND_DRILL) {
        // The cross follows the zoom, not the previewed scale: at view_scale 1000 its half size h
        // is 40 pixels, and above 20000 it stays at 2.
        const double s = 20000.0 / view.view_scale >= 1.0 ? round_half_even(view.view_scale) : 20000.0;
        const int64_t h = round_to_int32(2.0 * 20000.0 / s);
        const SurfacePoint p = polyline_points_[0];
        surface.line({p.x - h, p.y - h}, {p.x + h, p.y + h});
        surface.line({p.x - h, p.y + h}, {p.x + h, p.y - h});
    } else {
        draw_polyline_runs(polyline_points_.size());
    }
    // Only the colour is chosen here, not the raster mode. The leads are yellow in mode 0 too, and
    // the background colour in mode -3 paints them over.
    const WinRgb arc_colour = drag_params.mode == -3 ? kBackground : kYellow;
    auto arc = [&](int32_t head, int32_t count) {
        cv.read_points(head, count, arc_);
        if (arc_.empty())
            return;
        surface.set_color(arc_colour);
        const IntPoint s = view.model_to_screen(preview_transform(arc_[0]));
        surface.move_to(s.x, s.y);
        for (size_t i = 1; i < arc_.size(); ++i) {
            const IntPoint p = view.model_to_screen(preview_transform(arc_[i]));
            surface.line_to(p.x, p.y);
        }
    };
    // A lead counts as switched on only at exactly 255; any other value, nonzero or not, draws
    // none.
    if (o->lead_in_on.raw == 255)
        arc(o->lead_in_chain, o->lead_in_count);
    if (o->lead_out_on.raw == 255)
        arc(o->lead_out_chain, o->lead_out_count);
}

} // namespace korvida
