// Appending to the live-trace ring.
#include "controller/trace_ring.h"

#include <sys/mman.h>

#include <cstring>
#include <new>
#include <utility>

namespace korvida {

// Holds the trace entries in an anonymous memory mapping that each table owns alone, and fills it
// as a ring. Copying makes a second mapping, moving hands the mapping over and leaves the source
// empty, and growing replaces it by a larger one. Both kinds of append go through one writer,
// which sets up the table on first use and keeps the write index in range.
TraceTable::TraceTable(const TraceTable& other)
{
    grow_to(other.size_);
    if (other.size_ > 0)
        std::memcpy(data_, other.data_, other.size_ * sizeof(TraceEntry));
}

TraceTable& TraceTable::operator=(const TraceTable& other)
{
    if (this != &other) {
        // The copy is complete before the old mapping is given up, so a failed allocation leaves
        // this table as it was.
        TraceTable copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TraceTable::TraceTable(TraceTable&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      bytes_(std::exchange(other.bytes_, 0))
{ }

TraceTable& TraceTable::operator=(TraceTable&& other) noexcept
{
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

TraceTable::~TraceTable()
{
    release();
}

void TraceTable::release()
{
    if (data_)
        (void)munmap(data_, bytes_);
    data_ = nullptr;
    size_ = bytes_ = 0;
}

void TraceTable::grow_to(std::size_t n)
{
    if (n <= size_)
        return;
    // An anonymous mapping reads as zeros and takes a page only when it is
    // first written.
    const std::size_t bytes = n * sizeof(TraceEntry);
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    auto* grown = static_cast<TraceEntry*>(p);
    if (size_ > 0)
        std::memcpy(grown, data_, size_ * sizeof(TraceEntry));
    // The old mapping goes only after its entries were copied. Pointers and references to entries
    // from before the call are invalid afterwards.
    release();
    data_ = grown;
    size_ = n;
    bytes_ = bytes;
}

void TraceTable::assign(std::size_t n, const TraceEntry& value)
{
    // Releasing first makes grow_to start from size 0 and deliver only fresh zeros, so an all-zero
    // value needs no loop and touches no page.
    release();
    grow_to(n);
    if (value.x != 0 || value.y != 0 || value.z != 0 || value.sequence != 0 || value.speed != 0) {
        for (std::size_t i = 0; i < n; ++i)
            data_[i] = value;
    }
}

void TraceRing::append(int32_t x, int32_t y, int32_t z, int32_t speed)
{
    put({x, y, z, record_sequence, speed});
}

void TraceRing::append_absolute(int32_t x, int32_t y, int32_t z, int32_t speed)
{
    put({x, y, z, -record_sequence, speed});
}

void TraceRing::put(const TraceEntry& entry)
{
    if (trace_ring.size() < static_cast<std::size_t>(kTraceSlots) + 1)
        trace_ring.grow_to(static_cast<std::size_t>(kTraceSlots) + 1);
    // The index is a public field, so a value outside the ring restarts at slot 0 instead of
    // writing past the table.
    if (trace_write_index < 0 || trace_write_index >= kTraceSlots)
        trace_write_index = 0;
    trace_ring[static_cast<std::size_t>(trace_write_index)] = entry;
    // After slot 999999 comes slot 0, and from then on the oldest entries are overwritten.
    if (++trace_write_index >= kTraceSlots)
        trace_write_index = 0;
    ++record_sequence;
}

} // namespace korvida
