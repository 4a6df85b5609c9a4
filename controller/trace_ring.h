// The ring of queued moves the canvas draws as the live machine trace: one
// entry per record sent, numbered, drawn once the controller reports that
// record executed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvida {

struct TraceEntry {
    int32_t x = 0, y = 0, z = 0; // signed motor steps of the record (absolute entries: position)
    int32_t sequence = 0;        // record number; negative for an absolute position
    int32_t speed = 0;           // colour value of the line; -1 drawn as a rapid
};

inline constexpr int32_t kTraceSlots = 1000000; // slots 0..999999 are used

inline constexpr int32_t kTraceRingSize = kTraceSlots;

// The ring's table of entries, zero where never written. Its storage comes
// zeroed from the system page by page as entries are written, so a table of
// 20 MB costs nothing up front: a time estimate writes one entry per object
// and touches a few pages of it, where filling it with zeros would cost more
// than the estimate itself.
class TraceTable {
public:
    TraceTable() = default;
    TraceTable(const TraceTable& other);
    TraceTable& operator=(const TraceTable& other);
    TraceTable(TraceTable&& other) noexcept;
    TraceTable& operator=(TraceTable&& other) noexcept;
    ~TraceTable();

    std::size_t size() const { return size_; }
    TraceEntry& operator[](std::size_t i) { return data_[i]; }
    const TraceEntry& operator[](std::size_t i) const { return data_[i]; }
    // n entries, each `value`.
    void assign(std::size_t n, const TraceEntry& value);
    // At least n entries: those added are zero, the others kept.
    void grow_to(std::size_t n);

private:
    void release();

    TraceEntry* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t bytes_ = 0; // of the mapping
};

// One ring, shared by the planner (which writes it) and the canvas (which
// draws the executed part of it). The 20 MB table is allocated by the first
// entry written, so a canvas without a job costs nothing.
struct TraceRing {
    TraceTable trace_ring;
    int32_t trace_write_index = 0;
    int32_t trace_read_index = 0;
    int32_t record_sequence = 0;             // data records queued since the job started
    std::array<double, 3> trace_position {}; // where the drawn trace has got to
    double last_yield_time = 0.0;            // seconds; the trace drawing's pause for messages

    // Writes the entry at trace_write_index with the current record number,
    // then advances the write index (wrapping at 1000000) and the number.
    void append(int32_t x, int32_t y, int32_t z, int32_t speed);
    // An absolute position (machine units) under the negated record number,
    // advancing like append.
    void append_absolute(int32_t x, int32_t y, int32_t z, int32_t speed);
    // Window load and job start.
    void reset_indexes() { trace_write_index = trace_read_index = record_sequence = 0; }

private:
    void put(const TraceEntry& entry);
};

} // namespace korvida
