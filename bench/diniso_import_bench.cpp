// DIN/ISO import of a 100 MB program beside a plain line-by-line read of the
// same file (the limit: reading every line once, as any reader must). The
// program mixes rapids, cutting moves and arcs the way post-processors write
// them. "import_over_line_read" is the import's time over the plain read's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "bench/import_turns.h"
#include "formats/diniso_internal.h"
#include "formats/diniso_reader.h"
#include "platform/cores.h"
#include "tests/support/library_chords.h"

namespace {

namespace fs = std::filesystem;

// Written once into the temp folder and kept for later runs.
const std::string& program_file()
{
    static const std::string path = [] {
        const fs::path dir = fs::temp_directory_path() / "korvida-bench-diniso";
        fs::create_directories(dir);
        const fs::path p = dir / "program_100mb.nc";
        if (!fs::exists(p) || fs::file_size(p) < 100'000'000) {
            std::ofstream out(p, std::ios::binary);
            out << "%\nO0100 (BENCH)\nG21 G90 G17\nT1 M6\nS10000 M3\n";
            char buf[256];
            long n = 10;
            uintmax_t written = 0;
            for (long shape = 0; written < 100'000'000; ++shape) {
                const double x = (shape % 100) * 12.0, y = (shape / 100 % 100) * 12.0;
                int len = std::snprintf(buf, sizeof buf,
                                        "N%ld G0 X%.3f Y%.3f\nN%ld G0 Z2.\nN%ld G1 Z-1. F200.\nN%ld G1 X%.3f F600.\n",
                                        n, x, y, n + 1, n + 2, n + 3, x + 8.0);
                out.write(buf, len);
                written += static_cast<uintmax_t>(len);
                n += 4;
                for (int k = 0; k < 8; ++k) {
                    len = std::snprintf(buf, sizeof buf, "N%ld G1 X%.3f Y%.3f\nN%ld G3 X%.3f Y%.3f I-1. J0. (arc)\n", n,
                                        x + 8.0 - k, y + 0.5 * k, n + 1, x + 7.0 - k, y + 0.5 * k + 1.0);
                    out.write(buf, len);
                    written += static_cast<uintmax_t>(len);
                    n += 2;
                }
                len = std::snprintf(buf, sizeof buf, "N%ld G0 Z5.\n", n++);
                out.write(buf, len);
                written += static_cast<uintmax_t>(len);
            }
            out << "M30\n%\n";
        }
        return p.string();
    }();
    return path;
}

long line_read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    long lines = 0;
    while (std::getline(in, line))
        ++lines;
    return lines;
}

void BM_DinIsoImport100MB(benchmark::State& state)
{
    using namespace korvida;
    const std::string& path = program_file();
    const bench::ImportTurns r = bench::take_import_turns(
        state, [&] { benchmark::DoNotOptimize(line_read(path)); },
        [&](test::ImportRig& rig) {
            ImportTarget target = rig.target();
            import_din_iso(QString::fromStdString(path), DinIsoUnits {}, target, rig.port);
            return true;
        });
    const double mb = static_cast<double>(fs::file_size(path)) / 1e6;
    state.counters["MB"] = mb;
    state.counters["objects"] = r.objects;
    state.counters["line_read_ms"] = r.peer * 1000.0;
    state.counters["import_over_line_read"] = r.best / r.peer;
    state.counters["cores"] = korvida::usable_cores();
}

BENCHMARK(BM_DinIsoImport100MB)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

// The chord points of the arcs program's arcs, quarter circles of 2 units
// in about 28 chords each, flat (first argument 0) or climbing as its
// helices do (1), beside the points worked out as they are defined: the
// maths library's sine and cosine of every chord's angle, rounded.
// "chords_over_library" is the chords' time over that. With the second
// argument 1 each arc's centre is moved by a hair, so that no two arcs have
// the same shape and none takes the sines and cosines kept for one.
void BM_DinIsoArcChords(benchmark::State& state)
{
    using namespace korvida;
    const bool climbing = state.range(0) != 0;
    const bool every_arc_its_own = state.range(1) != 0;
    std::vector<diniso::ArcPlan> plans;
    for (int shape = 0; shape < 2000; ++shape) {
        const double cx = (shape % 80) * 15.0 + 7.5, cy = (shape / 80) * 15.0 + 7.5, r = 2.0;
        diniso::Vec3 from {cx + r, cy, 0.0};
        for (int k = 0; k < 12; ++k) {
            const int q = k % 4;
            const diniso::Vec3 to {q == 0 ? cx : q == 1 ? cx - r : q == 2 ? cx : cx + r,
                                   q == 0 ? cy + r : q == 1 ? cy : q == 2 ? cy - r : cy,
                                   climbing ? from[2] - 0.125 : 0.0};
            const double moved = every_arc_its_own ? 1e-6 * (shape * 12 + k + 1) : 0.0;
            plans.push_back(diniso::plan_arc(from, false, to, diniso::Vec3 {cx, cy + moved, 0.0}, true, 0.0, 0, 400.0,
                                             112.0, 1'000'000));
            from = to;
        }
    }
    std::vector<PathVector> out;
    const auto by_library = [&] {
        out.clear();
        for (const diniso::ArcPlan& plan : plans)
            test::append_library_chords(plan, out);
    };
    const auto chords = [&] {
        out.clear();
        for (const diniso::ArcPlan& plan : plans)
            diniso::arc_chords(plan, out);
    };
    const auto seconds = [](const auto& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double best = HUGE_VAL, best_library = HUGE_VAL;
    for (auto _ : state) {
        best_library = std::min(best_library, seconds(by_library));
        const double took = seconds(chords);
        best = std::min(best, took);
        state.SetIterationTime(took);
    }
    state.counters["points"] = static_cast<double>(out.size());
    state.counters["ns_per_point"] = best * 1e9 / static_cast<double>(out.size());
    state.counters["chords_over_library"] = best / best_library;
}

BENCHMARK(BM_DinIsoArcChords)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseManualTime();

} // namespace
