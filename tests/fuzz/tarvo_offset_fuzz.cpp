// Fuzz target: the contour-offset library and the flattening of its result
// on arbitrary chains. Any crash, hang, sanitizer report or broken loop (an
// element that does not start where the one before ended) is a finding.
//
// Input: distance (int32), pocket step (int32), flags (byte: bit 0 side,
// bit 1 close the chain, bit 2 split it into two closed chains), chord
// length (int16), then up to 64 points of two int32 each, all little-endian.
// The seeds in corpus/tarvo_offset (a 10 mm square inside, outside and as a
// pocket, the square with an island, an open line, a zigzag, zero-length
// segments; distance 1 mm) were packed in this layout by a short script.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "edit/offset_contour_points.h"
#include "platform/tarvo/tarvo.h"

using namespace korvida;

namespace {

template <typename T>
T take(const uint8_t*& data, size_t& size)
{
    T v {};
    if (size >= sizeof(T)) {
        std::memcpy(&v, data, sizeof(T));
        data += sizeof(T);
        size -= sizeof(T);
    }
    return v;
}

void chain(std::vector<OffsetSegment>& out, const std::vector<std::pair<int32_t, int32_t>>& pts, bool close)
{
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        out.push_back(
            {double(pts[i].first), double(pts[i].second), double(pts[i + 1].first), double(pts[i + 1].second)});
    if (close && pts.size() > 1)
        out.push_back(
            {double(pts.back().first), double(pts.back().second), double(pts[0].first), double(pts[0].second)});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto distance = take<int32_t>(data, size);
    const auto step = take<int32_t>(data, size);
    const auto flags = take<uint8_t>(data, size);
    const auto chord = take<int16_t>(data, size);
    std::vector<std::pair<int32_t, int32_t>> pts;
    while (size >= 8 && pts.size() < 64) {
        const auto x = take<int32_t>(data, size);
        const auto y = take<int32_t>(data, size);
        pts.push_back({x, y});
    }
    std::vector<OffsetSegment> segments;
    if (flags & 4) {
        const size_t half = pts.size() / 2;
        chain(segments, {pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(half)}, true);
        chain(segments, {pts.begin() + static_cast<std::ptrdiff_t>(half), pts.end()}, true);
    } else {
        chain(segments, pts, flags & 2);
    }

    // Pockets of more than about 100 rings are slow by nature (the engine
    // bounds them); the search is for crashes and broken loops.
    int32_t step_used = step;
    if (step_used > 0) {
        int64_t lo = INT32_MAX, hi = INT32_MIN;
        for (const auto& p : pts) {
            lo = std::min<int64_t>({lo, p.first, p.second});
            hi = std::max<int64_t>({hi, p.first, p.second});
        }
        if (hi > lo && step_used < (hi - lo) / 100)
            step_used = static_cast<int32_t>((hi - lo) / 100);
    }

    OffsetLibrary library;
    int32_t point_count = 0, contour_count = 0;
    library.offset(segments, distance, step_used, flags & 1, point_count, contour_count);
    if (contour_count == 0)
        return 0;
    std::vector<OffsetResultPoint> points(static_cast<size_t>(point_count) + 11);
    std::vector<OffsetContourRange> ranges(static_cast<size_t>(contour_count) + 11);
    if (library.fetch_result(points, ranges) != 1)
        __builtin_trap();
    for (int32_t k = 0; k < contour_count; ++k) {
        const OffsetContourRange r = ranges[static_cast<size_t>(k)];
        if (r.count < 2 || r.first < 0 || r.first + r.count > point_count)
            __builtin_trap();
        for (int32_t i = 0; i < r.count; ++i) {
            const OffsetResultPoint& e = points[static_cast<size_t>(r.first + i)];
            const OffsetResultPoint& next = points[static_cast<size_t>(r.first + (i + 1) % r.count)];
            if (e.kind > 2 || (e.kind != 0 && (e.end_x != next.x || e.end_y != next.y)))
                __builtin_trap();
        }
        const std::span<const OffsetResultPoint> elements(points.data() + r.first, static_cast<size_t>(r.count));
        // Chords shorter than 0.01 mm only make more points (each arc is
        // bounded by kMaxArcChords, which the unit tests cover).
        offset_contour_points(elements, std::max<int16_t>(chord, 400));
    }
    return 0;
}
