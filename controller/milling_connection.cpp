// The milling window's load and connect sequence, ramp upload and stop.
#include "controller/milling_connection.h"

#include <QFileInfo>
#include <algorithm>

#include "controller/command_catalogue.h"
#include "controller/link_setup_queue.h"
#include "controller/machine_session.h"
#include "params/setup_commands.h"
#include "platform/private_profile.h"

namespace korvida {

namespace {

const QString kTitle = QStringLiteral("Fräsen");

} // namespace

MillingConnection::MillingConnection(ControllerLink& link_, MotionPlanner& planner_, const MachineState& machine,
                                     MillingConnectionEnv env_)
    : link(link_), planner(planner_), env(std::move(env_)), port(link_), poll(link_, machine, link_.fraes)
{
    connect_timer_.setInterval(100);
    rampe_timer_.setInterval(1);
    rampe_timer_.setTimerType(Qt::PreciseTimer);
    com_timer_.setInterval(100);
    QObject::connect(&connect_timer_, &QTimer::timeout, [this] { ++connect_ticks; });
    QObject::connect(&rampe_timer_, &QTimer::timeout, [this] { upload_tick(); });
    QObject::connect(&com_timer_, &QTimer::timeout, [this] {
        poll.tick();
        // A job asks less often: a controller that works its commands off
        // slowly would otherwise hold a full set of polls, and a stop would
        // wait behind their credit.
        const int interval = poll_interval_ms();
        if (com_timer_.interval() != interval)
            com_timer_.setInterval(interval);
    });
}

MillingConnection::~MillingConnection()
{
    close();
}

void MillingConnection::close()
{
    connect_timer_.stop();
    rampe_timer_.stop();
    com_timer_.stop();
    comout_running_ = false;
    port.close();
    // Nothing queued may go out on a later connection.
    link.reset_session();
    link.fraes.bytes_to_send.clear();
}

void MillingConnection::fail(const QString& text)
{
    link.notices.tell(text, kTitle);
}

bool MillingConnection::exit_requested() const
{
    return link.exit_requested();
}

MachineTask<void> MillingConnection::pause(double seconds)
{
    co_await link.tasks.until([this] { return exit_requested(); }, seconds);
}

MachineTask<bool> MillingConnection::load()
{
    // The connect moves nothing: the machine's holds do not end it; the
    // lost line and the program's end do, and leave the port closed.
    co_await holds_end_this(Hold::Stop | Hold::EmergencyStop | Hold::LimitSwitch, [this](Hold) { close(); });
    link.fraes.reset();
    link.reset_session();
    upload_done_ = false;
    active_ramp.step_frequencies.assign(kRampTableEntries, 0);
    QString error;
    if (!load_ramp_file(env.ramp_path, active_ramp, error)) {
        // A ramp file that is there but broken says what is wrong with it.
        fail(QFileInfo::exists(env.ramp_path) ? error : QStringLiteral("Kann Rampendatei nicht finden!"));
        co_return false;
    }
    const QString port_failure = QStringLiteral("COM Port nicht verfügbar!");
    if (!port.is_open() && !port.open(env.port_name, &error)) {
        fail(port_failure + error);
        co_return false;
    }
    link.last_keepalive_sent = link.clock();
    if (!build_ramp_tables(active_ramp.step_frequencies, planner.tables, error)) {
        fail(port_failure + error);
        close();
        co_return false;
    }
    if (!co_await connect_controller()) {
        close();
        co_return false;
    }
    link.queue_message(command(cmd::stop));
    planner.trace.reset_indexes();
    if (env.params) {
        env.params->process_param();
        env.params->berechne_param_np();
    } else {
        // A run without the parameter dialog (korvida-tool) brings its
        // machine state converted; the controller needs the switch set-up
        // all the same, or it neither stops at a limit switch nor tells of it.
        LinkSetupQueue setup(link);
        queue_switch_setup(setup, link.machine);
    }
    read_job_options();
    co_return true;
}

MachineTask<bool> MillingConnection::connect_controller()
{
    upload.ramp_upload_table = build_ramp_upload_table(planner.tables.ramp_speeds);
    upload.upload_row = 0;
    co_await pause(connect_pause_s);
    port.start_writer();
    if (link.fraes.controller_aktive) {
        link.fraes.controller_aktive = false;
        notify(link.changes, Change::Machine);
    }
    connect_ticks = 0;
    connect_timer_.start();
    // The presence message, bounded by the connect timer's ticks.
    co_await link.tasks.until(
        [this] { return link.fraes.controller_aktive || exit_requested() || connect_ticks > kConnectTickLimit; }, -1);
    connect_timer_.stop();
    if (!link.fraes.controller_aktive) {
        if (!exit_requested()) {
            connect_ticks = 0;
            fail(QStringLiteral("Kann Controller nicht finden!"));
        }
        co_return false;
    }

    std::string& out = link.fraes.bytes_to_send;
    out += frame_bytes(cmd::directions, direction_message(link.machine).payload);
    out += frame_bytes(cmd::limit_monitoring, std::string(1, '\xFF'));
    // An alarm held across the reconnect keeps the controller's limit stop
    // too: only the operator's act for it lifts that.
    if (!link.fraes.session.alarm_held())
        out += frame_bytes(cmd::end_limit_stop);
    out += frame_bytes(cmd::connection_start);
    link.queue_message(command(cmd::stop));
    line_budget_time_ = link.clock();
    upload.last_keepalive_s = line_budget_time_;
    line_budget_ = 0;
    peak_backlog_ = 0;
    rampe_timer_.start();
    co_return true;
}

size_t MillingConnection::unsent_bytes()
{
    const qint64 in_port = port.is_open() ? port.port().bytesToWrite() : 0;
    return link.fraes.bytes_to_send.size() + static_cast<size_t>(std::max<qint64>(in_port, 0));
}

// The upload sends a tick's frames only while the line can take them: the
// bytes waiting for the port stay below their limit and the bytes sent stay
// within what the line carries at its rate. Time in which the upload did not
// run (a busy machine, a stalled process) is no line time it can make up
// later: the bytes the line would have carried meanwhile were not there. So
// the allowance is capped at a few milliseconds of line, and the keep-alives
// never queue behind seconds of ramp rows in the line's own buffer.
void MillingConnection::upload_tick()
{
    const double now = link.clock();
    const size_t before = unsent_bytes();
    peak_backlog_ = std::max(peak_backlog_, before);
    bool room = before < upload_backlog_limit;
    if (upload_line_rate > 0) {
        constexpr double kLineBurstSeconds = 0.02;
        line_budget_ = std::min(line_budget_ + (now - line_budget_time_) * upload_line_rate,
                                std::max(64.0, upload_line_rate * kLineBurstSeconds));
        room = room && line_budget_ > 0;
    }
    line_budget_time_ = now;
    std::string& out = link.fraes.bytes_to_send;
    const size_t size_before = out.size();
    const bool finished = upload.tick(out, room, now);
    // The link's keep-alives go on from the upload's last one.
    if (upload.upload_keepalive_ticks == 0)
        link.last_keepalive_sent = now;
    line_budget_ -= static_cast<double>(out.size() - size_before);
    peak_backlog_ = std::max(peak_backlog_, unsent_bytes());
    if (!finished)
        return;
    rampe_timer_.stop();
    upload_done_ = true;
    // The keep-alives go on from the upload's last one, so the credit for the
    // first records is asked here: a jog pressed at once must not wait up to
    // half a second for the keep-alive that would ask it.
    link.ask_data_credit();
    com_timer_.start(poll_interval_ms());
    port.start_transmit();
    comout_running_ = true;
    // The upload is through: the windows open for work.
    notify(link.changes, Change::Job);
}

QString job_option_key(size_t index)
{
    const char16_t* const keys[3] = {u"An- und Abbögen", u"Bohrlöcher nur anfahren", u"Bohren mit Spanbrechen"};
    return index < 3 ? QString::fromUtf16(keys[index]) : QString();
}

bool write_job_option(const QString& settings_file, size_t index, bool checked)
{
    if (index >= 3 || settings_file.isEmpty())
        return false;
    PrivateProfile file = PrivateProfile::read_file(settings_file);
    file.set_value(QStringLiteral("Joboptionen"), job_option_key(index),
                   checked ? QStringLiteral("ja") : QStringLiteral("nein"));
    return file.write_file(settings_file);
}

void MillingConnection::read_job_options()
{
    for (size_t i = 0; i < 3; ++i)
        job_options[i] = GetIniString(QStringLiteral("Joboptionen"), job_option_key(i), QString(), env.settings_file,
                                      256) == QStringLiteral("ja");
}

MachineTask<bool> MillingConnection::stop_machine(double timeout_s)
{
    // The stop itself: it runs under every hold, the program's end too.
    co_await holds_end_this(Holds::all());
    MillingState& fraes = link.fraes;
    if (!fraes.controller_aktive || !port.is_open())
        co_return true;
    // Nothing queued matters beside the stop: the queues may hold seconds of
    // records. The stop leaves with the next command credit, never beyond
    // it (a controller with full slots may drop it). An upload still running
    // is given up. No new poll is asked meanwhile.
    if (fraes.session.job_running())
        fraes.session.abort(AbortCause::WindowClosing);
    com_timer_.stop();
    rampe_timer_.stop();
    link.discard_queues();
    stop_machine_now(link, StopCause::WindowClosing);
    if (!comout_running_) {
        port.start_transmit();
        comout_running_ = true;
    }
    const int64_t asked_before = link.moving_asked();
    const double start = link.clock();
    double last_ask = -1;
    for (;;) {
        const double elapsed = link.clock() - start;
        if (elapsed >= timeout_s)
            co_return false;
        // Only an answer to a request made after the stop tells standstill;
        // the motion polls queue behind it.
        if (!link.stop_waiting() && link.moving_reported() > asked_before && !fraes.fahrflag && !link.records_pending())
            co_return true;
        // One poll at a time, asked again when its answer is overdue.
        if (link.command_queue.count == 0 && (last_ask < 0 || elapsed - last_ask >= 0.1)) {
            link.queue_message(command(cmd::moving));
            last_ask = elapsed;
        }
        co_await link.tasks.next_turn();
        if (!port.is_open() || !fraes.controller_aktive)
            co_return false;
    }
}

} // namespace korvida
