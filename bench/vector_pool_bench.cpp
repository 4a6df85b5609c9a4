// Allocation and freeing on a large pool, beside the plain linear scan of the
// link table that picks the same slots (the limit the pool must beat). The
// "ratio_to_scan" counter is the pool's time divided by the scan's.
#include <benchmark/benchmark.h>

#include <chrono>

#include "model/vector_pool.h"

using korvida::VectorPool;

namespace {

// The literal scan: allocation walks from the hint over used slots, a free
// recomputes the hint from slot 0.
struct LinearScanPool {
    std::vector<int32_t> links = std::vector<int32_t>(2, 0);
    int32_t hint = 0;
    int32_t top() const { return static_cast<int32_t>(links.size()) - 1; }
    int32_t alloc(int32_t n)
    {
        const int32_t result = hint;
        int32_t i = hint, t = top(), prev = -1;
        for (int32_t j = 0; j < n; ++j) {
            while (links[static_cast<size_t>(i)] != 0 && i < t)
                ++i;
            if (j > 0)
                links[static_cast<size_t>(prev)] = i;
            if (i == t) {
                links.resize(static_cast<size_t>(t + 2 * n) + 1, 0);
                t = top();
            }
            links[static_cast<size_t>(i)] = -1;
            prev = i++;
        }
        hint = i;
        while (links[static_cast<size_t>(hint)] != 0 && hint < top())
            ++hint;
        return result;
    }
    void free_chain(int32_t a)
    {
        while (links[static_cast<size_t>(a)] != -1) {
            const int32_t next = links[static_cast<size_t>(a)];
            links[static_cast<size_t>(a)] = 0;
            a = next;
        }
        links[static_cast<size_t>(a)] = 0;
        hint = 0;
        while (links[static_cast<size_t>(hint)] != 0 && hint < top())
            ++hint;
    }
};

// 100 000 chains of 1..7 slots allocated, then freed from the last to the
// first: every free moves the hint to the freed chain, far up the pool, so
// the scan walks the used slots below it each time.
template <typename Pool, typename Alloc, typename Free>
double run_once(Alloc alloc, Free free_chain)
{
    const auto t0 = std::chrono::steady_clock::now();
    Pool pool;
    std::vector<int32_t> heads(100000);
    for (size_t i = 0; i < heads.size(); ++i) {
        heads[i] = alloc(pool, 1 + static_cast<int32_t>(i % 7));
        benchmark::DoNotOptimize(heads[i]);
    }
    for (size_t i = heads.size(); i-- > 0;) {
        free_chain(pool, heads[i]);
        benchmark::DoNotOptimize(pool);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double pool_run()
{
    return run_once<VectorPool>([](VectorPool& p, int32_t n) { return p.alloc_vector_chain(n); },
                                [](VectorPool& p, int32_t h) { p.free_vector_chain(h); });
}

double scan_run()
{
    return run_once<LinearScanPool>([](LinearScanPool& p, int32_t n) { return p.alloc(n); },
                                    [](LinearScanPool& p, int32_t h) { p.free_chain(h); });
}

} // namespace

static void BM_AllocFree100k(benchmark::State& state)
{
    double pool_s = 0;
    for (auto _ : state)
        pool_s += pool_run();
    const double scan_s = scan_run(); // once: it is the slow side
    state.counters["scan_s"] = scan_s;
    state.counters["ratio_to_scan"] = (pool_s / static_cast<double>(state.iterations())) / scan_s;
}
BENCHMARK(BM_AllocFree100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// Interleaved: free one chain and allocate again, on a pool holding 100 000
// chains.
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
