// The tangent arc's pick, its arc and its marks.
#include "canvas/tools/tangent_tool.h"

#include <algorithm>
#include <cmath>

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

void TangentArcTool::toggle_marks()
{
    const IntPoint t = env_.cv.view.model_to_screen(tangent_point_);
    const IntPoint c = env_.cv.view.model_to_screen(segment_end_);
    env_.port.take_effect(GuideLine {c, t});
    const IntPoint corners[] = {{t.x - kMarkReach, t.y - kMarkReach},
                                {t.x + kMarkReach, t.y - kMarkReach},
                                {t.x + kMarkReach, t.y + kMarkReach},
                                {t.x - kMarkReach, t.y + kMarkReach}};
    for (size_t i = 0; i < 4; ++i)
        env_.port.take_effect(GuideLine {corners[i], corners[(i + 1) % 4]});
    marks_shown_ = !marks_shown_;
}

// The arc that touches the line C-T at T and passes through p.
void TangentArcTool::build_arc(IntPoint p)
{
    CircleShape& c = env_.editor().construct_ellipse;
    const IntPoint t = tangent_point_;
    const IntPoint from = segment_end_;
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
    c.tool = env_.draw_tool();
    built_ = true;
}

void TangentArcTool::end_arc(bool commit)
{
    EditorState& e = env_.editor();
    if (built_)
        env_.port.draw_construct_preview(ShapeKind::Circle, false);
    if (marks_shown_)
        toggle_marks();
    // Only an arc built for this pick is made: a click without a move
    // between would otherwise add the construct of an earlier arc again.
    if (commit && built_) {
        e.edited_shape.reset();
        env_.port.take_effect(ConstructCommitted {ShapeKind::Circle, false});
    }
    built_ = false;
    e.edit_mode = EditMode::TangentArcSegment;
}

void TangentArcTool::press(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (e.edit_mode == EditMode::TangentArcClickHeld || e.edit_mode == EditMode::TangentArcMade)
        return;
    e.noselect = true;
    env_.nopopup = true;
    if (e.edit_mode == EditMode::TangentArcFollow) {
        e.edit_mode = EditMode::TangentArcClickHeld;
        if (ev.right())
            end_arc(false);
        return;
    }
    if (!ev.left()) {
        if (e.edit_mode == EditMode::TangentArcPicked)
            end_arc(false);
        return;
    }
    // The pick reach is a true length at the current zoom, never 0.
    const auto tolerance = std::max(round_to_int32(kPickPixels * env_.cv.view.view_scale), int32_t {1});
    const IntPoint p = env_.snap(ev.pixel);
    const SegmentList& list = env_.cv.segments;
    const auto count = std::min(static_cast<size_t>(std::max(list.segment_count, 0)), list.segment_list.size());
    for (size_t i = 0; i < count; ++i) {
        const PickSegment& s = list.segment_list[i];
        const IntPoint a {s.x1, s.y1}, b {s.x2, s.y2};
        if (!segment_hit_test(a, b, p, tolerance))
            continue;
        if (marks_shown_)
            toggle_marks();
        const bool first_is_nearer = distance(p, b) > distance(p, a);
        tangent_point_ = first_is_nearer ? a : b;
        segment_end_ = first_is_nearer ? b : a;
        toggle_marks();
        built_ = false;
        e.edit_mode = EditMode::TangentArcPicked;
        return;
    }
    if (e.edit_mode == EditMode::TangentArcPicked)
        e.edit_mode = EditMode::TangentArcFollow;
}

void TangentArcTool::move(const PointerEvent& ev)
{
    if (env_.editor().edit_mode != EditMode::TangentArcFollow)
        return;
    if (built_)
        env_.port.draw_construct_preview(ShapeKind::Circle, false);
    build_arc(env_.snap(ev.pixel));
    env_.port.draw_construct_preview(ShapeKind::Circle, false);
}

void TangentArcTool::release(const PointerEvent&)
{
    EditorState& e = env_.editor();
    if (e.edit_mode == EditMode::TangentArcMade) {
        e.edit_mode = EditMode::TangentArcSegment;
        return;
    }
    if (e.edit_mode != EditMode::TangentArcFollow && e.edit_mode != EditMode::TangentArcClickHeld)
        return;
    if (e.edit_mode == EditMode::TangentArcFollow && !env_.dragged)
        return;
    end_arc(true);
}

void TangentArcTool::redraw(const PointerEvent& at)
{
    if (env_.editor().edit_mode != EditMode::TangentArcFollow)
        return;
    // The redraw cleared the canvas: marks and arc are drawn afresh.
    marks_shown_ = false;
    toggle_marks();
    build_arc(env_.snap(at.pixel));
    env_.port.draw_construct_preview(ShapeKind::Circle, false);
}

} // namespace korvida
