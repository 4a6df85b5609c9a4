// Which vertex of an object a start-point pick would take: on a closed
// object any vertex (the closing point stands for the first), on an open one
// only its two ends.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "model/records.h"

namespace korvida {

// The chain index of the vertex nearest to m (model units) among the start
// candidates of an object's chain (`load_object_vectors`: entry 0 the header,
// 1..count-1 the points), kFirstPointNode (-1) for the first point of an
// open object; none when the nearest lies reach or farther away (reach: 50
// canvas pixels in model units) or the object has no candidate. Distances
// compare against the rounded best, earlier candidates winning ties.
std::optional<int32_t> nearest_start_vertex(std::span<const PathVector> chain, bool closed, IntPoint m, double reach);

} // namespace korvida
