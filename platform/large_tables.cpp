/*
 * Tunes how the process obtains memory for large tables: it requests huge pages for a range,
 * faults a range in with several threads, and makes the heap grow in bigger steps. Huge-page
 * advice belongs before the faulting, which otherwise may already have filled the range with small
 * pages. Results of the system calls are ignored, because only speed depends on them.
 */
#include "platform/large_tables.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace korvida {

void advise_huge_pages(void* data, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kHugePage = uintptr_t {2} << 20;
    if (!data || bytes < kHugePage)
        return;
    constexpr uintptr_t kPage = 4096;
    // Rounds inwards to whole pages, as madvise needs an aligned start and neighbouring data stays
    // out: 0x3000 bytes at 0x1010 give 0x2000 to 0x4000.
    const auto begin = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (end > begin)
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // only advice: failing costs nothing
#else
    (void)data;
    (void)bytes;
#endif
}

void fault_in_pages(void* data, size_t bytes, unsigned threads)
{
#ifdef MADV_POPULATE_WRITE
    constexpr uintptr_t kPage = 4096;
    const auto begin = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (end <= begin)
        return;
    threads = std::max(threads, 1u);
    // Whole huge pages per thread, so that no two fault the same one.
    constexpr uintptr_t kHugePage = uintptr_t {2} << 20;
    // Rounding up can leave fewer helpers than allowed: 10 MiB over 4 threads gives shares of 4
    // MiB, so two helpers take 8 MiB and the caller the last 2.
    const uintptr_t share = ((end - begin) / threads + kHugePage - 1) & ~(kHugePage - 1);
    const auto populate = [](uintptr_t from, uintptr_t to) {
        if (to > from)
            (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE); // only faster
    };
    std::vector<std::thread> helpers;
    uintptr_t from = begin;
    try {
        // The start advances only after a thread was created, so when creation throws, it still
        // marks the first part nobody has taken.
        for (unsigned k = 1; k < threads && from + share < end; ++k, from += share)
            helpers.emplace_back(populate, from, from + share);
    } catch (const std::system_error&) {
        // Fewer helpers: this thread faults in the rest.
    }
    populate(from, end);
    for (std::thread& t : helpers)
        t.join();
#else
    (void)data;
    (void)bytes;
    (void)threads;
#endif
}

void grow_heap_in_large_steps()
{
#ifdef M_TOP_PAD
    static std::once_flag once;
    // The setting holds for the whole process, so repeated calls need to make it only once.
    std::call_once(once, [] { (void)mallopt(M_TOP_PAD, 32 << 20); });
#endif
}

} // namespace korvida
