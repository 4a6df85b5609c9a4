// The reference run, the free run and the tool-length measurement on the real
// link against the simulated controller, whose switches follow its axes: the
// commands in their order, the search ending at its switch, a missing switch
// ending at the search's bound with nothing set, the emergency stop ending a
// search, the limit stop lifted by the free run alone, the tool length
// taken only at the sensor; and the move to a typed coordinate.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>

#include "connect_rig.h"
#include "controller/manual_moves.h"
#include "controller/move_to_coordinate.h"
#include "controller/reference_run.h"
#include "task_wait.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::test::ConnectRig;

namespace {

constexpr double kMm = 40000; // 400 motor steps at 0.01 steps per unit

struct ReferenceRig {
    ConnectRig rig;
    ToolSensorState sensor;
    ReferenceRun run {rig.link, rig.planner, rig.machine, sensor};

    ReferenceRig()
    {
        MachineState& m = rig.machine;
        // X: machine area 40 mm (16000 steps) from -1000 steps; the search
        // runs at most 60 mm.
        m.machine_area[0] = {-1000, 15000};
        m.machine_area[1] = m.machine_area[2] = {0, 16000};
        m.max_travel_units = static_cast<int32_t>(40 * kMm);
        m.ref_speed = {{{20 * kMm, 20 * kMm, 10 * kMm}, {20 * kMm, 20 * kMm, 10 * kMm}}};
        m.rapid_speed = {20 * kMm, 10 * kMm};
        m.ref_switch_config.use_switch = {true, false, false};
        m.ref_switch_config.separate_switch = {false, false, false};
        m.ref_switch_config.at_plus_end = {false, false, false};
        m.ref_switch_config.axis_order = 0;
        for (int i = 0; i < 6; ++i)
            m.limit_switch_config.set(i, true, true);
        m.signal_config.set(0, true, true);
        m.path_planning = PathPlanning {500, 100, 1000, 3, 5, 100};
    }

    bool connect()
    {
        if (!test::run_on_events(rig.conn->load()))
            return false;
        return LinkRig::wait_until(
            [&] {
                return rig.conn->link_running() && rig.sim.count_of(cmd::stop) >= 2 && rig.fraes.bytes_to_send.empty();
            },
            30000);
    }

    // The switch commands and the moves in the order the controller got
    // them: "40 00", "35 01 01", ..., and "move" for a run of records.
    std::vector<std::string> sequence(size_t arrivals_from) const
    {
        std::map<uint8_t, std::vector<std::string>> payloads;
        std::map<uint8_t, size_t> taken;
        for (const std::string& l : rig.sim.log()) {
            int code = 0;
            if (std::sscanf(l.c_str(), "frame %d", &code) == 1) {
                const size_t space = l.find(' ', 6);
                payloads[static_cast<uint8_t>(code)].push_back(space == std::string::npos ? "" : l.substr(space));
            }
        }
        const auto& arrivals = rig.sim.arrivals();
        for (size_t i = 0; i < arrivals_from; ++i)
            if (arrivals[i] != 0)
                ++taken[arrivals[i]];
        std::vector<std::string> out;
        for (size_t i = arrivals_from; i < arrivals.size(); ++i) {
            const uint8_t c = arrivals[i];
            if (c == 0) {
                if (out.empty() || out.back() != "move")
                    out.push_back("move");
                continue;
            }
            const size_t k = taken[c]++;
            if (c == 11 || c == 12 || c == 13 || c == 35 || c == 36 || c == 40 || c == 46 || c == 50)
                out.push_back(std::to_string(c) + (k < payloads[c].size() ? payloads[c][k] : "?"));
        }
        return out;
    }

    // Everything queued has reached the controller and `last` came last.
    bool sequence_ends(size_t arrivals_from, const std::string& last) const
    {
        return LinkRig::wait_until(
            [&] {
                const std::vector<std::string> seq = sequence(arrivals_from);
                return !seq.empty() && seq.back() == last && rig.link.command_queue.count == 0 &&
                    rig.fraes.bytes_to_send.empty();
            },
            5000);
    }

    // The executed moves from `from` on, one entry per move (records up to
    // one that ends a move or a stop): "X-2400 stopped: trigger", "X6000".
    std::vector<std::string> moves(size_t from) const
    {
        std::vector<std::string> out;
        int64_t s[3] = {0, 0, 0};
        bool any = false;
        const auto flush = [&](const std::string& tail) {
            std::string e;
            for (int a = 0; a < 3; ++a)
                if (s[a] != 0)
                    e += std::string(1, "XYZ"[a]) + std::to_string(s[a]);
            if (any)
                out.push_back(e + tail);
            s[0] = s[1] = s[2] = 0;
            any = false;
        };
        const auto& ex = rig.sim.executed();
        for (size_t i = from; i < ex.size(); ++i) {
            int a = 0, b = 0, c = 0;
            if (std::sscanf(ex[i].c_str(), "move %d %d %d", &a, &b, &c) == 3) {
                s[0] += a;
                s[1] += b;
                s[2] += c;
                any = true;
                if (ex[i].size() > 4 && ex[i].compare(ex[i].size() - 4, 4, " end") == 0)
                    flush("");
            } else if (ex[i].rfind("stopped: ", 0) == 0) {
                any = true; // a record cut short is not listed: the stop stands for it
                flush(" " + ex[i]);
            }
        }
        flush("");
        return out;
    }
};

std::vector<std::string> messages(const ScriptedUserPort& user)
{
    std::vector<std::string> out;
    for (const auto& m : user.messages)
        out.push_back(m.text.toStdString());
    return out;
}

// X at "- Ende" with its limit switch as the reference switch: the commands
// in the sequence's order, the search stopped at the switch, the back-off and
// the clearance, and the controller's counter set to the area's start where
// the back-off ended.
TEST(ReferenceRun, SearchesBacksOffAndSetsTheStartOfTheArea)
{
    ReferenceRig r;
    r.rig.sim.place_limit_switch(0, -800); // X- 2 mm below where the machine stands
    ASSERT_TRUE(r.connect());
    const size_t arrivals = r.rig.sim.arrivals().size();
    const size_t executed = r.rig.sim.executed().size();
    ASSERT_TRUE(test::run_on_events(r.run.run_reference())) << r.run.last_message().toStdString();
    ASSERT_TRUE(r.sequence_ends(arrivals, "40 01"));

    const std::vector<std::string> expected = {"40 00", "35 01 01",       "36 00", "36 01", "50 01",
                                               "move",  "36 00",          "36 01", "50 01", "move",
                                               "36 01", "11 18 FC FF FF", "50 00", "move",  "40 01"};
    EXPECT_EQ(r.sequence(arrivals), expected);
    const std::vector<std::string> moves = r.moves(executed);
    ASSERT_EQ(moves.size(), 3u) << ::testing::PrintToString(moves);
    // The search ended by the switch, the back-off 15 mm, the clearance 1 mm;
    // the counter was set to the area's start (-1000 steps) where the
    // back-off ended, so the switch lies 15 mm below the start.
    EXPECT_TRUE(moves[0].ends_with(" stopped: trigger")) << moves[0];
    EXPECT_EQ(moves[1], "X6000");
    EXPECT_EQ(moves[2], "X400");
    EXPECT_EQ(r.rig.sim.position(0), -1000 + 400);
    EXPECT_FALSE(r.rig.fraes.session.referenzfahrt_flag());
    EXPECT_FALSE(r.rig.link.alarm.visible);
    EXPECT_TRUE(r.rig.user.messages.empty()) << messages(r.rig.user).front();
    EXPECT_TRUE(r.rig.sim.violations().empty()) << r.rig.sim.violations().front();
}

// X started on its switch, a reference switch of its own (which no port
// shows) or an unmonitored limit switch that is its reference switch: the run
// moves off it first, then searches back onto it, and never runs further
// towards the end than where it started.
TEST(ReferenceRun, StartedOnItsSwitchMovesOffFirst)
{
    for (const bool separate : {true, false}) {
        SCOPED_TRACE(separate ? "reference switch of its own" : "limit switch as reference switch");
        ReferenceRig r;
        r.rig.machine.ref_switch_config.separate_switch[0] = separate;
        if (separate) {
            r.rig.sim.place_reference_switch(0, 800, false); // closed from 2 mm downwards
        } else {
            r.rig.machine.limit_switch_config.set(0, false, true);
            r.rig.sim.place_limit_switch(0, 800);
        }
        ASSERT_TRUE(r.connect());
        if (!separate) {
            ASSERT_TRUE(LinkRig::wait_until([&] { return (r.rig.link.input_ports[0] & 1) != 0; }, 5000));
        }
        int32_t lowest = r.rig.sim.position(0);
        // Until the counter is set: from then on it counts from the area's start.
        r.rig.sim.slice_observer = [&](const int32_t position[3]) {
            if (r.rig.sim.count_of(cmd::set_position_x) == 0)
                lowest = std::min(lowest, position[0]);
        };
        const size_t executed = r.rig.sim.executed().size();
        ASSERT_TRUE(test::run_on_events(r.run.run_reference())) << r.run.last_message().toStdString();
        EXPECT_GE(lowest, 0) << "ran into the end";
        const std::vector<std::string> moves = r.moves(executed);
        ASSERT_EQ(moves.size(), 4u) << ::testing::PrintToString(moves);
        EXPECT_EQ(moves[0], "X6000"); // off the switch, 15 mm
        EXPECT_TRUE(moves[1].ends_with(" stopped: trigger")) << moves[1];
        EXPECT_EQ(moves[2], "X6000");
        EXPECT_EQ(moves[3], "X400");
        EXPECT_EQ(r.rig.sim.count_of(cmd::set_position_x), 1);
        EXPECT_TRUE(r.rig.user.messages.empty()) << messages(r.rig.user).front();
        EXPECT_TRUE(r.rig.sim.violations().empty()) << r.rig.sim.violations().front();
    }
}

// A switch that never closes: the search ends at 1.5 times the machine area
// (60 mm here, not 1.5 m), the operator is told, and no position is set.
TEST(ReferenceRun, MissingSwitchEndsAtTheBoundAndSetsNothing)
{
    ReferenceRig r;
    ASSERT_TRUE(r.connect());
    const size_t executed = r.rig.sim.executed().size();
    const size_t arrivals = r.rig.sim.arrivals().size();
    EXPECT_FALSE(test::run_on_events(r.run.run_reference()));
    EXPECT_EQ(r.rig.sim.count_of(cmd::set_position_x), 0);
    const std::vector<std::string> moves = r.moves(executed);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0], "X-24000");
    ASSERT_EQ(r.rig.user.messages.size(), 1u);
    EXPECT_EQ(r.rig.user.messages[0].text,
              QStringLiteral("Der Referenzschalter der X-Achse wurde nicht gefunden (Suche über 60 mm). Die Position "
                             "wurde nicht gesetzt."));
    // Limit monitoring is on again.
    ASSERT_TRUE(LinkRig::wait_until(
        [&] {
            const std::vector<std::string> seq = r.sequence(arrivals);
            return std::find(seq.begin(), seq.end(), "40 01") != seq.end();
        },
        5000))
        << ::testing::PrintToString(r.sequence(arrivals));
    EXPECT_FALSE(r.rig.fraes.session.referenzfahrt_flag());
}

// The emergency stop during the search ends the run: nothing after it moves,
// no position is set, and the operator is told why.
TEST(ReferenceRun, EmergencyStopDuringTheSearchEndsIt)
{
    ReferenceRig r;
    r.rig.sim.place_limit_switch(0, -8000);
    ASSERT_TRUE(r.connect());
    // Pressed by the controller's own motion as X passes -400, so a stall
    // of the test cannot let the search reach the switch first.
    bool pressed = false;
    r.rig.sim.slice_observer = [&](const int32_t position[3]) {
        if (!pressed && position[0] < -400) {
            pressed = true;
            r.rig.sim.set_input_pin(0, 6, true);
        }
    };
    EXPECT_FALSE(test::run_on_events(r.run.run_reference()));
    EXPECT_TRUE(pressed);
    EXPECT_EQ(r.rig.sim.count_of(cmd::set_position_x), 0);
    EXPECT_GT(r.rig.sim.position(0), -8000);
    ASSERT_FALSE(r.rig.user.messages.empty());
    EXPECT_EQ(r.rig.user.messages[0].text,
              QStringLiteral("Referenzfahrt abgebrochen: NOT-AUS ausgelöst! Die Position wurde nicht gesetzt."));
    EXPECT_FALSE(r.rig.fraes.session.referenzfahrt_flag());
    // Refused while the emergency stop is latched, and while a job runs.
    r.rig.user.messages.clear();
    EXPECT_FALSE(test::run_on_events(r.run.run_reference()));
    r.rig.sim.set_input_pin(0, 6, false);
    ASSERT_TRUE(LinkRig::wait_until([&] { return (r.rig.link.input_ports[0] & 0x40) == 0; }, 5000));
    r.rig.link.confirm_alarm();
    r.rig.fraes.session.job_begins_running();
    EXPECT_FALSE(test::run_on_events(r.run.run_reference()));
    r.rig.fraes.session.job_ends_running();
    EXPECT_EQ(messages(r.rig.user),
              (std::vector<std::string> {"Referenzfahrt nicht möglich: NOT-AUS ausgelöst! Zuerst mit OK bestätigen.",
                                         "Referenzfahrt nicht möglich: Ein Fräsjob läuft."}));
}

// A limit switch on the way ends the run where it is: in the move off a
// reference switch of its own (the controller's limit stop), during the
// search (a switch that opens again a moment later), and in the move off a
// limit switch that is the reference switch, with the monitoring off (the
// program's stop). No position is set, the operator is told which switch,
// its alarm stays for "Freifahren", and the free run then clears it.
TEST(ReferenceRun, ALimitSwitchOnTheWayEndsItWithoutAPosition)
{
    enum class Where { MoveOff, Search, MoveOffMonitoringOff };
    for (const Where where : {Where::MoveOff, Where::Search, Where::MoveOffMonitoringOff}) {
        SCOPED_TRACE(static_cast<int>(where));
        ReferenceRig r;
        const bool own_switch = where != Where::MoveOffMonitoringOff;
        r.rig.machine.ref_switch_config.separate_switch[0] = own_switch;
        if (own_switch) {
            r.rig.sim.place_reference_switch(0, -8000, false);
        } else {
            r.rig.machine.limit_switch_config.set(0, false, true);
            r.rig.sim.place_limit_switch(0, 800); // started on it
        }
        if (where != Where::Search)
            r.rig.sim.place_limit_switch(1, 1500); // X+ 3,75 mm ahead of the 15 mm move off
        ASSERT_TRUE(r.connect());
        if (!own_switch) {
            ASSERT_TRUE(LinkRig::wait_until([&] { return (r.rig.link.input_ports[0] & 1) != 0; }, 5000));
        }
        const size_t arrivals = r.rig.sim.arrivals().size();
        bool pressed = false;
        r.rig.sim.slice_observer = [&](const int32_t position[3]) {
            if (where == Where::Search && !pressed && position[0] < -400) {
                pressed = true;
                r.rig.sim.set_input_pin(0, 1, true);
            }
        };
        MachineTask<bool> run = r.run.run_reference();
        if (where == Where::Search) {
            ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.link.alarm.visible || run.done(); }, 20000));
            r.rig.sim.set_input_pin(0, 1, false);
        }
        EXPECT_FALSE(test::run_on_events(std::move(run)));
        EXPECT_EQ(r.rig.sim.count_of(cmd::set_position_x), 0);
        EXPECT_EQ(messages(r.rig.user),
                  std::vector<std::string> {"Referenzfahrt abgebrochen: Endschalter +X angefahren. Die Position "
                                            "wurde nicht gesetzt."});
        EXPECT_FALSE(r.rig.fraes.session.referenzfahrt_flag());
        EXPECT_TRUE(r.rig.link.alarm.visible);
        EXPECT_EQ(r.rig.link.alarm.button_caption, QStringLiteral("Freifahren"));
        if (!own_switch) {
            EXPECT_TRUE(r.sequence_ends(arrivals, "40 01")) << ::testing::PrintToString(r.sequence(arrivals));
        }
        ASSERT_TRUE(LinkRig::wait_until([&] { return !r.rig.sim.moving() && !r.rig.fraes.fahrflag; }, 5000));
        EXPECT_TRUE(test::run_on_events(r.run.free_run())) << r.run.last_message().toStdString();
        EXPECT_TRUE(LinkRig::wait_until([&] { return !r.rig.link.alarm.visible; }, 5000));
        EXPECT_EQ(r.rig.sim.count_of(cmd::set_position_x), 0);
    }
}

// "Referenzfahrt" with no axis set to use its reference switch (the
// parameters' defaults) says so in the message list and a message, and
// sends nothing; an axis left out of a run is named in the list.
TEST(ReferenceRun, NoAxisToReferenceSaysSo)
{
    ReferenceRig r;
    r.rig.machine.ref_switch_config.use_switch = {false, false, false};
    ASSERT_TRUE(r.connect());
    const size_t arrivals = r.rig.sim.arrivals().size();
    EXPECT_FALSE(test::run_on_events(r.run.run_reference()));
    const std::string nothing = "Für keine Achse ist ein Referenzschalter eingestellt. Es wurde nichts referenziert.";
    EXPECT_EQ(messages(r.rig.user), std::vector<std::string> {nothing});
    ASSERT_EQ(r.rig.link.shown_messages.size(), 1u);
    EXPECT_EQ(r.rig.link.shown_messages[0].text.toStdString(), nothing);
    EXPECT_TRUE(r.sequence(arrivals).empty()) << ::testing::PrintToString(r.sequence(arrivals));
    EXPECT_FALSE(r.run.busy());

    // X alone: Y and Z are named as left out.
    r.rig.user.messages.clear();
    r.rig.link.shown_messages.clear();
    r.rig.machine.ref_switch_config.use_switch = {true, false, false};
    r.rig.sim.place_limit_switch(0, -800);
    ASSERT_TRUE(test::run_on_events(r.run.run_reference())) << r.run.last_message().toStdString();
    std::vector<std::string> shown;
    for (const ShownMessage& m : r.rig.link.shown_messages)
        shown.push_back(m.text.toStdString());
    EXPECT_EQ(shown,
              (std::vector<std::string> {
                  "Referenzfahrt: Die Y-Achse wird nicht referenziert (\"Referenzschalter verwenden\" ist aus).",
                  "Referenzfahrt: Die Z-Achse wird nicht referenziert (\"Referenzschalter verwenden\" ist "
                  "aus)."}));
    EXPECT_TRUE(r.rig.user.messages.empty());
}

// The window goes while the search runs: its sequence is given up where it
// waits. The machine is stopped, limit monitoring is on again, the session
// is idle, and no wait of the sequence is left on the link's turns.
TEST(ReferenceRun, GivenUpWhileItWaitsLeavesTheMachineStoppedAndNoWait)
{
    ReferenceRig r;
    r.rig.sim.place_limit_switch(0, -8000);
    ASSERT_TRUE(r.connect());
    const size_t arrivals = r.rig.sim.arrivals().size();
    const int stops = r.rig.sim.count_of(cmd::stop);
    MachineTask<bool> task = r.run.run_reference();
    ASSERT_FALSE(task.done());
    ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.sim.moving() && r.rig.sim.position(0) < -400; }, 20000));
    ASSERT_GT(r.rig.link.tasks.waiting(), 0u);
    task.reset();
    r.run.abandon();
    EXPECT_EQ(r.rig.link.tasks.waiting(), 0u);
    EXPECT_FALSE(r.run.busy());
    EXPECT_EQ(r.rig.fraes.session.sequence(), MachineSequence::None);
    EXPECT_FALSE(r.rig.fraes.session.referenzfahrt_flag());
    ASSERT_TRUE(
        LinkRig::wait_until([&] { return r.rig.sim.count_of(cmd::stop) > stops && !r.rig.sim.moving(); }, 5000));
    EXPECT_GT(r.rig.sim.position(0), -8000);
    EXPECT_TRUE(r.sequence_ends(arrivals, "40 01")) << ::testing::PrintToString(r.sequence(arrivals));
    EXPECT_EQ(r.rig.sim.count_of(cmd::set_position_x), 0);
    // The next one starts as from idle, once the link too has seen the
    // machine stand.
    ASSERT_TRUE(LinkRig::wait_until(
        [&] { return !r.rig.fraes.fahrflag && !r.rig.link.records_pending() && r.rig.link.position_at_rest(); }, 5000));
    r.rig.sim.remove_switches();
    r.rig.sim.place_limit_switch(0, r.rig.sim.position(0) - 800);
    EXPECT_TRUE(test::run_on_events(r.run.run_reference())) << r.run.last_message().toStdString();
}

// X+ and Z- run into their switches: the stop stays when the switches open
// by themselves, "Freifahren" moves 20 mm off each (X first, then Z) at
// "Referenz 2" and lifts the stop.
TEST(FreeRun, MovesOffEachSwitchAndAloneLiftsTheStop)
{
    ReferenceRig r;
    r.rig.sim.place_limit_switch(1, 200); // X+ at 0.5 mm
    r.rig.sim.place_limit_switch(4, -200);
    ASSERT_TRUE(r.connect());
    // The simulated axes moved by hand, one at a time, until the port says
    // the switch is as wanted.
    const auto go = [&](int axis, int32_t to, uint8_t bit, bool closed) {
        r.rig.sim.move_axis(axis, to - r.rig.sim.position(axis), 20000);
        return LinkRig::wait_until(
            [&] { return ((r.rig.link.input_ports[0] & bit) != 0) == closed && !r.rig.sim.moving(); }, 5000);
    };
    ASSERT_TRUE(go(0, 400, 0x02, true));
    ASSERT_TRUE(
        LinkRig::wait_until([&] { return r.rig.fraes.session.endschalter_aktiv() && r.rig.link.alarm.visible; }, 5000));
    EXPECT_EQ(r.rig.link.alarm.button_caption, QStringLiteral("Freifahren"));
    ASSERT_TRUE(go(2, -400, 0x10, true));

    // Both switches open by themselves: the stop stays.
    const int lifts = r.rig.sim.count_of(cmd::end_limit_stop);
    ASSERT_TRUE(go(0, -200, 0x02, false));
    ASSERT_TRUE(go(2, 200, 0x10, false));
    EXPECT_TRUE(r.rig.fraes.session.endschalter_aktiv());
    EXPECT_TRUE(r.rig.link.alarm.visible);
    EXPECT_EQ(r.rig.sim.count_of(cmd::end_limit_stop), lifts);
    // And onto them again.
    ASSERT_TRUE(go(0, 400, 0x02, true));
    ASSERT_TRUE(go(2, -400, 0x10, true));

    const size_t executed = r.rig.sim.executed().size();
    ASSERT_TRUE(test::run_on_events(r.run.free_run())) << r.run.last_message().toStdString();
    EXPECT_EQ(r.moves(executed), (std::vector<std::string> {"X-8000", "Z8000"}));
    ASSERT_TRUE(LinkRig::wait_until([&] { return !r.rig.link.alarm.visible; }, 5000));
    EXPECT_FALSE(r.rig.fraes.session.endschalter_aktiv());
    EXPECT_FALSE(r.rig.fraes.session.fraes_abbruch());
    EXPECT_FALSE(r.rig.sim.in_limit_stop());
    EXPECT_TRUE(r.rig.sim.violations().empty()) << r.rig.sim.violations().front();
}

// The measurement records the tool length only at the sensor; the next Z
// zero uses it. With no sensor the old length stays and the operator is
// told. Limit monitoring ends as the measurement found it.
TEST(ToolLength, RecordedOnlyAtTheSensor)
{
    ReferenceRig r;
    r.rig.sim.place_tool_sensor(-2000); // 5 mm below where the machine stands
    ASSERT_TRUE(r.connect());
    r.sensor.wls_position = {0, 0, -200000};
    const size_t arrivals = r.rig.sim.arrivals().size();
    ASSERT_TRUE(test::run_on_events(r.run.measure_tool_length())) << r.run.last_message().toStdString();
    // Down onto the sensor, 15 mm back up: the length is the machine Z there.
    EXPECT_GT(r.rig.machine.tool_length_z, -200000 + 600000 - kMm);
    EXPECT_LE(r.rig.machine.tool_length_z, -200000 + 600000);
    EXPECT_TRUE(r.sequence_ends(arrivals, "40 01")) << "monitoring was on before";

    ParamStore params;
    ManualMoves moves {r.rig.link, r.rig.planner, r.rig.machine, params};
    ASSERT_TRUE(moves.set_zero(2));
    EXPECT_DOUBLE_EQ(r.rig.machine.drawing_offset[2], -r.rig.link.machine_position[2] + r.rig.machine.tool_length_z);

    // No sensor: the whole search, a message, the old length; monitoring was
    // off before and stays off.
    r.rig.sim.remove_switches();
    r.rig.link.queue_message(command(cmd::limit_monitoring, std::string(1, '\0')));
    r.rig.machine.tool_length_z = 12345;
    const size_t arrivals2 = r.rig.sim.arrivals().size();
    EXPECT_FALSE(test::run_on_events(r.run.measure_tool_length()));
    ASSERT_TRUE(r.sequence_ends(arrivals2, "move"));
    EXPECT_EQ(r.rig.machine.tool_length_z, 12345);
    ASSERT_FALSE(r.rig.user.messages.empty());
    EXPECT_EQ(r.rig.user.messages.back().text,
              QStringLiteral("Der Werkzeuglängensensor wurde nicht erreicht. Die Werkzeuglänge bleibt unverändert."));
    for (const std::string& s : r.sequence(arrivals2))
        EXPECT_NE(s, "40 01");
    EXPECT_TRUE(r.rig.sim.violations().empty()) << r.rig.sim.violations().front();
}

// "absolut" X 10, Y -2,5 from the zero point 0 with all factors 1 ends at
// (400000, -100000); "relativ" Y 1 then moves 40000 units in +Y alone; a
// typed "12.5" moves 12,5 mm.
TEST(CoordinateMove, AbsoluteThenRelativeOnTheMachine)
{
    ReferenceRig r;
    ASSERT_TRUE(r.connect());
    CoordinateMove move {r.rig.link, r.rig.planner, r.rig.machine};
    const auto at = [&](int32_t x, int32_t y) {
        return LinkRig::wait_until(
            [&] {
                return r.rig.sim.position(0) == x && r.rig.sim.position(1) == y && move.machine_stands() &&
                    r.rig.link.tool_position[0] == x * 100.0 && r.rig.link.tool_position[1] == y * 100.0;
            },
            20000);
    };
    ASSERT_TRUE(test::run_on_events(move.go(QStringLiteral("10"), QStringLiteral("-2,5"))));
    ASSERT_TRUE(at(4000, -1000));
    move.absolute = false;
    ASSERT_TRUE(test::run_on_events(move.go(QStringLiteral("0"), QStringLiteral("1"))));
    ASSERT_TRUE(at(4000, -600));
    QString last = QStringLiteral("0");
    const QString typed = millimetre_field_changed(QStringLiteral("12.5"), last).text;
    ASSERT_TRUE(test::run_on_events(move.go(typed, QStringLiteral("0"))));
    ASSERT_TRUE(at(4000 + 5000, -600));
    EXPECT_EQ(r.rig.sim.position(2), 0);
    EXPECT_TRUE(r.rig.sim.violations().empty()) << r.rig.sim.violations().front();
}

} // namespace
