// The height grid of a 100 x 100 mm zig-zag pocket made of 334 000 short
// segments, beside a bare loop that stamps the same 31 x 31 footprint at every
// segment end (the limit: the least any cut along the segments must do).
// "ratio_to_stamps" is the grid's time divided by the loop's; "load_1min" is
// the machine's load while it ran.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "simulation/height_grid.h"

namespace {

using korvida::GridPoint;

constexpr int32_t kMm = 40000;
constexpr int kRows = 334;
constexpr int kSegmentsPerRow = 1000;

// Rows 0.3 mm apart, each of 1000 segments of 0.1 mm, at -1 mm, run in
// alternating directions; a frame at Z 0 sets the block's top.
korvida::HeightGridPaths pocket()
{
    korvida::HeightGridPaths p;
    std::vector<GridPoint> path;
    path.reserve(static_cast<size_t>(kRows) * kSegmentsPerRow + 1);
    const int32_t step = 100 * kMm / kSegmentsPerRow;
    for (int r = 0; r < kRows; ++r) {
        const int32_t y = r * 12000;
        for (int k = 0; k < kSegmentsPerRow; ++k) {
            const int32_t x = r % 2 == 0 ? k * step : 100 * kMm - k * step;
            if (r == 0 || k > 0)
                path.push_back({x, y, -kMm});
        }
        path.push_back({r % 2 == 0 ? 100 * kMm : 0, y, -kMm});
    }
    p.objects.push_back({{0, 0, 0}, {100 * kMm, 0, 0}, {100 * kMm, 100 * kMm, 0}, {0, 100 * kMm, 0}, {0, 0, 0}});
    p.objects.push_back(std::move(path));
    p.min_z = -kMm;
    p.max_x = p.max_y = 100 * kMm;
    return p;
}

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double grid_run(const korvida::HeightGridPaths& paths)
{
    const auto t0 = std::chrono::steady_clock::now();
    korvida::HeightGrid grid(paths);
    if (!grid.allocate(nullptr))
        std::abort();
    grid.run(INT64_MAX);
    benchmark::DoNotOptimize(grid.cell(2000, 2000));
    return seconds_since(t0);
}

double stamps_run(const korvida::HeightGridPaths& paths)
{
    const auto t0 = std::chrono::steady_clock::now();
    korvida::HeightGrid shape(paths); // for its profile only
    const auto& profile = shape.tool_profile();
    constexpr int32_t n = 4001;
    std::vector<float> heights(static_cast<size_t>(n) * n, 40.0f);
    for (const GridPoint& p : paths.objects[1]) {
        const int32_t cx = p.x / 1000, cy = p.y / 1000;
        for (int32_t u = -15; u <= 15; ++u)
            for (int32_t v = -15; v <= 15; ++v) {
                const float h = profile[static_cast<size_t>(u + 15)][static_cast<size_t>(v + 15)];
                const int32_t x = cx + u, y = cy + v;
                if (h >= 0 && x >= 0 && x < n && y >= 0 && y < n) {
                    float& c = heights[static_cast<size_t>(y) * n + static_cast<size_t>(x)];
                    c = std::min(c, h);
                }
            }
    }
    benchmark::DoNotOptimize(heights.data());
    return seconds_since(t0);
}

void BM_HeightGridPocket(benchmark::State& state)
{
    const auto paths = pocket();
    double ours = 0.0, limit = 0.0;
    for (auto _ : state) {
        ours += grid_run(paths);
        limit += stamps_run(paths);
    }
    const auto n = static_cast<double>(state.iterations());
    double load[1] = {0};
    getloadavg(load, 1);
    state.counters["grid_ms"] = 1000.0 * ours / n;
    state.counters["stamps_ms"] = 1000.0 * limit / n;
    state.counters["ratio_to_stamps"] = ours / limit;
    state.counters["load_1min"] = load[0];
}

} // namespace

BENCHMARK(BM_HeightGridPocket)->Unit(benchmark::kMillisecond)->Iterations(1);
