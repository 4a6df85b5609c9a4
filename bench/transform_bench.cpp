// The transform of a selection of 1 000 000 path points (10 000 polylines of
// 100 points, all selected; a turn by 30 degrees with scaling), undo steps
// included, beside a bare loop that applies the same two-stage rounded map to
// an array of the same points (the limit: no transform of the drawing can do
// less than map every point once). "ratio_to_loop" is the command's time
// divided by the loop's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "canvas/canvas_port.h"
#include "document/drawing_samples.h"
#include "edit/object_edits.h"
#include "state/command_layer_port.h"

using namespace korvida;

namespace {

constexpr int kObjects = 10000;
constexpr int kPointsPerObject = 100;

struct SelectedDrawing {
    samples::OwnedDrawing d;
    EditorState editor;
    CommandLayerPort commands; // none: nothing to switch
    CanvasPort canvas;         // none: nothing to draw
    std::vector<PathVector> points;

    SelectedDrawing()
    {
        d.pool.init_vector_pool(kObjects * (kPointsPerObject + 4) + 16);
        std::vector<PathVector> pts(kPointsPerObject);
        for (int o = 0; o < kObjects; ++o) {
            for (int i = 0; i < kPointsPerObject; ++i)
                pts[static_cast<size_t>(i)] = {i == 0 ? CODE_FIRST : CODE_FOLLOWING, i * 400 + (o % 100) * 40000,
                                               (o / 100) * 30000 + (i % 7) * 100, 0};
            const int32_t s = append_object(d.model, d.pool, pts, 1, KIND_POLYLINE, SlotPolicy::Reader);
            samples::object(d, s).selected = ByteFlag::yes();
            points.insert(points.end(), pts.begin(), pts.end());
        }
    }
    SelectionEditContext ctx()
    {
        return SelectionEditContext {d.undo_context(), d.tool_layers, d.selections, editor, commands, canvas};
    }
};

// The same map as the command's, on a plain array.
void bare_map(std::vector<PathVector>& v, const TransformParams& t)
{
    const double c = std::cos(-t.angle * 3.14159265358979 / 180);
    const double s = std::sin(-t.angle * 3.14159265358979 / 180);
    const double cx = static_cast<double>(t.ref_x) + t.move_x;
    const double cy = static_cast<double>(t.ref_y) + t.move_y;
    for (PathVector& p : v) {
        const double x1 = std::nearbyint((p.x - t.ref_x) * t.scale_x + t.ref_x + t.move_x);
        const double y1 = std::nearbyint(t.ref_y - t.scale_y * (p.y - t.ref_y) + t.move_y);
        p.x = static_cast<int32_t>(std::nearbyint((y1 - cy) * s + (x1 - cx) * c + cx));
        p.y = static_cast<int32_t>(std::nearbyint(-(x1 - cx) * s + (y1 - cy) * c + cy));
    }
}

template <typename F>
double seconds(F f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

static void BM_TransformSelectionMillionPoints(benchmark::State& state)
{
    SelectedDrawing w;
    const TransformParams t {1000, -2000, 500, 700, 30.0, 1.0001, -0.9999, false, false};
    double command_s = 0;
    for (auto _ : state) {
        SelectionEditContext c = w.ctx();
        command_s += seconds([&] { benchmark::DoNotOptimize(transform_selection(c, t)); });
    }
    command_s /= static_cast<double>(state.iterations());
    double loop_s = 0;
    for (int i = 0; i < 5; ++i) {
        loop_s += seconds([&] { bare_map(w.points, t); });
        benchmark::DoNotOptimize(w.points.data());
    }
    loop_s /= 5;
    state.counters["points"] = static_cast<double>(w.points.size());
    state.counters["loop_ms"] = loop_s * 1000.0;
    state.counters["ratio_to_loop"] = command_s / loop_s;
}
BENCHMARK(BM_TransformSelectionMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(5);
