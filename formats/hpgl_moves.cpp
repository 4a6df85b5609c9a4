// HPGL import: the path builder that turns pen moves into objects, the IP/SC
// scaling, and the chords of circles and arcs.
#include <algorithm>
#include <cmath>

#include "formats/hpgl_internal.h"
#include "model/angles.h"
#include "model/geometry.h"
#include "platform/numeric.h"

namespace korvida::hpgl {

namespace {

const IntPoint DEFAULT_P1 {521, 603};
const IntPoint DEFAULT_P2 {7721, 10603};

int32_t saturated(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

IntPoint sum(IntPoint a, int64_t dx, int64_t dy)
{
    return {saturated(a.x + dx), saturated(a.y + dy)};
}

// Angles are carried in single precision, as plotters count them: 72 chords
// of 5 degrees stay just below a full turn, four of 90 just above.
double single_radians(double degrees)
{
    return static_cast<float>(degrees * kPi / 180.0);
}

} // namespace

uint8_t pen_tool(int32_t pen)
{
    return static_cast<uint8_t>(std::clamp(pen, 1, 10));
}

double usable_chord_angle(double degrees)
{
    if (!std::isfinite(degrees) || degrees == 0.0)
        return 5.0;
    return std::max(std::fabs(degrees), 0.5);
}

void HpglReader::hpgl_initialize()
{
    hpgl_position = {3, 3};
    hpgl_relative = false;
    hpgl_pen_down = false;
    hpgl_pen = 1;
    hpgl_pen_lifted = false;
    hpgl_scaling = false;
    hpgl_p1 = DEFAULT_P1;
    hpgl_p2 = DEFAULT_P2;
    hpgl_user_min = DEFAULT_P1;
    hpgl_user_max = DEFAULT_P2;
    hpgl_scale_x = hpgl_scale_y = 1.0;
}

Extents HpglReader::extents() const
{
    auto model = [](int64_t v) { return saturated(v * 1000); };
    return Extents {model(min_x_), model(min_y_), model(max_x_), model(max_y_)};
}

void HpglReader::hpgl_plot_pairs(bool relative)
{
    for (;;) {
        int32_t x = 0, y = 0;
        if (hpgl_read_integer(x) != Read::Number || hpgl_read_integer(y) != Read::Number)
            return;
        const IntPoint p = relative ? sum(hpgl_position, x, y) : IntPoint {x, y};
        if (hpgl_move(hpgl_pen_down ? 2 : 1, p))
            hpgl_position = p;
    }
}

void HpglReader::take_in(int64_t x, int64_t y)
{
    min_x_ = std::min(min_x_, x);
    min_y_ = std::min(min_y_, y);
    max_x_ = std::max(max_x_, x);
    max_y_ = std::max(max_y_, y);
}

void HpglReader::append_point(int32_t code, int64_t x, int64_t y)
{
    if (static_cast<size_t>(hpgl_point_count) >= hpgl_points.size())
        hpgl_points.resize(2 * hpgl_points.size());
    hpgl_points[static_cast<size_t>(hpgl_point_count++)] =
        PathVector {code, saturated(x * 1000), saturated(y * 1000), 0};
}

namespace {

// Whether a point in plotter units has a model coordinate (times 1000) in
// the drawing's 32-bit range.
bool fits_model(IntPoint q)
{
    constexpr int32_t most = INT32_MAX / 1000;
    return q.x >= -most && q.x <= most && q.y >= -most && q.y <= most;
}

} // namespace

// kind 1 pen up, 2 pen down, 100 end of file. A move to a point outside the
// drawing's range is skipped and counted, and the pen stays where it was,
// as the other readers skip what they cannot place.
bool HpglReader::hpgl_move(int kind, IntPoint p)
{
    if (imported.object_count() == 0 && hpgl_point_count == 0)
        hpgl_last_point.pen_taken = false;
    if (!hpgl_last_point.pen_taken) {
        hpgl_last_point.pen_taken = true;
        hpgl_last_point.pen = hpgl_pen;
    }
    const IntPoint q = hpgl_scaling ? hpgl_user_to_plotter(p) : p;
    if (kind != 100 && !fits_model(q)) {
        ++skipped_moves;
        return false;
    }
    if (kind == 1) {
        hpgl_pen_lifted = true;
        hpgl_last_point.x = q.x;
        hpgl_last_point.y = q.y;
        return true;
    }
    if (kind == 2) {
        // The first path of a file may be drawn without a pen-up move before
        // it: it starts where the pen stands.
        if (!hpgl_pen_lifted && hpgl_point_count == 0) {
            const IntPoint here = hpgl_scaling ? hpgl_user_to_plotter(hpgl_position) : hpgl_position;
            if (!fits_model(here)) {
                ++skipped_moves;
                return false;
            }
            hpgl_last_point.x = here.x;
            hpgl_last_point.y = here.y;
            hpgl_pen_lifted = true;
        }
        if (hpgl_pen_lifted) {
            take_in(hpgl_last_point.x, hpgl_last_point.y);
            if (hpgl_point_count > 0) {
                flush_path();
                hpgl_last_point.pen = hpgl_pen;
            }
            hpgl_point_count = 0;
            hpgl_points[0] = PathVector {CODE_HEADER, hpgl_pen, 0, 0};
            hpgl_point_count = 1;
            append_point(CODE_FIRST, hpgl_last_point.x, hpgl_last_point.y);
        }
        take_in(q.x, q.y);
        append_point(CODE_FOLLOWING, q.x, q.y);
        hpgl_pen_lifted = false;
        hpgl_last_point.x = q.x;
        hpgl_last_point.y = q.y;
        return true;
    }
    // End of file: the last path, and the pen selected last counts as used.
    if (hpgl_point_count >= 1)
        flush_path();
    hpgl_point_count = 0;
    if (hpgl_pen >= 1 && imported.object_count() > 0)
        imported.tool_used[pen_tool(hpgl_pen)] = true;
    return true;
}

// The path takes the tool of the pen it was started with (its header), also
// when the pen was changed between the first move of the file and the path.
void HpglReader::flush_path()
{
    const int32_t m = reduce_points(hpgl_points, hpgl_point_count, smoothing_threshold_);
    imported.store_object(hpgl_points, m, pen_tool(hpgl_points[0].x), KIND_CONTOUR);
}

IntPoint HpglReader::hpgl_user_to_plotter(IntPoint p) const
{
    return {round_to_int32((double(p.x) - hpgl_user_min.x) * hpgl_scale_x + hpgl_p1.x),
            round_to_int32((double(p.y) - hpgl_user_min.y) * hpgl_scale_y + hpgl_p1.y)};
}

IntPoint HpglReader::hpgl_plotter_to_user(IntPoint p) const
{
    return {round_to_int32((double(p.x) - hpgl_p1.x) / hpgl_scale_x + hpgl_user_min.x),
            round_to_int32((double(p.y) - hpgl_p1.y) / hpgl_scale_y + hpgl_user_min.y)};
}

// Plotter units per user unit. A window or scaling points without width or
// height give no factor: the axis keeps the one it had.
void HpglReader::update_scales()
{
    auto factor = [](int32_t p1, int32_t p2, int32_t lo, int32_t hi, double old) {
        const double f = (double(p2) - p1) / (double(hi) - lo);
        return std::isfinite(f) && f != 0.0 ? f : old;
    };
    hpgl_scale_x = factor(hpgl_p1.x, hpgl_p2.x, hpgl_user_min.x, hpgl_user_max.x, hpgl_scale_x);
    hpgl_scale_y = factor(hpgl_p1.y, hpgl_p2.y, hpgl_user_min.y, hpgl_user_max.y, hpgl_scale_y);
}

void HpglReader::cmd_ip()
{
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (hpgl_read_integer(x1) != Read::Number) {
        hpgl_p1 = DEFAULT_P1;
        hpgl_p2 = DEFAULT_P2;
        update_scales();
        return;
    }
    if (hpgl_read_integer(y1) != Read::Number)
        return;
    if (hpgl_read_integer(x2) != Read::Number) {
        // P2 keeps its place relative to P1.
        hpgl_p2 = sum(hpgl_p2, int64_t {x1} - hpgl_p1.x, int64_t {y1} - hpgl_p1.y);
        hpgl_p1 = {x1, y1};
        update_scales();
        return;
    }
    if (hpgl_read_integer(y2) != Read::Number)
        return;
    hpgl_p1 = {x1, y1};
    hpgl_p2 = {x2, y2};
    update_scales();
}

// The position is held in the units in force: plotter units while scaling is
// off, user units while it is on.
void HpglReader::cmd_sc()
{
    if (hpgl_scaling)
        hpgl_position = hpgl_user_to_plotter(hpgl_position);
    int32_t v = 0;
    if (hpgl_read_integer(v) != Read::Number) {
        hpgl_scaling = false;
        hpgl_scale_x = hpgl_scale_y = 1.0;
        hpgl_user_min = DEFAULT_P1;
        hpgl_user_max = DEFAULT_P2;
        return;
    }
    hpgl_user_min.x = v;
    if (hpgl_read_integer(hpgl_user_max.x) != Read::Number || hpgl_read_integer(hpgl_user_min.y) != Read::Number ||
        hpgl_read_integer(hpgl_user_max.y) != Read::Number)
        return;
    hpgl_scaling = true;
    update_scales();
    hpgl_position = hpgl_plotter_to_user(hpgl_position);
}

void HpglReader::hpgl_circle()
{
    double r = 0.0, c = 5.0;
    if (hpgl_read_real(r) != Read::Number)
        return;
    hpgl_read_real(c);
    const double step = single_radians(usable_chord_angle(c));
    if (r == 0.0)
        return;
    const IntPoint centre = hpgl_position;
    const double cx = centre.x, cy = centre.y;
    const IntPoint start {round_to_int32(r + cx), centre.y};
    hpgl_move(1, start);
    for (double a = step; a < kTwoPi; a += step)
        hpgl_move(2, {round_to_int32(r * std::cos(a) + cx), round_to_int32(r * std::sin(a) + cy)});
    hpgl_move(2, start);
    hpgl_move(1, centre);
}

void HpglReader::hpgl_arc(bool relative)
{
    int32_t x = 0, y = 0;
    double sweep = 0.0, c = 5.0;
    if (hpgl_read_integer(x) != Read::Number || hpgl_read_integer(y) != Read::Number ||
        hpgl_read_real(sweep) != Read::Number)
        return;
    // More than a full turn only draws the same circle again.
    const double s = single_radians(std::clamp(sweep, -360.0, 360.0));
    hpgl_read_real(c);
    const double step = single_radians(usable_chord_angle(c));
    IntPoint centre;
    double dx = 0.0, dy = 0.0;
    if (relative) {
        centre = sum(hpgl_position, x, y);
        dx = x;
        dy = y;
    } else {
        centre = {x, y};
        dx = double(x) - hpgl_position.x;
        dy = double(y) - hpgl_position.y;
    }
    const double radius = std::sqrt(dx * dx + dy * dy);
    if (s == 0.0 || radius == 0.0)
        return;
    const double cx = centre.x, cy = centre.y;
    const double a0 = vector_angle(-dy, -dx);
    const double e = a0 + s;
    if (s > 0.0) {
        for (double a = s > step ? a0 + step : a0 + s; e > a; a += step)
            hpgl_arc_point(cx, cy, radius, a);
    } else {
        for (double a = -s > step ? a0 - step : a0 + s; e < a; a -= step)
            hpgl_arc_point(cx, cy, radius, a);
    }
    hpgl_arc_point(cx, cy, radius, e);
}

void HpglReader::hpgl_arc_point(double cx, double cy, double radius, double angle)
{
    const IntPoint p {round_to_int32(radius * std::cos(angle) + cx), round_to_int32(radius * std::sin(angle) + cy)};
    if (hpgl_pen_down ? hpgl_move(2, p) : p == hpgl_position || hpgl_move(1, p))
        hpgl_position = p;
}

} // namespace korvida::hpgl
