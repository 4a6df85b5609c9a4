// Flattening of the offset library's arc elements.
#include "edit/offset_contour_points.h"

#include <algorithm>
#include <cmath>

#include "model/angles.h"
#include "model/geometry.h"
#include "platform/numeric.h"

namespace korvida {

// Turns the contour-offset library's output into point lists. offset_and_fetch runs the library
// and copies out one shared point buffer with its ranges; elements_of cuts a contour from that
// buffer, and offset_contour_points walks its elements, sending arcs through flatten_offset_arc. A
// straight element gives just its start point, its end coming from the element after it or from
// the closing point, so the elements must stay in order.
void flatten_offset_arc(const OffsetResultPoint& arc, double arc_segment_length, std::vector<PathVector>& out)
{
    const double sx = arc.x, sy = arc.y, ex = arc.end_x, ey = arc.end_y;
    const double cx = arc.centre_x, cy = arc.centre_y;
    const double a_s = vector_angle(cy - sy, cx - sx);
    double a_e = vector_angle(cy - ey, cx - ex);
    const double r = round_half_even(std::hypot(ex - cx, ey - cy));
    const double difference = std::fabs(a_e - a_s);
    if (r == 0.0 || difference == 0.0) {
        out.push_back({CODE_FOLLOWING, arc.x, arc.y, 0});
        return;
    }
    // The angle under which a chord of arc_segment_length is seen; pi when
    // the chord is as long as the diameter.
    const double step0 = 2.0 * std::fabs(kPi / 2.0 - arccos(arc_segment_length / (2.0 * r)));
    // With a radius of 10000 and a length of 4000, step0 is about 0.403, so an angle difference of
    // 1.571 takes 4 chords of about 0.393. A length of 0 makes step0 0 and takes the limit.
    int32_t n = step0 > 0.0 ? ceil_to_long(difference / step0) : kMaxArcChords;
    if (n < 1 || n > kMaxArcChords)
        n = kMaxArcChords;
    double step = difference / n;
    double sweep = 0.0;
    if (arc.kind == OFFSET_ARC_CW) {
        // Moves the end angle a full turn so that it follows the start in the arc's direction;
        // otherwise the loop below would stop at its first test.
        if (a_e > a_s)
            a_e -= kTwoPi;
        sweep = a_s - a_e;
    } else {
        if (a_e < a_s)
            a_e += kTwoPi;
        sweep = a_e - a_s;
    }
    // A sweep far beyond the angle difference (the full turn of an arc whose
    // ends nearly meet) still ends after kMaxArcChords steps.
    if (sweep / step > kMaxArcChords)
        step = sweep / kMaxArcChords;
    const double direction = arc.kind == OFFSET_ARC_CW ? -1.0 : 1.0;
    for (int32_t i = 0; i <= kMaxArcChords + 1; ++i) {
        const double t = a_s + direction * step * i;
        if (direction < 0.0 ? t < a_e : t > a_e)
            break;
        // The angles point from the arc towards its centre, hence the minus signs.
        out.push_back({CODE_FOLLOWING, round_to_int32(cx - r * std::cos(t)), round_to_int32(cy - r * std::sin(t)), 0});
    }
}

std::vector<PathVector> offset_contour_points(std::span<const OffsetResultPoint> elements, double arc_segment_length)
{
    std::vector<PathVector> points;
    points.reserve(elements.size() + 1);
    for (const OffsetResultPoint& e : elements) {
        if (e.kind == OFFSET_STRAIGHT)
            points.push_back({CODE_FOLLOWING, e.x, e.y, 0});
        else if (e.kind == OFFSET_ARC_CW || e.kind == OFFSET_ARC_CCW)
            flatten_offset_arc(e, arc_segment_length, points);
    }
    if (!points.empty())
        points.push_back({CODE_FREE, points.front().x, points.front().y, 0});
    return points;
}

LibraryResult offset_and_fetch(OffsetLibrary& library, std::span<const OffsetSegment> segments, double distance,
                               double pocket_step, uint8_t side)
{
    int32_t point_count = 0, contour_count = 0;
    library.offset(segments, distance, pocket_step, side, point_count, contour_count);
    LibraryResult r;
    if (contour_count < 1 || point_count < 0)
        return r;
    // Both buffers get spare entries beyond the reported counts. The ranges are cut back below but
    // the points are not, so read them through elements_of.
    r.points.resize(static_cast<size_t>(point_count) + 11);
    r.ranges.resize(static_cast<size_t>(contour_count) + 11);
    if (library.fetch_result(r.points, r.ranges) == 0)
        return {};
    r.ranges.resize(static_cast<size_t>(contour_count));
    return r;
}

std::span<const OffsetResultPoint> elements_of(const LibraryResult& r, const OffsetContourRange& range)
{
    const auto size = static_cast<int64_t>(r.points.size());
    const int64_t first = std::clamp<int64_t>(range.first, 0, size);
    // With 20 points, a range of first 18 and count 5 gives the last 2. The span points into r,
    // which must outlive it.
    const int64_t count = std::clamp<int64_t>(range.count, 0, size - first);
    return std::span<const OffsetResultPoint>(r.points).subspan(static_cast<size_t>(first), static_cast<size_t>(count));
}

} // namespace korvida
