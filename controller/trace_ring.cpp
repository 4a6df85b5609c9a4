// Appending to the live-trace ring.
#include "controller/trace_ring.h"

#include "platform/large_tables.h"

namespace korvida {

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
        resize_large_table(trace_ring, static_cast<std::size_t>(kTraceSlots) + 1);
    if (trace_write_index < 0 || trace_write_index >= kTraceSlots)
        trace_write_index = 0;
    trace_ring[static_cast<std::size_t>(trace_write_index)] = entry;
    if (++trace_write_index >= kTraceSlots)
        trace_write_index = 0;
    ++record_sequence;
}

} // namespace korvida
