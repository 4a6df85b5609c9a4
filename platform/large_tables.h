// Growing the drawing's large tables (a million objects, millions of
// packed slots) in as few page faults as possible: where the system hands
// out huge pages on request, a fresh buffer asks for them before it is
// first written, so that filling it faults once per 2 MB instead of once
// per 4 KB. What the tables hold and how large they are stays as without.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvida {

// For vectors of plain records that are written before they are read:
// where they grow, the new elements are left as the memory was instead of
// being zeroed, which for a buffer refilled many times over would cost as
// much as the records themselves. Elements made with a value are made as
// usual.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    template <typename U>
    struct rebind {
        using other = UnfilledAllocator<U>;
    };
    UnfilledAllocator() = default;
    template <typename U>
    UnfilledAllocator(const UnfilledAllocator<U>&) noexcept
    { }
    template <typename U>
    void construct(U*) noexcept
    { }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
template <typename T>
using UnfilledVector = std::vector<T, UnfilledAllocator<T>>;

// Asks for huge pages on the whole pages inside [data, data + bytes) while
// they are not yet written; small or unaligned remainders keep small pages.
// Does nothing where the system doesn't offer it.
void advise_huge_pages(void* data, size_t bytes);

// The pages of [data, data + bytes) faulted in, as zero, by `threads`
// threads at once. A fresh page costs the kernel more to clear than most
// work done with it afterwards; where a table is about to grow by many
// megabytes at once, its clearing is shared out ahead of the thread that
// fills it. Only for room not yet in use; its contents do not change.
// Does nothing where the system can't fault pages in for writing as such.
void fault_in_pages(void* data, size_t bytes, unsigned threads);

// From the first large import on, the heap grows in steps of 32 MB
// instead of 128 KB: reading a large file allocates many small blocks one
// after the other, and every step costs a system call and a fault on its
// first page. Memory never written is not taken; done once per process.
void grow_heap_in_large_steps();

// v.resize(n), the buffer (when it has to grow) allocated first, at least
// twice the old, and advised before the new elements are written.
template <typename T>
void resize_large_table(std::vector<T>& v, size_t n)
{
    if (n > v.capacity()) {
        // Geometric, as resize grows, for callers that grow a little at a time.
        const size_t capacity = std::max(n, 2 * v.capacity());
        std::vector<T> grown;
        grown.reserve(capacity);
        advise_huge_pages(grown.data(), capacity * sizeof(T));
        grown.insert(grown.end(), std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
        v.swap(grown);
    }
    v.resize(n);
}

// Room for n elements in v (size and contents unchanged), allocated and
// advised as above: a caller that knows roughly how far a table will grow
// takes it at once instead of copying it at every doubling.
template <typename T>
void reserve_large_table(std::vector<T>& v, size_t n)
{
    if (n <= v.capacity())
        return;
    std::vector<T> grown;
    grown.reserve(n);
    advise_huge_pages(grown.data(), n * sizeof(T));
    grown.insert(grown.end(), std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
    v.swap(grown);
}

} // namespace korvida
