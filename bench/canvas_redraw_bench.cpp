// Redraw of a drawing of 1 000 000 path points, beside the limit: the same
// points drawn with one bare QPainter polyline per object on the same image.
// A second run moves every object out of the view, where they must cost
// nothing: its figure is printed beside the redraw of an empty drawing.
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>

#include "canvas/demo_drawing.h"
#include "canvas/render/own_canvas.h"

using namespace korvida;

namespace {

constexpr int kObjects = 1000;
constexpr int kPoints = 1000; // per object
constexpr int W = 1200, H = 900;

struct BenchCanvas : OwnCanvas {
    std::vector<std::vector<IntPoint>> paths;

    explicit BenchCanvas(int objects)
    {
        document.document_open = true;
        r.resize(W, H);
        uint32_t seed = 12345;
        auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        for (int o = 0; o < objects; ++o) {
            std::vector<IntPoint> p;
            int32_t x = static_cast<int32_t>(next() % 8000000), y = static_cast<int32_t>(next() % 6000000);
            for (int i = 0; i < kPoints; ++i) {
                x += static_cast<int32_t>(next() % 40001) - 20000;
                y += static_cast<int32_t>(next() % 40001) - 20000;
                p.push_back({x, y});
            }
            paths.push_back(p);
            add_path_object(env, p, static_cast<uint8_t>(1 + o % 10), KIND_POLYLINE);
        }
        layers.update_tool_buttons(drawing, true);
        machine.tool_position = {-1e9, -1e9, 0}; // the tool marker off the canvas
        r.zoom_to_fit();
    }
};

// Seconds per call of f, the best of a few runs.
template <typename F>
double best_seconds(F&& f, int runs = 3)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// The limit: the same points through the same view transform, one bare
// QPainter polyline per object, on an image of the same size.
void qpainter_polylines(BenchCanvas& c, QImage& image)
{
    std::vector<QPoint> pts(kPoints);
    image.fill(QColor(187, 187, 187));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0, 0, 128));
    ViewState view = c.cv.view;
    for (const auto& path : c.paths) {
        for (size_t i = 0; i < path.size(); ++i) {
            const IntPoint px = view.model_to_screen(path[i]);
            pts[i] = QPoint(px.x, px.y);
        }
        p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
    }
}

double seconds_per_iteration(benchmark::State& state, std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_QPainterPolylinePerObject(benchmark::State& state)
{
    BenchCanvas c(kObjects);
    QImage image(W, H, QImage::Format_RGB32);
    for (auto _ : state) {
        qpainter_polylines(c, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_RedrawMillionPoints(benchmark::State& state)
{
    BenchCanvas c(kObjects);
    QImage image(W, H, QImage::Format_RGB32);
    const double limit = best_seconds([&] { qpainter_polylines(c, image); });
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        c.r.redraw_canvas(false);
        benchmark::DoNotOptimize(c.surface.image().constBits());
    }
    const double ours = seconds_per_iteration(state, t0);
    double load[1] = {0};
    getloadavg(load, 1);
    state.counters["points"] = kObjects * kPoints;
    state.counters["redraw_ms"] = 1000.0 * ours;
    state.counters["qpainter_ms"] = 1000.0 * limit;
    state.counters["ratio_to_qpainter_limit"] = ours / limit;
    state.counters["load_1min"] = load[0];
}

void BM_RedrawAllObjectsOutsideTheView(benchmark::State& state)
{
    BenchCanvas empty(0);
    const double empty_redraw = best_seconds([&] { empty.r.redraw_canvas(false); }, 10);
    BenchCanvas c(kObjects);
    c.cv.view.view_centre_x = 1500000000; // every object far left of the view
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        c.r.redraw_canvas(false);
    state.counters["ratio_to_empty_drawing"] = seconds_per_iteration(state, t0) / empty_redraw;
}

} // namespace

BENCHMARK(BM_QPainterPolylinePerObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawMillionPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawAllObjectsOutsideTheView)->Unit(benchmark::kMillisecond);
