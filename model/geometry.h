// Plane geometry on points in model units, shared by picking, the canvas
// commands, the edit commands, contour offsets, the input bars and the readers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/records.h"
#include "platform/flags.h"

namespace korvida {

struct DPoint {
    double x = 0.0;
    double y = 0.0;
};

// Whether segments a1-a2 and b1-b2 cross. The out point is written whenever
// the lines are not parallel. Without include_ends, crossings at or within
// 3 units of an end point do not count.
bool segment_intersection(IntPoint a1, IntPoint a2, IntPoint b1, IntPoint b2, DPoint& out, bool include_ends);

// Signed distance of p from segment a-b: positive to the left of a->b.
// With clamp_to_ends, a point beyond an end gets its distance to that end.
double point_segment_distance(IntPoint a, IntPoint b, IntPoint p, bool clamp_to_ends);

// Foot point of p on segment a-b (halves to even); a zero-length segment gives p.
IntPoint segment_foot_point(IntPoint a, IntPoint b, IntPoint p, bool clamp_to_ends);

// Hit test of p against segment a-b: within tol of the line and inside the
// segment's box grown by tol.
bool segment_hit_test(IntPoint a, IntPoint b, IntPoint p, int32_t tolerance);

// Orientation of the points f .. e-1 (e is clamped to the last entry).
bool is_clockwise(std::span<const PathVector> v, int32_t f, int32_t e);

int32_t ceil_to_long(double x);
int32_t floor_to_long(double x);

// Counter-clockwise angle in [0, 2pi) that turns q->r onto q->p.
double vertex_angle(IntPoint p, IntPoint q, IntPoint r);

// Thins out a point run (entries 1 .. n-1; entry 0 is the header): points
// whose omission changes the enclosed area by at most `area_threshold`
// (square 1/40 mm) are dropped. Returns the new count.
int32_t reduce_points(std::vector<PathVector>& v, int32_t n, double area_threshold);

// Whether `node` of the object is a corner one can round: not an end of an
// open path, not a drill hole, an object of three points or more. The corner
// pick and the corner rounding ask it.
bool is_corner(const DrawObject& object, int32_t node);

} // namespace korvida
