// The milling window's motion planner: the ramp tables, the planned-segment
// table, the step remainders, the backlash state and the live-trace ring, and
// the straight-move planner that turns a move into motion records.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "controller/backlash.h"
#include "controller/fraes_state.h"
#include "controller/motion_record.h"
#include "controller/planned_segment.h"
#include "controller/ramp_tables.h"
#include "controller/trace_ring.h"
#include "params/machine_state.h"
#include "platform/flags.h"

namespace korvida {

class UserPort;

// Where the planner hands its records: message code 0 and the record bytes.
using QueueMessageFn = std::function<void(uint8_t code, const std::string& payload)>;

inline constexpr uint8_t kDataRecordCode = 0;
inline constexpr int32_t kMaxLeadRate = 65535;
inline constexpr int32_t kSegmentPiece = 65000; // lead steps of the full pieces of a long move
// A move longer than this on any axis (motor steps) is refused as implausible.
inline constexpr double kMaxMoveSteps = 2147483647.0;

struct MoveResult {
    enum class Status { Planned, NothingToMove, Refused };
    Status status = Status::Planned;
    int32_t records = 0;
    QString message; // a refusal's reason, or a note on a feed that was raised
};

class MotionPlanner {
public:
    // Reads steps_per_unit and backlash_steps of `machine` and keeps its
    // backlash_state; adds to fraeszeit of `fraes`, reads its
    // simulationsflag and sets its fraes_abbruch when a move is refused.
    MotionPlanner(MachineState& machine, FraesState& fraes) : machine(machine), fraes(fraes) { }

    MachineState& machine;
    FraesState& fraes;
    RampTables tables;
    PlannedSegments planned_segments;
    std::array<double, 3> step_remainder {};
    RecordMirror record; // the record being sent, for the mirror
    std::array<int16_t, 3> backlash_direction {};
    TraceRing trace;

    UserPort* user_port = nullptr; // told why a move was refused
    QueueMessageFn queue_message;  // the program's planner queues on the link

    // One straight move from (x0, y0, z0) to (x1, y1, z1), machine
    // coordinates in units, at feed v in units per second.
    MoveResult vector_fahren(double x0, double y0, double z0, double x1, double y1, double z1, double v);

private:
    BacklashState backlash_in_use();
    void keep_backlash(const BacklashState& state);
    MoveResult refuse(const QString& why);
    int32_t cut_segments(const std::array<double, 3>& d, double lead_length, int32_t rate, int lead_axis);
    void plan_ramp(int32_t last);
    void plan_time(int32_t last);
    int32_t send_records(int32_t last);

    BacklashState estimate_backlash_; // the backlash state while a time estimate runs
    bool estimating_ = false;
};

// The program's planner: the program's machine state and milling window
// state, its records queued on the program's link.

} // namespace korvida
