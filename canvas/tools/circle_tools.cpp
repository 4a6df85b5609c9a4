// The circle, arc and two-point arc tools' steps.
#include "canvas/tools/circle_tools.h"

#include <cmath>

#include "model/angles.h"
#include "model/geometry.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Turns presses, moves and releases into a circle, an arc or a two-point arc, with the edit mode
// as the only record of the step reached. A press opens a step, a move refits the shared construct
// to the snapped cursor, and a release either goes on to the next step or commits. Figures are
// erased before the construct changes and drawn after it, since erasing means drawing the same
// thing twice. A step can be finished by dragging or by separate clicks, and both ways meet in
// release().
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
    // vector_angle() takes the sine part first, so passing dx first measures from the y axis, and
    // 90 minus it gives the angle from the x axis. For dx = 5, dy = -5 that is 90 - 135 = -45,
    // which becomes 315.
    double a = 90.0 - degrees(vector_angle(dx, dy));
    if (a < 0.0)
        a += 360.0;
    return a;
}

// The arc from A to B whose centre lies on P's side of the chord at P's
// distance from it; it runs clockwise, at most a half circle.
void two_point_arc(IntPoint a, IntPoint b, IntPoint p, bool round_radius, CircleShape& c)
{
    // The direction from B to P, got by turning the one from P to B by half a circle. With a2, the
    // direction from B to A, it gives P's height h over the chord; the sign of h is lost in the
    // square below.
    const double a1 = vector_angle(static_cast<double>(b.y) - p.y, static_cast<double>(b.x) - p.x) + kPi;
    const double a2 = vector_angle(static_cast<double>(a.y) - b.y, static_cast<double>(a.x) - b.x);
    const double h = distance(b, p) * std::sin(a2 - a1);
    const double chord = distance(a, b);
    // Pythagoras on half the chord and the height. A = (0,0), B = (8,0), P = (4,3) give h = 3 and
    // r = 5.
    double r = std::sqrt((chord / 2.0) * (chord / 2.0) + h * h);
    if (round_radius)
        r = round_half_even(r);
    c.radius_a = c.radius_b = round_to_int32(r);
    // The angle at B between chord and radius; the test avoids a division by zero when A, B and P
    // coincide. In the example arccos(8 / 10) is about 36.9 degrees, and going 5 from B at 180 -
    // 36.9 degrees puts the centre at (4,3).
    const double phi = 2.0 * r != 0.0 ? arccos(chord / (2.0 * r)) : 0.0;
    const bool right_of_chord = point_segment_distance(a, b, p, false) < 0.0;
    const double dir = right_of_chord ? a2 + phi : a2 - phi;
    c.centre = {round_to_int32(b.x + r * std::cos(dir)), round_to_int32(b.y + r * std::sin(dir))};
    // The ends swap with P's side, so that the clockwise run always takes the shorter way round.
    const IntPoint from = right_of_chord ? a : b;
    const IntPoint to = right_of_chord ? b : a;
    c.start_angle =
        degrees(vector_angle(static_cast<double>(from.y) - c.centre.y, static_cast<double>(from.x) - c.centre.x));
    c.end_angle = degrees(vector_angle(static_cast<double>(to.y) - c.centre.y, static_cast<double>(to.x) - c.centre.x));
    c.clockwise = Flag16::yes();
}

// The stages that follow the cursor with the figures.
bool follows_cursor(EditMode m)
{
    using enum EditMode;
    // The click-held stages are left out on purpose: moves between the press and release of a
    // click then leave the figures and the construct as they are.
    return m == CircleRadius || m == ArcRadius || m == ArcEndAngle || m == TwoPointSecond || m == TwoPointCentre;
}

} // namespace

// Relies on the construct still being what was drawn, because the preview call is given no shape;
// call it before changing the construct. The records are emptied, so a second call draws nothing.
void CircleToolBase::erase_figures()
{
    for (const GuideLine& l : guides_)
        env_.port.take_effect(GuideLine {l.from, l.to});
    if (preview_shown_)
        env_.port.draw_construct_preview(ShapeKind::Circle, false);
    guides_.clear();
    preview_shown_ = false;
}

// Appends to guides_ and draws the whole list, so callers must have emptied it first; a line left
// over would be drawn a second time and vanish.
void CircleToolBase::draw_figures()
{
    using enum EditMode;
    const EditMode m = env_.editor().edit_mode;
    ViewState& view = env_.cv.view;
    const IntPoint centre = view.model_to_screen(env_.editor().construct_ellipse.centre);
    if (m == ArcRadius || m == ArcClickHeld || m == ArcEndAngle)
        guides_.push_back({centre, view.model_to_screen(cursor_point_)});
    const bool two_point_second = m == TwoPointSecond || m == TwoPointClickHeld;
    if (two_point_second || m == TwoPointCentre) {
        const IntPoint pa = view.model_to_screen(arc_point_a_);
        const IntPoint pb = view.model_to_screen(arc_point_b_);
        guides_.push_back({{pa.x - kCrossReach, pa.y - kCrossReach}, {pa.x + kCrossReach, pa.y + kCrossReach}});
        guides_.push_back({{pa.x - kCrossReach, pa.y + kCrossReach}, {pa.x + kCrossReach, pa.y - kCrossReach}});
        guides_.push_back({pa, pb});
        if (m == TwoPointCentre) {
            guides_.push_back({centre, pa});
            guides_.push_back({centre, pb});
        }
    }
    for (const GuideLine& l : guides_)
        env_.port.take_effect(GuideLine {l.from, l.to});
    // While the second point is being picked the construct holds no arc for these points yet, so
    // only the cross and the chord are shown.
    if (!two_point_second) {
        env_.port.draw_construct_preview(ShapeKind::Circle, false);
        preview_shown_ = true;
    }
}

// The construct for the cursor's snapped point p in the current step.
void CircleToolBase::follow_point(IntPoint p, bool round_radius)
{
    EditorState& e = env_.editor();
    CircleShape& c = e.construct_ellipse;
    cursor_point_ = p;
    const int16_t tool = env_.draw_tool();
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
        c.clockwise = Flag16::from(env_.port.clockwise_box());
        // Both angles follow the cursor while the radius is set. The start angle then stays at its
        // last value, and the next step changes only the end angle.
        c.start_angle = c.end_angle = angle_from(c.centre, p);
        env_.port.show_construct_values(ShapeKind::Circle);
        break;
    case EditMode::ArcEndAngle:
        c.tool = tool;
        c.clockwise = Flag16::from(env_.port.clockwise_box());
        c.end_angle = angle_from(c.centre, p);
        env_.port.show_construct_values(ShapeKind::Circle);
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

void CircleToolBase::commit_shape(EditMode made)
{
    EditorState& e = env_.editor();
    // Must come before the commit, while the construct still matches the preview on the canvas.
    erase_figures();
    e.edited_shape.reset();
    env_.port.take_effect(ConstructCommitted {ShapeKind::Circle, false});
    e.edit_mode = made;
}

void CircleToolBase::press(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    if (e.edit_mode == stages().back().mode) {
        if (!env_.draw_button_pressed())
            return;
        // The same press goes on below as the first step: a left click after a finished circle
        // already sets the next centre.
        e.edit_mode = first_stage();
        e.edited_shape.reset();
    }
    if (follows_cursor(e.edit_mode))
        later_press(ev);
    else if (e.edit_mode == first_stage() && ev.left())
        first_press(ev);
}

void CircleToolBase::first_press(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    const IntPoint p = env_.snap(ev.pixel);
    e.noselect = true;
    guides_.clear();
    preview_shown_ = false;
    switch (e.edit_mode) {
    case EditMode::CircleCentre:
    case EditMode::ArcCentre:
        e.construct_ellipse.centre = p;
        e.construct_ellipse.tool = env_.draw_tool();
        // No radius yet: a completing click without a move makes nothing.
        e.construct_ellipse.radius_a = e.construct_ellipse.radius_b = 0;
        if (e.edit_mode == EditMode::ArcCentre) {
            e.edit_mode = EditMode::ArcRadius;
            env_.port.show_construct_values(ShapeKind::Circle);
        } else {
            e.edit_mode = EditMode::CircleRadius;
        }
        break;
    case EditMode::TwoPointFirst:
        // Both ends start at the pressed point, so the chord has no length until the first move
        // sets B.
        arc_point_a_ = arc_point_b_ = p;
        e.edit_mode = EditMode::TwoPointSecond;
        draw_figures();
        break;
    default:
        break;
    }
}

// A left press only marks the click as held, or changes no stage in the last step, and the release
// does the work. A right press takes the figures off and goes straight to the made stage, so its
// own release finds nothing to commit.
void CircleToolBase::later_press(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    e.noselect = true;
    if (ev.right())
        env_.nopopup = true;
    const bool left_button = ev.left();
    switch (e.edit_mode) {
    case EditMode::CircleRadius:
        if (left_button) {
            e.edit_mode = EditMode::CircleClickHeld;
        } else {
            erase_figures();
            e.edit_mode = EditMode::CircleMade;
        }
        break;
    case EditMode::ArcRadius:
        if (left_button) {
            e.edit_mode = EditMode::ArcClickHeld;
        } else {
            erase_figures();
            e.edit_mode = EditMode::ArcMade;
        }
        break;
    case EditMode::ArcEndAngle:
        if (ev.right()) {
            erase_figures();
            e.edit_mode = EditMode::ArcMade;
        }
        break;
    case EditMode::TwoPointSecond:
        if (left_button) {
            e.edit_mode = EditMode::TwoPointClickHeld;
        } else {
            erase_figures();
            e.edit_mode = EditMode::TwoPointMade;
        }
        break;
    case EditMode::TwoPointCentre:
        if (ev.right()) {
            erase_figures();
            e.edit_mode = EditMode::TwoPointMade;
        }
        break;
    default:
        break;
    }
}

void CircleToolBase::move(const PointerEvent& ev)
{
    if (!follows_cursor(env_.editor().edit_mode))
        return;
    // The order matters: erase with the old construct, refit it, then draw.
    erase_figures();
    follow_point(env_.snap(ev.pixel), false);
    draw_figures();
}

void CircleToolBase::release(const PointerEvent& ev)
{
    EditorState& e = env_.editor();
    // A release near the press in a following step is the first click of
    // the click and click form.
    const bool click_form_waits = !env_.dragged;
    switch (e.edit_mode) {
    case EditMode::CircleRadius:
        if (!click_form_waits)
            commit_shape(EditMode::CircleMade);
        break;
    case EditMode::CircleClickHeld:
        commit_shape(EditMode::CircleMade);
        break;
    // After a drag this release ends the radius step. Without one it is the first click, and the
    // step waits for a second press, which leads to ArcClickHeld.
    case EditMode::ArcRadius:
        if (click_form_waits)
            break;
        [[fallthrough]];
    case EditMode::ArcClickHeld:
        // The radius and start angle are those of the last move.
        erase_figures();
        e.edit_mode = EditMode::ArcEndAngle;
        draw_figures();
        break;
    case EditMode::ArcEndAngle:
        commit_shape(EditMode::ArcMade);
        break;
    case EditMode::TwoPointSecond:
        if (click_form_waits)
            break;
        [[fallthrough]];
    case EditMode::TwoPointClickHeld:
        erase_figures();
        // The mode has to change first, since follow_point() chooses by it and would otherwise
        // move B. The release point now counts as P; if it equals B, the height is 0 and the arc
        // starts as a half circle over the chord. Only here is the radius rounded before the
        // centre is worked out.
        e.edit_mode = EditMode::TwoPointCentre;
        follow_point(env_.snap(ev.pixel), true);
        draw_figures();
        break;
    case EditMode::TwoPointCentre:
        commit_shape(EditMode::TwoPointMade);
        break;
    default:
        break;
    }
}

void CircleToolBase::redraw(const PointerEvent& at)
{
    if (!follows_cursor(env_.editor().edit_mode))
        return;
    // The redraw has cleared the canvas: nothing of the last figures is left
    // to take off.
    guides_.clear();
    preview_shown_ = false;
    // Refits the construct to the pointer's position as move() does, but without erasing, which
    // would put the old figures on the cleared canvas.
    follow_point(env_.snap(at.pixel), false);
    draw_figures();
}

} // namespace korvida
