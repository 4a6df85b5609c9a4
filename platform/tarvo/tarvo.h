// The contour-offset library: offsets a set of straight segments by a
// distance and hands back closed contours of points and arcs. Its exchange
// records are packed arrays in model units; the library keeps the result of
// the last offset until it is fetched or the next offset replaces it.
//
// What callers rely on:
//   - each result contour is a closed loop of elements; a straight element
//     (kind 0) is the line from its point to the start of the next element,
//     an arc element (kind 1 clockwise, 2 counter-clockwise, y up) runs from
//     its start (x, y) to its end about its centre; every element starts
//     where the one before ended, and the last leads back to the first;
//   - a closed chain of segments (last point equal to the first) is offset to
//     the right of its direction of travel with side 1 and to the left with
//     side 0; further closed chains in the same call (islands, running
//     against the outer one) bound the same region;
//   - an open chain gives a loop around the whole chain at the distance with
//     round end caps, whatever the side;
//   - result loops bounding the region from outside run in the direction of
//     the outermost input chain, loops around holes the other way;
//   - a pocket step above 0 on the shrinking side gives the rings at
//     distance, distance + step, distance + 2 step, ... until nothing is left;
//   - zero-length segments are skipped; no segments, a distance of 0 or less
//     or values that are not finite give no contour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korvida {

// One straight input segment (32 bytes).
struct OffsetSegment {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};

enum OffsetElementKind : uint8_t {
    OFFSET_STRAIGHT = 0,
    OFFSET_ARC_CW = 1,
    OFFSET_ARC_CCW = 2,
};

// One element of a result contour (28 bytes).
struct OffsetResultPoint {
    int32_t x = 0; // the point, or the start of an arc
    int32_t y = 0;
    int32_t end_x = 0; // arc end
    int32_t end_y = 0;
    int32_t centre_x = 0; // arc centre
    int32_t centre_y = 0;
    uint8_t kind = OFFSET_STRAIGHT;
    uint8_t padding[3] = {0, 0, 0};
};

// One result contour (8 bytes): its elements in the point buffer.
struct OffsetContourRange {
    int32_t first = 0;
    int32_t count = 0;
};

static_assert(sizeof(OffsetSegment) == 32 && offsetof(OffsetSegment, y2) == 24);
static_assert(sizeof(OffsetResultPoint) == 28 && offsetof(OffsetResultPoint, centre_y) == 20 &&
              offsetof(OffsetResultPoint, kind) == 24);
static_assert(sizeof(OffsetContourRange) == 8 && offsetof(OffsetContourRange, count) == 4);

// The library and its kept result. Virtual so that tests can stand in a
// library with scripted answers for the callers.
class OffsetLibrary {
public:
    virtual ~OffsetLibrary() = default;

    // Offsets the segments; writes the number of result elements and
    // contours and returns the contour count.
    virtual int32_t offset(std::span<const OffsetSegment> segments, double distance, double pocket_step, uint8_t side,
                           int32_t& point_count, int32_t& contour_count);

    // Copies the kept result into the caller's buffers. Returns 1; returns 0
    // and writes nothing when a buffer is too small for the counts reported.
    virtual int16_t fetch_result(std::span<OffsetResultPoint> points, std::span<OffsetContourRange> ranges);

    // Drops the kept result.
    virtual void release();

private:
    std::vector<OffsetResultPoint> points_;
    std::vector<OffsetContourRange> ranges_;
};

// The library's three calls on an instance.
int32_t tarvo_offset(OffsetLibrary& library, std::span<const OffsetSegment> segments, double distance,
                     double pocket_step, uint8_t side, int32_t& point_count, int32_t& contour_count);
int16_t tarvo_fetch_result(OffsetLibrary& library, std::span<OffsetResultPoint> points,
                           std::span<OffsetContourRange> ranges);
void tarvo_release(OffsetLibrary& library);

} // namespace korvida
