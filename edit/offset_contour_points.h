// Asking the contour-offset library for a result and turning one result
// contour into points:
// straight elements give their point, arcs are flattened into chords of about
// `arc_segment_length`, and the loop is closed by repeating its first point.
// Shared by the radius compensation and the contour offset tool.
#pragma once

#include <span>
#include <vector>

#include "model/records.h"
#include "platform/tarvo/tarvo.h"

namespace korvida {

// Most chords one arc element is flattened into: a degenerate element (a
// chord length of 0, a sweep that rounding turned into a full turn) must not
// run away.
inline constexpr int32_t kMaxArcChords = 10000;

// Appends the points of one arc element (code 2, z 0). An element whose
// radius rounds to 0 or whose start and end angles are equal gives its start
// point alone.
void flatten_offset_arc(const OffsetResultPoint& arc, double arc_segment_length, std::vector<PathVector>& out);

// The points of one contour: its elements in order, then the closing point
// (code 0, the first point's x and y, z 0). Elements of an unknown kind give
// nothing; an empty contour gives no points.
std::vector<PathVector> offset_contour_points(std::span<const OffsetResultPoint> elements, double arc_segment_length);

// One offset with its result fetched; no contours when the library reports
// none or refuses the fetch.
struct LibraryResult {
    std::vector<OffsetResultPoint> points;
    std::vector<OffsetContourRange> ranges;
};
LibraryResult offset_and_fetch(OffsetLibrary& library, std::span<const OffsetSegment> segments, double distance,
                               double pocket_step, uint8_t side);

// The elements of one result contour, clipped to the buffer.
std::span<const OffsetResultPoint> elements_of(const LibraryResult& r, const OffsetContourRange& range);

} // namespace korvida
