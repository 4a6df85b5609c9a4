// Records planned per second by the object planner for one object of
// 100 000 points (a spiral of short chords, each a short record), beside the
// short records per second the serial line can carry at 115200 baud (8 bytes
// of 10 bits each: 1440 records/s). The planner must stay far ahead of the
// line; "times_line" is the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "controller/motion_planner.h"
#include "model/drawing.h"
#include "params/ramp.h"

using namespace korvida;

namespace {

constexpr double kLineShortRecordsPerSecond = 11520.0 / 8.0;
constexpr int kPoints = 100000;

struct ObjectBench {
    DrawingModel drawing;
    VectorPool pool;
    MachineState machine;
    MillingState fraes;
    MotionPlanner planner {machine, fraes};
    int32_t slot = 0;
    int64_t records = 0;

    ObjectBench()
    {
        init_maschine_param(machine);
        machine.path_planning = PathPlanning {500, 100, 1000, 3, 5, 100};
        QString error;
        build_ramp_tables(design_ramp().step_frequencies, planner.tables, error);
        planner.queue_message = [this](uint8_t, const std::string& bytes) {
            ++records;
            benchmark::DoNotOptimize(bytes.data());
        };
        // A spiral of 100 000 chords of about 0.1 mm: a few steps each.
        std::vector<PathVector> pts;
        for (int i = 0; i < kPoints; ++i) {
            const double a = i * 0.01, r = 400000 + 6.4 * i;
            pts.push_back(PathVector {i == 0 ? CODE_FIRST : CODE_FOLLOWING, static_cast<int32_t>(r * std::cos(a)),
                                      static_cast<int32_t>(r * std::sin(a)), 0});
        }
        slot = append_object(drawing, pool, pts, 1, KIND_POLYLINE, SlotPolicy::Reader);
    }
};

void BM_ObjectOf100000Points(benchmark::State& state)
{
    static ObjectBench b;
    b.records = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        b.planner.plan_object_path(ObjectSource {&b.drawing, &b.pool, false, 4000}, b.slot, -1, 200000,
                                   b.planner.link_sink);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["records_per_s"] = benchmark::Counter(static_cast<double>(b.records), benchmark::Counter::kIsRate);
    state.counters["line_short_records_per_s"] = kLineShortRecordsPerSecond;
    state.counters["times_line"] =
        seconds > 0 ? static_cast<double>(b.records) / seconds / kLineShortRecordsPerSecond : 0;
}
BENCHMARK(BM_ObjectOf100000Points)->Unit(benchmark::kMillisecond);

} // namespace
