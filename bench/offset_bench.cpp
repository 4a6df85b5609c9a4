// Offsetting a closed contour of 100 000 segments, beside Clipper's own round
// offset of the same polygon at the same resolution (the limit). The
// "ratio_to_clipper" counter is the library's time divided by Clipper's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "platform/numeric.h"
#include "platform/tarvo/raw_offset.h"
#include "platform/tarvo/tarvo.h"

namespace {

constexpr int kSegmentCount = 100000;
constexpr double kDistance = 40000.0; // 1 mm

// A wavy ring of radius 100 mm with 20 waves of 1 mm, as a flattened curve of
// a drawing is: it turns both ways, so the offset has joins to round on one
// side and overlaps to cut on the other.
std::vector<std::pair<double, double>> wavy_ring()
{
    std::vector<std::pair<double, double>> p;
    p.reserve(kSegmentCount);
    for (int i = 0; i < kSegmentCount; ++i) {
        const double a = korvida::kTwoPi * i / kSegmentCount;
        const double r = 4000000.0 + 40000.0 * std::sin(20.0 * a);
        p.push_back({std::round(r * std::cos(a)), std::round(r * std::sin(a))});
    }
    return p;
}

std::vector<korvida::OffsetSegment> as_segments(const std::vector<std::pair<double, double>>& p)
{
    std::vector<korvida::OffsetSegment> s;
    s.reserve(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        s.push_back({a.first, a.second, b.first, b.second});
    }
    return s;
}

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Offset and fetch, as the program calls the library.
double library_run(const std::vector<korvida::OffsetSegment>& segments, uint8_t side)
{
    const auto t0 = std::chrono::steady_clock::now();
    korvida::OffsetLibrary library;
    int32_t points = 0, contours = 0;
    library.offset(segments, kDistance, 0.0, side, points, contours);
    std::vector<korvida::OffsetResultPoint> buffer(static_cast<size_t>(points) + 11);
    std::vector<korvida::OffsetContourRange> ranges(static_cast<size_t>(contours) + 11);
    library.fetch_result(buffer, ranges);
    benchmark::DoNotOptimize(buffer.data());
    return seconds_since(t0);
}

double clipper_run(const std::vector<std::pair<double, double>>& p, double delta)
{
    using namespace korvida::tarvo_engine;
    const auto t0 = std::chrono::steady_clock::now();
    ClipperLib::Path path;
    path.reserve(p.size());
    for (const auto& [x, y] : p)
        path.push_back({static_cast<ClipperLib::cInt>(x * kScale), static_cast<ClipperLib::cInt>(y * kScale)});
    ClipperLib::ClipperOffset offset(2.0, kArcTolerance);
    offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths out;
    offset.Execute(out, delta * kScale);
    benchmark::DoNotOptimize(out.data());
    return seconds_since(t0);
}

void run(benchmark::State& state, uint8_t side, double delta)
{
    const auto ring = wavy_ring();
    const auto segments = as_segments(ring);
    double ours = 0.0, peer = 0.0;
    for (auto _ : state) {
        ours += library_run(segments, side);
        peer += clipper_run(ring, delta);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["library_ms"] = 1000.0 * ours / n;
    state.counters["clipper_ms"] = 1000.0 * peer / n;
    state.counters["ratio_to_clipper"] = ours / peer;
}

} // namespace

// The ring runs counter-clockwise: side 1 (right) grows it, side 0 shrinks it.
static void BM_Offset100kOutside(benchmark::State& state)
{
    run(state, 1, kDistance);
}
static void BM_Offset100kInside(benchmark::State& state)
{
    run(state, 0, -kDistance);
}
BENCHMARK(BM_Offset100kOutside)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Offset100kInside)->Unit(benchmark::kMillisecond)->Iterations(2);
