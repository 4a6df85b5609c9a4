// A 3-D view frame of a scene of 1 000 000 line vertices (1000 objects of
// 1000 points), beside the limit: one bare glDrawArrays over the same vertex
// buffer with the same shaders. And the scene rebuild of that drawing,
// beside the 40 ms the view has per tick. Needs a display with OpenGL:
//     xvfb-run -a build-test/bench/korvida_view3d_bench
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "program/program.h"
#include "view3d/view_3d_device.h"
#include "view3d/view_3d_window.h"

using namespace korvida;

namespace {

constexpr int kObjects = 1000;
constexpr int kPoints = 1000;

// One drawing, GL context and device that the three benchmarks share. Members are destroyed in
// reverse order, so device goes before the surface and the context it was created with. gl stays
// null unless the context became current, so code that uses it has to check ready first.
struct Bench {
    Program program;
    QOpenGLContext context;
    QOffscreenSurface surface;
    QOpenGLFunctions* gl = nullptr;
    View3DDevice device;
    bool ready = false;

    Bench()
    {
        uint32_t seed = 12345;
        // The fixed seed gives the same drawing on every run, and the unsigned product wraps by
        // rule. The shift drops the low bits, which repeat soonest in such a generator, and leaves
        // a value below 16 777 216 that fits int32_t.
        auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        for (int o = 0; o < kObjects; ++o) {
            std::vector<PathVector> p;
            int32_t x = static_cast<int32_t>(next() % 8000000), y = static_cast<int32_t>(next() % 6000000);
            for (int i = 0; i < kPoints; ++i) {
                // The remainder 0..40000 less 20000 gives a step of -20000..20000. Even 1000 steps
                // one way add only 20 000 000, far inside int32_t.
                x += static_cast<int32_t>(next() % 40001) - 20000;
                y += static_cast<int32_t>(next() % 40001) - 20000;
                p.push_back({i ? CODE_FOLLOWING : CODE_FIRST, x, y, 0});
            }
            append_object(program.drawing, program.pool, p, static_cast<uint8_t>(1 + o % 10), KIND_POLYLINE,
                          SlotPolicy::Reader);
        }
        program.tool_layers.update_tool_buttons(program.drawing, true);
        program.view.compute_extents();
        build_program_scene(program);
        setup_3d_camera(program.view_3d.camera, program.view.view);

        QSurfaceFormat f;
        f.setDepthBufferSize(24);
        // Qt applies a format at create(), so both formats are set before either object is
        // created, and the surface must exist before makeCurrent.
        context.setFormat(f);
        surface.setFormat(f);
        surface.create();
        QString why;
        ready = context.create() && context.makeCurrent(&surface);
        if (!ready)
            return;
        gl = context.functions();
        // The device is created and filled with the context current. The scene was built above
        // without it, so the rebuild can be timed even where ready is false.
        ready = device.create(*gl, why);
        if (ready) {
            device.upload_scene(*gl, program.view_3d.scene);
            device.upload_cube(*gl, program.view_3d.scene);
        }
    }
};

// Made on first use and let go before the application, which owns the display.
std::unique_ptr<Bench> the_bench;

Bench& bench()
{
    if (!the_bench)
        the_bench = std::make_unique<Bench>();
    return *the_bench;
}

// Mean wall time of one iteration since t0, in seconds. It is called after the loop, when the
// iteration count is final; the lower bound of 1 avoids a division by zero.
double per_iteration(benchmark::State& state, std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// Each run overwrites these two; 0 means not measured, for instance when a filter left that
// benchmark out, and the ratios built on it are then omitted. The bare draw is therefore
// registered before the frame, and the frame before the rebuild.
double bare_draw_seconds = 0;
double frame_seconds = 0;

void BM_View3DBareDraw(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ready) {
        state.SkipWithError("no OpenGL context on this display");
        return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        b.device.draw_all_as_one(*b.gl, b.program.view_3d.camera, b.program.view_3d.scene.scene_vertex_count);
        // Waits until the drawing is done; without it the time would cover little more than
        // handing over the commands.
        b.gl->glFinish();
    }
    bare_draw_seconds = per_iteration(state, t0);
}
BENCHMARK(BM_View3DBareDraw)->Unit(benchmark::kMillisecond);

void BM_View3DFrame(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ready) {
        state.SkipWithError("no OpenGL context on this display");
        return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        b.device.draw(*b.gl, b.program.view_3d.camera, b.program.view_3d.scene);
        b.gl->glFinish();
    }
    frame_seconds = per_iteration(state, t0);
    if (bare_draw_seconds > 0)
        state.counters["ratio_to_bare_draw"] = frame_seconds / bare_draw_seconds;
}
BENCHMARK(BM_View3DFrame)->Unit(benchmark::kMillisecond);

void BM_View3DSceneRebuild(benchmark::State& state)
{
    Bench& b = bench();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        build_program_scene(b.program);
    const double rebuild = per_iteration(state, t0);
    // A rebuild of 0.020 s gives 0.5; above 1 it no longer fits into one tick.
    state.counters["ratio_to_40ms_tick"] = rebuild / 0.040;
    if (frame_seconds > 0)
        state.counters["ratio_to_frame"] = rebuild / frame_seconds;
}
BENCHMARK(BM_View3DSceneRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0)
        std::printf("machine load (1, 5, 15 min): %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    benchmark::Shutdown();
    // As a global it would otherwise outlive app, which is destroyed when main returns.
    the_bench.reset();
    return 0;
}
