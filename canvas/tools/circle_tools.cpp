// The circle tools: the circle by centre and radius, the arc by centre,
// radius and angles, and the arc through two points whose centre a third
// point sets. Each step takes its figures off by drawing again exactly what
// it drew (guide lines and the construct's preview, all NOT-XOR), then
// draws the figures of the new cursor point.
#include <cmath>

#include "canvas/tools/canvas_events.h"
#include "model/angles.h"
#include "model/geometry.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

constexpr int kCrossReach = 3; // pixels of the two-point arc's pick cross

double degrees(double radians)
{
    return radians * 180.0 / kPi;
}

double distance(IntPoint a, IntPoint b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// The counter-clockwise angle of p seen from c, 0 ... below 360; 90 for p = c.
double angle_from(IntPoint c, IntPoint p)
{
    const double dx = static_cast<double>(p.x) - c.x;
    const double dy = static_cast<double>(p.y) - c.y;
    double a = 90.0 - degrees(vector_angle(dx, dy));
    if (a < 0.0)
        a += 360.0;
    return a;
}

// The arc from A to B whose centre lies on P's side of the chord at P's
// distance from it; it runs clockwise, at most a half circle.
void two_point_arc(IntPoint a, IntPoint b, IntPoint p, bool round_radius, CircleShape& c)
{
    const double a1 = vector_angle(static_cast<double>(b.y) - p.y, static_cast<double>(b.x) - p.x) + kPi;
    const double a2 = vector_angle(static_cast<double>(a.y) - b.y, static_cast<double>(a.x) - b.x);
    const double h = distance(b, p) * std::sin(a2 - a1);
    const double chord = distance(a, b);
    double r = std::sqrt((chord / 2.0) * (chord / 2.0) + h * h);
    if (round_radius)
        r = round_half_even(r);
    c.radius_a = c.radius_b = round_to_int32(r);
    const double phi = 2.0 * r != 0.0 ? arccos(chord / (2.0 * r)) : 0.0;
    const bool right_of_chord = point_segment_distance(a, b, p, false) < 0.0;
    const double dir = right_of_chord ? a2 + phi : a2 - phi;
    c.centre = {round_to_int32(b.x + r * std::cos(dir)), round_to_int32(b.y + r * std::sin(dir))};
    const IntPoint from = right_of_chord ? a : b;
    const IntPoint to = right_of_chord ? b : a;
    c.start_angle = degrees(vector_angle(static_cast<double>(from.y) - c.centre.y,
                                         static_cast<double>(from.x) - c.centre.x));
    c.end_angle =
        degrees(vector_angle(static_cast<double>(to.y) - c.centre.y, static_cast<double>(to.x) - c.centre.x));
    c.clockwise = Flag16::yes();
}

} // namespace

void CanvasEvents::erase_circle_figures()
{
    for (const GuideLine& l : circle_guides_)
        port_.draw_guide_line(l.from, l.to);
    if (circle_preview_shown_)
        port_.draw_construct_preview(ShapeKind::Circle, false);
    circle_guides_.clear();
    circle_preview_shown_ = false;
}

void CanvasEvents::draw_circle_figures()
{
    const EditorState& e = cv_.env.editor;
    const int c = edit_mode_code(e.edit_mode);
    ViewState& view = cv_.view;
    const IntPoint centre = view.model_to_screen(e.construct_ellipse.centre);
    if (c == 118 || c == 119 || c == 120)
        circle_guides_.push_back({centre, view.model_to_screen(circle_cursor_point_)});
    if (c >= 161 && c <= 163) {
        const IntPoint pa = view.model_to_screen(arc_point_a_);
        const IntPoint pb = view.model_to_screen(arc_point_b_);
        circle_guides_.push_back({{pa.x - kCrossReach, pa.y - kCrossReach}, {pa.x + kCrossReach, pa.y + kCrossReach}});
        circle_guides_.push_back({{pa.x - kCrossReach, pa.y + kCrossReach}, {pa.x + kCrossReach, pa.y - kCrossReach}});
        circle_guides_.push_back({pa, pb});
        if (c == 163) {
            circle_guides_.push_back({centre, pa});
            circle_guides_.push_back({centre, pb});
        }
    }
    for (const GuideLine& l : circle_guides_)
        port_.draw_guide_line(l.from, l.to);
    if (c != 161 && c != 162) {
        port_.draw_construct_preview(ShapeKind::Circle, false);
        circle_preview_shown_ = true;
    }
}

// The construct for the cursor's snapped point p in the current step.
void CanvasEvents::follow_circle_point(IntPoint p, bool round_radius)
{
    EditorState& e = cv_.env.editor;
    CircleShape& c = e.construct_ellipse;
    circle_cursor_point_ = p;
    const auto tool = static_cast<int16_t>(cv_.env.layers.draw_tool);
    switch (e.edit_mode) {
    case EditMode::CircleRadius:
        c.radius_a = c.radius_b = round_to_int32(distance(c.centre, p));
        c.start_angle = 0.0;
        c.end_angle = 360.0;
        c.clockwise = Flag16::from(false);
        c.tool = tool;
        break;
    case EditMode::ArcRadius:
        c.radius_a = c.radius_b = round_to_int32(distance(c.centre, p));
        c.tool = tool;
        c.clockwise = Flag16::from(port_.clockwise_box());
        c.start_angle = c.end_angle = angle_from(c.centre, p);
        port_.show_construct_values(ShapeKind::Circle);
        break;
    case EditMode::ArcEndAngle:
        c.tool = tool;
        c.clockwise = Flag16::from(port_.clockwise_box());
        c.end_angle = angle_from(c.centre, p);
        port_.show_construct_values(ShapeKind::Circle);
        break;
    case EditMode::TwoPointSecond:
        arc_point_b_ = p;
        break;
    case EditMode::TwoPointCentre:
        c.tool = tool;
        two_point_arc(arc_point_a_, arc_point_b_, p, round_radius, c);
        break;
    default:
        break;
    }
}

void CanvasEvents::commit_circle(EditMode made)
{
    EditorState& e = cv_.env.editor;
    erase_circle_figures();
    e.edited_shape.reset();
    port_.commit_construct(ShapeKind::Circle, false);
    e.edit_mode = made;
}

void CanvasEvents::circle_first_press(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    const IntPoint p = cv_.snap_point(m.event.pixel);
    e.noselect = true;
    circle_guides_.clear();
    circle_preview_shown_ = false;
    switch (e.edit_mode) {
    case EditMode::CircleCentre:
    case EditMode::ArcCentre:
        e.construct_ellipse.centre = p;
        e.construct_ellipse.tool = static_cast<int16_t>(cv_.env.layers.draw_tool);
        // No radius yet: a completing click without a move makes nothing.
        e.construct_ellipse.radius_a = e.construct_ellipse.radius_b = 0;
        if (e.edit_mode == EditMode::ArcCentre) {
            e.edit_mode = EditMode::ArcRadius;
            port_.show_construct_values(ShapeKind::Circle);
        } else {
            e.edit_mode = EditMode::CircleRadius;
        }
        break;
    case EditMode::TwoPointFirst:
        arc_point_a_ = arc_point_b_ = p;
        e.edit_mode = EditMode::TwoPointSecond;
        draw_circle_figures();
        break;
    default:
        break;
    }
}

void CanvasEvents::circle_later_press(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    e.noselect = true;
    if (m.event.right())
        nopopup = true;
    const bool left_button = m.event.left();
    switch (e.edit_mode) {
    case EditMode::CircleRadius:
        if (left_button) {
            e.edit_mode = EditMode::CircleClickHeld;
        } else {
            erase_circle_figures();
            e.edit_mode = EditMode::CircleMade;
        }
        break;
    case EditMode::ArcRadius:
        if (left_button) {
            e.edit_mode = EditMode::ArcClickHeld;
        } else {
            erase_circle_figures();
            e.edit_mode = EditMode::ArcMade;
        }
        break;
    case EditMode::ArcEndAngle:
        if (m.event.right()) {
            erase_circle_figures();
            e.edit_mode = EditMode::ArcMade;
        }
        break;
    case EditMode::TwoPointSecond:
        if (left_button) {
            e.edit_mode = EditMode::TwoPointClickHeld;
        } else {
            erase_circle_figures();
            e.edit_mode = EditMode::TwoPointMade;
        }
        break;
    case EditMode::TwoPointCentre:
        if (m.event.right()) {
            erase_circle_figures();
            e.edit_mode = EditMode::TwoPointMade;
        }
        break;
    default:
        break;
    }
}

void CanvasEvents::circle_move(const CanvasMouse& m)
{
    erase_circle_figures();
    follow_circle_point(cv_.snap_point(m.event.pixel), false);
    draw_circle_figures();
}

void CanvasEvents::circle_release(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    // A release near the press in a following step is the first click of
    // the click and click form.
    const bool click_form_waits = !mousemove_flag;
    switch (e.edit_mode) {
    case EditMode::CircleRadius:
        if (!click_form_waits)
            commit_circle(EditMode::CircleMade);
        break;
    case EditMode::CircleClickHeld:
        commit_circle(EditMode::CircleMade);
        break;
    case EditMode::ArcRadius:
        if (click_form_waits)
            break;
        [[fallthrough]];
    case EditMode::ArcClickHeld:
        // The radius and start angle are those of the last move.
        erase_circle_figures();
        e.edit_mode = EditMode::ArcEndAngle;
        draw_circle_figures();
        break;
    case EditMode::ArcEndAngle:
        commit_circle(EditMode::ArcMade);
        break;
    case EditMode::TwoPointSecond:
        if (click_form_waits)
            break;
        [[fallthrough]];
    case EditMode::TwoPointClickHeld:
        erase_circle_figures();
        e.edit_mode = EditMode::TwoPointCentre;
        follow_circle_point(cv_.snap_point(m.event.pixel), true);
        draw_circle_figures();
        break;
    case EditMode::TwoPointCentre:
        commit_circle(EditMode::TwoPointMade);
        break;
    default:
        break;
    }
}

void CanvasEvents::circle_preview(const CanvasMouse& m)
{
    // The redraw has cleared the canvas: nothing of the last figures is left
    // to take off.
    circle_guides_.clear();
    circle_preview_shown_ = false;
    follow_circle_point(cv_.snap_point(m.event.pixel), false);
    draw_circle_figures();
}

} // namespace korvida
