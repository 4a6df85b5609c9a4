// Save and load of a drawing of 100 000 objects with a full undo ring,
// beside plain single-threaded zlib compress2 / uncompress of the same raw
// stream, the limit: the container and the checks should cost little beyond
// the compression itself. The counters "save_over_compress2" and
// "open_over_uncompress" are the drawing file's time over zlib's; "cores"
// is what the container's chunks were spread over. Last, the resave (load
// and save) of saved selections nested 20 000 deep, whose records carry
// 200 million dots: its time per raw megabyte should match a plain
// drawing's.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <thread>
#include <zlib.h>

#include "document/drawing_samples.h"
#include "platform/cores.h"
#include "platform/user_port.h"

using namespace korvida;

namespace {

constexpr int kObjects = 100000;

// Built on the first call and then shared, so the save and load benchmarks measure the same
// drawing. Both call it ahead of their loops, which keeps the cost of building it out of their
// figures. The reference is mutable: a change made through it would reach whichever benchmark runs
// next.
samples::OwnedDrawing& sample()
{
    static samples::OwnedDrawing d = [] {
        samples::OwnedDrawing s;
        samples::make_sample(s, kObjects);
        return s;
    }();
    return d;
}

// Keeps the shortest of the runs, since other load on the machine can only lengthen one. With
// repeats at 0 the starting value 1e30 comes back.
double seconds_of(const std::function<void()>& f, int repeats = 3)
{
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// Besides the time, the caller gets the compressed bytes in packed, which the load benchmark then
// feeds to uncompress.
double zlib_compress_seconds(const std::string& raw, std::string& packed)
{
    return seconds_of([&] {
        // compressBound gives the worst-case size, so compress2 cannot run out of room. Each
        // repeat needs this again because the resize below has cut the string down.
        packed.assign(compressBound(raw.size()), '\0');
        // Goes in as the buffer's capacity and comes back as the number of bytes written.
        uLongf len = packed.size();
        compress2(reinterpret_cast<Bytef*>(packed.data()), &len, reinterpret_cast<const Bytef*>(raw.data()), raw.size(),
                  7);
        packed.resize(len);
    });
}

} // namespace

static void BM_SaveDrawing100k(benchmark::State& state)
{
    samples::OwnedDrawing& d = sample();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.fdt"));
    ScriptedUserPort user;
    std::string packed;
    // The raw stream is built as an argument, before the clock starts, so the limit holds
    // compression alone.
    const double limit = zlib_compress_seconds(write_drawing_stream(d.targets()), packed);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(save_drawing_file(path, d.targets(), user));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Mean time per save over the best zlib time: 3 saves taking 1.2 s in all against a limit of
    // 0.2 s give 1.2 / 3 / 0.2 = 2.
    state.counters["save_over_compress2"] = total / static_cast<double>(state.iterations()) / limit;
    state.counters["compress2_ms"] = limit * 1000.0;
    state.counters["raw_MB"] = static_cast<double>(write_drawing_stream(d.targets()).size()) / 1e6;
    state.counters["cores"] = korvida::usable_cores();
}
BENCHMARK(BM_SaveDrawing100k)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_LoadDrawing100k(benchmark::State& state)
{
    samples::OwnedDrawing& d = sample();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.fdt"));
    ScriptedUserPort user;
    // The loop below reads this file, so it has to be written first.
    save_drawing_file(path, d.targets(), user);
    const std::string raw = write_drawing_stream(d.targets());
    std::string packed;
    // Called for packed only; the time it returns is dropped.
    zlib_compress_seconds(raw, packed);
    std::string out(raw.size(), '\0');
    const double limit = seconds_of([&] {
        // uncompress overwrites len with the size it produced, so every repeat sets it back to the
        // full capacity.
        uLongf len = out.size();
        uncompress(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(packed.data()),
                   packed.size());
    });
    double total = 0;
    for (auto _ : state) {
        // A fresh drawing for each load. It is constructed before t0 and destroyed after the total
        // is taken, so neither counts in open_over_uncompress, though the benchmark's own reported
        // time includes both.
        samples::OwnedDrawing target;
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(load_drawing_file(path, target.targets(), user, target.hooks, nullptr));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["open_over_uncompress"] = total / static_cast<double>(state.iterations()) / limit;
    state.counters["uncompress_ms"] = limit * 1000.0;
    state.counters["cores"] = korvida::usable_cores();
}
BENCHMARK(BM_LoadDrawing100k)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_ResaveNestedSelections20k(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("nested.fdt"));
    const QString out = dir.filePath(QStringLiteral("again.fdt"));
    ScriptedUserPort user;
    // Declared outside the block so that the size outlives the source drawing, which is freed
    // before the loop starts.
    size_t raw = 0;
    {
        samples::OwnedDrawing d;
        samples::make_sample(d, 2);
        samples::make_nested_selections(d, 20000);
        save_drawing_file(in, d.targets(), user);
        raw = write_drawing_stream(d.targets()).size();
    }
    for (auto _ : state) {
        // Construction and destruction of the drawing fall within the reported time here, as no
        // separate clock is kept.
        samples::OwnedDrawing d;
        benchmark::DoNotOptimize(load_drawing_file(in, d.targets(), user, d.hooks, nullptr));
        // Saves to a second file, leaving the input as it was for any further iteration.
        benchmark::DoNotOptimize(save_drawing_file(out, d.targets(), user));
    }
    state.counters["raw_MB"] = static_cast<double>(raw) / 1e6;
    state.counters["file_KB"] = static_cast<double>(QFileInfo(in).size()) / 1e3;
}
BENCHMARK(BM_ResaveNestedSelections20k)->Unit(benchmark::kMillisecond)->Iterations(1);
