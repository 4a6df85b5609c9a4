// DXF import of large files beside Debian's dxflib parsing the same file (the
// peer): 500 000 LINEs in about 50 MB (and 100 000, to see the time grow
// linearly), and a file of bulged LWPOLYLINEs. The
// "ratio_to_peer" counter is the import's time divided by the peer's; the
// import builds the whole drawing, the peer only hands out the entities.
// Without dxflib the peer is a plain read of the file's line pairs. "cores"
// is what the process may use: run once as it is and once under
// `taskset -c 0,1` for the figure on two cores.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/import_turns.h"
#include "formats/dxf_reader.h"
#include "platform/cores.h"

#ifdef KORVIDA_HAVE_DXFLIB
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#endif

namespace {

namespace fs = std::filesystem;

fs::path bench_dir()
{
    const fs::path dir = fs::temp_directory_path() / "korvida-bench-dxf";
    fs::create_directories(dir);
    return dir;
}

// The file is written once and kept in the temp folder for later runs.
template <typename Body>
std::string make_file(const char* name, Body body)
{
    const fs::path path = bench_dir() / name;
    if (!fs::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        out << "  0\nSECTION\n  2\nENTITIES\n";
        body(out);
        out << "  0\nENDSEC\n  0\nEOF\n";
    }
    return path.string();
}

std::string lines_file(int count)
{
    const std::string name = "lines_" + std::to_string(count) + ".dxf";
    return make_file(name.c_str(), [count](std::ofstream& out) {
        char buf[256];
        for (int i = 0; i < count; ++i) {
            const double x = (i % 1000) * 1.25, y = (i / 1000) * 0.75;
            const int n = std::snprintf(buf, sizeof buf,
                                        "  0\nLINE\n  5\n%X\n100\nAcDbEntity\n  8\n0\n 62\n%d\n100\nAcDbLine\n"
                                        " 10\n%.3f\n 20\n%.3f\n 11\n%.3f\n 21\n%.3f\n",
                                        0x100 + i, 1 + i % 8, x, y, x + 0.5, y + 0.25);
            out.write(buf, n);
        }
    });
}

const std::string& polylines_file()
{
    static const std::string path = make_file("polylines.dxf", [](std::ofstream& out) {
        char buf[256];
        for (int i = 0; i < 20000; ++i) {
            const double x0 = (i % 200) * 30.0, y0 = (i / 200) * 30.0;
            out << "  0\nLWPOLYLINE\n  8\n0\n 62\n" << 1 + i % 8 << "\n 90\n40\n 70\n1\n";
            for (int k = 0; k < 40; ++k) {
                const double a = k * 0.15707963;
                const int n =
                    std::snprintf(buf, sizeof buf, " 10\n%.4f\n 20\n%.4f\n 40\n0.1\n 41\n0.1\n 42\n%s\n",
                                  x0 + 10.0 * std::cos(a), y0 + 10.0 * std::sin(a), k % 4 == 0 ? "0.05" : "0.0");
                out.write(buf, n);
            }
        }
    });
    return path;
}

#ifdef KORVIDA_HAVE_DXFLIB
struct EntityCounter : DL_CreationAdapter {
    long count = 0;
    void addLine(const DL_LineData&) override { ++count; }
    void addPolyline(const DL_PolylineData&) override { ++count; }
    void addVertex(const DL_VertexData&) override { ++count; }
};

long peer_read(const std::string& path)
{
    EntityCounter counter;
    DL_Dxf dxf;
    dxf.in(path, &counter);
    return counter.count;
}
const char* const PEER = "dxflib";
#else
long peer_read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string code, value;
    long pairs = 0;
    while (std::getline(in, code) && std::getline(in, value))
        ++pairs;
    return pairs;
}
const char* const PEER = "line pairs";
#endif

void import_file(benchmark::State& state, const std::string& path)
{
    using namespace korvida;
    const bench::ImportTurns r = bench::take_import_turns(
        state, [&] { benchmark::DoNotOptimize(peer_read(path)); },
        [&](test::ImportRig& rig) {
            ImportTarget target = rig.target();
            return import_dxf(QString::fromStdString(path), DxfUnitChoice {}, target, rig.port) == 0;
        });
    state.counters["objects"] = r.objects;
    state.counters["us_per_MB"] = r.best * 1e6 / (static_cast<double>(fs::file_size(path)) / 1e6);
    state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
    state.counters["peer_ms"] = r.peer * 1000.0;
    state.counters["ratio_to_peer"] = r.best / r.peer;
    state.counters["cores"] = usable_cores();
    state.SetLabel(std::string("peer: ") + PEER);
}

// 100 000 and 500 000 LINEs: the time per MB stays the same (linear).
void BM_DxfImportLines(benchmark::State& state)
{
    import_file(state, lines_file(static_cast<int>(state.range(0))));
}
void BM_DxfImportPolylines(benchmark::State& state)
{
    import_file(state, polylines_file());
}

BENCHMARK(BM_DxfImportLines)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_DxfImportPolylines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
