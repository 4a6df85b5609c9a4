// The milling job's sequence: start (macros, safe height), the tool loop with
// its tool changes, and the end (lift, end position, end macro), with the
// operator's abort and the machine's faults.
#include "controller/milling_job.h"

#include <cmath>
#include <vector>

#include "controller/command_catalogue.h"
#include "controller/link_bytes.h"
#include "model/drawing.h"
#include "platform/change_hub.h"

namespace korvida {

namespace {

QString two_digits(int64_t v)
{
    return v < 10 ? QStringLiteral("0%1").arg(v) : QString::number(v);
}

} // namespace

QString job_time_of(double ms)
{
    const double s = std::nearbyint(ms / 1000.0); // the default rounding mode: halves to even
    const auto total = static_cast<int64_t>(s < 0 ? 0 : s);
    const int64_t h = total / 3600, m = (total - 3600 * h) / 60, r = total - 3600 * h - 60 * m;
    return two_digits(h) + QStringLiteral(" : ") + two_digits(m) + QStringLiteral(" : ") + two_digits(r);
}

MachineTask<void> JobPort::wait_spindle()
{
    co_return;
}

MachineTask<void> JobPort::wait_manual_infeed()
{
    co_return;
}

MachineTask<void> JobPort::ask_tool_change(QString tool_name)
{
    (void)tool_name;
    co_return;
}

MachineTask<void> JobPort::make_room()
{
    co_return;
}

MachineTask<void> JobPort::give_turn()
{
    co_return;
}

double MillingJob::scale(int axis) const
{
    return machine.file_unit_factor * machine.axis_scale[static_cast<size_t>(axis)];
}

Axis3 MillingJob::drawing_point(double x, double y, double z) const
{
    return Axis3 {x * scale(0), y * scale(1), z * scale(2)};
}

// The tool's height above the drawing's Z zero.
double MillingJob::height_now() const
{
    return port.tool_position()[2] - machine.zero_point[2] * scale(2);
}

void MillingJob::rapid(const Axis3& from, const Axis3& to, double speed)
{
    std::array<bool, 3> travels {};
    for (int a = 0; a < 3; ++a) {
        travels[static_cast<size_t>(a)] = std::fabs(to[static_cast<size_t>(a)] - from[static_cast<size_t>(a)]) > 1;
        if (travels[static_cast<size_t>(a)])
            macro(MACRO_RAPID_BEFORE_X + a);
    }
    MoveRecord m;
    m.from = from;
    m.to = to;
    m.feed = speed;
    if (on_move)
        on_move(m);
    const MoveResult r = planner.move(m, *sink_);
    if (r.status == MoveResult::Status::Refused)
        refuse(r.message);
    for (int a = 0; a < 3; ++a)
        if (travels[static_cast<size_t>(a)])
            macro(MACRO_RAPID_AFTER_X + a);
}

// A Z rapid between two heights at the last XY position.
void MillingJob::z_rapid(double from_height, double to_height)
{
    rapid(Axis3 {last_[0], last_[1], from_height}, Axis3 {last_[0], last_[1], to_height}, machine.rapid_speed[1]);
}

// A refused move stops the machine: nothing after it may go out.
void MillingJob::refuse(const QString& why)
{
    if (end_message_.isEmpty())
        end_message_ = why;
    if (abort_ == JobAbort::None)
        abort_ = JobAbort::Operator;
    fraes.session.abort(AbortCause::PlanRefused);
    sink_->stop();
}

// A fault stays: no released switch or later report clears it for this job.
bool MillingJob::aborted()
{
    if (abort_ == JobAbort::Fault)
        fraes.session.abort(AbortCause::JobFault);
    return fraes.session.fraes_abbruch();
}

MachineTask<bool> MillingJob::standstill()
{
    // The answer goes into a local before it is tested: GCC 12.2 lays out
    // the frame of a sequence with no variable of its own wrongly when a
    // condition awaits (structure_check.py, await-in-condition).
    const bool still = co_await sink_->wait(MoveRecord::waiting(WaitFor::Standstill));
    if (still)
        co_return true;
    // The program closed the line itself (the window closes after its stop,
    // the program ends): the controller did not fall silent, so the job
    // winds down without saying it did; nothing it still plans reaches the
    // closed line.
    if (port.line_closed()) {
        if (abort_ == JobAbort::None)
            abort_ = JobAbort::Operator;
        fraes.session.abort(AbortCause::WindowClosing);
        co_return false;
    }
    // A wait that cannot end by the machine's reports: the machine may still
    // move with nobody watching, so the job stops it and ends.
    if (abort_ != JobAbort::Fault) {
        if (end_message_.isEmpty())
            end_message_ = QStringLiteral("Die Steuerung meldet sich nicht mehr. Der Job wurde abgebrochen.");
        abort_ = abort_ == JobAbort::None ? JobAbort::Operator : abort_;
        fraes.session.abort(AbortCause::JobFault);
        port.message(end_message_);
        port.stop_now();
    }
    co_return false;
}

void MillingJob::abort()
{
    if (!active_)
        return;
    fraes.session.job_ends_running();
    fraes.session.abort(AbortCause::Operator);
    if (abort_ == JobAbort::None)
        abort_ = JobAbort::Operator;
    port.stop_now();
    fraes.session.job_ends_running();
}

void MillingJob::fault_abort(const QString& why)
{
    fraes.session.job_ends_running();
    if (!active_)
        return;
    fraes.session.abort(AbortCause::JobFault);
    abort_ = JobAbort::Fault;
    end_message_ = why;
    port.stop_now();
}

MachineTask<void> MillingJob::start()
{
    active_ = true;
    abort_ = JobAbort::None;
    end_message_.clear();
    fraes.fraes_anbogen = settings.lead_arcs;
    fraes.bohrloch_anfahren = settings.drill_approach;
    source.fraes_anbogen = settings.lead_arcs;
    fraes.session.job_starts();
    fraes.mess_fraeszeit = -1;
    fraes.werkzeugwechselflag = true;
    record_sequence_ = 0;
    objects_milled_ = 0;
    notify(changes, Change::Job);
    planner.queue_message(cmd::reset_executed_count, long_to_bytes(0));

    macro(MACRO_JOB_START);
    co_await standstill();
    if (!aborted())
        fraes.session.job_begins_running();
    if (settings.tool_change == ToolChangeMode::None && !aborted())
        co_await sink_->wait(MoveRecord::waiting(WaitFor::Spindle));
    last_ = port.tool_position();
    macro(MACRO_JOB_START);
    if (!diniso_document && !aborted() && height_now() < machine.safety_height)
        z_rapid(height_now(), machine.safety_height);
    co_await standstill();
    height_unknown_ = true;
    lift_from_measured_ = false;
    fraes.fraeszeit = 0;
    sink_->start_clock(fraes);
    const DrawingModel& model = *source.drawing;
    if (diniso_document && model.last_object_index >= 0) {
        const int32_t slot = 0;
        if (static_cast<size_t>(slot) < model.object_table.size()) {
            const PathVector& f = model.object_table[0].first_vector;
            rapid(last_, drawing_point(f.x, f.y, f.z), machine.rapid_speed[0]);
        }
    }
}

MachineTask<void> MillingJob::run()
{
    return run(link_sink_);
}

MachineTask<void> MillingJob::run(MoveSink& sink)
{
    // Every hold aborts the job through the link's hooks (its stop, a
    // fault); its end steps, which wait, are how it ends on one.
    co_await holds_end_this(Holds::all());
    if (active_)
        co_return;
    // Every move of the run goes into the one sink.
    struct Chosen {
        MillingJob& job;
        Chosen(MillingJob& j, MoveSink& s) : job(j) { job.sink_ = &s; }
        ~Chosen() { job.sink_ = &job.link_sink_; }
        Chosen(const Chosen&) = delete;
        Chosen& operator=(const Chosen&) = delete;
    } chosen(*this, sink);
    co_await start();
    fraes.werkzeug_gewechselt = false;
    if (diniso_document)
        co_await run_diniso();
    else
        co_await tool_loop();
    co_await finish();
}

MachineTask<void> MillingJob::tool_loop()
{
    const DrawingModel& model = *source.drawing;
    for (int t = 1; t <= 10; ++t) {
        if (!settings.tool_enabled[static_cast<size_t>(t)])
            continue;
        for (int32_t k = 0; k <= model.last_object_index && !aborted(); ++k) {
            const int32_t slot = model.slot_at(k);
            if (slot < 0 || static_cast<size_t>(slot) >= model.object_table.size())
                continue;
            const DrawObject& o = model.object_table[static_cast<size_t>(slot)];
            fraes.is_plotpoint = o.kind == KIND_DRILL;
            const bool mine = o.tool == t && (!fraes.sel_fraes_flag || o.selected.is_set());
            if (mine && !fraes.werkzeug_gewechselt)
                co_await tool_change(t);
            if (mine && o.active.is_set() && aborted())
                break;
            const bool compensated = o.radius_comp != 0 && o.offsets_valid.is_set() && o.offset_count > 0;
            const int32_t contours = compensated ? o.offset_count : 1;
            for (int32_t c = 0; c < contours; ++c)
                co_await mill_object(slot, compensated ? c : (o.radius_comp != 0 ? 0 : -1), t);
        }
        fraes.werkzeug_gewechselt = false;
    }
}

MachineTask<void> MillingJob::tool_change(int tool)
{
    // The park position leaves the tool's height above the work unknown.
    const ToolChangeMode asked = co_await change_tool(tool, last_, false);
    if (asked == ToolChangeMode::AskAtPark)
        height_unknown_ = true;
}

MachineTask<ToolChangeMode> MillingJob::change_tool(int tool, Axis3& at, bool lift_before_park)
{
    const QString name = machine.tool_table[static_cast<size_t>(tool - 1)].name;
    port.note(QStringLiteral("Werkzeugwechsel %1 %2").arg(tool).arg(name));
    notify(changes, Change::Job);
    macro(MACRO_TOOL_CHANGE_BEFORE);
    ToolChangeMode asked = ToolChangeMode::None;
    if (settings.tool_change == ToolChangeMode::Ask && !aborted()) {
        if (co_await standstill() && !aborted())
            co_await sink_->wait(MoveRecord::waiting(WaitFor::ToolChange, name));
        at = port.tool_position();
        asked = ToolChangeMode::Ask;
    } else if (settings.tool_change == ToolChangeMode::AskAtPark && !aborted()) {
        if (lift_before_park)
            z_rapid(height_now(), machine.safety_height);
        co_await standstill();
        const Axis3 m = port.machine_position();
        const Axis3& park = machine.park_position;
        rapid(m, Axis3 {m[0], m[1], park[2]}, machine.rapid_speed[1]);
        rapid(Axis3 {m[0], m[1], park[2]}, park, machine.rapid_speed[0]);
        if (co_await standstill() && !aborted())
            co_await sink_->wait(MoveRecord::waiting(WaitFor::ToolChange, name));
        at = port.tool_position();
        asked = ToolChangeMode::AskAtPark;
    }
    macro(MACRO_TOOL_CHANGE_AFTER);
    macro(MACRO_TOOL_CHANGE_AFTER + tool);
    fraes.werkzeug_gewechselt = true;
    co_return asked;
}

MachineTask<void> MillingJob::finish()
{
    if (abort_ == JobAbort::None && !fraes.session.fraes_abbruch())
        job_time_text_ = job_time_of(fraes.fraeszeit);
    co_await standstill();
    fraes.mess_fraeszeit = -1;
    const bool fault = abort_ == JobAbort::Fault;
    // After an emergency stop or a limit switch nothing moves any more.
    if (!diniso_document && !fault) {
        last_ = port.tool_position();
        if (fraes.session.fraes_abbruch()) {
            // The lift must leave the PC before the abort flag is back: the
            // link drops every queued record while it is set.
            fraes.session.open_gate_for_end_lift();
            z_rapid(height_now(), machine.safety_height);
            co_await standstill();
            fraes.session.close_gate_after_end_lift();
        } else {
            z_rapid(height_now(), machine.safety_height);
        }
    }
    co_await standstill();
    if (!fraes.session.fraes_abbruch() && !fault) {
        const Axis3 m = port.machine_position();
        const Axis3& park = machine.park_position;
        if (settings.end_position == JobEndPosition::Park) {
            rapid(m, Axis3 {m[0], m[1], park[2]}, machine.rapid_speed[1]);
            co_await standstill();
            const Axis3 m2 = port.machine_position();
            rapid(m2, Axis3 {park[0], park[1], m2[2]}, machine.rapid_speed[0]);
            co_await standstill();
        } else if (settings.end_position == JobEndPosition::Zero) {
            const Axis3 p = port.tool_position();
            const Axis3 zero = drawing_point(machine.zero_point[0], machine.zero_point[1], 0);
            rapid(p, Axis3 {zero[0], zero[1], p[2]}, machine.rapid_speed[0]);
            co_await standstill();
        }
    }
    fraes.session.job_wound_down();
    macro(MACRO_JOB_END); // after a fault without its motion steps
    fraes.session.job_ends_running();
    fraes.sel_fraes_flag = false;
    fraes.simulationsflag = false;
    planner.queue_message(cmd::reset_executed_count, long_to_bytes(0));
    active_ = false;
    if (!end_message_.isEmpty())
        port.note(end_message_);
    notify(changes, Change::Job);
}

void MillingJob::macro(int number)
{
    if (number < 0 || number >= kMacroEvents)
        return;
    if (macros.at(0, number).code >= 0)
        port.note(QStringLiteral("Makro %1").arg(number));
    // Checked whole first: a macro with a step that has no encoding sends
    // nothing, so no half of it runs.
    std::string record;
    std::vector<MoveRecord> steps;
    double wait_ms = 0;
    const bool fault = abort_ == JobAbort::Fault;
    for (int s = 0; s < kMacroLines; ++s) {
        const MacroCell& cell = macros.at(s, number);
        if (cell.code < 0)
            break;
        if (!macro_step_record(cell, machine.port_config, record)) {
            const QString why = QStringLiteral("Makro %1, Zeile %2: der Wert %3 liegt nicht zwischen 0 und 65535; "
                                               "das Makro wird nicht ausgeführt.")
                                    .arg(number)
                                    .arg(s + 1)
                                    .arg(cell.value);
            port.message(why);
            refuse(why);
            return;
        }
        if (fault && macro_step_moves(cell.code))
            continue;
        MoveRecord step;
        step.kind = MoveKind::Macro;
        step.macro = number;
        step.step_record = record;
        if (cell.code == 0) {
            wait_ms += cell.value;
            step.time_ms = cell.value;
        }
        steps.push_back(std::move(step));
    }
    fraes.fraeszeit += wait_ms;
    for (const MoveRecord& step : steps) {
        sink_->take_step(step);
        ++record_sequence_;
    }
}

} // namespace korvida
