// "Fräszeit berechnen" on a drawing of 100 000 segments (100 open polylines
// of 1 000 chords, one pass each), timed beside planning the same objects one
// by one into the time estimate, the least the estimate can cost.
// "times_planning" is the ratio: the estimate's own overhead (macros,
// approaches, passes) on top of the planning.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "controller/milling_job.h"
#include "model/drawing.h"
#include "params/ramp.h"

using namespace korvida;

namespace {

// Stands in for the machine so the job can run without one: the standstill wait completes at once
// with true, and both positions stay at a fixed height of 200000, above the safety height of 80000
// set below.
struct NoMachine final : JobPort {
    MachineTask<bool> wait_standstill() override { co_return true; }
    Axis3 tool_position() const override { return {0, 0, 200000}; }
    Axis3 machine_position() const override { return {0, 0, 200000}; }
    void stop_now() override { }
};

// Members are initialised in declaration order, so the drawing, pool, machine state, macros,
// planner and port must stay above the job that is built from them.
struct EstimateBench {
    DrawingModel drawing;
    VectorPool pool;
    MachineState machine;
    MillingState fraes;
    MacroTable macros;
    MotionPlanner planner {machine, fraes};
    NoMachine port;
    MillingJob job {machine, fraes, planner, macros, ObjectSource {&drawing, &pool, false, 4000}, port};

    EstimateBench()
    {
        init_maschine_param(machine);
        machine.path_planning = PathPlanning {500, 100, 1000, 3, 5, 100};
        machine.safety_height = 80000;
        machine.rapid_speed = {400000, 200000};
        ToolEntry& t = machine.tool_table[0];
        t.plunge_speed = 40000, t.feed_speed = 200000, t.retract_speed = 80000;
        t.first_depth = 40000, t.passes = 0;
        QString error;
        build_ramp_tables(design_ramp().step_frequencies, planner.tables, error);
        // Discards whatever the planner queues, since no link is attached here.
        planner.queue_message = [](uint8_t, const std::string&) {};
        for (auto& c : macros.cells())
            c.code = -1;
        for (int o = 0; o < 100; ++o) {
            std::vector<PathVector> pts;
            // The inclusive bound gives 1001 points and so 1000 chords per object; 100 objects
            // make the 100 000 segments.
            for (int i = 0; i <= 1000; ++i) {
                // The radius grows with i, so the polyline never closes. At o = 0 the first chord
                // is about 400000 * 0.01 = 4000 units long.
                const double a = i * 0.01, r = 400000 + 4000.0 * o + 6.4 * i;
                pts.push_back(PathVector {i == 0 ? CODE_FIRST : CODE_FOLLOWING, static_cast<int32_t>(r * std::cos(a)),
                                          static_cast<int32_t>(r * std::sin(a)), 0});
            }
            append_object(drawing, pool, pts, 1, KIND_POLYLINE, SlotPolicy::Reader);
        }
        // Index 1 matches the 1 passed to append_object for each object.
        job.settings.tool_enabled[1] = true;
    }
};

double seconds_of(const std::function<void()>& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EstimateOf100000Segments(benchmark::State& state)
{
    // Static, so the drawing is built once and outside both timed spans, and the captureless
    // lambdas below can use it.
    static EstimateBench b;
    double estimate = 0, planning = 0;
    for (auto _ : state) {
        // Estimate and planning alternate within each iteration, so a change in machine load
        // affects both sums.
        estimate += seconds_of([] {
            EstimateSink sink(b.planner);
            const MachineTask<void> run = b.job.run(sink); // the estimate never waits
        });
        planning += seconds_of([] {
            EstimateSink sink(b.planner);
            // last_object_index is inclusive. The source repeats the arguments the job was built
            // with, so both sides plan the same objects.
            for (int32_t k = 0; k <= b.drawing.last_object_index; ++k)
                b.planner.plan_object_path(ObjectSource {&b.drawing, &b.pool, false, 4000}, b.drawing.slot_at(k), -1,
                                           200000, sink);
        });
    }
    // The benchmark's own time covers both halves together; these counters separate them.
    state.counters["estimate_s"] = estimate / static_cast<double>(state.iterations());
    state.counters["planning_s"] = planning / static_cast<double>(state.iterations());
    state.counters["times_planning"] = planning > 0 ? estimate / planning : 0;
}
BENCHMARK(BM_EstimateOf100000Segments)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
