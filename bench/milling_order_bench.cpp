// The automatic milling-order sort of 20 000 objects of one tool beside a
// plain greedy nearest-neighbour pass over the same start and end points in
// flat arrays (the limit: every sort by nearest neighbour compares each
// placed object's end with every start still open). "ratio_to_greedy" is the
// sort's time divided by the pass's; "load_1min" is the machine's load while
// they ran.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>

#include "document/drawing_samples.h"
#include "edit/milling_order.h"

using namespace korvida;

namespace {

constexpr int kObjects = 20000;

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Short lines scattered over 1 m x 1 m, made as a reader makes them.
struct ScatteredLines {
    samples::OwnedDrawing d;
    std::vector<double> start_x, start_y, end_x, end_y;

    ScatteredLines()
    {
        std::mt19937 rng(17);
        std::uniform_int_distribution<int32_t> at(0, 1000 * 40000), step(-40000, 40000);
        d.pool.init_vector_pool(kObjects * 6 + 16);
        for (int i = 0; i < kObjects; ++i) {
            const int32_t x = at(rng), y = at(rng), x2 = x + step(rng), y2 = y + step(rng);
            const std::vector<PathVector> pts {{CODE_FIRST, x, y, 0}, {CODE_FOLLOWING, x2, y2, 0}};
            append_object(d.model, d.pool, pts, 1, KIND_LINE, SlotPolicy::Reader);
            start_x.push_back(x);
            start_y.push_back(y);
            end_x.push_back(x2);
            end_y.push_back(y2);
        }
    }

    // Greedy nearest neighbour from object 0 over arrays of the points.
    std::vector<int32_t> greedy() const
    {
        const size_t n = start_x.size();
        std::vector<int32_t> open(n - 1), chain {0};
        for (size_t i = 1; i < n; ++i)
            open[i - 1] = static_cast<int32_t>(i);
        chain.reserve(n);
        while (!open.empty()) {
            const double ex = end_x[static_cast<size_t>(chain.back())], ey = end_y[static_cast<size_t>(chain.back())];
            size_t best_at = 0;
            double best = 1e300;
            for (size_t k = 0; k < open.size(); ++k) {
                const auto o = static_cast<size_t>(open[k]);
                const double dx = start_x[o] - ex, dy = start_y[o] - ey;
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d < best) {
                    best = d;
                    best_at = k;
                }
            }
            chain.push_back(open[best_at]);
            open[best_at] = open.back();
            open.pop_back();
        }
        return chain;
    }
};

void BM_MillingOrderSort20000(benchmark::State& state)
{
    const ScatteredLines lines;
    double ours = 0.0, limit = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(nearest_neighbour_order(lines.d.model, 1));
        ours += seconds_since(t0);
        t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(lines.greedy());
        limit += seconds_since(t0);
    }
    const auto n = static_cast<double>(state.iterations());
    double load[1] = {0};
    getloadavg(load, 1);
    state.counters["sort_ms"] = 1000.0 * ours / n;
    state.counters["greedy_ms"] = 1000.0 * limit / n;
    state.counters["ratio_to_greedy"] = ours / limit;
    state.counters["load_1min"] = load[0];
}

} // namespace

BENCHMARK(BM_MillingOrderSort20000)->Unit(benchmark::kMillisecond)->Iterations(2);
