// Every start the operator may try while an alarm holds the machine, on the
// real link against the simulated controller in both orders of its trigger
// and the port report that shows the switch: each of the machine's runs (the
// reference run's search and move-off, the tool length, the motor test, a
// jog, "Anfahren", a job) ended by a limit switch and by the emergency stop;
// then the job start, a jog, "Anfahren", "Referenzfahrt", the motor test and
// the developer line `plan` each send nothing and tell why, the controller's
// limit stop stays on and is not lifted while the switch or the button is
// reported; and after "Freifahren" or "OK" a jog moves again.
#include <gtest/gtest.h>

#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "connect_rig.h"
#include "controller/job_link.h"
#include "controller/machine_session.h"
#include "controller/manual_moves.h"
#include "controller/motor_test.h"
#include "controller/move_to_coordinate.h"
#include "controller/reference_run.h"
#include "manual_machine.h"
#include "model/drawing.h"
#include "task_wait.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimOptions;
using korvida::test::ConnectRig;
using korvida::test::kMm;

namespace {

constexpr int32_t kStepsPerMm = 400;
constexpr int32_t kHome = 120 * kStepsPerMm; // every axis starts mid-travel
constexpr uint8_t kEmergencyPin = 6;

using korvida::sim::kReportOrders;
using korvida::sim::ReportOrder;

SimOptions machine_in(ReportOrder order)
{
    SimOptions o;
    o.time_scale = 8; // the moves run eight times as fast as planned
    return korvida::sim::in_order(order, o);
}

enum class Cause { LimitSwitch, EmergencyStop };

const char* const kLimitTexts[6] = {"Endschalter -X angefahren", "Endschalter +X angefahren",
                                    "Endschalter -Y angefahren", "Endschalter +Y angefahren",
                                    "Endschalter -Z angefahren", "Endschalter +Z angefahren"};

struct HoldRig {
    ConnectRig rig;
    ParamStore params;
    ManualMoves moves {rig.link, rig.planner, rig.machine, params};
    ToolSensorState sensor;
    ReferenceRun run {rig.link, rig.planner, rig.machine, sensor};
    MotorTest motor {rig.link, rig.planner, rig.machine};
    CoordinateMove coordinate {rig.link, rig.planner, rig.machine};
    DrawingModel drawing;
    VectorPool pool;
    MacroTable macros;
    LinkJobPort port {rig.link};
    std::unique_ptr<MillingJob> job;
    MachineTask<void> running; // the job's task
    QTimer motor_ticks;

    explicit HoldRig(ReportOrder order) : rig(machine_in(order))
    {
        MachineState& m = rig.machine;
        test::set_manual_machine(m, 300);
        m.ref_speed = {{{20 * kMm, 20 * kMm, 10 * kMm}, {20 * kMm, 20 * kMm, 10 * kMm}}};
        // X references at its minus end on a switch of its own.
        m.ref_switch_config.use_switch = {true, false, false};
        m.ref_switch_config.separate_switch = {true, false, false};
        m.ref_switch_config.at_plus_end = {false, false, false};
        m.ref_switch_config.axis_order = 0;
        for (int i = 0; i < 6; ++i)
            m.limit_switch_config.set(i, true, true);
        m.signal_config.set(0, true, true); // the emergency stop on port 0 pin 6, active high
        m.chipbreak_retract = kMm / 4;
        for (int t = 0; t < 10; ++t) {
            ToolEntry& e = m.tool_table[static_cast<size_t>(t)];
            e.name = QStringLiteral("Fräser %1").arg(t + 1);
            e.plunge_speed = 40000;
            e.feed_speed = 200000;
            e.retract_speed = 80000;
            e.first_depth = kMm;
            e.step_down = kMm / 2;
            e.passes = 1;
        }
        for (int c = 0; c < kMacroEvents; ++c) {
            macros.at(0, c).code = c == 0 || c == 1 || c == 28 ? -1 : 0;
            macros.at(0, c).value = c;
            macros.at(1, c).code = -1;
        }
        job = std::make_unique<MillingJob>(m, rig.fraes, rig.planner, macros,
                                           ObjectSource {&drawing, &pool, false, 4000}, port);
        for (int t = 1; t <= 10; ++t)
            job->settings.tool_enabled[static_cast<size_t>(t)] = true;
        port.job = job.get();
        rig.link.hooks = &port;
        const std::vector<PathVector> line = {PathVector {CODE_FIRST, 0, 0, 0},
                                              PathVector {CODE_FOLLOWING, 4 * static_cast<int32_t>(kMm), 0, 0}};
        append_object(drawing, pool, line, 1, KIND_POLYLINE, SlotPolicy::Reader);
        motor_ticks.setInterval(1);
        QObject::connect(&motor_ticks, &QTimer::timeout, [this] { motor.tick(); });
        motor_ticks.start();
        moves.select_distance(1); // 10 mm
    }

    bool connect()
    {
        if (!test::run_on_events(rig.conn->load()))
            return false;
        if (!LinkRig::wait_until(
                [&] {
                    return rig.conn->link_running() && rig.sim.count_of(cmd::stop) >= 2 &&
                        rig.fraes.bytes_to_send.empty() && rig.link.stop_carried_out();
                },
                30000))
            return false;
        // The controller moves one axis at a time by itself.
        for (int a = 0; a < 3; ++a) {
            rig.sim.move_axis(a, kHome - rig.sim.position(a), 100000);
            if (!LinkRig::wait_until([&] { return rig.sim.position(a) == kHome; }, 10000))
                return false;
        }
        return LinkRig::wait_until(
            [&] {
                for (int a = 0; a < 3; ++a)
                    if (rig.link.machine_position[a] != kHome * 100.0)
                        return false;
                return stands();
            },
            10000);
    }

    // The machine stands, nothing of ours is on the way and the position is
    // read at rest; asks nothing that tells the operator.
    bool stands() const
    {
        return !rig.sim.moving() && rig.sim.buffered() == 0 && !rig.fraes.fahrflag && !rig.link.records_pending() &&
            rig.link.position_at_rest() && rig.fraes.bytes_to_send.empty();
    }

    // Until the controller has answered three more port polls, the last of
    // them after its trigger: what the program would do on a report it has
    // then done.
    bool ports_polled()
    {
        const int polls = rig.sim.count_of(cmd::input_port);
        return LinkRig::wait_until(
            [&] { return rig.sim.count_of(cmd::input_port) >= polls + 3 && rig.link.link_state.ports_fresh; }, 10000);
    }

    // A command 46 arrived in the controller's log from `from` to `to` while
    // its port 0 showed a switch or the emergency stop.
    std::string lift_under_alarm(size_t from, size_t to) const
    {
        const std::vector<std::string>& log = rig.sim.log();
        int port0 = 0;
        for (size_t i = 0; i < to && i < log.size(); ++i) {
            int v = 0;
            if (std::sscanf(log[i].c_str(), "input port 0 = %d", &v) == 1)
                port0 = v;
            else if (i >= from && log[i] == "frame 46" && (port0 & 0x7F) != 0)
                return "46 with port 0 = " + std::to_string(port0);
        }
        return {};
    }
};

// One of the machine's runs, started as its window starts it.
struct Ending {
    const char* name;
    int axis; // the axis whose travel from the start fires the alarm; -1 any
    int sign; // the direction of that travel; 0 either
    int32_t after_steps;
    bool tells_its_end; // the run's own notice names why it ended
    std::function<void(HoldRig&)> prepare;
    // Starts the run; the returned test says when it has ended.
    std::function<std::function<bool()>(HoldRig&)> start;
};

std::vector<Ending> endings()
{
    // The reference switch of its own lies 10 mm below the start: the limit
    // switch meets the search first.
    const auto reference_switch = [](HoldRig& h) {
        h.rig.sim.place_reference_switch(0, h.rig.sim.position(0) - 4000, false);
    };
    const auto task_end = [](MachineTask<bool>&& t) {
        auto held = std::make_shared<MachineTask<bool>>(std::move(t));
        return std::function<bool()>([held] { return held->done(); });
    };
    return {
        {"reference run, search", 0, -1, 400, true, reference_switch,
         [task_end](HoldRig& h) { return task_end(h.run.run_reference()); }},
        // A reference switch of its own is always left first, 15 mm upwards.
        {"reference run, move-off", 0, 1, 400, true, reference_switch,
         [task_end](HoldRig& h) { return task_end(h.run.run_reference()); }},
        {"tool length", 2, -1, 800, true,
         [](HoldRig& h) {
             // The sensor 1 mm beside and 11 mm below: 1 mm down to the
             // measurement's start, then the search.
             const double* p = h.rig.link.machine_position;
             h.sensor.wls_position = {p[0] + kMm, p[1], p[2] - h.sensor.wls_approach_offset - kMm};
         },
         [task_end](HoldRig& h) { return task_end(h.run.measure_tool_length()); }},
        {"motor test", 0, 1, 400, false, nullptr,
         [](HoldRig& h) {
             EXPECT_EQ(h.motor.start(MotorTest::Mode::Continuous), MotorTest::Start::Started);
             return std::function<bool()>([&h] { return h.motor.phase() == MotorTest::Phase::Idle; });
         }},
        {"jog", 0, 1, 400, false, nullptr,
         [](HoldRig& h) {
             EXPECT_TRUE(h.moves.jog_press(3));
             h.moves.jog_release(3);
             return std::function<bool()>([&h] { return h.stands(); });
         }},
        {"Anfahren", 0, 1, 400, false, nullptr,
         [task_end](HoldRig& h) {
             h.coordinate.absolute = false;
             return task_end(h.coordinate.go(QStringLiteral("10"), QStringLiteral("0")));
         }},
        {"job", -1, 0, 400, false, nullptr,
         [](HoldRig& h) {
             const int resets = h.rig.sim.count_of(cmd::reset_executed_count);
             h.rig.fraes.session.job_becomes_active();
             h.port.begin();
             h.running = h.job->run();
             // The job's end restarts the controller's count (command 2) as
             // its start did: both are the job's own.
             return std::function<bool()>([&h, resets] {
                 if (!h.running.done() || h.rig.sim.count_of(cmd::reset_executed_count) < resets + 2)
                     return false;
                 if (h.rig.fraes.session.job_active())
                     h.rig.fraes.session.job_becomes_idle();
                 return true;
             });
         }},
    };
}

// What one start did: whether it went, what the operator was told, and
// whether the program had a port report from after the trigger by then.
struct Tried {
    const char* start;
    bool went;
    std::string told;
    bool ports_fresh = true;
};

std::string told_since(const ScriptedUserPort& user, size_t from)
{
    std::string s;
    for (size_t i = from; i < user.messages.size(); ++i)
        s += (s.empty() ? "" : " / ") + user.messages[i].text.toStdString();
    return s;
}

// Every start the operator may try, each as its window or line does it.
std::vector<Tried> try_every_start(HoldRig& h)
{
    std::vector<Tried> out;
    const bool fresh = h.rig.link.link_state.ports_fresh;
    const auto by_notice = [&](const char* name, const std::function<bool()>& start) {
        const size_t before = h.rig.user.messages.size();
        const bool went = start();
        // A notice reaches the message box as the link's change is told.
        LinkRig::wait_until([&] { return h.rig.user.messages.size() > before; }, 2000);
        out.push_back({name, went, told_since(h.rig.user, before), fresh});
    };
    // "Frässtart": the window asks the session and shows its answer.
    {
        const StartVerdict v = machine_may_start(h.rig.link);
        if (v.allowed()) {
            h.rig.fraes.session.job_becomes_active();
            h.port.begin();
            h.running = h.job->run();
            h.job->abort();
            LinkRig::wait_until([&] { return h.running.done(); }, 20000);
            h.rig.fraes.session.job_becomes_idle();
        }
        out.push_back(
            {"Frässtart", v.allowed(), start_refused_text(QStringLiteral("Frässtart"), v).toStdString(), fresh});
    }
    by_notice("jog", [&] {
        const bool went = h.moves.jog_press(3);
        h.moves.jog_release(3);
        return went;
    });
    by_notice("Anfahren", [&] {
        h.coordinate.absolute = false;
        return test::run_on_events(h.coordinate.go(QStringLiteral("10"), QStringLiteral("0")));
    });
    by_notice("Referenzfahrt", [&] { return test::run_on_events(h.run.run_reference()); });
    {
        QString why;
        const bool went = h.motor.start(MotorTest::Mode::Continuous, &why) == MotorTest::Start::Started;
        if (went)
            h.motor.stop();
        out.push_back({"motor test", went, why.toStdString(), fresh});
    }
    // The developer line `plan`: the session's answer, then the planner.
    {
        const StartVerdict v = machine_may_start(h.rig.link);
        if (v.allowed())
            h.rig.planner.vector_fahren(0, 0, 0, kMm, 0, 0, kMm);
        out.push_back({"plan", v.allowed(), "plan held: " + v.reason.toStdString(), fresh});
    }
    return out;
}

// Each ending under `cause` on one connection in `order`: the alarm fires as
// the run's axis passes `after_steps` from where it started. Trigger first,
// the controller holds its report of the port until the run has ended, so
// the run ends and the first starts come on the trigger alone (only the
// program's own port poll may tell it sooner); then again once the report
// is in.
void hold_every_start(Cause cause, ReportOrder order)
{
    HoldRig h(order);
    ASSERT_TRUE(h.connect());
    const char* const cause_name = cause == Cause::LimitSwitch ? "limit switch" : "emergency stop";
    const char* const order_name = korvida::sim::report_order_name(order);
    const char* const act = cause == Cause::LimitSwitch ? "Freifahren" : "OK";
    for (const Ending& e : endings()) {
        SCOPED_TRACE(std::string(e.name) + ", " + cause_name + ", " + order_name);
        ASSERT_TRUE(LinkRig::wait_until([&] { return h.stands(); }, 10000));
        if (e.prepare)
            e.prepare(h);
        const int32_t at[3] = {h.rig.sim.position(0), h.rig.sim.position(1), h.rig.sim.position(2)};
        int pin = -1;
        h.rig.sim.slice_observer = [&](const int32_t p[3]) {
            if (pin >= 0)
                return;
            for (int a = 0; a < 3; ++a) {
                const int32_t d = p[a] - at[a];
                if ((e.axis >= 0 && a != e.axis) || (e.sign > 0 && d < e.after_steps) ||
                    (e.sign < 0 && -d < e.after_steps) || (e.sign == 0 && std::abs(d) < e.after_steps))
                    continue;
                if (order == ReportOrder::TriggerFirst)
                    h.rig.sim.hold_port_reports(true);
                // A switch that follows the axis: closed here and beyond.
                pin = 2 * a + (d > 0 ? 1 : 0);
                if (cause == Cause::LimitSwitch)
                    h.rig.sim.place_limit_switch(pin, p[a]);
                else
                    h.rig.sim.set_input_pin(0, kEmergencyPin, true);
                return;
            }
        };
        const size_t log_from = h.rig.sim.log().size();
        const size_t told_from = h.rig.user.messages.size();
        const std::function<bool()> ended = e.start(h);
        // Ended, and the program knows of the alarm: a run that returns once
        // its move is queued ends before it.
        const MachineSession& session = h.rig.fraes.session;
        ASSERT_TRUE(LinkRig::wait_until(
            [&] { return ended() && pin >= 0 && (session.hold() != MachineHold::None || session.endschalter_aktiv()); },
            60000))
            << "pin " << pin;
        h.rig.sim.slice_observer = nullptr;
        const std::string cause_text = cause == Cause::LimitSwitch ? kLimitTexts[pin] : "NOT-AUS ausgelöst!";
        // The run's own records and the stop have left the PC.
        ASSERT_TRUE(LinkRig::wait_until(
            [&] {
                return !h.rig.sim.moving() && h.rig.fraes.bytes_to_send.empty() && h.rig.link.data_pending() == 0 &&
                    h.rig.link.command_queue.count == 0;
            },
            10000));
        const int64_t records = h.rig.link.records_sent();
        const int job_starts = h.rig.sim.count_of(cmd::reset_executed_count);

        std::vector<Tried> tried = try_every_start(h);
        h.rig.sim.hold_port_reports(false);
        ASSERT_TRUE(h.ports_polled());
        for (Tried& t : try_every_start(h))
            tried.push_back(std::move(t));
        ASSERT_TRUE(h.ports_polled());

        std::string faults;
        const auto fault = [&](const std::string& f) { faults += (faults.empty() ? "" : "; ") + f; };
        int on_the_trigger_alone = 0;
        for (const Tried& t : tried) {
            if (t.went)
                fault(std::string(t.start) + " went");
            // Before the port report the program knows only that the
            // controller's trigger fired, not which input fired it.
            const bool named = t.told.find(cause_text) != std::string::npos ||
                (!t.ports_fresh && t.told.find("Endschalter angefahren") != std::string::npos);
            if (!named)
                fault(std::string(t.start) + " told \"" + t.told + "\"");
            on_the_trigger_alone += t.ports_fresh ? 0 : 1;
        }
        if (h.rig.link.records_sent() != records || h.rig.link.data_pending() != 0)
            fault(std::to_string(h.rig.link.records_sent() - records) + " records sent");
        if (h.rig.sim.count_of(cmd::reset_executed_count) != job_starts)
            fault("command 2 sent");
        if (const std::string lift = h.lift_under_alarm(log_from, h.rig.sim.log().size()); !lift.empty())
            fault(lift);
        if (!h.rig.sim.in_limit_stop())
            fault("limit stop lifted");
        const std::string said = told_since(h.rig.user, told_from);
        if (e.tells_its_end && said.find("abgebrochen: " + cause_text) == std::string::npos)
            fault("its end said \"" + said + "\"");

        // The operator's act for the alarm, then a jog of 10 mm moves.
        if (cause == Cause::LimitSwitch) {
            ASSERT_TRUE(LinkRig::wait_until([&] { return !h.rig.sim.moving() && !h.rig.fraes.fahrflag; }, 5000));
            EXPECT_TRUE(test::run_on_events(h.run.free_run())) << h.run.last_message().toStdString();
        } else {
            h.rig.sim.set_input_pin(0, kEmergencyPin, false);
            ASSERT_TRUE(LinkRig::wait_until(
                [&] { return (h.rig.link.input_ports[0] & 0x40) == 0 && h.rig.link.link_state.ports_fresh; }, 5000));
            EXPECT_TRUE(h.rig.link.confirm_alarm());
        }
        EXPECT_TRUE(LinkRig::wait_until([&] { return !h.rig.link.alarm.visible && h.stands(); }, 10000));
        EXPECT_TRUE(machine_may_start(h.rig.link).allowed()) << machine_may_start(h.rig.link).reason.toStdString();
        const int32_t x = h.rig.sim.position(0);
        const bool jogged = h.moves.jog_press(3);
        h.moves.jog_release(3);
        // The planner carries the fraction of a step an interrupted run left.
        const bool moved =
            jogged &&
            LinkRig::wait_until(
                [&] { return std::abs(h.rig.sim.position(0) - (x + 10 * kStepsPerMm)) <= 1 && h.stands(); }, 10000);
        if (!moved)
            fault(std::string("no jog after ") + act);
        h.rig.sim.remove_switches();

        const std::string result = faults.empty()
            ? std::to_string(tried.size()) + " starts refused (" + std::to_string(on_the_trigger_alone) +
                " on the trigger alone), 0 records, no 46, limit stop on, told \"" + cause_text +
                "\"; a jog moves after " + act
            : faults;
        std::printf("[hold] %-24s %-14s %-13s -> %s\n", e.name, cause_name, order_name, result.c_str());
        EXPECT_EQ(faults, "");
        h.rig.user.messages.clear();
    }
    EXPECT_TRUE(h.rig.sim.violations().empty()) << h.rig.sim.violations().front();
}

} // namespace

TEST(MachineHolds, ALimitSwitchHoldsEveryStartUntilTheFreeRun)
{
    for (const ReportOrder order : kReportOrders)
        hold_every_start(Cause::LimitSwitch, order);
}

TEST(MachineHolds, TheEmergencyStopHoldsEveryStartUntilItsConfirmation)
{
    for (const ReportOrder order : kReportOrders)
        hold_every_start(Cause::EmergencyStop, order);
}
