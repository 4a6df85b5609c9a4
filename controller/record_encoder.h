// The link's record encoder: turns the segments of a planned move into the
// controller's motion records and queues them. It keeps what the controller
// will really step: the step remainder each record carries into the next,
// the mirror of the record being sent and the live-trace entries.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "controller/motion_record.h"
#include "controller/planned_segment.h"
#include "controller/trace_ring.h"

namespace korvida {

struct MillingState;
struct PlannedMove;

// Where the encoder hands its records: message code 0 and the record bytes.
using QueueMessageFn = std::function<void(uint8_t code, const std::string& payload)>;

inline constexpr uint8_t kDataRecordCode = 0;

// Cruise reload of an object record: the slower of the peak's ramp speed and
// the programmed lead rate, at most 65534.
int32_t object_record_reload(int32_t peak_speed, int32_t lead_rate);

// The state the encoder works on belongs to the link's side of the planner
// (the planner reads the remainder when it plans the next move); the encoder
// only holds it.
struct RecordEncoderState {
    std::array<double, 3>& step_remainder;
    RecordMirror& record;
    TraceRing& trace;
    const RampTables& tables;
    const MillingState& fraes; // an abort ends an object's records
    const QueueMessageFn& queue_message;
};

class RecordEncoder {
public:
    explicit RecordEncoder(const RecordEncoderState& state) : s_(state) { }

    // Encodes and queues the move's records; gives how many. A move of less
    // than a step on every axis sends nothing and keeps its fraction.
    int32_t encode(const PlannedMove& move);

private:
    int32_t straight_records(const PlannedMove& move);
    int32_t object_records(const PlannedMove& move);
    void queue(const std::string& bytes);

    RecordEncoderState s_;
};

} // namespace korvida
