// The milling window's motion planner: the ramp tables, the planned-segment
// table, the step remainders, the backlash state and the live-trace ring, and
// the straight-move planner that turns a move into motion records.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controller/backlash.h"
#include "controller/machine_notices.h"
#include "controller/machine_path.h"
#include "controller/milling_state.h"
#include "controller/motion_record.h"
#include "controller/move_sink.h"
#include "controller/planned_segment.h"
#include "controller/ramp_tables.h"
#include "controller/trace_ring.h"
#include "params/machine_state.h"
#include "platform/flags.h"

namespace korvida {

class UserPort;

inline constexpr int32_t kMaxLeadRate = 65535;
inline constexpr int32_t kSegmentPiece = 65000; // lead steps of the full pieces of a long move
// A move longer than this on any axis (motor steps) is refused as implausible.
inline constexpr double kMaxMoveSteps = 2147483647.0;

// Where a running-speed move ends on the ramp when the ramp cannot take it
// from its start position p to its peak q within its length: as far towards
// q as the length goes (ramp steps, one per lead step of path length), never
// past q and never below standstill.
RampPoint running_move_exit(int32_t p, int32_t q, double length_steps);

struct MoveResult {
    enum class Status { Planned, NothingToMove, Refused };
    Status status = Status::Planned;
    int32_t records = 0;
    QString message; // a refusal's reason, or a note on a feed that was raised
};

// What planning one object came to.
struct ObjectPathResult {
    enum class Status {
        Planned,       // segments planned and handed to the sink
        NothingToPlan, // no path points, or a drill point
        Refused,       // bad input; fraes_abbruch is set
        Busy           // another plan runs (this call came while it paused for a turn)
    };
    Status status = Status::Planned;
    std::array<double, 3> end {}; // the object's end point, machine units
    int32_t segments = 0;         // segments planned
    int32_t records = 0;          // records queued
    int32_t path_points = 0;      // points of the machine path
    QString message;              // a refusal's reason, or a note on a clamped value
};

// Seconds of a monotonic clock.
double steady_clock_seconds();

class MotionPlanner {
public:
    // Reads steps_per_unit and backlash_steps of `machine` and, through the
    // link, keeps its backlash_state; adds to fraeszeit of `fraes` and sets
    // its fraes_abbruch when a move is refused.
    MotionPlanner(MachineState& machine, MillingState& fraes) : machine(machine), fraes(fraes) { }
    // The link's sink holds on to this planner's state.
    MotionPlanner(const MotionPlanner&) = delete;
    MotionPlanner& operator=(const MotionPlanner&) = delete;

    MachineState& machine;
    MillingState& fraes;
    RampTables tables;
    PlannedSegments planned_segments;
    std::array<double, 3> step_remainder {};
    RecordMirror record; // the record being sent, for the mirror
    std::array<int16_t, 3> backlash_direction {};
    TraceRing trace;

    UserPort* user_port = nullptr;     // shown the progress of long plans
    MachineNotices* notices = nullptr; // told why a move was refused
    QueueMessageFn queue_message;      // where the link's encoder queues the records

    // The object planner's path: the vectors of the object being planned and
    // its machine path (grown as needed, never shrunk).
    std::vector<PathVector> object_vectors;
    std::vector<PathPoint> machine_path = std::vector<PathPoint>(101);
    // The last object's junction speed limits: [s] between segments s and s + 1.
    std::vector<int32_t> junction_limits;

    // Long plans show their progress now and then: every 101 passes of a
    // loop, when more than 0.1 s has gone by on `clock` since the last time.
    std::function<double()> clock = steady_clock_seconds;
    double progress_time_mark = 0;

    // Plans one drawing object as one continuous motion: its machine path
    // (contour -1: its own points with lead arcs; 0 or more: that
    // radius-compensated contour; lead arcs when fraes_anbogen is set),
    // corner speeds, look-ahead over the ramp and times, handed to `sink`.
    // `feed` in model units per second.
    ObjectPathResult plan_object_path(const ObjectSource& src, int32_t object, int32_t contour, double feed,
                                      MoveSink& sink);
    // The same as a job's step: where the sink says the program is due a
    // turn (the link's, after a few milliseconds of planning), the plan
    // pauses between two pieces of its loops and goes on in the next turn,
    // so that a click (the red Stop) is handled while a big object plans.
    MachineTask<ObjectPathResult> plan_object_path_in_turns(ObjectSource src, int32_t object, int32_t contour,
                                                            double feed, MoveSink& sink);

    // True while a planning call runs; a call from inside it is refused.
    bool busy() const { return planning_; }

    // A typed straight move (a rapid or a plunge of a job): from, to and
    // feed, handed to `sink`.
    MoveResult move(const MoveRecord& m, MoveSink& sink);

    // The machine's own moves (jogs, the reference run, the motor test,
    // moves to a coordinate) go to the controller link, or to the sink a
    // test puts here. A job's moves never come this way.
    LinkMoveSink link_sink {*this};
    MoveSink* machine_sink = &link_sink;

    // One straight move of the machine from (x0, y0, z0) to (x1, y1, z1),
    // machine coordinates in units, at feed v in units per second.
    MoveResult vector_fahren(double x0, double y0, double z0, double x1, double y1, double z1, double v);

    // The same move without speed planning, for chains of short moves that
    // the controller runs into each other (the motor test's circle chords):
    // no braking share, no end-of-move mark, the job time left alone.
    MoveResult vector_fahren2(double x0, double y0, double z0, double x1, double y1, double z1, double v);

    // One move of a chain that runs without stopping between its moves: it
    // starts on the ramp at the running speed `v_ist` and ends at its target
    // feed v, or where the ramp gets to within its length. `v_ist` comes in
    // as units per second and goes out as lead-axis steps per second (at
    // most 65535); `f_time` gets the planned time of the move's last segment
    // (ms). The job time is left alone. Gives v, or 0 (and leaves `v_ist` and
    // `f_time` as they were) when no axis has a whole step to go or the move
    // is refused.
    double vector_fahren3(double x0, double y0, double z0, double x1, double y1, double z1, double& v_ist, double v,
                          double& f_time);

private:
    using StraightStyle = MoveStyle;

    MoveResult refuse(const QString& why);
    MoveResult run_straight(const MoveRecord& m, StraightStyle style, MoveSink& sink);
    MoveResult plan_straight(MoveRecord m, MoveSink& sink);
    int32_t cut_segments(const std::array<double, 3>& d, double lead_length, int32_t rate, int lead_axis);
    void plan_ramp(int32_t last, RampPoint last_exit = {}, RampPoint first_entry = {});
    double plan_time(int32_t last, bool job_time = true);

    // Object planning.
    struct LegState;
    bool progress_tick(int32_t& counter, int32_t done, int32_t total);
    int32_t top_planned_speed() const;
    // The object plan; with `turns` it pauses where that sink is due a turn.
    MachineTask<ObjectPathResult> plan_object(ObjectSource src, int32_t object, int32_t contour, double feed,
                                              MoveSink& sink, MoveSink* turns);
    MachineTask<bool> make_legs(ObjectSource src, int32_t n, double feed, int32_t top, ObjectPathResult& res,
                                int32_t& count, MoveSink& sink, MoveSink* turns);
    MachineTask<void> backward_pass(int32_t last, int32_t start_stop, MoveSink* turns);
    MachineTask<void> forward_pass(int32_t last, MoveSink* turns);
    MachineTask<double> object_times(int32_t last, MoveSink* turns);
    void end_of_object_entry(int32_t n);
    ObjectPathResult refuse_object(const QString& why);

    bool planning_ = false;
    double arc_segment_length_ = 4000; // of the object being planned
    std::array<double, 3> tail_ {};    // steps from the last segment's end to the path's end

    // The straight move being planned: its style, and for a running-speed
    // move its running speed (units per second in, lead steps per second
    // after planning) and its last segment's time.
    StraightStyle style_ = StraightStyle::Stopping;
    double running_speed_ = 0;
    double running_time_ms_ = 0;
};

// The program's planner: the program's machine state and milling window
// state, its records queued on the program's link.

} // namespace korvida
