// The crossing search of the split at intersections: a curve of 10 000
// segments (a wave across the drawing) against a drawing of 100 000 segments
// (1 000 zigzag polylines of 100 segments on a 40 x 25 field), through the
// grid the split uses, beside the full cross test of every segment pair (the
// limit: what the search costs without passing over any pair).
// "ratio_to_all_pairs" is the grid search's time divided by the full test's;
// both must find the same crossings in the same order.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "edit/join_split.h"

using namespace korvida;

namespace {

constexpr int kCurveSegments = 10000;
constexpr int kPolylines = 1000;
constexpr int kSegmentsPerPolyline = 100;

std::vector<PathVector> curve()
{
    std::vector<PathVector> chain {{CODE_HEADER, 1, 0, 0}};
    for (int i = 0; i <= kCurveSegments; ++i) {
        const double x = i * 400.0; // 10 mm per 100 segments
        chain.push_back({i == 0 ? CODE_FIRST : CODE_FOLLOWING, static_cast<int32_t>(x),
                         static_cast<int32_t>(1'000'000 + 900'000 * std::sin(x / 300'000.0)), 0});
    }
    return chain;
}

std::vector<PickSegment> drawing()
{
    std::vector<PickSegment> list;
    for (int o = 0; o < kPolylines; ++o) {
        const int32_t x0 = (o % 40) * 100'000, y0 = (o / 40) * 80'000;
        for (int k = 0; k < kSegmentsPerPolyline; ++k) {
            const int32_t xa = x0 + k * 900, xb = x0 + (k + 1) * 900;
            const int32_t ya = y0 + (k % 2) * 30'000, yb = y0 + ((k + 1) % 2) * 30'000;
            list.push_back({xa, ya, xb, yb, o + 1});
        }
    }
    return list;
}

template <typename F>
double seconds(F f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SplitCrossingSearch(benchmark::State& state)
{
    const std::vector<PathVector> chain = curve();
    const std::vector<PickSegment> list = drawing();
    ScriptedUserPort quiet;
    double grid_s = 0.0, all_s = 0.0;
    size_t found = 0;
    bool same = true;
    for (auto _ : state) {
        std::optional<std::vector<PathCrossing>> grid;
        std::vector<PathCrossing> all;
        grid_s += seconds([&] { grid = find_path_crossings(chain, 0, list, quiet); });
        all_s += seconds([&] { all = find_path_crossings_all_pairs(chain, 0, list); });
        found = all.size();
        same = same && grid && grid->size() == all.size();
        for (size_t k = 0; same && k < all.size(); ++k)
            same = (*grid)[k].segment == all[k].segment && (*grid)[k].point == all[k].point;
    }
    const auto n = static_cast<double>(state.iterations());
    double load[1] = {0};
    getloadavg(load, 1);
    state.counters["crossings"] = static_cast<double>(found);
    state.counters["same_result"] = same ? 1 : 0;
    state.counters["grid_ms"] = 1000.0 * grid_s / n;
    state.counters["all_pairs_ms"] = 1000.0 * all_s / n;
    state.counters["ratio_to_all_pairs"] = grid_s / all_s;
    state.counters["load_1min"] = load[0];
}

} // namespace

BENCHMARK(BM_SplitCrossingSearch)->Unit(benchmark::kMillisecond)->Iterations(1);
