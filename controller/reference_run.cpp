// Reference run, free run and the tool-length sensor on the controller link.
#include "controller/reference_run.h"

#include <algorithm>
#include <cmath>

#include "controller/command_catalogue.h"
#include "controller/link_bytes.h"
#include "controller/machine_session.h"
#include "model/units.h"

namespace korvida {

namespace {

// Axis orders of "Reihenfolge Referenzfahrt".
constexpr int kAxisOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

constexpr double kBackOff = 600000;        // 15 mm off the switch
constexpr double kClearance = 40000;       // 1 mm further
constexpr double kFreeRun = 800000;        // 20 mm off a limit switch
constexpr double kSensorBackOff = 600000;  // 15 mm up from the sensor
constexpr double kSensorClearance = 40000; // 1 mm further up
// A search that ran this close to its full length found no switch.
constexpr double kSearchTolerance = kModelUnitsPerMm;

const char16_t* const kAxisNames[3] = {u"X", u"Y", u"Z"};

QString axis_name(int axis)
{
    return QString::fromUtf16(kAxisNames[axis]);
}

// The holds whose end names its cause from the next port report.
bool alarm_hold(Hold hold)
{
    return hold == Hold::EmergencyStop || hold == Hold::LimitSwitch;
}

std::string one_byte(uint8_t b)
{
    return std::string(1, static_cast<char>(b));
}

} // namespace

ReferenceRun::ReferenceRun(ControllerLink& l, MotionPlanner& p, MachineState& m, ToolSensorState& s)
    : link(l), planner(p), machine(m), fraes(l.fraes), sensor(s)
{ }

ReferenceRun::~ReferenceRun()
{
    view = nullptr; // the window that showed it goes first
    abandon();
}

void ReferenceRun::abandon()
{
    if (busy_ == Busy::None)
        return;
    // Nobody is left to tell: the machine stands and the session is idle.
    clean_up_after_fault(monitoring_off_);
    link.evaluate_ports();
    monitoring_off_ = false;
    fraes.session.reference_run_ends();
    end();
}

double ReferenceRun::now() const
{
    return link.clock ? link.clock() : steady_clock_seconds();
}

void ReferenceRun::queue(uint8_t code, std::string payload)
{
    link.queue_message(command(code, std::move(payload)));
}

bool ReferenceRun::fail(const QString& text)
{
    if (failed_)
        return false;
    failed_ = true;
    message_ = text;
    link.notices.tell(text, title_);
    return false;
}

bool ReferenceRun::interrupted() const
{
    return failed_;
}

// Why a hold other than an alarm ended the sequence, as the operator reads
// it. A stop from anywhere counts: a search it cut short would otherwise
// count as ended at its switch.
QString ReferenceRun::hold_text(Hold hold) const
{
    const QString ended = title_ + QStringLiteral(" abgebrochen");
    switch (hold) {
    case Hold::LineLost:
        return ended + QStringLiteral(": Die Verbindung zur Steuerung ist unterbrochen.");
    case Hold::None: // the gate closed without a hold of ours
        return ended + QStringLiteral(": Die Bewegung wurde nicht ausgeführt.");
    case Hold::EmergencyStop:
    case Hold::LimitSwitch:
    case Hold::Stop:
    case Hold::ProgramEnd:
        break;
    }
    return ended + QStringLiteral(".");
}

// A hold ended the sequence where it waited: the machine stops, limit
// monitoring comes back, a limit switch the search kept from the alarm shows
// it now (for "Freifahren"), and the operator is told why. No position and
// no length is set: the sequence is not resumed. The emergency stop fires
// the controller's limit trigger too, and the trigger may come before the
// port report that tells which fired it: an alarm's end names its cause
// from that report.
void ReferenceRun::ended_by_hold(Hold hold)
{
    if (busy_ == Busy::None)
        return;
    clean_up_after_fault(monitoring_off_);
    monitoring_off_ = false;
    fraes.session.reference_run_ends();
    link.evaluate_ports();
    const QString why = hold_text(hold);
    const QString title = title_;
    const QString suffix = busy_ == Busy::Reference ? QStringLiteral(" Die Position wurde nicht gesetzt.") : QString();
    end();
    if (hold == Hold::ProgramEnd) {
        failed_ = true; // the program closes: nobody to tell
    } else if (alarm_hold(hold)) {
        failed_ = true;
        message_ = title + QStringLiteral(" abgebrochen");
        link.tell_alarm_end(message_, suffix, title);
    } else {
        fail(why);
    }
}

MachineTask<bool> ReferenceRun::acknowledged(uint8_t code, uint8_t value)
{
    if (interrupted())
        co_return false;
    link.controller_ack = false;
    queue(code, one_byte(value));
    co_await link.tasks.until([this] { return link.controller_ack; }, ack_timeout_s);
    if (!link.controller_ack)
        co_return fail(
            QStringLiteral("Die Steuerung quittiert den Befehl %1 nicht. %2 abgebrochen.").arg(code).arg(title_));
    co_return true;
}

MachineTask<bool> ReferenceRun::pause(double seconds)
{
    if (interrupted())
        co_return false;
    co_await link.tasks.pause(seconds);
    co_return true;
}

bool ReferenceRun::move(const Axis3& from, const Axis3& to, double speed)
{
    if (interrupted())
        return false;
    // The reported position holds every step made: a remainder of earlier
    // moves added once more would put the end a step off.
    planner.step_remainder = {};
    const MoveResult r = planner.vector_fahren(from[0], from[1], from[2], to[0], to[1], to[2], speed);
    if (r.status == MoveResult::Status::Refused) {
        fraes.session.refusal_outside_job();
        return fail(title_ + QStringLiteral(" abgebrochen: ") + r.message);
    }
    // The gate dropped it: a move that never reached the controller is not
    // done, and the hold that closed the gate ends the sequence.
    if (fraes.session.fraes_abbruch()) {
        const Hold hold = link.tasks.hold_now(runs_under_, stops_at_start_);
        if (alarm_hold(hold)) {
            ended_by_hold(hold);
            return false;
        }
        return fail(hold_text(hold));
    }
    return true;
}

bool ReferenceRun::move_axis(int axis, double distance, double speed)
{
    Axis3 to {};
    to[static_cast<size_t>(axis)] = distance;
    return move(Axis3 {}, to, speed);
}

// Standstill: nothing of ours left on the PC and two motion reports asked
// after the wait began say the machine stands, with the positions asked
// after that. Bounded by the move's own time and by the controller's silence.
MachineTask<bool> ReferenceRun::wait_standstill(double distance, double speed)
{
    const double bound = move_slack_s + (speed > 0 ? 2 * std::abs(distance) / speed : 0);
    const int64_t asked_at_start = link.moving_asked();
    int64_t seen = link.moving_reported();
    int standing = 0;
    const double start = now();
    double last_report = start, last_turn = start, stalled = 0;
    for (;;) {
        if (interrupted())
            co_return false;
        co_await link.tasks.next_turn();
        // A long turn is the program not running, not the controller's silence.
        if (const double t = now(); t - last_turn > link.stall_gap) {
            last_report += t - last_turn;
            stalled += t - last_turn;
        }
        last_turn = now();
        if (interrupted())
            co_return false;
        const int64_t reported = link.moving_reported();
        if (reported != seen) {
            seen = reported;
            last_report = now();
            if (reported > asked_at_start && !fraes.fahrflag && !link.records_pending())
                ++standing;
            else
                standing = 0;
        }
        if (standing >= 2 && link.position_at_rest())
            co_return true;
        if (now() - last_report > silence_timeout_s) {
            link.send_stop_now();
            co_return fail(title_ + QStringLiteral(" abgebrochen: Die Steuerung meldet keinen Stillstand."));
        }
        if (now() - start - stalled > bound) {
            link.send_stop_now();
            co_return fail(title_ + QStringLiteral(" abgebrochen: Die Maschine kommt nicht zum Stillstand."));
        }
    }
}

void ReferenceRun::clean_up_after_fault(bool monitoring_off)
{
    link.reference_search_pins = 0;
    if (!fraes.controller_aktive || link.link_lost() || link.exit_requested())
        return;
    link.send_stop_now();
    if (monitoring_off) {
        queue(cmd::limit_monitoring, one_byte(1));
        monitoring_off_ = false;
    }
}

bool ReferenceRun::begin(Busy what, const QString& title)
{
    if (busy_ != Busy::None)
        return false;
    title_ = title;
    message_.clear();
    start_sequence();
    busy_ = what;
    // The free run clears the limit switch's hold: it runs under it.
    runs_under_ = what == Busy::FreeRun ? Holds(Hold::LimitSwitch) : Holds();
    fraes.session.sequence_begins(what == Busy::Reference     ? MachineSequence::ReferenceRun
                                      : what == Busy::FreeRun ? MachineSequence::FreeRun
                                                              : MachineSequence::ToolLength);
    if (view)
        view->busy_changed();
    return true;
}

void ReferenceRun::start_sequence()
{
    failed_ = false;
    stops_at_start_ = link.stops_queued();
}

void ReferenceRun::end()
{
    busy_ = Busy::None;
    fraes.session.sequence_ends();
    if (view)
        view->busy_changed();
}

// Refusals of a sequence that moves the machine; told, since a click that
// silently does nothing at a machine looks like a broken button.
bool ReferenceRun::refused_for_moves(const QString& title)
{
    title_ = title;
    failed_ = false;
    if (const StartVerdict v = machine_may_start(link); !v.allowed())
        return !fail(start_refused_text(title, v));
    if (fraes.fahrflag || link.records_pending())
        return !fail(title + QStringLiteral(" nicht möglich: Die Maschine fährt."));
    return false;
}

MachineTask<bool> ReferenceRun::run_reference()
{
    co_await holds_end_this({}, [this](Hold hold) { ended_by_hold(hold); });
    const QString title = QStringLiteral("Referenzfahrt");
    if (busy_ != Busy::None)
        co_return false;
    const RefSwitchConfig& c = machine.ref_switch_config;
    const uint8_t order = c.axis_order;
    if (std::none_of(c.use_switch.begin(), c.use_switch.end(), [](bool used) { return used; })) {
        // Silence here would leave the operator believing the machine referenced.
        title_ = title;
        failed_ = false;
        const QString nothing =
            QStringLiteral("Für keine Achse ist ein Referenzschalter eingestellt. Es wurde nichts referenziert.");
        link.show_note(nothing);
        co_return fail(nothing);
    }
    if (refused_for_moves(title))
        co_return false;
    begin(Busy::Reference, title);
    fraes.session.reference_run_begins();
    bool ok = true;
    if (order < 6)
        for (int axis : kAxisOrders[order]) {
            if (!c.use_switch[static_cast<size_t>(axis)])
                link.show_note(QStringLiteral("Referenzfahrt: Die %1-Achse wird nicht referenziert "
                                              "(\"Referenzschalter verwenden\" ist aus).")
                                   .arg(axis_name(axis)));
            if (ok)
                ok = co_await referenzfahrt(axis);
        }
    fraes.session.reference_run_ends();
    end();
    if (view)
        view->reference_done();
    co_return ok;
}

// The trigger rearmed and switched to stop the steps, then the move on one
// axis to its standstill; each step only when the ones before it went through.
MachineTask<bool> ReferenceRun::move_to_trigger(int axis, double distance, double speed)
{
    bool ok = co_await acknowledged(cmd::rearm_trigger, 0);
    if (ok)
        ok = co_await acknowledged(cmd::rearm_trigger, 1);
    if (ok)
        ok = co_await acknowledged(cmd::switch_step, 1);
    if (ok)
        ok = move_axis(axis, distance, speed);
    if (ok)
        ok = co_await wait_standstill(distance, speed);
    co_return ok;
}

void ReferenceRun::set_position(int axis, bool plus_end)
{
    const double v = machine.machine_area[static_cast<size_t>(axis)][plus_end ? 1 : 0];
    const auto steps = static_cast<int32_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
    queue(static_cast<uint8_t>(cmd::set_position_x + axis), long_to_bytes(steps));
}

MachineTask<bool> ReferenceRun::referenzfahrt(int axis)
{
    if (axis < 0 || axis > 2)
        co_return false;
    const auto a = static_cast<size_t>(axis);
    const RefSwitchConfig& c = machine.ref_switch_config;
    if (!c.use_switch[a] || (c.separate_switch[a] && fraes.session.endschalter_aktiv()))
        co_return true;
    if (title_.isEmpty())
        title_ = QStringLiteral("Referenzfahrt");
    start_sequence();
    // The search is bounded by the machine area: 1.5 m blind would drive an
    // axis whose switch failed into its end at search speed.
    const double spu = machine.steps_per_unit[a];
    const double area = spu > 0 ? std::abs(machine.machine_area[a][1] - machine.machine_area[a][0]) / spu : 0;
    if (!(area > 0))
        co_return fail(QStringLiteral("Der Maschinenbereich der %1-Achse ist nicht gesetzt: keine Referenzfahrt.")
                           .arg(axis_name(axis)));
    const bool limit_is_reference = !c.separate_switch[a];
    const bool plus = c.at_plus_end[a];
    const double sign = plus ? 1 : -1;
    const double search = sign * 1.5 * area;
    const double speed1 = machine.ref_speed[0][a], speed2 = machine.ref_speed[1][a];

    const auto reference_pin = static_cast<uint8_t>(1 << (2 * axis + (plus ? 1 : 0)));
    if (limit_is_reference) {
        link.reference_search_pins = reference_pin;
        queue(cmd::limit_monitoring, one_byte(0));
        monitoring_off_ = true;
    }
    // The trigger fires only when its switch closes: an axis already standing
    // on its switch would search its whole bound into the end. So the search
    // starts off the switch: a limit switch the program reads from the port
    // is left only when it is closed; a reference switch of its own, which
    // no port shows, always, by the back-off at the search speed.
    if (!limit_is_reference || limit_switch_closed(2 * axis + (plus ? 1 : 0))) {
        bool off = move_axis(axis, -sign * kBackOff, speed1);
        if (off)
            off = co_await wait_standstill(kBackOff, speed1);
        if (!off) {
            clean_up_after_fault(limit_is_reference);
            co_return false;
        }
        if (limit_is_reference && limit_switch_closed(2 * axis + (plus ? 1 : 0))) {
            clean_up_after_fault(true);
            co_return fail(QStringLiteral("Der Referenzschalter der %1-Achse ist auch 15 mm neben ihm noch betätigt. "
                                          "Die Position wurde nicht gesetzt.")
                               .arg(axis_name(axis)));
        }
    }
    const uint8_t slot = limit_is_reference ? 1 : 17;
    const uint8_t mask = limit_is_reference ? reference_pin : static_cast<uint8_t>(1 << axis);
    link.queue_message(trigger_mask_command(slot, mask));

    const double before = link.machine_position[axis];
    if (!co_await move_to_trigger(axis, search, speed1)) {
        clean_up_after_fault(limit_is_reference);
        co_return false;
    }
    const double travelled = std::abs(link.machine_position[axis] - before);
    if (travelled > std::abs(search) - kSearchTolerance) {
        // The whole search without the switch: no position is set.
        clean_up_after_fault(limit_is_reference);
        queue(cmd::switch_step, one_byte(0));
        co_return fail(QStringLiteral("Der Referenzschalter der %1-Achse wurde nicht gefunden (Suche über %2 mm). "
                                      "Die Position wurde nicht gesetzt.")
                           .arg(axis_name(axis))
                           .arg(std::round(std::abs(search) / kModelUnitsPerMm)));
    }
    bool ok = co_await move_to_trigger(axis, -sign * kBackOff, speed2);
    if (ok)
        ok = co_await acknowledged(cmd::rearm_trigger, 1);
    if (!ok) {
        clean_up_after_fault(limit_is_reference);
        co_return false;
    }
    set_position(axis, plus);
    bool clear = co_await acknowledged(cmd::switch_step, 0);
    if (clear)
        clear = move_axis(axis, -sign * kClearance, speed1);
    if (clear)
        clear = co_await wait_standstill(kClearance, speed1);
    if (!clear) {
        clean_up_after_fault(limit_is_reference);
        co_return false;
    }
    if (limit_is_reference) {
        link.reference_search_pins = 0;
        queue(cmd::limit_monitoring, one_byte(1));
        monitoring_off_ = false;
    }
    co_return true;
}

// The limit switch's pin (X- X+ Y- Y+ Z- Z+) as the port last reported it:
// high is closed for the search's trigger, whatever level the monitoring
// takes for triggered.
bool ReferenceRun::limit_switch_closed(int pin) const
{
    return (link.input_ports[0] & (1 << pin)) != 0;
}

bool ReferenceRun::manual_reference()
{
    title_ = QStringLiteral("manuell Referenz");
    failed_ = false;
    // Telling the controller a new position while a job's records run would
    // shift the rest of the job.
    if (fraes.session.job_active() || fraes.session.job_running())
        return !fail(QStringLiteral("manuell Referenz nicht möglich: Ein Fräsjob läuft."));
    for (int axis = 0; axis < 3; ++axis)
        set_position(axis, machine.ref_switch_config.at_plus_end[static_cast<size_t>(axis)]);
    if (view)
        view->reference_done();
    return true;
}

MachineTask<bool> ReferenceRun::free_run()
{
    co_await holds_end_this(Hold::LimitSwitch, [this](Hold hold) { ended_by_hold(hold); });
    const QString title = QStringLiteral("Freifahren");
    if (busy_ != Busy::None)
        co_return false;
    begin(Busy::FreeRun, title);
    const auto done = [this](bool ok) {
        end();
        return ok;
    };
    // A job still winding down hands the machine back first. An aborted job
    // no longer runs but is still active until its end steps are through:
    // the abort lifted under it would let it carry on.
    const auto job_winding_down = [this] {
        return link.hooks->job_button_aborts() || fraes.session.job_running() || fraes.session.job_active();
    };
    if (job_winding_down()) {
        co_await link.tasks.until([&] { return !job_winding_down(); }, ack_timeout_s);
        if (job_winding_down())
            co_return done(fail(QStringLiteral("Freifahren nicht möglich: Der Fräsjob endet nicht.")));
    }
    // Which switches to move off, and whether the emergency stop is still
    // pressed, only a port report after the controller's trigger tells.
    if (!link.link_state.ports_fresh) {
        const bool fresh = co_await link.tasks.until([this] { return link.link_state.ports_fresh; }, ack_timeout_s);
        if (!fresh)
            co_return done(fail(QStringLiteral("Freifahren nicht möglich: Die Steuerung meldet ihre Eingänge nicht.")));
    }
    // Lifting the controller's stop under a pressed emergency stop would
    // leave the machine free to move once it is released.
    if (link.emergency_latched())
        co_return done(fail(QStringLiteral("Freifahren nicht möglich: NOT-AUS ausgelöst! Zuerst mit OK bestätigen.")));
    queue(cmd::end_limit_stop);
    if (!co_await pause(0.3))
        co_return done(false);
    fraes.session.free_run_begins();
    const LimitSwitchConfig& c = machine.limit_switch_config;
    const uint8_t p0 = link.input_ports[0];
    double longest = 0, slowest = 0;
    for (int i = 0; i < 6; ++i) {
        const auto k = static_cast<size_t>(i);
        if (!c.monitored[k] || ((p0 & (1 << i)) != 0) != c.active_high[k])
            continue;
        const int axis = i / 2;
        // Away from the switch: off the minus end upwards, off the plus end downwards.
        const double d = (i % 2 == 0) ? kFreeRun : -kFreeRun;
        const double speed = machine.ref_speed[1][static_cast<size_t>(axis)];
        if (!move_axis(axis, d, speed))
            co_return done(false);
        longest += kFreeRun;
        slowest = slowest == 0 ? speed : std::min(slowest, speed);
    }
    if (!co_await wait_standstill(longest, slowest)) {
        clean_up_after_fault(false);
        co_return done(false);
    }
    queue(cmd::end_limit_stop);
    fraes.session.free_run_done();
    link.free_limit_stop();
    co_return done(true);
}

bool ReferenceRun::store_sensor_position()
{
    title_ = QStringLiteral("Sensorposition");
    failed_ = false;
    if (fraes.session.job_active() || fraes.session.job_running())
        return !fail(QStringLiteral("Sensorposition setzen nicht möglich: Ein Fräsjob läuft."));
    for (int a = 0; a < 3; ++a)
        sensor.wls_position[static_cast<size_t>(a)] = link.machine_position[a];
    return true;
}

MachineTask<bool> ReferenceRun::move_to_sensor()
{
    co_await holds_end_this({}, [this](Hold hold) { ended_by_hold(hold); });
    const QString title = QStringLiteral("Werkzeuglängensensor anfahren");
    if (busy_ != Busy::None || refused_for_moves(title))
        co_return false;
    begin(Busy::Sensor, title);
    const bool ok = co_await approach_sensor();
    if (!ok)
        clean_up_after_fault(false);
    end();
    co_return ok;
}

MachineTask<bool> ReferenceRun::approach_sensor()
{
    const double zrap = machine.rapid_speed[1], xyrap = machine.rapid_speed[0];
    const double h = machine.file_unit_factor * machine.zero_point[2] * machine.axis_scale[2] + machine.safety_height;
    if (h > link.tool_position[2]) {
        const double up = h - link.tool_position[2];
        if (!move_axis(2, up, zrap))
            co_return false;
        if (!co_await wait_standstill(up, zrap))
            co_return false;
    }
    const Axis3 m {link.machine_position[0], link.machine_position[1], link.machine_position[2]};
    const double above = sensor.wls_position[2] + sensor.wls_approach_offset;
    double z = m[2];
    if (above > z) {
        if (!move(Axis3 {0, 0, z}, Axis3 {0, 0, above}, zrap))
            co_return false;
        z = above;
    }
    const double dx = sensor.wls_position[0] - m[0], dy = sensor.wls_position[1] - m[1];
    // X and Y over the sensor before the tool goes down.
    if (!move(Axis3 {m[0], m[1], 0}, Axis3 {sensor.wls_position[0], sensor.wls_position[1], 0}, xyrap))
        co_return false;
    if (!co_await wait_standstill(std::hypot(dx, dy) + std::abs(above - m[2]), std::min(xyrap, zrap)))
        co_return false;
    const double zm = link.machine_position[2];
    if (!move(Axis3 {0, 0, zm}, Axis3 {0, 0, above}, zrap))
        co_return false;
    co_return co_await wait_standstill(above - zm, zrap);
}

MachineTask<bool> ReferenceRun::measure_tool_length()
{
    co_await holds_end_this({}, [this](Hold hold) { ended_by_hold(hold); });
    const QString title = QStringLiteral("Werkzeuglänge messen");
    if (busy_ != Busy::None || refused_for_moves(title))
        co_return false;
    // The monitoring as it was: the measurement gives it back as it found it.
    const bool monitoring_was_on = link.limit_monitoring_mode != 0;
    if (!co_await move_to_sensor())
        co_return false;
    begin(Busy::Sensor, title);
    const double speed1 = machine.ref_speed[0][2], speed2 = machine.ref_speed[1][2];
    const double search = 2 * sensor.wls_approach_offset;
    bool reached = false;
    const auto rearm = [this] {
        queue(cmd::rearm_trigger, one_byte(0));
        queue(cmd::rearm_trigger, one_byte(1));
    };
    // Each step only when the ones before it went through.
    link.queue_message(trigger_mask_command(17, 32));
    rearm();
    bool ok = co_await acknowledged(cmd::switch_step, 1);
    if (ok)
        ok = co_await pause(0.5);
    const double before = link.machine_position[2];
    if (ok)
        ok = move_axis(2, -search, speed1);
    if (ok)
        ok = co_await wait_standstill(search, speed1);
    if (ok)
        reached = std::abs(link.machine_position[2] - before) < search - kSearchTolerance;
    if (ok)
        ok = co_await pause(0.5);
    if (ok)
        rearm();
    if (ok)
        ok = co_await acknowledged(cmd::switch_step, 1);
    if (ok)
        ok = move_axis(2, kSensorBackOff, speed2);
    if (ok)
        ok = co_await wait_standstill(kSensorBackOff, speed2);
    if (ok)
        ok = co_await pause(0.3);
    if (ok)
        rearm();
    if (ok)
        ok = co_await wait_standstill(0, speed2);
    // Only a search that ended at the sensor measured the tool.
    if (ok && reached)
        machine.tool_length_z = link.machine_position[2];
    if (ok)
        ok = co_await acknowledged(cmd::switch_step, 0);
    if (ok)
        ok = move_axis(2, kSensorClearance, speed2);
    if (ok)
        ok = co_await wait_standstill(kSensorClearance, speed2);
    if (!ok)
        clean_up_after_fault(false);
    if (monitoring_was_on && fraes.controller_aktive && !link.link_lost())
        queue(cmd::limit_monitoring, one_byte(1));
    end();
    if (ok && !reached)
        co_return fail(QStringLiteral("Der Werkzeuglängensensor wurde nicht erreicht. Die Werkzeuglänge bleibt "
                                      "unverändert."));
    co_return ok&& reached;
}

void ReferenceRun::stop()
{
    // The stop's hold ends the sequence at its next wait. The window's
    // "Stop" has stopped the machine already when it reaches here.
    if (busy_ != Busy::None && !link.stop_waiting())
        stop_machine_now(link, StopCause::Operator);
}

} // namespace korvida
