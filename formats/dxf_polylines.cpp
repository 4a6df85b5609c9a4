// DXF polylines: LWPOLYLINE and POLYLINE with its VERTEX entities. Vertices
// are written as points; a segment with a bulge becomes a chain of chords.
#include <algorithm>
#include <cmath>

#include "formats/dxf_internal.h"
#include "model/angles.h"
#include "model/geometry.h"
#include "platform/numeric.h"

namespace korvida::dxf {

double largest_step(double radius, double segment_length)
{
    return 2.0 * std::fabs(kPi / 2.0 - arccos(segment_length / (2.0 * radius)));
}

int32_t chord_count(double span, double step)
{
    // Far more chords than any drawing in the model's range can hold means
    // the curve is not drawable (a step of almost nothing).
    constexpr double most = 50'000'000.0;
    if (!(span > 0.0) || !(step > 0.0))
        return 0;
    const double n = std::ceil(span / step);
    return n > most ? -1 : static_cast<int32_t>(n);
}

// LWPOLYLINE: each 10 starts a vertex, 20 and 42 belong to the last one;
// widths (40, 41, 43), vertex ids (91) and the count (90) are values of
// their own codes and change nothing. Vertices lie in the entity's own
// plane (its extrusion direction).
void Reader::lwpolyline_entity(std::span<const DxfPair> pairs)
{
    int32_t tool = 256;
    bool closed = false;
    std::vector<Vertex>& vertices = lwpolyline_vertices_;
    vertices.clear();
    for (const DxfPair& p : pairs) {
        switch (p.code) {
        case 62:
            tool = colour_tool(p);
            break;
        case 70:
            closed = (whole(p) & 1) != 0;
            break;
        case 10:
            vertices.push_back(Vertex {real(p) * f_, 0.0, 0.0});
            break;
        case 20:
            if (!vertices.empty())
                vertices.back().y = real(p) * f_;
            break;
        case 42:
            if (!vertices.empty())
                vertices.back().bulge = real(p);
            break;
        default:
            break;
        }
    }
    const Facing side = facing(pairs);
    if (side == Facing::Other)
        return;
    if (vertices.empty()) {
        ++skipped;
        return;
    }
    if (side == Facing::Down)
        mirror(vertices);
    if (closed)
        vertices.push_back(Vertex {vertices[0].x, vertices[0].y, 0.0});
    write_vertices(vertices, false, tool);
}

// Mirrored: x turns round, and with it the sense of every bulge.
void Reader::mirror(std::vector<Vertex>& vertices)
{
    for (Vertex& v : vertices) {
        v.x = -v.x;
        v.bulge = -v.bulge;
    }
}

// A 2-D POLYLINE's vertices lie in its own plane, as an LWPOLYLINE's do; a
// 3-D polyline's (flag 8) and a mesh's (16, 64) are drawing coordinates.
void Reader::polyline_begin(std::span<const DxfPair> pairs)
{
    polyline_active_ = true;
    polyline_colour_tool_ = 256;
    polyline_vertices_.clear();
    int32_t flags = 0;
    for (const DxfPair& p : pairs) {
        if (p.code == 62)
            polyline_colour_tool_ = colour_tool(p);
        else if (p.code == 70)
            flags = whole(p);
    }
    polyline_closed_ = (flags & 1) != 0;
    polyline_side_ = (flags & (8 | 16 | 64)) != 0 ? Facing::Up : facing(pairs);
}

void Reader::polyline_vertex(std::span<const DxfPair> pairs)
{
    Vertex v;
    int32_t flags = 0;
    for (const DxfPair& p : pairs) {
        switch (p.code) {
        case 62:
            polyline_colour_tool_ = colour_tool(p);
            break;
        case 70:
            flags = whole(p);
            break;
        case 10:
            v.x = real(p) * f_;
            break;
        case 20:
            v.y = real(p) * f_;
            break;
        case 42:
            v.bulge = real(p);
            break;
        default:
            break;
        }
    }
    // A spline's frame control point (16) and a face record of a polyface
    // mesh (128 without 64) are no points of the path.
    if ((flags & 16) != 0 || ((flags & 128) != 0 && (flags & 64) == 0))
        return;
    polyline_vertices_.push_back(v);
}

void Reader::polyline_end()
{
    polyline_active_ = false;
    if (polyline_side_ == Facing::Other)
        return; // counted by the plane check
    if (polyline_vertices_.empty()) {
        ++skipped;
        return;
    }
    if (polyline_side_ == Facing::Down)
        mirror(polyline_vertices_);
    if (polyline_closed_)
        polyline_vertices_.push_back(Vertex {polyline_vertices_[0].x, polyline_vertices_[0].y, 0.0});
    write_vertices(polyline_vertices_, polyline_closed_, polyline_colour_tool_);
}

// Vertex 0 is the first point and is appended once more as the start of
// the first segment; a closed POLYLINE gets vertex 0 once more at its end.
void Reader::write_vertices(std::vector<Vertex>& vertices, bool closing_point, int32_t tool)
{
    EntityPath& path = new_path();
    path.first = path.model_point(vertices[0].x * 1000.0, vertices[0].y * 1000.0);
    const size_t m = vertices.size();
    for (size_t k = 0; k < m && path.valid; ++k) {
        // A bulge on the last vertex of an open polyline has no end vertex.
        if (vertices[k].bulge == 0.0 || k + 1 >= m)
            path.add(vertices[k].x * 1000.0, vertices[k].y * 1000.0);
        else
            flatten_bulge(path, vertices[k], vertices[k + 1]);
    }
    if (closing_point)
        path.add(vertices[0].x * 1000.0, vertices[0].y * 1000.0);
    path.extent_in_file = std::any_of(vertices.begin(), vertices.end(),
                                      [&](const Vertex& v) { return v.x != vertices[0].x || v.y != vertices[0].y; });
    add_entity(path, final_tool(tool), KIND_CONTOUR);
}

// The arc from p to q with p's bulge as chords no longer than the segment
// length; it begins with p itself and ends with the arc's computed end.
void Reader::flatten_bulge(EntityPath& path, const Vertex& p, const Vertex& q) const
{
    const double b = p.bulge;
    path.add(p.x * 1000.0, p.y * 1000.0);
    const double c = std::sqrt(std::pow(1000.0 * p.y - 1000.0 * q.y, 2) + std::pow(1000.0 * p.x - 1000.0 * q.x, 2));
    if (c == 0.0)
        return; // a segment without length has no arc
    const double r = (b * b + 1.0) * c / (4.0 * b);
    const double mx = (q.x + p.x) / 2.0, my = (q.y + p.y) / 2.0;
    const double d = r - c * b / 2.0;
    const double cx = (mx - (q.y - p.y) * d / c) * 1000.0;
    const double cy = ((q.x - p.x) * d / c + my) * 1000.0;
    const double radius = std::fabs(r);
    double as = vector_angle(cy - 1000.0 * p.y, cx - 1000.0 * p.x);
    double ae = vector_angle(cy - 1000.0 * q.y, cx - 1000.0 * q.x);
    const double span = std::fabs(ae - as);
    const int32_t n = chord_count(span, largest_step(radius, segment_length_));
    if (n == 0)
        return; // both ends seen in one direction: nothing between them
    if (n < 0) {
        path.valid = false;
        return;
    }
    const double s = span / n;
    auto point = [&](double t) { path.add(cx - radius * std::cos(t), cy - radius * std::sin(t)); };
    if (b > 0.0 && as > ae)
        as -= kTwoPi;
    if (b < 0.0 && as < ae)
        ae -= kTwoPi;
    double t = as;
    if (b > 0.0) {
        for (int32_t i = 0; i <= n && path.valid; ++i) {
            t += s;
            point(t);
            if (!(t <= ae - s))
                break;
        }
    } else {
        for (int32_t i = 0; i <= n && path.valid; ++i) {
            t -= s;
            point(t);
            if (!(t >= ae + s))
                break;
        }
    }
    point(ae);
}

} // namespace korvida::dxf
