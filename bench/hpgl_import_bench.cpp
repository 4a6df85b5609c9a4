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

#include "bench/import_turns.h"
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

bool have_hp2xx()
{
    return std::system("command -v hp2xx >/dev/null 2>&1") == 0;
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
    const bench::ImportTurns r = bench::take_import_turns(
        state, [&] { peer_read(path, hp2xx); },
        [&](test::ImportRig& rig) {
            rig.options.hpgl_glatt = 1;
            ImportTarget target = rig.target();
            import_hpgl(QString::fromStdString(path), target, rig.port);
            return true;
        });
    state.counters["objects"] = r.objects;
    state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
    state.counters["peer_ms"] = r.peer * 1000.0;
    state.counters["ratio_to_peer"] = r.best / r.peer;
    state.SetLabel(hp2xx ? "peer: hp2xx" : "peer: plain read (no hp2xx)");
}

BENCHMARK(BM_HpglImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
