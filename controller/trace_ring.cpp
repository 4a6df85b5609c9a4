// Appending to the live-trace ring.
#include "controller/trace_ring.h"

namespace korvida {

void TraceRing::append(int32_t x, int32_t y, int32_t z, int32_t speed)
{
    if (trace_ring.size() < static_cast<std::size_t>(kTraceSlots) + 1)
        trace_ring.resize(static_cast<std::size_t>(kTraceSlots) + 1);
    if (trace_write_index < 0 || trace_write_index >= kTraceSlots)
        trace_write_index = 0;
    trace_ring[static_cast<std::size_t>(trace_write_index)] = {x, y, z, record_sequence, speed};
    if (++trace_write_index >= kTraceSlots)
        trace_write_index = 0;
    ++record_sequence;
}

} // namespace korvida
