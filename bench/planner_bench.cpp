// Motion records planned per second by the straight-move planner, for long
// moves (cut into 65000-step pieces) and for a path of 100 000 short
// segments, beside the records per second the serial line can carry at
// 115200 baud (13 bytes of 10 bits each: about 886 records/s). The planner
// must stay far ahead of the line; "times_line" is the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "controller/motion_planner.h"
#include "params/ramp.h"

using namespace korvida;

namespace {

constexpr double kLineRecordsPerSecond = 11520.0 / 13.0;

MotionPlanner& bench_planner(int64_t& records)
{
    static MachineState machine;
    static MillingState fraes;
    static MotionPlanner planner(machine, fraes);
    static const bool ready = [] {
        init_maschine_param(machine);
        QString error;
        return build_ramp_tables(design_ramp().step_frequencies, planner.tables, error);
    }();
    (void)ready;
    planner.queue_message = [&records](uint8_t, const std::string& bytes) {
        records += 1;
        benchmark::DoNotOptimize(bytes.data());
    };
    return planner;
}

using Clock = std::chrono::steady_clock;

// The ratio is a plain number: planned records per second over the line's.
void report(benchmark::State& state, int64_t records, Clock::time_point start)
{
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["records_per_s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
    state.counters["line_records_per_s"] = kLineRecordsPerSecond;
    state.counters["times_line"] = seconds > 0 ? static_cast<double>(records) / seconds / kLineRecordsPerSecond : 0;
}

// Back and forth over 1 m on X with Y and Z along: about 533 000 lead steps,
// 9 records a move at the design resolution.
void BM_LongMoves(benchmark::State& state)
{
    int64_t records = 0;
    MotionPlanner& p = bench_planner(records);
    const Clock::time_point start = Clock::now();
    const double far = 1000 * 40000.0;
    double x = 0;
    for (auto _ : state) {
        const double to = x == 0 ? far : 0;
        p.vector_fahren(x, 0, 0, to, to / 3, to / 50, 200000);
        x = to;
    }
    report(state, records, start);
}
BENCHMARK(BM_LongMoves);

// A circle of 100 000 chords, each a few steps long: one record per chord.
void BM_ShortSegmentPath(benchmark::State& state)
{
    int64_t records = 0;
    MotionPlanner& p = bench_planner(records);
    const Clock::time_point start = Clock::now();
    constexpr int kSegments = 100000;
    const double r = 600000 * 75.0 / (2 * 3.14159265358979); // 600 000 steps round: chords of 6 steps
    for (auto _ : state) {
        double px = r, py = 0;
        for (int i = 1; i <= kSegments; ++i) {
            const double a = 2 * 3.14159265358979 * i / kSegments;
            const double nx = r * std::cos(a), ny = r * std::sin(a);
            p.vector_fahren(px, py, 0, nx, ny, 0, 40000);
            px = nx;
            py = ny;
        }
    }
    report(state, records, start);
}
BENCHMARK(BM_ShortSegmentPath)->Unit(benchmark::kMillisecond);

} // namespace
