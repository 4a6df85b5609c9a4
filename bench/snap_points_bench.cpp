// Rebuilding the snap points and their cell index of a drawing with
// 1 000 000 path points (10 000 polylines of 100 points, snap kinds "start"
// and "next", all of it on the canvas), beside one plain walk over the same
// chains in drawing order that only reads every vector (the limit: no
// rebuild can read less). "ratio_to_walk" is the rebuild's time divided by
// the walk's.
#include <benchmark/benchmark.h>

#include <chrono>

#include "canvas/demo_drawing.h"
#include "canvas/render/own_canvas.h"

using namespace korvida;

namespace {

constexpr int kObjects = 10000;
constexpr int kPointsPerObject = 100;

struct SnapDrawing : OwnCanvas {
    SnapDrawing()
    {
        r.resize(800, 600);
        document.document_open = true;
        std::vector<IntPoint> pts(kPointsPerObject);
        for (int o = 0; o < kObjects; ++o) {
            for (int i = 0; i < kPointsPerObject; ++i)
                pts[static_cast<size_t>(i)] = {i * 400 + (o % 100) * 40000, (o / 100) * 30000 + (i % 7) * 100};
            add_path_object(env, pts, static_cast<uint8_t>(1 + o % 10), KIND_POLYLINE);
        }
        layers.update_tool_buttons(drawing, true);
        toolbars.snap.set_pressed(QStringLiteral("kein"), false);
        toolbars.snap.set_pressed(QStringLiteral("start"), true);
        toolbars.snap.set_pressed(QStringLiteral("next"), true);
        cv.compute_extents();
        cv.view.fit_extents(800, 600);
    }

    // Every vector of every chain read once, in drawing order.
    int64_t plain_walk() const
    {
        int64_t sum = 0;
        const auto& vectors = pool.vector_pool();
        const auto& links = pool.vector_links();
        for (int32_t p = 0; p <= drawing.last_object_index; ++p) {
            const DrawObject& o = drawing.object_at(p);
            int32_t slot = o.vector_chain;
            for (int32_t k = 0; k < o.vector_count; ++k) {
                const PathVector& v = vectors[static_cast<size_t>(slot)];
                sum += v.x + v.y;
                slot = links[static_cast<size_t>(slot)];
            }
        }
        return sum;
    }
};

template <typename F>
double seconds(F f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

static void BM_SnapPointsRebuildMillionPoints(benchmark::State& state)
{
    SnapDrawing d;
    double rebuild_s = 0;
    for (auto _ : state) {
        rebuild_s += seconds([&] { d.cv.build_snap_points(true); });
        benchmark::DoNotOptimize(d.cv.snap.snap_index_count);
    }
    double walk_s = 0;
    for (int i = 0; i < 5; ++i)
        walk_s += seconds([&] { benchmark::DoNotOptimize(d.plain_walk()); });
    walk_s /= 5;
    rebuild_s /= static_cast<double>(state.iterations());
    state.counters["snap_points"] = d.cv.snap.snap_point_count;
    state.counters["indexed"] = d.cv.snap.snap_index_count;
    state.counters["walk_ms"] = walk_s * 1000.0;
    state.counters["ratio_to_walk"] = rebuild_s / walk_s;
}
BENCHMARK(BM_SnapPointsRebuildMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(5);
