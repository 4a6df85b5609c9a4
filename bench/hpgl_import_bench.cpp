// HPGL import of a large plot file (20 000 pen-down paths of 60 points and
// 5 000 circles, about 9 MB) beside Debian's hp2xx reading the same file and
// writing it as HPGL to /dev/null (the peer). The "ratio_to_peer" counter is
// the import's time divided by the peer's; the import builds the whole
// drawing. Without hp2xx on the PATH the peer is a plain read of the file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/hpgl_reader.h"

namespace {

namespace fs = std::filesystem;

const std::string& plot_file()
{
    static const std::string path = [] {
        const fs::path dir = fs::temp_directory_path() / "korvida-bench-hpgl";
        fs::create_directories(dir);
        const fs::path p = dir / "large.plt";
        if (!fs::exists(p)) {
            std::ofstream out(p, std::ios::binary);
            out << "IN;SP1;";
            for (int i = 0; i < 20000; ++i) {
                const int x0 = (i % 200) * 400, y0 = (i / 200) * 400;
                out << "SP" << 1 + i % 8 << ";PU" << x0 << "," << y0 << ";PD";
                for (int k = 1; k <= 60; ++k) {
                    const double a = k * 0.1;
                    out << (k > 1 ? "," : "") << x0 + std::lround(150 * std::cos(a) + 3 * k) << ","
                        << y0 + std::lround(150 * std::sin(a));
                }
                out << ";";
                if (i % 4 == 0)
                    out << "PU" << x0 + 200 << "," << y0 + 200 << ";CI80;";
            }
            out << "PU0,0;SP0;";
        }
        return p.string();
    }();
    return path;
}

bool have_hp2xx() { return std::system("command -v hp2xx >/dev/null 2>&1") == 0; }

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void peer_read(const std::string& path, bool hp2xx)
{
    if (hp2xx) {
        const std::string cmd = "hp2xx -q -m hpgl -f /dev/null '" + path + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "hp2xx failed\n");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    benchmark::DoNotOptimize(std::count(bytes.begin(), bytes.end(), ';'));
}

void BM_HpglImport(benchmark::State& state)
{
    using namespace korvida;
    const std::string& path = plot_file();
    const bool hp2xx = have_hp2xx();
    // Peer and import take turns in every iteration; each keeps its best time.
    double best = 1e9, peer = 1e9;
    int32_t objects = 0;
    for (auto _ : state) {
        const auto p0 = std::chrono::steady_clock::now();
        peer_read(path, hp2xx);
        peer = std::min(peer, seconds_since(p0));
        const auto t0 = std::chrono::steady_clock::now();
        DrawingModel drawing;
        VectorPool pool;
        ToolLayers layers;
        DocumentState document;
        ImportState import_state;
        ImportEnvironment environment;
        environment.hpgl_glatt = [] { return 1; };
        UndoRing undo;
        MachineState machine;
        SelectionTree selections;
        ModelHooks hooks;
        ImportTarget target{drawing, pool, layers, document, import_state, environment, undo, machine, selections, hooks};
        ScriptedUserPort port;
        import_hpgl(QString::fromStdString(path), target, port);
        objects = drawing.object_count();
        const double t = seconds_since(t0);
        best = std::min(best, t);
        state.SetIterationTime(t);
    }
    state.counters["objects"] = objects;
    state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
    state.counters["peer_ms"] = peer * 1000.0;
    state.counters["ratio_to_peer"] = best / peer;
    state.SetLabel(hp2xx ? "peer: hp2xx" : "peer: plain read (no hp2xx)");
}

BENCHMARK(BM_HpglImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
