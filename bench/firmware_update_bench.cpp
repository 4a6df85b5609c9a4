// Duration of the firmware update against the simulated boot loader with its
// line at 19 200 baud (1 920 bytes/s each way). The limit is the line: the
// bytes the update sends divided by 1 920 bytes/s. Printed beside it, the
// share of the limit the update reaches and the machine's load, since a
// loaded machine stretches the waits between a block's answer and the next.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include "bench/bench_application.h"
#include "controller/firmware_update.h"
#include "controller/update_serial_port.h"
#include "link_rig.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimController;
using korvida::sim::SimOptions;

namespace {

constexpr double kLoaderLine = 1920.0; // bytes per second at 19200 baud

double load_average()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readLine().split(' ').value(0).toDouble();
}

} // namespace

static void BM_FirmwareUpdateAt19200Baud(benchmark::State& state)
{
    korvida::bench::application();
    const auto lines = static_cast<int>(state.range(0));
    std::string text;
    char line[8];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(line, sizeof line, "%04X\n", (i * 40503) & 0xFFFF);
        text += line;
    }
    std::vector<UpdateBlock> blocks;
    QString error;
    if (!read_update_file(text, blocks, error)) {
        state.SkipWithError("the update file was refused");
        return;
    }
    double seconds = 0, limit = 0;
    bool done = false;
    for (auto _ : state) {
        SimOptions o;
        o.line_rate = static_cast<int>(kLoaderLine);
        SimController sim(o);
        if (!sim.open(&error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        UpdateSerialPort port(sim.slave_path());
        QElapsedTimer clock;
        clock.start();
        FirmwareUpdate update(port, [&clock] { return clock.nsecsElapsed() * 1e-9; });
        update.timing.entry_pause_s = 0; // the pause is the controller's, not the line's
        port.on_bytes = [&update](std::string_view b) { update.receive(b); };
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&update] { update.tick(); });
        ticks.start(1);
        update.start(blocks);
        LinkRig::wait_until(
            [&] {
                return update.phase() == FirmwareUpdate::Phase::Done || update.phase() == FirmwareUpdate::Phase::Failed;
            },
            600000);
        seconds = clock.nsecsElapsed() * 1e-9;
        done = update.phase() == FirmwareUpdate::Phase::Done;
        limit = static_cast<double>(update.bytes_written()) / kLoaderLine;
        state.SetIterationTime(seconds);
    }
    state.counters["seconds"] = seconds;
    state.counters["line_limit_seconds"] = limit;
    state.counters["limit_share"] = seconds > 0 ? limit / seconds : 0;
    state.counters["done"] = done ? 1 : 0;
    state.counters["load_average"] = load_average();
}
// Lines of the update file: 16 and 64 blocks.
BENCHMARK(BM_FirmwareUpdateAt19200Baud)
    ->Arg(16 * 128)
    ->Arg(64 * 128)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
