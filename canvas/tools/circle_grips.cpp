// The grips of a selected circle, arc or ellipse: the move area, four edge
// and four corner grips on the object's box, and the start and end angle
// grips. The drag changes the construct only; the release commits it in
// place of the object and reloads it from the object, so that what the
// canvas shows and what the drawing holds agree.
#include <cmath>
#include <cstdlib>

#include "canvas/tools/canvas_events.h"
#include "model/angles.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

constexpr double kGripReach = 5.0;

double pixel_distance(IntPoint a, IntPoint b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

int32_t nearest(double v)
{
    return round_to_int32(v);
}

// The point of the construct at angle s (degrees) on its ellipse.
IntPoint angle_point(const CircleShape& c, double s)
{
    const double t = (s - 90.0) * kPi / 180.0;
    return {nearest(c.centre.x - c.radius_a * std::sin(t)), nearest(c.centre.y + c.radius_b * std::cos(t))};
}

struct Box {
    int32_t min_x, max_x, min_y, max_y;
};

// One axis of a box grip: the new radius and centre when the dragged side
// follows p and the opposite side stays; false where the rule would divide
// by zero (a flat box or a zero radius), which leaves the construct as it is.
bool scale_axis(bool towards_max, double p, double lo, double hi, double r0, double c0, int32_t& r, int32_t& c)
{
    if (hi == lo || r0 == 0.0)
        return false;
    if (towards_max) {
        r = nearest((p - lo) / (hi - lo) * r0);
        c = nearest(r / r0 * (c0 - lo) + lo);
    } else {
        r = nearest((hi - p) / (hi - lo) * r0);
        c = nearest(hi - r / r0 * (hi - c0));
    }
    return true;
}

} // namespace

void CanvasEvents::circle_grip_hover(const CanvasMouse& m)
{
    if (m.event.button != 0)
        return;
    EditorState& e = cv_.env.editor;
    port_.set_cursor(CanvasCursor::Arrow);
    e.edit_mode = EditMode::CircleSelected;
    const DrawObject* o = cv_.object(cv_.env.drawing.current_object);
    if (!o)
        return;
    ViewState& view = cv_.view;
    const IntPoint p = m.event.pixel;
    const IntPoint lo = view.model_to_screen({o->min_x, o->min_y});
    const IntPoint hi = view.model_to_screen({o->max_x, o->max_y});
    if (lo.x < p.x && p.x < hi.x && hi.y < p.y && p.y < lo.y) {
        port_.set_cursor(CanvasCursor::SizeAll);
        e.edit_mode = EditMode::CircleGripMove;
    }
    const int32_t mx = nearest((static_cast<double>(o->max_x) - o->min_x) / 2.0 + o->min_x);
    const int32_t my = nearest((static_cast<double>(o->max_y) - o->min_y) / 2.0 + o->min_y);
    const CircleShape& c = e.construct_ellipse;
    struct Grip {
        IntPoint at;
        CanvasCursor cursor;
        EditMode mode;
    };
    // In this order: a later hit wins over an earlier one.
    const Grip grips[] = {
        {{mx, o->max_y}, CanvasCursor::SizeNs, EditMode::CircleGripTop},
        {{mx, o->min_y}, CanvasCursor::SizeNs, EditMode::CircleGripBottom},
        {{o->min_x, my}, CanvasCursor::SizeWe, EditMode::CircleGripLeft},
        {{o->max_x, my}, CanvasCursor::SizeWe, EditMode::CircleGripRight},
        {{o->min_x, o->max_y}, CanvasCursor::SizeNwse, EditMode::CircleGripTopLeft},
        {{o->max_x, o->max_y}, CanvasCursor::SizeNesw, EditMode::CircleGripTopRight},
        {{o->min_x, o->min_y}, CanvasCursor::SizeNesw, EditMode::CircleGripBottomLeft},
        {{o->max_x, o->min_y}, CanvasCursor::SizeNwse, EditMode::CircleGripBottomRight},
        {angle_point(c, c.start_angle), CanvasCursor::UpArrow, EditMode::CircleGripStartAngle},
        {angle_point(c, c.end_angle), CanvasCursor::UpArrow, EditMode::CircleGripEndAngle},
    };
    for (const Grip& g : grips)
        if (pixel_distance(view.model_to_screen(g.at), p) < kGripReach) {
            port_.set_cursor(g.cursor);
            e.edit_mode = g.mode;
        }
}

void CanvasEvents::toggle_grip_radius_line(IntPoint cursor_pixel)
{
    if (grip_radius_line_shown_)
        port_.draw_guide_line(grip_radius_line_.from, grip_radius_line_.to);
    grip_radius_line_ = {cursor_pixel, cv_.view.model_to_screen(cv_.env.editor.construct_ellipse.centre)};
    port_.draw_guide_line(grip_radius_line_.from, grip_radius_line_.to);
    grip_radius_line_shown_ = true;
}

void CanvasEvents::circle_grip_press(const CanvasMouse& m)
{
    EditorState& e = cv_.env.editor;
    grip_base_ = e.construct_ellipse;
    grip_press_point_ = cv_.snap_point(m.event.pixel);
    grip_radius_line_shown_ = false;
    if (e.edit_mode == EditMode::CircleGripStartAngle || e.edit_mode == EditMode::CircleGripEndAngle)
        toggle_grip_radius_line(m.event.pixel);
    port_.set_cursor(CanvasCursor::Cross);
    port_.draw_construct_preview(ShapeKind::Circle, true);
    port_.draw_construct_preview(ShapeKind::Circle, false);
}

// The construct for the grip of the current mode moved to p.
void CanvasEvents::place_circle_grip(IntPoint p)
{
    EditorState& e = cv_.env.editor;
    CircleShape& c = e.construct_ellipse;
    const DrawObject* o = cv_.object(cv_.env.drawing.current_object);
    if (!o)
        return;
    using enum EditMode;
    const EditMode mode = e.edit_mode;
    if (mode == CircleGripMove) {
        c.centre = {grip_base_.centre.x + (p.x - grip_press_point_.x), grip_base_.centre.y + (p.y - grip_press_point_.y)};
    } else if (mode == CircleGripStartAngle || mode == CircleGripEndAngle) {
        if (c.radius_a == 0)
            return;
        const double k = std::fabs(static_cast<double>(c.radius_b) / c.radius_a);
        const double dx = static_cast<double>(p.x) - c.centre.x;
        const double dy = static_cast<double>(p.y) - c.centre.y;
        double angle = 90.0 - vector_angle(k * dx, dy) * 180.0 / kPi;
        if (angle < 0.0)
            angle += 360.0;
        (mode == CircleGripStartAngle ? c.start_angle : c.end_angle) = angle;
    } else {
        const bool x_axis = mode == CircleGripLeft || mode == CircleGripRight || mode >= CircleGripTopLeft;
        const bool y_axis = mode == CircleGripTop || mode == CircleGripBottom || mode >= CircleGripTopLeft;
        const bool to_right = mode == CircleGripRight || mode == CircleGripTopRight || mode == CircleGripBottomRight;
        const bool to_top = mode == CircleGripTop || mode == CircleGripTopLeft || mode == CircleGripTopRight;
        CircleShape next = c;
        if (x_axis && !scale_axis(to_right, p.x, o->min_x, o->max_x, grip_base_.radius_a, grip_base_.centre.x,
                                  next.radius_a, next.centre.x))
            return;
        if (y_axis && !scale_axis(to_top, p.y, o->min_y, o->max_y, grip_base_.radius_b, grip_base_.centre.y,
                                  next.radius_b, next.centre.y))
            return;
        c = next;
    }
    show_grip_values();
}

void CanvasEvents::show_grip_values()
{
    // While a drag mirrors the shape a radius is negative; the bar shows
    // diameters, never negative ones.
    CircleShape& c = cv_.env.editor.construct_ellipse;
    const CircleShape held = c;
    c.radius_a = std::abs(c.radius_a);
    c.radius_b = std::abs(c.radius_b);
    port_.show_construct_values(ShapeKind::Circle);
    c = held;
}

void CanvasEvents::circle_grip_drag(const CanvasMouse& m)
{
    if (m.event.button != PointerEvent::kLeft)
        return;
    port_.draw_construct_preview(ShapeKind::Circle, false);
    place_circle_grip(cv_.snap_point(m.event.pixel));
    port_.draw_construct_preview(ShapeKind::Circle, false);
    const EditMode mode = cv_.env.editor.edit_mode;
    if (mode == EditMode::CircleGripStartAngle || mode == EditMode::CircleGripEndAngle)
        toggle_grip_radius_line(m.event.pixel);
}

void CanvasEvents::circle_grip_release(const CanvasMouse&)
{
    EditorState& e = cv_.env.editor;
    if (grip_radius_line_shown_)
        port_.draw_guide_line(grip_radius_line_.from, grip_radius_line_.to);
    grip_radius_line_shown_ = false;
    e.edited_shape = ShapeKind::Circle;
    port_.commit_construct(ShapeKind::Circle, true);
    e.edit_mode = EditMode::CircleSelected;
    e.property_bar_open = true;
    // The construct as the object now has it: mirrored radii made positive,
    // or, where a zero radius left the object unchanged, its old shape.
    DrawingModel& d = cv_.env.drawing;
    if (const DrawObject* o = cv_.object(d.current_object);
        o && o->kind == KIND_CIRCLE && o->shape_index >= 0 && static_cast<size_t>(o->shape_index) < d.circle_shapes.size())
        e.construct_ellipse = d.circle_shapes[static_cast<size_t>(o->shape_index)];
    port_.show_construct_values(ShapeKind::Circle);
    redraw_selected_shape(ShapeKind::Circle);
}

void CanvasEvents::circle_grip_preview(const CanvasMouse& m)
{
    if (!port_.left_button_down())
        return;
    // The redraw cleared the canvas; the object keeps its own tool.
    grip_radius_line_shown_ = false;
    place_circle_grip(cv_.snap_point(m.event.pixel));
    port_.draw_construct_preview(ShapeKind::Circle, false);
    const EditMode mode = cv_.env.editor.edit_mode;
    if (mode == EditMode::CircleGripStartAngle || mode == EditMode::CircleGripEndAngle)
        toggle_grip_radius_line(m.event.pixel);
}

} // namespace korvida
