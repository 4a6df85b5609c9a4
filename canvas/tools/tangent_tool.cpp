// The tangent arc: a click on a segment of the drawing takes its nearer end
// as the tangent point T; the arc leaves T in the direction in which the
// segment runs into it and bends round to the cursor; a click fixes it.
#include <cmath>

#include "canvas/tools/canvas_events.h"
#include "model/angles.h"
#include "model/geometry.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

constexpr double kPickPixels = 5.0;
constexpr double kRadiusLimit = 500000000.0; // 12.5 m
constexpr int kMarkReach = 3;

double distance(IntPoint a, IntPoint b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

double direction(IntPoint from, IntPoint to)
{
    return vector_angle(static_cast<double>(to.y) - from.y, static_cast<double>(to.x) - from.x);
}

} // namespace

void CanvasEvents::toggle_tangent_marks()
{
    const IntPoint t = cv_.view.model_to_screen(tangent_point_);
    const IntPoint c = cv_.view.model_to_screen(tangent_segment_end_);
    port_.draw_guide_line(c, t);
    const IntPoint corners[] = {{t.x - kMarkReach, t.y - kMarkReach},
                                {t.x + kMarkReach, t.y - kMarkReach},
                                {t.x + kMarkReach, t.y + kMarkReach},
                                {t.x - kMarkReach, t.y + kMarkReach}};
    for (size_t i = 0; i < 4; ++i)
        port_.draw_guide_line(corners[i], corners[(i + 1) % 4]);
    tangent_marks_shown_ = !tangent_marks_shown_;
}

// The arc that touches the line C-T at T and passes through p.
void CanvasEvents::build_tangent_arc(IntPoint p)
{
    CircleShape& c = cv_.env.editor.construct_ellipse;
    const IntPoint t = tangent_point_;
    const IntPoint from = tangent_segment_end_;
    const double d = distance(t, p);
    const double u = direction(t, from);
    const double v = direction(p, t);
    const double g = v - kPi / 2.0 - u;
    double r = d / (2.0 * std::cos(g));
    // Along the segment's own line the circle would be endless; the cap
    // keeps the side the centre lies on.
    if (!std::isfinite(r) || std::fabs(r) > kRadiusLimit)
        r = std::copysign(kRadiusLimit, std::isfinite(r) ? r : 1.0);
    c.radius_a = c.radius_b = round_to_int32(std::fabs(r));
    const double n_angle = kPi - u; // the centre is T + r (sin u, -cos u)
    c.centre = {round_to_int32(t.x + r * std::sin(n_angle)), round_to_int32(t.y + r * std::cos(n_angle))};
    c.start_angle = direction(c.centre, t) * 180.0 / kPi;
    c.end_angle = direction(c.centre, p) * 180.0 / kPi;
    // Counter-clockwise round the centre the arc moves at T along
    // (-(T - M).y, (T - M).x); it must leave T in the direction from C to T.
    const double rx = static_cast<double>(t.x) - c.centre.x;
    const double ry = static_cast<double>(t.y) - c.centre.y;
    const double ahead = -ry * (static_cast<double>(t.x) - from.x) + rx * (static_cast<double>(t.y) - from.y);
    c.clockwise = Flag16::from(ahead < 0.0);
    c.tool = static_cast<int16_t>(cv_.env.layers.draw_tool);
    tangent_built_ = true;
}

void CanvasEvents::end_tangent_arc(bool commit)
{
    EditorState& e = cv_.env.editor;
    if (tangent_built_)
        port_.draw_construct_preview(ShapeKind::Circle, false);
    if (tangent_marks_shown_)
        toggle_tangent_marks();
    // Only an arc built for this pick is made: a click without a move
    // between would otherwise add the construct of an earlier arc again.
    if (commit && tangent_built_) {
        e.edited_shape.reset();
        port_.commit_construct(ShapeKind::Circle, false);
    }
    tangent_built_ = false;
    e.edit_mode = EditMode::TangentArcSegment;
}

void CanvasEvents::tangent_press(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    e.noselect = true;
    nopopup = true;
    if (e.edit_mode == EditMode::TangentArcFollow) {
        e.edit_mode = EditMode::TangentArcClickHeld;
        if (m.event.right())
            end_tangent_arc(false);
        return;
    }
    if (!m.event.left()) {
        if (e.edit_mode == EditMode::TangentArcPicked)
            end_tangent_arc(false);
        return;
    }
    // The pick reach is a true length at the current zoom, never 0.
    const auto tolerance = std::max(round_to_int32(kPickPixels * cv_.view.view_scale), int32_t {1});
    const IntPoint p = cv_.snap_point(m.event.pixel);
    const SegmentList& list = cv_.segments;
    const auto count = std::min(static_cast<size_t>(std::max(list.segment_count, 0)), list.segment_list.size());
    for (size_t i = 0; i < count; ++i) {
        const PickSegment& s = list.segment_list[i];
        const IntPoint a {s.x1, s.y1}, b {s.x2, s.y2};
        if (!segment_hit_test(a, b, p, tolerance))
            continue;
        if (tangent_marks_shown_)
            toggle_tangent_marks();
        const bool first_is_nearer = distance(p, b) > distance(p, a);
        tangent_point_ = first_is_nearer ? a : b;
        tangent_segment_end_ = first_is_nearer ? b : a;
        toggle_tangent_marks();
        tangent_built_ = false;
        e.edit_mode = EditMode::TangentArcPicked;
        return;
    }
    if (e.edit_mode == EditMode::TangentArcPicked)
        e.edit_mode = EditMode::TangentArcFollow;
}

void CanvasEvents::tangent_move(const CanvasMouse& m)
{
    if (tangent_built_)
        port_.draw_construct_preview(ShapeKind::Circle, false);
    build_tangent_arc(cv_.snap_point(m.event.pixel));
    port_.draw_construct_preview(ShapeKind::Circle, false);
}

void CanvasEvents::tangent_release(const CanvasMouse&)
{
    EditorState& e = cv_.env.editor;
    if (e.edit_mode == EditMode::TangentArcFollow && !mousemove_flag)
        return;
    end_tangent_arc(true);
}

void CanvasEvents::tangent_made(const CanvasMouse&)
{
    cv_.env.editor.edit_mode = EditMode::TangentArcSegment;
}

void CanvasEvents::tangent_preview(const CanvasMouse& m)
{
    // The redraw cleared the canvas: marks and arc are drawn afresh.
    tangent_marks_shown_ = false;
    toggle_tangent_marks();
    build_tangent_arc(cv_.snap_point(m.event.pixel));
    port_.draw_construct_preview(ShapeKind::Circle, false);
}

} // namespace korvida
