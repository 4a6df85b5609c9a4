// Stop latency at a busy controller: one that works off 30 commands a second
// and carries even the stop out only in its turn, behind every command it
// already holds. An axis runs; the program's one stop (stop_machine_now) is
// given while the status poll asks every 100 ms, and the time is taken on the
// controller's own clock from the click to the moment its stop acted. The
// limit is 0.3 s. Arg 1 is the program's status poll, which asks a new cycle
// only when the last one was answered; arg 0 a poll that asks every tick
// regardless (the old way), for comparison.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "bench/bench_application.h"
#include "controller/command_catalogue.h"
#include "controller/machine_session.h"
#include "controller/status_poll.h"
#include "link_rig.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimOptions;

static void BM_StopLatencyAtABusyController(benchmark::State& state)
{
    korvida::bench::application();
    const bool paced = state.range(0) != 0;
    constexpr int kStops = 20;
    std::vector<double> latencies;
    size_t violations = 0;
    for (auto _ : state) {
        SimOptions o;
        o.command_rate = 30;
        o.stop_in_order = true;
        LinkRig rig(o);
        QString error;
        if (!rig.connect(&error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        StatusPoll poll(rig.link, rig.machine, rig.fraes);
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (paced) {
                poll.tick();
                return;
            }
            for (const uint8_t code : {cmd::positions, cmd::executed_count, cmd::moving, cmd::data_credit,
                                       cmd::input_port, cmd::input_port, cmd::output_port})
                rig.link.queue_message(command(code, code == cmd::positions ? std::string(1, '\xFF')
                                                         : code == cmd::input_port ? std::string(1, '\0')
                                                                                   : std::string()));
        });
        timer.start(100);
        for (int i = 0; i < kStops; ++i) {
            rig.sim.move_axis(0, 10000000, 4000);
            // The poll runs a while behind the move, as during a long jog.
            const int polls = rig.sim.count_of(cmd::moving);
            LinkRig::wait_until([&] { return rig.sim.count_of(cmd::moving) >= polls + 15; }, 30000);
            const size_t before = rig.sim.stop_times().size();
            const double click = rig.sim.now();
            stop_machine_now(rig.link, StopCause::Operator);
            if (!LinkRig::wait_until([&] { return rig.sim.stop_times().size() > before; }, 30000)) {
                state.SkipWithError("the stop never acted");
                return;
            }
            latencies.push_back(rig.sim.stop_times()[before] - click);
        }
        violations = rig.sim.violations().size();
        double total = 0;
        for (double l : latencies)
            total += l;
        state.SetIterationTime(total);
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["stop_median_s"] = latencies[latencies.size() / 2];
    state.counters["stop_max_s"] = latencies.back();
    state.counters["limit_s"] = 0.3;
    state.counters["violations"] = static_cast<double>(violations);
}
BENCHMARK(BM_StopLatencyAtABusyController)->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
