// The three move sinks: the controller link, the time estimate and the
// recorder. Each gets the same planned moves.
#include "controller/move_sink.h"

#include "controller/milling_job.h"
#include "controller/milling_state.h"
#include "controller/motion_planner.h"

namespace korvida {

// The planner is held by reference and the port as a bare pointer, neither owned, so both must
// outlive the sink and its suspended tasks.
LinkMoveSink::LinkMoveSink(MotionPlanner& planner, JobPort* port)
    : planner_(planner), port_(port), encoder_({planner.step_remainder, planner.record, planner.trace, planner.tables,
                                                planner.fraes, planner.queue_message})
{ }

BacklashState LinkMoveSink::backlash()
{
    return {planner_.backlash_direction, planner_.machine.backlash_state};
}

// The compensation is split between the planner and the machine state; both halves are written
// together because the next backlash() reads them back as a pair. Object planning does this leg by
// leg, before the records are encoded.
void LinkMoveSink::keep_backlash(const BacklashState& state)
{
    planner_.backlash_direction = state.backlash_direction;
    planner_.machine.backlash_state = state.backlash_state;
}

int32_t LinkMoveSink::take_move(const PlannedMove& planned)
{
    return encoder_.encode(planned);
}

// Never suspends: the virtual take_step gives the answer, so a recorder also logs its waits
// through here.
MachineTask<bool> MoveSink::wait(MoveRecord step)
{
    co_return take_step(step);
}

MachineTask<void> MoveSink::make_room()
{
    co_return;
}

MachineTask<void> MoveSink::give_turn()
{
    co_return;
}

// A wait arriving here queues nothing and is answered true at once; only wait() suspends for one.
bool LinkMoveSink::take_step(const MoveRecord& step)
{
    if (step.kind == MoveKind::Macro)
        planner_.queue_message(kDataRecordCode, step.step_record);
    return true;
}

MachineTask<bool> LinkMoveSink::wait(MoveRecord step)
{
    if (step.kind != MoveKind::Wait || !port_)
        co_return true;
    // Only the standstill answer can be false; the other cases return true once the port resumes
    // them.
    switch (step.wait) {
    case WaitFor::Standstill:
        co_return co_await port_->wait_standstill();
    case WaitFor::Spindle:
        co_await port_->wait_spindle();
        co_return true;
    case WaitFor::ManualInfeed:
        co_await port_->wait_manual_infeed();
        co_return true;
    case WaitFor::ToolChange:
        co_await port_->ask_tool_change(step.tool_name);
        co_return true;
    }
    co_return true;
}

MachineTask<void> LinkMoveSink::make_room()
{
    if (port_)
        co_await port_->make_room();
}

// Without a port this is false, so a plan in turns runs through without pausing.
bool LinkMoveSink::turn_due()
{
    return port_ && port_->turn_due();
}

MachineTask<void> LinkMoveSink::give_turn()
{
    if (port_)
        co_await port_->give_turn();
}

void LinkMoveSink::stop()
{
    if (port_)
        port_->stop_now();
}

void LinkMoveSink::start_clock(MillingState& fraes)
{
    fraes.mess_fraeszeit = 0; // the window's job clock sets the time of day
}

EstimateSink::EstimateSink(const MotionPlanner& planner)
    : backlash_ {planner.backlash_direction, planner.machine.backlash_state}
{ }

// The 0 becomes the planner's record count for the object.
int32_t EstimateSink::take_move(const PlannedMove& planned)
{
    (void)planned; // timed by the planner; nothing goes out
    return 0;
}

// No hand feeds the tool: it stays where the estimate's moves left it.
bool EstimateSink::take_step(const MoveRecord& step)
{
    return !(step.kind == MoveKind::Wait && step.wait == WaitFor::ManualInfeed);
}

int32_t MoveRecorder::take_move(const PlannedMove& planned)
{
    // Stored by value, since an object's cut is a local of the planning coroutine; its time_ms is
    // already filled in by then.
    records.push_back(planned.move);
    return EstimateSink::take_move(planned);
}

bool MoveRecorder::take_step(const MoveRecord& step)
{
    records.push_back(step);
    return EstimateSink::take_step(step);
}

} // namespace korvida
