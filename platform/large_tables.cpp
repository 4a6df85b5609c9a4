#include "platform/large_tables.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <mutex>

namespace korvida {

void advise_huge_pages(void* data, size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kHugePage = uintptr_t {2} << 20;
    if (!data || bytes < kHugePage)
        return;
    constexpr uintptr_t kPage = 4096;
    const auto begin = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (end > begin)
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // only advice: failing costs nothing
#else
    (void)data;
    (void)bytes;
#endif
}

void grow_heap_in_large_steps()
{
#ifdef M_TOP_PAD
    static std::once_flag once;
    std::call_once(once, [] { (void)mallopt(M_TOP_PAD, 32 << 20); });
#endif
}

} // namespace korvida
