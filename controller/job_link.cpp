// The milling job's waits and stops on the controller link.
#include "controller/job_link.h"

#include "controller/command_catalogue.h"

namespace korvida {

void LinkJobPort::begin()
{
    records_base_ = link.records_sent() + link.data_pending();
    counts_valid_ = true;
    last_turn_ = now();
}

double LinkJobPort::now() const
{
    return link.clock ? link.clock() : steady_clock_seconds();
}

bool LinkJobPort::wait_ends() const
{
    return link.fraes.session.fraes_abbruch() || link.link_lost() || link.exit_requested() ||
        !link.fraes.controller_aktive;
}

// Standstill is believed only when everything the job queued has left the
// PC, the controller counts every record as executed (while the count is
// known) and two motion reports asked after the wait began say it stands: a
// controller that reports standstill between records must not end the wait
// early, and one that falls silent must not keep it forever.
MachineTask<bool> LinkJobPort::wait_standstill()
{
    const int64_t asked_at_start = link.moving_asked();
    int64_t seen = link.moving_reported();
    int standing = 0;
    double last_report = now();
    double last_turn = last_report;
    for (;;) {
        co_await link.tasks.next_turn();
        last_turn_ = now();
        // A turn that took long is the program not running (a loaded
        // machine, a long handler between two turns) while the answers
        // waited unread on the port: that time is not the controller's
        // silence.
        if (const double t = now(); t - last_turn > link.stall_gap)
            last_report += t - last_turn;
        last_turn = now();
        if (link.link_lost() || link.exit_requested() || !link.fraes.controller_aktive)
            co_return false;
        const int64_t reported = link.moving_reported();
        if (reported != seen) {
            seen = reported;
            last_report = now();
            // Every record handed to the line ran (the count says so), or,
            // after a stop, the answer was asked behind the stop: the
            // controller had dropped what it held. The bytes waiting for the
            // port hold the polls of the moment and say nothing here; a
            // record still held on the PC (behind the end of a limit stop)
            // or sent after this poll was asked does.
            const bool drained = !link.records_pending();
            const bool executed = counts_valid_ ? link.executed_record_count >= link.records_sent() - records_base_
                                                : reported > asked_at_stop_;
            // Only answers to requests made after the wait began count.
            if (reported > asked_at_start && !link.fraes.fahrflag && drained && executed)
                ++standing;
            else
                standing = 0;
            if (standing >= 2)
                co_return true;
        }
        if (now() - last_report > silence_timeout)
            co_return false;
    }
}

MachineTask<void> LinkJobPort::wait_spindle()
{
    const SignalConfig& s = link.machine.signal_config;
    if (!s.monitored[1])
        co_return;
    const bool triggered_high = s.active_high[1];
    const auto stopped = [&] { return ((link.input_ports[0] & 0x80) != 0) == triggered_high; };
    const auto ask = [this] { link.queue_message(command(cmd::input_port, std::string(1, '\0'))); };
    // The controller reports a port only when it changes: a spindle that ran
    // before the link came up was never reported. The wait asks for the
    // port itself, at its start and again while it waits.
    ask();
    double asked = now();
    bool told = false;
    for (;;) {
        co_await link.tasks.next_turn();
        if (link.fraes.session.fraes_abbruch() || link.link_lost() || link.exit_requested() || !stopped())
            break;
        if (now() - asked > 0.5) {
            ask();
            if (!told) {
                note(QStringLiteral("warte auf Spindelsignal"));
                told = true;
            }
            asked = now();
        }
    }
    last_turn_ = now();
}

MachineTask<void> LinkJobPort::wait_manual_infeed()
{
    link.fraes.warte_OK = false;
    if (prompts)
        prompts->show_manual_infeed(true);
    co_await link.tasks.until(
        [this] { return link.fraes.warte_OK || link.fraes.session.fraes_abbruch() || link.link_lost(); }, -1);
    last_turn_ = now();
    if (prompts)
        prompts->show_manual_infeed(false);
}

MachineTask<void> LinkJobPort::ask_tool_change(QString tool_name)
{
    link.spindle_check_armed = false;
    link.fraes.werkzeugwechselflag = false;
    if (prompts)
        prompts->tool_change(tool_name);
    link.fraes.werkzeugwechselflag = true;
    if (link.fraes.session.fraes_abbruch())
        co_return;
    co_await wait_spindle();
    if (!link.fraes.bohrloch_anfahren)
        link.spindle_check_armed = true;
}

// Queueing never waits: what does not fit the link's ring waits on the PC.
// The job keeps that short by planning the next object or pass only once
// the controller has taken most of what is queued.
MachineTask<void> LinkJobPort::make_room()
{
    if (link.data_pending() > low_mark)
        co_await link.tasks.until([this] { return link.data_pending() <= low_mark || wait_ends(); }, -1);
    else if (turn_due())
        co_await link.tasks.next_turn();
    last_turn_ = now();
}

bool LinkJobPort::turn_due()
{
    return now() - last_turn_ > turn_interval;
}

MachineTask<void> LinkJobPort::give_turn()
{
    co_await link.tasks.next_turn();
    last_turn_ = now();
}

Axis3 LinkJobPort::tool_position() const
{
    return Axis3 {link.tool_position[0], link.tool_position[1], link.tool_position[2]};
}

Axis3 LinkJobPort::machine_position() const
{
    return Axis3 {link.machine_position[0], link.machine_position[1], link.machine_position[2]};
}

// The stop goes ahead of every command still queued and leaves with the next
// command credit, behind nothing but the bytes already waiting for the port
// (the controller drops those records with it); the data still queued on the
// PC is dropped.
void LinkJobPort::stop_now()
{
    link.spindle_check_armed = false;
    // A controller that took no command for long leaves the command queue
    // long: nothing queued matters beside the stop.
    if (link.command_queue.count > 50)
        link.discard_queues();
    link.send_stop_now();
    // A stop repeated while nothing went out since the last one (the
    // emergency stop repeats it on every report) has nothing more to drop:
    // the standstill seen after the first one still counts.
    if (counts_valid_ || link.records_sent() != records_at_stop_)
        asked_at_stop_ = link.moving_asked();
    records_at_stop_ = link.records_sent();
    // The controller drops what it held: its count no longer matches ours.
    counts_valid_ = false;
}

void LinkJobPort::note(const QString& line)
{
    if (prompts)
        prompts->note(line);
}

void LinkJobPort::message(const QString& text)
{
    if (prompts)
        prompts->message(text);
}

// A lost line is the controller's or the port's doing; a link that is
// simply no longer active, or the program's end, is the program's own.
bool LinkJobPort::line_closed() const
{
    return !link.link_lost() && (!link.fraes.controller_aktive || link.exit_requested());
}

void LinkJobPort::abort_job(ControllerLink& l)
{
    if (job && job->active()) {
        // A trigger report (limit switch or emergency stop) comes before the
        // port report that names the switch: its alarm gives the text then.
        // Without either, the line is gone.
        QString why = l.alarm.visible ? l.alarm.text : QString();
        if (!l.alarm.visible && !l.fraes.session.endschalter_aktiv())
            why = QStringLiteral("Die Verbindung zur Steuerung ist unterbrochen.");
        job->fault_abort(why);
        return;
    }
    if (window)
        window->abort_job(l);
    else
        MillingWindowHooks::abort_job(l);
}

// "Stop" during a job ends the job.
void LinkJobPort::stop_button(ControllerLink& l)
{
    const SignalConfig& s = l.machine.signal_config;
    const bool emergency = s.monitored[0] && ((l.input_ports[0] & 0x40) != 0) == s.active_high[0];
    if (job && job->active() && emergency) {
        job->fault_abort(QStringLiteral("NOT-AUS ausgelöst!"));
        return;
    }
    if (job && job->active()) {
        job->abort();
        return;
    }
    if (window)
        window->stop_button(l);
    else
        MillingWindowHooks::stop_button(l);
}

void LinkJobPort::approach_point(Point point, int index)
{
    if (window)
        window->approach_point(point, index);
}

void LinkJobPort::set_point(Point point, int index)
{
    if (window)
        window->set_point(point, index);
}

void LinkJobPort::select_jog_distance(int index)
{
    if (window)
        window->select_jog_distance(index);
}

void LinkJobPort::set_speed_caption(bool fast)
{
    if (window)
        window->set_speed_caption(fast);
}

void LinkJobPort::jog_button(int index, bool pressed)
{
    if (window)
        window->jog_button(index, pressed);
}

bool LinkJobPort::job_button_aborts() const
{
    return (job && job->active()) || (window && window->job_button_aborts());
}

bool LinkJobPort::job_button_enabled() const
{
    return window ? window->job_button_enabled() : !(job && job->active());
}

bool LinkJobPort::document_open() const
{
    return window ? window->document_open() : MillingWindowHooks::document_open();
}

} // namespace korvida
