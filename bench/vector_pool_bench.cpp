// Allocation and freeing on a large pool. The limit is the plain linear scan
// from the hint (O(pool) per call); the pool's index picks the same slots.
#include <benchmark/benchmark.h>

#include "model/vector_pool.h"

using korvida::VectorPool;

// 100 000 chains allocated, then freed in allocation order (each free resets
// the hint to the lowest free slot, the worst case for a scan).
static void BM_AllocFree100k(benchmark::State& state)
{
    std::vector<int32_t> heads(100000);
    for (auto _ : state) {
        VectorPool pool;
        for (size_t i = 0; i < heads.size(); ++i)
            heads[i] = pool.alloc_vector_chain(1 + static_cast<int32_t>(i % 7));
        for (int32_t h : heads)
            pool.free_vector_chain(h);
        benchmark::DoNotOptimize(pool.vector_free_hint());
    }
    state.SetItemsProcessed(state.iterations() * 200000);
}
BENCHMARK(BM_AllocFree100k)->Unit(benchmark::kMillisecond);

// Interleaved: free one chain from the middle and allocate again, on a pool
// holding 100 000 chains.
static void BM_ChurnOnFullPool(benchmark::State& state)
{
    VectorPool pool;
    std::vector<int32_t> heads(100000);
    for (size_t i = 0; i < heads.size(); ++i)
        heads[i] = pool.alloc_vector_chain(3);
    size_t k = 0;
    for (auto _ : state) {
        k = (k * 7919 + 13) % heads.size();
        pool.free_vector_chain(heads[k]);
        heads[k] = pool.alloc_vector_chain(3);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ChurnOnFullPool);
