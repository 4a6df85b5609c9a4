// The object list after a selection change on 100 000 objects: the update
// reads only the page's rows, the refill groups the drawing once and builds
// one page. Both are measured beside building every row of the drawing, the
// work a list without pages would do; "x_all_rows" is that ratio (well below
// 1 means the refresh stays page-bound).
#include <benchmark/benchmark.h>

#include <chrono>

#include "sidelists/object_list.h"

using namespace korvida;

namespace {

constexpr int kObjects = 100000;
constexpr int32_t kListTwips = 40 * 257 + 500; // a page of 39 rows

const DrawingModel& big_drawing()
{
    static const DrawingModel m = [] {
        DrawingModel d;
        VectorPool pool;
        pool.init_vector_pool(2 * kObjects + 16);
        for (int i = 0; i < kObjects; ++i)
            append_object(d, pool, {{CODE_FIRST, i, 0, 0}, {CODE_FOLLOWING, i + 10, 5, 0}},
                          static_cast<uint8_t>(1 + i % 10), KIND_LINE, SlotPolicy::Reader);
        return d;
    }();
    return m;
}

double all_rows_seconds()
{
    static const double seconds = [] {
        const DrawingModel& m = big_drawing();
        const ObjectListSource src;
        const auto t0 = std::chrono::steady_clock::now();
        const std::vector<int32_t> order = tool_grouped_order(m);
        size_t chars = 0;
        for (size_t r = 0; r < order.size(); ++r)
            chars += object_row(m.object_table[static_cast<size_t>(order[r])], order[r], static_cast<int32_t>(r), src)
                         .cells[COL_FEED]
                         .size();
        benchmark::DoNotOptimize(chars);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }();
    return seconds;
}

using Clock = std::chrono::steady_clock;

// The time of one refresh against building every row once.
void report(benchmark::State& state, Clock::time_point start)
{
    const double per_refresh = std::chrono::duration<double>(Clock::now() - start).count() /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["x_all_rows"] = per_refresh / all_rows_seconds();
}

void BM_ObjectListUpdateAfterSelectionChange(benchmark::State& state)
{
    DrawingModel m = big_drawing();
    const ObjectListPage page = build_object_list_page(m, ObjectListSource {}, kListTwips, 16000, 1);
    std::vector<QString> keys;
    for (const ObjectRow& r : page.rows)
        keys.push_back(r.key);
    int32_t i = 0;
    all_rows_seconds();
    const auto start = Clock::now();
    for (auto _ : state) {
        m.object_table[static_cast<size_t>(i++ % kObjects)].selected = ByteFlag::yes();
        const ObjectPage p = object_page(m.last_object_index, kListTwips, 16000, 1);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(rows_selected(m, keys));
    }
    report(state, start);
}
BENCHMARK(BM_ObjectListUpdateAfterSelectionChange);

void BM_ObjectListRefill(benchmark::State& state)
{
    const DrawingModel& m = big_drawing();
    all_rows_seconds();
    const auto start = Clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(build_object_list_page(m, ObjectListSource {}, kListTwips, 16000, 1));
    report(state, start);
}
BENCHMARK(BM_ObjectListRefill)->Unit(benchmark::kMillisecond);

} // namespace
