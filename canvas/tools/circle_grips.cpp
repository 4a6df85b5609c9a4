// The grips of a selected circle, arc or ellipse: hover, drag and commit.
#include "canvas/tools/circle_grips.h"

#include <cmath>
#include <cstdlib>

#include "model/angles.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Measured in screen pixels, so the reach stays the same at each zoom; the test is strict, and a
// cursor exactly 5 pixels away misses.
constexpr double kGripReach = 5.0;

double pixel_distance(IntPoint a, IntPoint b)
{
    // One operand is widened before the subtraction, so far-apart points cannot overflow int32.
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

int32_t nearest(double v)
{
    return round_to_int32(v);
}

// The point of the construct at angle s (degrees) on its ellipse.
IntPoint angle_point(const CircleShape& c, double s)
{
    // With the quarter turn taken off, the formulas below equal centre + (a cos s, b sin s): s = 0
    // gives the point at +radius_a in x, s = 90 the one at +radius_b in y.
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
    // Tested before r and c are written, so a refusal leaves both outputs alone.
    if (hi == lo || r0 == 0.0)
        return false;
    // With lo 0, hi 100, r0 50, c0 50 and the max side dragged to 120, r becomes 60 and c 60.
    // Dragging the min side to -20 gives r 60 and c 40, so the side at 100 stays. A p beyond the
    // opposite side makes r negative, which mirrors the shape. The centre is derived from the
    // rounded radius, so the two agree.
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

// Picks the grip by writing its mode into edit_mode, which press, move and release then act on.
// With a button held it returns at once, so a drag keeps the grip it started with even when the
// cursor leaves it.
void CircleGripTool::hover(const PointerEvent& ev)
{
    if (ev.button != 0)
        return;
    EditorState& e = env_.editor();
    env_.port.set_cursor(CanvasCursor::Arrow);
    e.edit_mode = EditMode::CircleSelected;
    const DrawObject* o = env_.cv.object(env_.cv.env.drawing.current_object);
    if (!o)
        return;
    ViewState& view = env_.cv.view;
    const IntPoint p = ev.pixel;
    const IntPoint lo = view.model_to_screen({o->min_x, o->min_y});
    const IntPoint hi = view.model_to_screen({o->max_x, o->max_y});
    // Screen y runs downwards, so the box's model maximum has the smaller pixel y.
    if (lo.x < p.x && p.x < hi.x && hi.y < p.y && p.y < lo.y) {
        env_.port.set_cursor(CanvasCursor::SizeAll);
        e.edit_mode = EditMode::CircleGripMove;
    }
    // The difference is taken in double, since max - min could overflow int32.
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
    // No break after a hit: in a box 8 pixels wide and high the centre is 4 pixels from all four
    // side grips, and the right one, tested last of them, wins. The angle grips come last and so
    // stay reachable where they lie on a side grip.
    for (const Grip& g : grips)
        if (pixel_distance(view.model_to_screen(g.at), p) < kGripReach) {
            env_.port.set_cursor(g.cursor);
            e.edit_mode = g.mode;
        }
}

void CircleGripTool::toggle_radius_line(IntPoint cursor_pixel)
{
    // Sending the same line again takes it off, so the stored ends are used here and not newly
    // computed ones.
    if (radius_line_shown_)
        env_.port.take_effect(GuideLine {radius_line_.from, radius_line_.to});
    radius_line_ = {cursor_pixel, env_.cv.view.model_to_screen(env_.editor().construct_ellipse.centre)};
    env_.port.take_effect(GuideLine {radius_line_.from, radius_line_.to});
    radius_line_shown_ = true;
}

void CircleGripTool::press(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (!is_circle_grip(e.edit_mode) || !ev.left())
        return;
    // place() works from this copy and the press point, not from the last step, so rounding does
    // not add up over a drag.
    base_ = e.construct_ellipse;
    press_point_ = env_.snap(ev.pixel);
    // Must be cleared before the toggle, which would otherwise send a line left from an earlier
    // drag.
    radius_line_shown_ = false;
    if (e.edit_mode == EditMode::CircleGripStartAngle || e.edit_mode == EditMode::CircleGripEndAngle)
        toggle_radius_line(ev.pixel);
    env_.port.set_cursor(CanvasCursor::Cross);
    // The look with grips, drawn a second time, goes off; the plain outline then drawn is what the
    // first move takes off again.
    env_.port.draw_construct_preview(ShapeKind::Circle, true);
    env_.port.draw_construct_preview(ShapeKind::Circle, false);
}

// The construct for the grip of the current mode moved to p.
void CircleGripTool::place(IntPoint p)
{
    EditorState& e = env_.editor();
    CircleShape& c = e.construct_ellipse;
    const DrawObject* o = env_.cv.object(env_.cv.env.drawing.current_object);
    if (!o)
        return;
    using enum EditMode;
    const EditMode mode = e.edit_mode;
    if (mode == CircleGripMove) {
        // A base centre x of 100, pressed at 130 and dragged to 150, gives 120.
        c.centre = {base_.centre.x + (p.x - press_point_.x), base_.centre.y + (p.y - press_point_.y)};
    } else if (mode == CircleGripStartAngle || mode == CircleGripEndAngle) {
        if (c.radius_a == 0)
            return;
        // Scaling dx by b/a undoes the ellipse's stretch, the inverse of angle_point. With radii
        // 100 and 50, the offset (70.7, 35.4) becomes (35.4, 35.4), which is 45 degrees.
        const double k = std::fabs(static_cast<double>(c.radius_b) / c.radius_a);
        const double dx = static_cast<double>(p.x) - c.centre.x;
        const double dy = static_cast<double>(p.y) - c.centre.y;
        double angle = 90.0 - vector_angle(k * dx, dy) * 180.0 / kPi;
        if (angle < 0.0)
            angle += 360.0;
        (mode == CircleGripStartAngle ? c.start_angle : c.end_angle) = angle;
    } else {
        // The comparison relies on the enum's order: corner modes must not lie below
        // CircleGripTopLeft, and side modes must. The move and angle modes have already been
        // handled above.
        const bool x_axis = mode == CircleGripLeft || mode == CircleGripRight || mode >= CircleGripTopLeft;
        const bool y_axis = mode == CircleGripTop || mode == CircleGripBottom || mode >= CircleGripTopLeft;
        const bool to_right = mode == CircleGripRight || mode == CircleGripTopRight || mode == CircleGripBottomRight;
        const bool to_top = mode == CircleGripTop || mode == CircleGripTopLeft || mode == CircleGripTopRight;
        // Both axes are worked out on a copy, so a corner drag refused on one axis changes
        // neither. The box comes from the object, which place() does not write, so it still
        // matches base_.
        CircleShape next = c;
        if (x_axis &&
            !scale_axis(to_right, p.x, o->min_x, o->max_x, base_.radius_a, base_.centre.x, next.radius_a,
                        next.centre.x))
            return;
        if (y_axis &&
            !scale_axis(to_top, p.y, o->min_y, o->max_y, base_.radius_b, base_.centre.y, next.radius_b, next.centre.y))
            return;
        c = next;
    }
    show_values();
}

void CircleGripTool::show_values()
{
    // While a drag mirrors the shape a radius is negative; the bar shows
    // diameters, never negative ones.
    CircleShape& c = env_.editor().construct_ellipse;
    // The port is handed only the shape kind, so the positive radii have to stand in the construct
    // during the call; the signed ones return for the rest of the drag.
    const CircleShape held = c;
    c.radius_a = std::abs(c.radius_a);
    c.radius_b = std::abs(c.radius_b);
    env_.port.show_construct_values(ShapeKind::Circle);
    c = held;
}

void CircleGripTool::move(const PointerEvent& ev)
{
    hover(ev);
    if (!is_circle_grip(env_.editor().edit_mode) || ev.button != PointerEvent::kLeft)
        return;
    // The old outline has to go off before place() changes the construct, because the call draws
    // whatever the construct holds at that moment.
    env_.port.draw_construct_preview(ShapeKind::Circle, false);
    place(env_.snap(ev.pixel));
    env_.port.draw_construct_preview(ShapeKind::Circle, false);
    const EditMode mode = env_.editor().edit_mode;
    if (mode == EditMode::CircleGripStartAngle || mode == EditMode::CircleGripEndAngle)
        toggle_radius_line(ev.pixel);
}

void CircleGripTool::release(const PointerEvent&)
{
    EditorState& e = env_.editor();
    if (!is_circle_grip(e.edit_mode))
        return;
    if (radius_line_shown_)
        env_.port.take_effect(GuideLine {radius_line_.from, radius_line_.to});
    radius_line_shown_ = false;
    e.edited_shape = ShapeKind::Circle;
    env_.port.take_effect(ConstructCommitted {ShapeKind::Circle, true});
    e.edit_mode = EditMode::CircleSelected;
    // Set before redraw_selected_shape, which therefore redraws the canvas without adding the
    // preview with grips itself.
    e.property_bar_open = true;
    // The construct as the object now has it: mirrored radii made positive,
    // or, where a zero radius left the object unchanged, its old shape.
    DrawingModel& d = env_.cv.env.drawing;
    // The index is checked for being negative before the cast, which would turn -1 into a huge
    // value. If a check fails, the construct stays as the drag left it.
    if (const DrawObject* o = env_.cv.object(d.current_object); o && o->kind == KIND_CIRCLE && o->shape_index >= 0 &&
        static_cast<size_t>(o->shape_index) < d.circle_shapes.size())
        e.construct_ellipse = d.circle_shapes[static_cast<size_t>(o->shape_index)];
    env_.port.show_construct_values(ShapeKind::Circle);
    env_.redraw_selected_shape(ShapeKind::Circle);
}

void CircleGripTool::redraw(const PointerEvent& at)
{
    // The live button state is asked for, because a redraw can come while a grip is merely hovered
    // over.
    if (!is_circle_grip(env_.editor().edit_mode) || !env_.port.left_button_down())
        return;
    // The redraw cleared the canvas; the object keeps its own tool.
    radius_line_shown_ = false;
    // Placed anew from the cursor, since the view may have changed under it; the outline drawn
    // next is the one the following move takes off.
    place(env_.snap(at.pixel));
    env_.port.draw_construct_preview(ShapeKind::Circle, false);
    const EditMode mode = env_.editor().edit_mode;
    if (mode == EditMode::CircleGripStartAngle || mode == EditMode::CircleGripEndAngle)
        toggle_radius_line(at.pixel);
}

} // namespace korvida
