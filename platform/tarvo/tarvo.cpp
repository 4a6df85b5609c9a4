// The library's calls and its kept result.
#include "platform/tarvo/tarvo.h"

#include <algorithm>

#include "platform/tarvo/offset_engine.h"

namespace korvida {

// Runs the offset engine and keeps its elements and contour ranges in the library object, each
// call replacing the result before. The counts that offset reports size the buffers for
// fetch_result, which copies without dropping the result, so it can be fetched again until
// release. The free functions at the end forward to virtual methods, so a derived library answers
// through them too.
int32_t OffsetLibrary::offset(std::span<const OffsetSegment> segments, double distance, double pocket_step,
                              uint8_t side, int32_t& point_count, int32_t& contour_count)
{
    tarvo_engine::OffsetOutput result = tarvo_engine::run_offset(segments, distance, pocket_step, side);
    points_ = std::move(result.points);
    ranges_ = std::move(result.ranges);
    point_count = static_cast<int32_t>(points_.size());
    contour_count = static_cast<int32_t>(ranges_.size());
    return contour_count;
}

int16_t OffsetLibrary::fetch_result(std::span<OffsetResultPoint> points, std::span<OffsetContourRange> ranges)
{
    // Both sizes are checked before either copy, so a refusal leaves both buffers untouched.
    // Larger buffers are accepted and keep their old contents past the result.
    if (points.size() < points_.size() || ranges.size() < ranges_.size())
        return 0;
    std::copy(points_.begin(), points_.end(), points.begin());
    std::copy(ranges_.begin(), ranges_.end(), ranges.begin());
    return 1;
}

void OffsetLibrary::release()
{
    // A fetch after this copies nothing and still returns 1.
    points_ = {};
    ranges_ = {};
}

int32_t tarvo_offset(OffsetLibrary& library, std::span<const OffsetSegment> segments, double distance,
                     double pocket_step, uint8_t side, int32_t& point_count, int32_t& contour_count)
{
    return library.offset(segments, distance, pocket_step, side, point_count, contour_count);
}

int16_t tarvo_fetch_result(OffsetLibrary& library, std::span<OffsetResultPoint> points,
                           std::span<OffsetContourRange> ranges)
{
    return library.fetch_result(points, ranges);
}

void tarvo_release(OffsetLibrary& library)
{
    library.release();
}

} // namespace korvida
