// Where the planner and the milling job hand their moves: one typed record
// per rapid, plunge, cut, macro step and wait, into a sink chosen once when a
// job or a plan starts. The controller link sends them, the time estimate
// only lets the planner time them, a recorder keeps them in order for the
// simulation, the 3-D view and the tests.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controller/backlash.h"
#include "controller/machine_task.h"
#include "controller/planned_segment.h"
#include "controller/record_encoder.h"
#include "params/machine_state.h"

namespace korvida {

class JobPort;
class MotionPlanner;
struct MillingState;

enum class MoveKind {
    Rapid,  // a straight move at rapid speed (every move outside a job too)
    Cut,    // a drawing object's path, one continuous motion
    Plunge, // a Z move of a pass: down to its depth or back up
    Macro,  // one step record of an I/O macro
    Wait,   // the job waits for the machine or the operator
};

// What a wait is for. The answer of the sink: Standstill, false when the
// machine's standstill could not be confirmed (the job then stops);
// ManualInfeed, true when the operator fed the tool by hand, so that only
// the machine's report tells where it stands; the others, true.
enum class WaitFor { Standstill, Spindle, ManualInfeed, ToolChange };

struct MoveRecord {
    MoveKind kind = MoveKind::Rapid;
    // A move's ends in machine units (a plunge's relative to the pass' zero,
    // a cut's its path's first and last point) and its feed in units per
    // second.
    Axis3 from {}, to {};
    double feed = 0;
    double time_ms = 0;  // what the move or the macro step adds to the job time
    int32_t object = -1; // a cut: the drawing object's slot and its contour (-1 its own points)
    int32_t contour = -1;
    int macro = -1;          // a macro step: its column
    std::string step_record; // and its 13-byte record
    WaitFor wait = WaitFor::Standstill;
    QString tool_name; // a tool change's tool

    static MoveRecord cut(const Axis3& from, const Axis3& to, double feed, int32_t object, int32_t contour)
    {
        MoveRecord r;
        r.kind = MoveKind::Cut;
        r.from = from;
        r.to = to;
        r.feed = feed;
        r.object = object;
        r.contour = contour;
        return r;
    }
    static MoveRecord waiting(WaitFor what, const QString& tool = QString())
    {
        MoveRecord r;
        r.kind = MoveKind::Wait;
        r.wait = what;
        r.tool_name = tool;
        return r;
    }
};

// How a straight move meets its neighbours: from and to standstill, not
// planned over the ramp at all, or from a running speed to its feed.
enum class MoveStyle { Stopping, Unbraked, Running };

// A move as the planner hands it on: the typed record and, for the link,
// its planned segments 0..last (-1: none) in the planner's table. The
// encoder fits lead and braking steps in that table as it builds the
// records.
struct PlannedMove {
    const MoveRecord& move;
    PlannedSegments& segments;
    int32_t last = -1;
    bool object = false;
    MoveStyle style = MoveStyle::Stopping;
    std::array<double, 3> steps {};          // a straight move of less than a step: its fractions
    std::array<bool, 3> held {};             // axes a straight move leaves where they are
    std::array<double, 3> held_remainder {}; // and their remainders, kept for their next move
    std::array<double, 3> tail {};           // an object: steps from its last segment's end to its end
};

class MoveSink {
public:
    virtual ~MoveSink() = default;
    // The backlash compensation the planner starts a move from, and the one
    // the planned move leaves behind.
    virtual BacklashState backlash() = 0;
    virtual void keep_backlash(const BacklashState& state) = 0;
    // A rapid, plunge or cut the planner has just planned and timed; gives
    // the records queued for it.
    virtual int32_t take_move(const PlannedMove& planned) = 0;
    // A macro step; for a wait the answer at once (see WaitFor).
    virtual bool take_step(const MoveRecord& step) = 0;
    // A wait of the job (see WaitFor for its answer). The link's suspends
    // the job until the machine or the operator answered; every other sink
    // answers at once, so that a run into it ends inside the call.
    virtual MachineTask<bool> wait(MoveRecord step);
    // Before the job plans its next object or pass: the link's lets the
    // queued data shrink below its low mark and gives the program a turn
    // when planning took a while; the others go on at once.
    virtual MachineTask<void> make_room();
    // Between two pieces of a long object plan: true when the planner should
    // give the program a turn (only the link's sink, and only once a few
    // milliseconds passed since the last turn).
    virtual bool turn_due() { return false; }
    virtual MachineTask<void> give_turn();
    // A move was refused: what was handed on must not run on.
    virtual void stop() = 0;
    // The job's moves begin: from here the window's job clock times them.
    virtual void start_clock(MillingState& fraes) { (void)fraes; }
};

// The controller link: the link's encoder turns each planned move into its
// records, which go into the data queue with the macro steps; the waits,
// the prompts and the stop are the job port's. Without a port (moves outside
// a job) a wait ends at once.
class LinkMoveSink final : public MoveSink {
public:
    explicit LinkMoveSink(MotionPlanner& planner, JobPort* port = nullptr);

    BacklashState backlash() override;
    void keep_backlash(const BacklashState& state) override;
    int32_t take_move(const PlannedMove& planned) override;
    bool take_step(const MoveRecord& step) override;
    MachineTask<bool> wait(MoveRecord step) override;
    MachineTask<void> make_room() override;
    bool turn_due() override;
    MachineTask<void> give_turn() override;
    void stop() override;
    void start_clock(MillingState& fraes) override;

private:
    MotionPlanner& planner_;
    JobPort* port_;
    RecordEncoder encoder_;
};

// The time estimate ("Fräszeit berechnen"): the planner plans and times every
// move as for the machine, but nothing is queued, no wait waits, and the
// compensation the controller holds stays as it is: the estimate follows
// the backlash on a copy taken when it begins.
class EstimateSink : public MoveSink {
public:
    explicit EstimateSink(const MotionPlanner& planner);

    BacklashState backlash() override { return backlash_; }
    void keep_backlash(const BacklashState& state) override { backlash_ = state; }
    int32_t take_move(const PlannedMove& planned) override;
    bool take_step(const MoveRecord& step) override;
    void stop() override { }

private:
    BacklashState backlash_;
};

// The estimate that also keeps every record in the order it came.
class MoveRecorder final : public EstimateSink {
public:
    using EstimateSink::EstimateSink;

    std::vector<MoveRecord> records;

    int32_t take_move(const PlannedMove& planned) override;
    bool take_step(const MoveRecord& step) override;
};

} // namespace korvida
