// The import benchmarks' loop: in every iteration the peer (or limit) reads
// the file and then the reader imports it into tables of its own, so both see
// the same machine; each keeps its best time and the iteration time is the
// import's.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "tests/support/import_rig.h"

namespace korvida::bench {

inline double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct ImportTurns {
    double best = 1e9; // the import's best seconds
    double peer = 1e9; // the peer's best seconds
    int32_t objects = 0;
};

// `peer()` reads the file; `import(rig)` reads it into the rig and returns
// false when the reader refused it.
template <typename Peer, typename Import>
ImportTurns take_import_turns(benchmark::State& state, Peer&& peer, Import&& import)
{
    ImportTurns r;
    for (auto _ : state) {
        const auto p0 = std::chrono::steady_clock::now();
        peer();
        r.peer = std::min(r.peer, seconds_since(p0));
        test::ImportRig rig;
        const auto t0 = std::chrono::steady_clock::now();
        if (!import(rig))
            state.SkipWithError("import failed");
        r.objects = rig.owned.model.object_count();
        const double t = seconds_since(t0);
        r.best = std::min(r.best, t);
        state.SetIterationTime(t);
    }
    return r;
}

} // namespace korvida::bench
