// The transform frame's geometry.
#include "canvas/tools/transform_frame.h"

#include <cmath>

#include "model/angles.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

constexpr double kPiValue = 3.14159265358979;
constexpr double kDegToRad = kPiValue / 180.0;

// An open square around the corner, in model units: with the corner at 100 and h 8, x from 93 to
// 107 hits, while 92 and 108 miss.
bool near_corner(const SelectionFrame& f, size_t c, IntPoint m, double h)
{
    return f.x[c] - h < m.x && m.x < f.x[c] + h && f.y[c] - h < m.y && m.y < f.y[c] + h;
}

// One row per scale grip. s and beta give, relative to the frame's angle, the directions of the
// diagonal and of the cross line used when the aspect is kept. The rows must stay in the order of
// TransformScale1 to TransformScale4, as scale_frame picks them by the distance between mode
// codes.
struct ScaleGrip {
    size_t dragged, opposite;
    double s, beta;
    size_t from_dragged, from_opposite; // the corners D - P u and O + P u become
};

// Corner indexes 0..3 are c1..c4.
constexpr ScaleGrip kGrips[] = {
    {1, 3, 1.0, 45.0, 2, 0},   // 37: c2
    {2, 0, -1.0, 135.0, 1, 3}, // 38: c3
    {3, 1, 1.0, 45.0, 0, 2},   // 39: c4
    {0, 2, -1.0, 135.0, 3, 1}, // 40: c1
};

double length(double dx, double dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

FrameHover frame_hover(const SelectionFrame& f, IntPoint m, int32_t k)
{
    struct Grip {
        EditMode mode;
        CanvasCursor grip, turn;
    };
    static constexpr Grip kCorner[] = {
        {EditMode::TransformCorner4, CanvasCursor::SizeNesw, CanvasCursor::TurnLowerLeft},
        {EditMode::TransformCorner1, CanvasCursor::SizeNwse, CanvasCursor::TurnLowerRight},
        {EditMode::TransformCorner2, CanvasCursor::SizeNesw, CanvasCursor::TurnUpperRight},
        {EditMode::TransformCorner3, CanvasCursor::SizeNwse, CanvasCursor::TurnUpperLeft},
    };
    // All grips are tested before the first turn zone. On a small frame the wide zone of one
    // corner can cover the grip of another, and a single loop over both would then give a turn
    // where a scale was meant.
    for (size_t c = 0; c < 4; ++c)
        if (near_corner(f, c, m, k))
            return {kCorner[c].mode, kCorner[c].grip};
    for (size_t c = 0; c < 4; ++c)
        if (near_corner(f, c, m, 8.0 * k))
            return {EditMode::TransformRotateZone, kCorner[c].turn};
    return {};
}

void move_frame(SelectionFrame& f, IntPoint d)
{
    for (size_t c = 0; c < 4; ++c) {
        f.x[c] += d.x;
        f.y[c] += d.y;
        f.start_x[c] += d.x;
        f.start_y[c] += d.y;
    }
    // The centre is stored, not derived from the corners. Scaling and turning use it as their
    // fixed point, so it has to move with them.
    f.centre_x += d.x;
    f.centre_y += d.y;
}

void scale_frame(SelectionFrame& f, EditMode drag, IntPoint m, double rotation, bool keep_aspect)
{
    const int g = edit_mode_code(drag) - edit_mode_code(EditMode::TransformScale1);
    // A mode that is not one of the four scale drags leaves the frame untouched.
    if (g < 0 || g > 3)
        return;
    const ScaleGrip& grip = kGrips[static_cast<size_t>(g)];
    const double cx = f.centre_x, cy = f.centre_y;
    double dx = m.x, dy = m.y;
    if (keep_aspect) {
        // The diagonal through the centre meets the line through m at the
        // grip's cross angle. Intersected as two lines in vector form: the
        // two directions are 45 to 135 degrees apart, so their cross
        // product is never near zero, whatever the frame's angle.
        const double alpha = std::atan(f.aspect) / kDegToRad;
        // Example for c2 with aspect 1, rotation 0 and the centre at (0, 0): the diagonal runs at
        // -45 degrees and the cross line at 45. A pointer at (10, -4) then puts the corner at (7,
        // -7).
        const double a1 = (rotation - grip.s * alpha) * kDegToRad;
        const double a2 = (rotation + grip.beta) * kDegToRad;
        const double ux = std::cos(a1), uy = std::sin(a1);
        const double vx = std::cos(a2), vy = std::sin(a2);
        const double cross = ux * vy - uy * vx;
        if (std::fabs(cross) > 1e-12) {
            const double t = ((m.x - cx) * vy - (m.y - cy) * vx) / cross;
            dx = cx + t * ux;
            dy = cy + t * uy;
        }
    }
    // The opposite corner mirrors the dragged one through the centre, so the centre stays the
    // middle and needs no update.
    const double ox = 2.0 * cx - dx, oy = 2.0 * cy - dy;
    // The part of D - O along the frame's upright axis u.
    const double th = rotation * kDegToRad;
    const double phi = vector_angle(dy - oy, dx - ox);
    // p is signed, so dragging a corner across the centre flips the frame and still gives
    // consistent corners. With rotation 0, D (10, -5) and O (-10, 5), p is -10 and the other two
    // corners become (10, 5) and (-10, -5).
    const double p = length(dx - ox, dy - oy) * std::cos(th + kPiValue / 2.0 - phi);
    const double sx = p * std::sin(th), sy = p * std::cos(th);
    f.x[grip.dragged] = dx;
    f.y[grip.dragged] = dy;
    f.x[grip.opposite] = ox;
    f.y[grip.opposite] = oy;
    f.x[grip.from_dragged] = dx + sx;
    f.y[grip.from_dragged] = dy - sy;
    f.x[grip.from_opposite] = ox - sx;
    f.y[grip.from_opposite] = oy + sy;
    f.start_x = f.x;
    f.start_y = f.y;
}

// Pixel y grows downward, so both angles are taken with y reversed. With q (100, 100), a press at
// (150, 100) and the pointer at (100, 50), the turn is 90 degrees; from a start of 30 the sum is
// 480, reduced to 120.
double turned_angle(double start, IntPoint q, IntPoint press, double x, double y)
{
    const double a1 = vector_angle(q.y - y, x - q.x);
    const double a0 = vector_angle(static_cast<double>(q.y) - press.y, static_cast<double>(press.x) - q.x);
    double angle = start + (a1 * 180.0 / kPiValue + 360.0 + 180.0) - (a0 * 180.0 / kPiValue + 180.0);
    // A pointer position that gives no finite angle leaves the drag at its starting angle.
    if (!std::isfinite(angle))
        return start;
    // One subtraction removes all surplus turns: 800 becomes 80. Exactly 360 stays 360, which is
    // what a drag from 0 without any turn gives.
    if (angle > 360.0)
        angle -= 360.0 * std::ceil((angle - 360.0) / 360.0);
    return angle;
}

void turn_frame(SelectionFrame& f, double delta)
{
    const double d = delta * kDegToRad;
    const double c = std::cos(d), s = std::sin(d);
    for (size_t i = 0; i < 4; ++i) {
        // Both offsets are taken before either coordinate is written, as the new y also needs the
        // old x.
        const double dx = f.x[i] - f.centre_x, dy = f.y[i] - f.centre_y;
        f.x[i] = f.centre_x + dx * c - dy * s;
        f.y[i] = f.centre_y + dx * s + dy * c;
    }
    f.start_x = f.x;
    f.start_y = f.y;
}

FrameRelease frame_release(const SelectionFrame& f, const SelectionBox& b, double rotation, bool mirror_y,
                           bool mirror_x)
{
    const double mid_x = b.min_x + (b.max_x - b.min_x) / 2.0;
    const double mid_y = b.min_y + (b.max_y - b.min_y) / 2.0;
    FrameRelease r;
    // The move rounds the centre before subtracting and the ghost's offset does not, so they can
    // differ by one: with the box middle at 50.5 and the centre at 81.4, the move is 30 and the
    // offset -31.
    r.move = {saturate_to_int32(round_half_even(round_half_even(f.centre_x) - mid_x)),
              saturate_to_int32(round_half_even(round_half_even(f.centre_y) - mid_y))};
    GhostParams& g = r.ghost;
    // Measured along the frame's edges, so the rotation does not matter. A box 100 wide under an
    // edge of 150 gives 1.5, and a height of 40 under 60 gives -1.5. A box without extent in a
    // direction takes 1 there instead of dividing by zero.
    g.scale_x = b.max_x != b.min_x ? length(f.x[2] - f.x[3], f.y[2] - f.y[3]) / (b.max_x - b.min_x) : 1.0;
    g.scale_y = b.max_y != b.min_y ? length(f.x[2] - f.x[1], f.y[2] - f.y[1]) / (b.min_y - b.max_y) : 1.0;
    g.offset = {saturate_to_int32(round_half_even(-(f.centre_x - mid_x))),
                saturate_to_int32(round_half_even(-(f.centre_y - mid_y)))};
    g.centre = {saturate_to_int32(round_half_even(f.centre_x)), saturate_to_int32(round_half_even(f.centre_y))};
    g.angle = rotation;
    g.mirror_y = mirror_y;
    g.mirror_x = mirror_x;
    return r;
}

} // namespace korvida
