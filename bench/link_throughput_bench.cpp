// Throughput of the controller link over a pseudo-terminal against the
// simulated controller at the line rate of 115200 baud (11 520 bytes/s), one
// that works off every command at once and one that takes only 30 commands a
// second while the status poll asks 70. The limit is the line itself: the
// figure is the share of it the link uses (at least 0.95 is the aim), beside
// the violations the controller saw (commands or records beyond credit).
// Also the time from a stop's request to its arrival at the slow controller.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "bench/bench_application.h"
#include "controller/command_catalogue.h"
#include "link_rig.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimOptions;

namespace {

constexpr double kLineLimit = 11520.0; // bytes per second

LinkMessage record(int i)
{
    std::string r;
    r.push_back(static_cast<char>(1 | 16));
    r += word_to_bytes(65535);
    r += word_to_bytes(static_cast<uint16_t>(i * 37));
    r += word_to_bytes(0);
    r += word_to_bytes(400);
    r += word_to_bytes(0);
    r += word_to_bytes(100);
    return LinkMessage {0, r};
}

} // namespace

// The status poll's requests, queued as the milling window queues them.
static void start_status_poll(LinkRig& rig, QTimer& poll, int interval_ms)
{
    QObject::connect(&poll, &QTimer::timeout, [&rig] {
        for (const uint8_t code : {cmd::positions, cmd::executed_count, cmd::moving, cmd::data_credit, cmd::input_port,
                                   cmd::input_port, cmd::output_port})
            rig.link.queue_message(command(code,
                                           code == cmd::positions        ? std::string(1, '\xFF')
                                               : code == cmd::input_port ? std::string(1, '\0')
                                                                         : std::string()));
    });
    poll.start(interval_ms);
}

// 13-byte motion records streamed as fast as the credits and the line allow.
static void BM_LinkStreamAtLineRate(benchmark::State& state)
{
    korvida::bench::application();
    const int records = static_cast<int>(state.range(0));
    double bytes_per_second = 0;
    size_t violations = 0;
    for (auto _ : state) {
        SimOptions o;
        o.line_rate = static_cast<int>(kLineLimit);
        o.time_scale = 0;
        o.command_rate = static_cast<double>(state.range(1));
        LinkRig rig(o);
        QString error;
        if (!rig.connect(&error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        // The status poll's requests, as the milling window asks them every 100 ms.
        QTimer poll;
        start_status_poll(rig, poll, 100);
        const int64_t bytes_before = rig.sim.bytes_received();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < records; ++i)
            rig.link.queue_message(record(i));
        LinkRig::wait_until([&] { return rig.sim.records_executed() == records; }, 600000);
        const double seconds = t.nsecsElapsed() * 1e-9;
        bytes_per_second = (rig.sim.bytes_received() - bytes_before) / seconds;
        violations = rig.sim.violations().size();
        state.SetIterationTime(seconds);
    }
    state.counters["bytes_per_s"] = bytes_per_second;
    state.counters["line_limit_bytes_per_s"] = kLineLimit;
    state.counters["share_of_line"] = bytes_per_second / kLineLimit;
    state.counters["violations"] = static_cast<double>(violations);
}
// Records, and the commands the controller works off per second (0: at once).
BENCHMARK(BM_LinkStreamAtLineRate)
    ->Args({2000, 0})
    ->Args({2000, 30})
    ->Args({5000, 30})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// From a stop's request to its 18 arriving at a controller that works off 30
// commands a second, while the status poll asks every 100 ms (outside a job:
// more than such a controller takes, so its slots stay full) or every 250 ms
// (during a job). The stop takes the head of the command queue and waits only
// for the next credit; the limit it is held against is one command of that
// controller plus a transmit and a writer tick.
static void BM_LinkStopToTheLine(benchmark::State& state)
{
    korvida::bench::application();
    const int poll_ms = static_cast<int>(state.range(0));
    constexpr int kStops = 20;
    double longest = 0, total = 0;
    size_t violations = 0;
    for (auto _ : state) {
        SimOptions o;
        o.line_rate = static_cast<int>(kLineLimit);
        o.command_rate = 30;
        LinkRig rig(o);
        QString error;
        if (!rig.connect(&error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        QTimer poll;
        start_status_poll(rig, poll, poll_ms);
        LinkRig::wait_until([] { return false; }, 3000); // the slots fill when the poll asks faster
        for (int i = 0; i < kStops; ++i) {
            const int before = rig.sim.count_of(cmd::stop);
            QElapsedTimer t;
            t.start();
            rig.link.send_stop_now();
            LinkRig::wait_until([&] { return rig.sim.count_of(cmd::stop) > before; }, 10000);
            const double s = t.nsecsElapsed() * 1e-9;
            longest = std::max(longest, s);
            total += s;
            LinkRig::wait_until([] { return false; }, 150);
        }
        violations = rig.sim.violations().size();
        state.SetIterationTime(total);
    }
    state.counters["stop_to_line_mean_s"] = total / kStops;
    state.counters["stop_to_line_max_s"] = longest;
    state.counters["limit_s"] = 1.0 / 30 + 0.030;
    state.counters["violations"] = static_cast<double>(violations);
}
// The status poll's interval in ms.
BENCHMARK(BM_LinkStopToTheLine)->Arg(100)->Arg(250)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
