// The preview of the shape under construction: the rubber band in the tool's
// colour while it is drawn or dragged, and the selected display (yellow,
// with dark-red grips) while its bar is open. Everything is drawn in NOT-XOR
// mode, so the same call a second time restores the canvas; grips that fall
// on each other cancel.
#include <algorithm>
#include <cmath>

#include "canvas/render/canvas_renderer.h"
#include "platform/numeric.h"

namespace korvida {

using namespace canvas_colors;

namespace {

// A pen that shows colour c where it crosses the canvas background.
constexpr WinRgb shows(WinRgb c)
{
    return (c ^ 0x444444u) & 0xFFFFFFu;
}

constexpr WinRgb kGripRgb = win_rgb(128, 0, 0);
// Chords an arc preview draws at most: spans beyond a few turns only go
// over the same pixels again.
constexpr int64_t kMaxPreviewChords = 360 * 4;

SurfacePoint at(IntPoint p)
{
    return {p.x, p.y};
}

} // namespace

void CanvasRenderer::preview_grip(IntPoint c, int size)
{
    const int64_t h = size / 2;
    for (int64_t i = 0; i < size; ++i)
        surface.line({int64_t {c.x} - h, int64_t {c.y} - h + i}, {int64_t {c.x} + h, int64_t {c.y} - h + i});
}

void CanvasRenderer::draw_construct_preview(int kind, bool grips)
{
    surface.set_rop(RasterOp::CopyPen);
    const EditorState& e = cv.env.editor;
    ViewState& view = cv.view;
    auto begin = [&](int tool) {
        surface.set_width(1);
        surface.set_rop(RasterOp::NotXorPen);
        surface.set_color(grips ? shows(kYellow) : shows(cv.env.layers.color_of(tool)));
    };
    auto grip_pen = [&] { surface.set_color(shows(kGripRgb)); };

    switch (kind) {
    case KIND_CIRCLE:
        draw_circle_preview(grips);
        break;
    case KIND_LINE: {
        if (e.edit_points.size() < 2 || e.edit_points[0] == e.edit_points[1])
            return;
        begin(e.construct_line_tool);
        const IntPoint a = view.model_to_screen(e.edit_points[0]);
        const IntPoint b = view.model_to_screen(e.edit_points[1]);
        surface.line(at(a), at(b));
        if (grips) {
            grip_pen();
            preview_grip(a, 7);
            preview_grip(b, 7);
        }
        break;
    }
    case KIND_POLYLINE: {
        const int32_t last = e.edit_points_last;
        if (last <= 0 || static_cast<size_t>(last) >= e.edit_points.size())
            return;
        begin(e.construct_line_tool);
        const IntPoint first = view.model_to_screen(e.edit_points[0]);
        surface.move_to(first.x, first.y);
        for (int32_t i = 1; i <= last; ++i) {
            const IntPoint p = view.model_to_screen(e.edit_points[static_cast<size_t>(i)]);
            surface.line_to(p.x, p.y);
        }
        if (grips) {
            grip_pen();
            for (int32_t i = 0; i <= last; ++i)
                preview_grip(view.model_to_screen(e.edit_points[static_cast<size_t>(i)]), 7);
        }
        break;
    }
    case KIND_RECT: {
        const RectShape& r = e.construct_rect;
        if (r.corner1 == r.corner2)
            return;
        begin(r.tool);
        const IntPoint a = view.model_to_screen(r.corner1);
        const IntPoint b = view.model_to_screen(r.corner2);
        surface.line({a.x, a.y}, {b.x, a.y});
        surface.line({b.x, a.y}, {b.x, b.y});
        surface.line({b.x, b.y}, {a.x, b.y});
        surface.line({a.x, b.y}, {a.x, a.y});
        if (grips) {
            const IntPoint m =
                view.model_to_screen({round_to_int32((static_cast<double>(r.corner1.x) + r.corner2.x) / 2.0),
                                      round_to_int32((static_cast<double>(r.corner1.y) + r.corner2.y) / 2.0)});
            grip_pen();
            for (const IntPoint g : {a, b, IntPoint {a.x, b.y}, IntPoint {b.x, a.y}, m})
                preview_grip(g, 7);
        }
        break;
    }
    case KIND_DRILL: {
        const DrillPoint& d = e.construct_point;
        begin(d.tool);
        const IntPoint p = view.model_to_screen({d.x, d.y});
        // The cross reaches 1 mm to each side, and never less than 2 pixels.
        const double s = 20000.0 / view.view_scale >= 1.0 ? view.view_scale : 20000.0;
        const double half = 2.0 * 20000.0 / s;
        auto px = [](double v) { return static_cast<int64_t>(round_half_even(v)); };
        const int64_t x0 = px(p.x - half), x1 = px(p.x + half);
        const int64_t y0 = px(p.y - half), y1 = px(p.y + half);
        surface.line({x0, y0}, {x1, y1});
        surface.line({x0, y1}, {x1, y0});
        if (grips) {
            surface.set_color(0);
            surface.line({x0, y0}, {x1, y0});
            surface.line({x1, y0}, {x1, y1});
            surface.line({x1, y1}, {x0, y1});
            surface.line({x0, y1}, {x0, y0});
        }
        break;
    }
    default:
        break;
    }
}

void CanvasRenderer::draw_circle_preview(bool grips)
{
    const CircleShape& c = cv.env.editor.construct_ellipse;
    if (c.radius_a == 0)
        return;
    ViewState& view = cv.view;
    const IntPoint zero = view.model_to_screen({0, 0});
    auto pixels_of = [&](int32_t radius) {
        const double d = std::fabs(static_cast<double>(view.model_to_screen({radius, 0}).x) - zero.x);
        return radius < 0 ? -d : d;
    };
    double ra = pixels_of(c.radius_a);
    double rb = pixels_of(c.radius_b);
    surface.set_width(1);
    surface.set_rop(RasterOp::NotXorPen);
    surface.set_color(shows(grips ? kYellow : cv.env.layers.color_of(c.tool)));
    const IntPoint centre = view.model_to_screen(c.centre);

    double alpha = std::isfinite(c.start_angle) ? c.start_angle : 0.0;
    double beta = std::isfinite(c.end_angle) ? c.end_angle : 0.0;
    if (c.clockwise.is_set())
        std::swap(alpha, beta);
    if (alpha >= beta) {
        // Whole turns at once: a stored angle far out must not cost a step
        // per turn.
        const double turns = std::floor((alpha - beta) / 360.0);
        if (turns > 1.0)
            beta += (turns - 1.0) * 360.0;
        while (alpha >= beta)
            beta += 360.0;
    }
    auto point_at = [&](double deg) {
        const double rad = (deg - 90.0) * kPi / 180.0;
        return SurfacePoint {static_cast<int64_t>(round_half_even(centre.x - ra * std::sin(rad))),
                             static_cast<int64_t>(round_half_even(centre.y - rb * std::cos(rad)))};
    };
    const SurfacePoint from = point_at(alpha);
    surface.move_to(from.x, from.y);
    const double first = round_half_even(alpha + 1.0);
    const double last = std::min(round_half_even(beta), first + kMaxPreviewChords);
    for (double k = first; k <= last; k += 1.0) {
        const SurfacePoint p = point_at(k);
        surface.line_to(p.x, p.y);
    }
    if (!grips)
        return;

    surface.set_color(shows(kGripRgb));
    const SurfacePoint start = point_at(alpha);
    const SurfacePoint end = point_at(beta);
    preview_grip({saturate_to_int32(static_cast<double>(start.x)), saturate_to_int32(static_cast<double>(start.y))}, 5);
    preview_grip({saturate_to_int32(static_cast<double>(end.x)), saturate_to_int32(static_cast<double>(end.y))}, 5);

    // The grip box: around the construct, or the current object's bounds.
    IntPoint box_centre = centre;
    const DrawingModel& d = cv.env.drawing;
    if (const DrawObject* o = d.current_object == -1 ? nullptr : cv.object(d.current_object)) {
        box_centre = view.model_to_screen({round_to_int32((static_cast<double>(o->min_x) + o->max_x) / 2.0),
                                           round_to_int32((static_cast<double>(o->min_y) + o->max_y) / 2.0)});
        const IntPoint half = view.model_to_screen({round_to_int32((static_cast<double>(o->max_x) - o->min_x) / 2.0),
                                                    round_to_int32((static_cast<double>(o->max_y) - o->min_y) / 2.0)});
        ra = std::fabs(static_cast<double>(half.x) - zero.x);
        rb = std::fabs(static_cast<double>(half.y) - zero.y);
    }
    if (std::fabs(ra) < 8.0)
        ra = 8.0;
    if (std::fabs(rb) < 8.0)
        rb = 8.0;
    const auto gx = static_cast<double>(box_centre.x);
    const auto gy = static_cast<double>(box_centre.y);
    const double xs[8] = {gx - ra, gx - ra, gx + ra, gx + ra, gx, gx, gx + ra, gx - ra};
    const double ys[8] = {gy + rb, gy - rb, gy + rb, gy - rb, gy + rb, gy - rb, gy, gy};
    preview_grip(centre, 7);
    for (size_t i = 0; i < 8; ++i)
        preview_grip({round_to_int32(xs[i]), round_to_int32(ys[i])}, 7);
}

} // namespace korvida
