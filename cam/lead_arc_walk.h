// The construction of a lead arc: from the anchor (an object's start or end
// point) the walk leaves along the path's direction there and turns in steps
// of 5 degrees towards the side of the picked point, on a circle whose
// diameter is about the distance to it, until its heading points at the
// pick; a straight piece then reaches the pick. The canvas previews the same
// walk that the command builds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/records.h"

namespace korvida {

// The angle of (vx, vy) measured from +y towards +x, radians in (-pi, pi].
double bearing(double vx, double vy);

// The direction of the path out of its start (lead_in) or out of its end,
// from an object's chain as `load_object_vectors` gives it (entry 0 the
// header, 1..count-1 the points). Repeated points are skipped: the nearest
// point that differs from the end gives the direction; none: (0, 0).
IntPoint path_direction(std::span<const PathVector> object_vectors, int32_t count, bool lead_in);

struct LeadArcWalk {
    double side_angle = 0.0;      // alpha, degrees in [0, 360]
    double heading_offset = 0.0;  // phi, radians, after the side correction
    double step = 0.0;            // model units per 5-degree step
    std::vector<IntPoint> points; // the walk's points after the anchor, rounded
    bool reached = false;         // a step met the stop test
};

// Walks from the anchor towards the pick; side_correction (radians) turns the
// path direction and the side angle as the preview's right-button turn does.
// An alpha of exactly 0 leaves the walk without points.
LeadArcWalk walk_lead_arc(IntPoint anchor, IntPoint direction, IntPoint pick, double side_correction);

// The lead chain an object gets (points only, code 2, z 0): a lead-out runs
// from the anchor through the walk to the pick, a lead-in the same way
// reversed, from the pick to the anchor. The pick always ends (lead-out) or
// begins (lead-in) the chain. None for a pick on the anchor.
std::optional<std::vector<PathVector>> build_lead_arc(IntPoint anchor, IntPoint direction, IntPoint pick, bool lead_in,
                                                      double side_correction);

} // namespace korvida
