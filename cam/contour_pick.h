// The two pick routines of a contour-piece pick: the user first chooses one
// piece of a set of contours with a click, then moves with the button held
// while the second routine looks for a point on a path and a point on the
// chosen piece that lie a set distance apart. No command uses them yet; they
// answer "nothing found" for any input that does not hold what they read.
#pragma once

#include <cstdint>
#include <span>

#include "model/records.h"

namespace korvida {

struct ContourPickInputs {
    // The path near which the pointer moves; entries i and i+1 form a
    // segment unless entry i has code 1.
    std::span<const PathVector> path_points;
    // The contour pieces one after the other; code 1 begins a piece.
    std::span<const PathVector> contour_points;
    // Per piece the index where it begins; the next piece's entry is where
    // it ends (excluded), 0 meaning the end of contour_points.
    std::span<const int32_t> contour_starts;
    int32_t radius = 0; // model units between the two points of a pick
};

// The number of the piece (from 0) whose point is nearest to p, rounded
// distances, later points winning ties; the last entry is not examined. 0
// without a current object, for a drill hole (current_kind 1) or without
// contour points.
int32_t nearest_contour_piece(const ContourPickInputs& in, IntPoint p, bool has_current_object, uint8_t current_kind);

struct ContourPickResult {
    IntPoint on_path;    // f: the point of the path nearest to p
    IntPoint on_piece;   // g: the foot of f on the piece
    int32_t segment = 0; // the piece's segment that holds g
};

// -1 when no pair qualifies, else 0 with `result` written. tolerance is the
// model length of 100 canvas pixels. `count` gets the number of piece joins
// passed once the path search found a segment.
int32_t pick_contour_intersection(const ContourPickInputs& in, IntPoint p, int32_t piece, int32_t tolerance,
                                  ContourPickResult& result, int32_t& count);

} // namespace korvida
