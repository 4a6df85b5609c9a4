// DXF import of large files beside Debian's dxflib parsing the same file (the
// peer): 500 000 LINEs in about 50 MB (and 100 000, to see the time grow
// linearly), and a file of bulged LWPOLYLINEs. The
// "ratio_to_peer" counter is the import's time divided by the peer's; the
// import builds the whole drawing, the peer only hands out the entities.
// Without dxflib the peer is a plain read of the file's line pairs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/dxf_reader.h"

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
                const int n = std::snprintf(buf, sizeof buf, " 10\n%.4f\n 20\n%.4f\n 40\n0.1\n 41\n0.1\n 42\n%s\n",
                                            x0 + 10.0 * std::cos(a), y0 + 10.0 * std::sin(a),
                                            k % 4 == 0 ? "0.05" : "0.0");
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

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void import_file(benchmark::State& state, const std::string& path)
{
    using namespace korvida;
    // Peer and import take turns in every iteration, so both see the same
    // machine; each keeps its best time. The iteration time is the import's.
    double best = 1e9, peer = 1e9;
    int32_t objects = 0;
    for (auto _ : state) {
        const auto p0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(peer_read(path));
        peer = std::min(peer, seconds_since(p0));
        const auto t0 = std::chrono::steady_clock::now();
        DrawingModel drawing;
        VectorPool pool;
        ToolLayers layers;
        DocumentState document;
        ImportState import_state;
        ImportEnvironment environment;
        UndoRing undo;
        MachineState machine;
        SelectionTree selections;
        ModelHooks hooks;
        ImportTarget target{drawing,     pool,    layers,     document, import_state,
                            environment, undo,    machine,    selections, hooks};
        ScriptedUserPort port;
        if (import_dxf(QString::fromStdString(path), DxfUnitChoice{}, target, port) != 0)
            state.SkipWithError("import failed");
        objects = drawing.object_count();
        const double t = seconds_since(t0);
        best = std::min(best, t);
        state.SetIterationTime(t);
    }
    state.counters["objects"] = objects;
    state.counters["us_per_MB"] = best * 1e6 / (static_cast<double>(fs::file_size(path)) / 1e6);
    state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
    state.counters["peer_ms"] = peer * 1000.0;
    state.counters["ratio_to_peer"] = best / peer;
    state.SetLabel(std::string("peer: ") + PEER);
}

// 100 000 and 500 000 LINEs: the time per MB stays the same (linear).
void BM_DxfImportLines(benchmark::State& state) { import_file(state, lines_file(static_cast<int>(state.range(0)))); }
void BM_DxfImportPolylines(benchmark::State& state) { import_file(state, polylines_file()); }

BENCHMARK(BM_DxfImportLines)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_DxfImportPolylines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
