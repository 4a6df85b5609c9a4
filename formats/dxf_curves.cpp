// DXF circles, arcs and ellipses, flattened into chords no longer than the
// segment length. A circle or an arc alone is a kind-3 object with its
// construction record; an ellipse is a contour.
#include <algorithm>
#include <cmath>

#include "formats/dxf_internal.h"
#include "model/angles.h"
#include "platform/numeric.h"

namespace korvida::dxf {

namespace {

constexpr double kDegrees = 180.0 / kPi;
constexpr double kRadians = kPi / 180.0;

// Moves `end` so that it lies at most one period after `start` and not
// before it: an arc always runs counter-clockwise from start to end.
void bring_after(double start, double& end, double period)
{
    if (end < start)
        end += period * std::ceil((start - end) / period);
    if (end - start > period * (1.0 + 1e-12))
        end = start + period;
}

} // namespace

void Reader::circle_entity(std::span<const DxfPair> pairs)
{
    int32_t tool = 256;
    double x = 0.0, y = 0.0, r = 0.0;
    for (const DxfPair& p : pairs) {
        switch (p.code) {
        case 62:
            tool = colour_tool(p);
            break;
        case 10:
            x = real(p);
            break;
        case 20:
            y = real(p);
            break;
        case 40:
            r = real(p) * f_ * 1000.0;
            break;
        default:
            break;
        }
    }
    const Facing side = facing(pairs);
    if (side == Facing::Other)
        return;
    const double mirror = side == Facing::Down ? -1.0 : 1.0;
    EntityPath& path = new_path();
    const IntPoint centre = path.model_point(mirror * x * f_ * 1000.0, y * f_ * 1000.0);
    const int32_t n = chord_count(360.0, largest_step(r, segment_length_) * kDegrees);
    if (!(r > 0.0) || n <= 0)
        path.valid = false;
    // Traced clockwise from the top point (counter-clockwise when mirrored).
    auto point = [&](double t) {
        path.add(mirror * std::sin(t * kRadians) * r + centre.x, std::cos(t * kRadians) * r + centre.y);
    };
    path.first = path.model_point(mirror * std::sin(0.0) * r + centre.x, std::cos(0.0) * r + centre.y);
    if (path.valid) {
        const double s = std::fabs(360.0 / n);
        double t = s;
        for (int32_t i = 0; i <= n && t <= 360.0 && path.valid; ++i, t += s)
            point(t);
        point(360.0);
    }
    CircleShape shape;
    shape.centre = centre;
    shape.radius_a = shape.radius_b = round_to_int32(r);
    add_entity(path, final_tool(tool), KIND_CIRCLE, &shape);
}

void Reader::arc_entity(std::span<const DxfPair> pairs)
{
    int32_t tool = 256;
    double x = 0.0, y = 0.0, r = 0.0, a0 = 0.0, a1 = 0.0;
    for (const DxfPair& p : pairs) {
        switch (p.code) {
        case 62:
            tool = colour_tool(p);
            break;
        case 10:
            x = real(p);
            break;
        case 20:
            y = real(p);
            break;
        case 40:
            r = real(p) * f_ * 1000.0;
            break;
        case 50:
            a0 = real(p);
            break;
        case 51:
            a1 = real(p);
            break;
        default:
            break;
        }
    }
    const Facing side = facing(pairs);
    if (side == Facing::Other)
        return;
    // A mirrored arc keeps the file's order of its points: from its start
    // angle to its end, which in the drawing runs clockwise.
    const double mirror = side == Facing::Down ? -1.0 : 1.0;
    EntityPath& path = new_path();
    const IntPoint centre = path.model_point(mirror * x * f_ * 1000.0, y * f_ * 1000.0);
    auto point = [&](double t) {
        path.add(-mirror * std::sin((t - 90.0) * kRadians) * r + centre.x,
                 std::cos((t - 90.0) * kRadians) * r + centre.y);
    };
    path.first = path.model_point(-mirror * std::sin((a0 - 90.0) * kRadians) * r + centre.x,
                                  std::cos((a0 - 90.0) * kRadians) * r + centre.y);
    // The start moves back by whole turns until it lies before the end.
    if (a0 > a1)
        a0 -= 360.0 * std::ceil((a0 - a1) / 360.0);
    bring_after(a0, a1, 360.0);
    const double span = std::fabs(a1 - a0);
    const int32_t n = chord_count(span, largest_step(r, segment_length_) * kDegrees);
    if (!(r > 0.0) || n <= 0)
        path.valid = false; // no radius, or start and end at one angle
    if (path.valid) {
        const double s = span / n;
        double t = a0;
        for (int32_t i = 0; i <= n && path.valid; ++i) {
            t += s;
            point(t);
            if (!(t <= a1 - s))
                break;
        }
        point(a1);
    }
    CircleShape shape;
    shape.centre = centre;
    shape.radius_a = shape.radius_b = round_to_int32(r);
    // The record's arc runs counter-clockwise: mirrored, from the mirror of
    // the end angle to the mirror of the start angle.
    shape.start_angle = side == Facing::Down ? 180.0 - a1 : a0;
    shape.end_angle = side == Facing::Down ? 180.0 - a0 : a1;
    add_entity(path, final_tool(tool), KIND_CIRCLE, &shape);
}

void Reader::ellipse_entity(std::span<const DxfPair> pairs)
{
    int32_t tool = 256;
    double cx = 0.0, cy = 0.0, ex = 0.0, ey = 0.0, g = 0.0, h = 0.0, l = kTwoPi;
    for (const DxfPair& p : pairs) {
        switch (p.code) {
        case 62:
            tool = colour_tool(p);
            break;
        case 10:
            cx = real(p) * f_ * 1000.0;
            break;
        case 20:
            cy = real(p) * f_ * 1000.0;
            break;
        case 11:
            ex = real(p) * f_ * 1000.0;
            break;
        case 21:
            ey = real(p) * f_ * 1000.0;
            break;
        case 40:
            g = real(p);
            break;
        case 41:
            h = real(p);
            break;
        case 42:
            l = real(p);
            break;
        default:
            break;
        }
    }
    const Facing side = facing(pairs);
    if (side == Facing::Other)
        return;
    // Centre and major axis are drawing coordinates; the parameter runs
    // counter-clockwise about the extrusion direction, so seen from below
    // the minor axis points the other way.
    const double minor_sense = side == Facing::Down ? -1.0 : 1.0;
    const double u = vector_angle(ey, ex);
    const double a = std::sqrt(ex * ex + ey * ey);
    const double b = g * a;
    const double cos_u = std::cos(u), sin_u = std::sin(u);
    EntityPath& path = new_path();
    auto model = [&](double t) {
        const double px = round_half_even(a * std::cos(t));
        const double py = minor_sense * round_half_even(b * std::sin(t));
        return std::pair {cx + px * cos_u - py * sin_u, cy + px * sin_u + py * cos_u};
    };
    auto point = [&](double t) {
        const auto [px, py] = model(t);
        path.add(px, py);
    };
    const auto [fx, fy] = model(h);
    path.first = path.model_point(fx, fy);
    // Parameters run counter-clockwise from start to end, at most one turn.
    bring_after(h, l, kTwoPi);
    const double span = l - h;
    const int32_t n = chord_count(span, largest_step(std::min(a, b), segment_length_));
    if (!(std::min(a, b) > 0.0) || n <= 0)
        path.valid = false; // no minor axis, or start and end at one parameter
    if (path.valid) {
        const double s = span / n;
        double t = h;
        for (int32_t i = 0; i <= n + 1 && t <= l && path.valid; ++i, t += s)
            point(t);
        point(l);
        // A whole ellipse ends where it began; an elliptical arc does not.
        if (span >= kTwoPi - 1e-6)
            point(h);
    }
    add_entity(path, final_tool(tool), KIND_CONTOUR);
}

} // namespace korvida::dxf
