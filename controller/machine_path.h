// The machine path of a drawing object: its vector chain (with lead arcs,
// or one of its radius-compensated contours) becomes a list of 3-D points in
// model units, sharp corners replaced by short arcs, every point carrying the
// curvature radius from which the object planner derives its junction speed.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "model/records.h"
#include "params/machine_state.h"

namespace korvida {

struct DrawingModel;
class VectorPool;

struct PathPoint {
    uint8_t kind = 0;
    double x = 0, y = 0, z = 0; // model units
    // Curvature radius of the junction at this point, model units: 0 at the
    // path's end, 1e13 where the path runs straight on, else the distance from
    // the corner to the centre of the circle touching both legs.
    double radius = 0;
};

inline constexpr double kStraightOnRadius = 1e13;
inline constexpr double kLargestSetback = 400000; // 10 mm

// Rounded distance of two path points (halves to even).
int32_t path_point_distance(const PathPoint& p, const PathPoint& q);

// Maps a point of a corner's local plane (taken at the centre's z) back into
// space: the inverse of the corner's rotations by alpha, beta and gamma.
void rotate_path_point(const double point[3], const double centre[3], double alpha, double beta, double gamma,
                       double out[3]);

// Where the path of an object comes from and what the build may do between
// its steps.
struct ObjectSource {
    const DrawingModel* drawing = nullptr;
    const VectorPool* pool = nullptr;
    bool fraes_anbogen = false;       // take the objects' lead-in and lead-out arcs
    double arc_segment_length = 4000; // straight piece of a broken arc, model units
};

// Copies an object's chain into `object_vectors` (element 0 the header);
// returns the number of elements read, 0 for an index outside the table.
int32_t load_object_vectors(const ObjectSource& src, int32_t object, std::vector<PathVector>& object_vectors);

// The same with the lead arcs put before and after the object's own points
// when they are taken; returns the end index e: elements 1..e-1 are the path.
int32_t load_object_vectors_with_arcs(const ObjectSource& src, int32_t object, std::vector<PathVector>& object_vectors);

// Builds the machine path from object_vectors[first .. end - 1] into
// `machine_path` (grown as needed, never shrunk). Returns the number of path
// points. `tick` is called once per vector (for pumping events).
int32_t build_machine_path_from(std::span<const PathVector> object_vectors, int32_t first, int32_t end,
                                const PathPlanning& planning, std::vector<PathPoint>& machine_path,
                                const std::function<void(int32_t done, int32_t total)>& tick = {});

// The whole build for an object: contour -1 takes the object's own points
// with its lead arcs, 0 or more that radius-compensated contour when the
// object has any. Returns the number of path points; 0 for an object that is
// not in the table or has no points.
int32_t build_machine_path(const ObjectSource& src, int32_t object, int32_t contour, const PathPlanning& planning,
                           std::vector<PathVector>& object_vectors, std::vector<PathPoint>& machine_path,
                           const std::function<void(int32_t done, int32_t total)>& tick = {});

} // namespace korvida
