// Manual operation on the real link against the simulated controller: jog
// modes and jog moves, the stop of an endless jog, the machine area as every
// jog's end, the hand terminal's keys, the zero and park approaches over the
// safe height and on the point's step, the reference point's offset, the I/O
// panel's commands, the refusals that put nothing on the line, and the move
// to a coordinate asked while a jog runs.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "connect_rig.h"
#include "controller/io_panel_state.h"
#include "controller/manual_moves.h"
#include "controller/move_to_coordinate.h"
#include "manual_machine.h"
#include "task_wait.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimOptions;
using korvida::test::ConnectRig;

namespace {

using korvida::test::kMm;

struct ManualRig : ManualKeyHooks::Window {
    ConnectRig rig;
    ParamStore params;
    ManualMoves moves {rig.link, rig.planner, rig.machine, params};
    ManualKeyHooks keys {moves};
    IoPanelState io {rig.link, rig.machine};

    explicit ManualRig(SimOptions options = {}) : rig(options)
    {
        test::set_manual_machine(rig.machine, 300);
        keys.window = this;
        rig.link.hooks = &keys;
    }

    bool job_button_aborts() const override { return false; }
    bool job_button_enabled() const override { return false; }
    void action_waiting() override
    {
        QTimer::singleShot(0, [this] { keys.run_pending(); });
    }

    // Connected once the connect's two stops have reached the controller
    // (they end whatever runs when they arrive) and were carried out.
    bool connect()
    {
        if (!test::run_on_events(rig.conn->load()))
            return false;
        return LinkRig::wait_until(
            [&] {
                return rig.conn->link_running() && rig.sim.count_of(cmd::stop) >= 2 &&
                    rig.fraes.bytes_to_send.empty() && rig.link.stop_carried_out();
            },
            30000);
    }

    // Until the controller stands and everything queued has run.
    bool settle(int timeout_ms = 20000)
    {
        return LinkRig::wait_until(
            [&] {
                return rig.link.data_queue.count == 0 && rig.fraes.bytes_to_send.empty() && !rig.sim.moving() &&
                    rig.sim.buffered() == 0 && !rig.fraes.fahrflag && !moves.moves_refused();
            },
            timeout_ms);
    }

    // Puts the machine at (x, y, z) motor steps and waits for the poll to tell.
    void place(int32_t x, int32_t y, int32_t z)
    {
        const int32_t to[3] = {x, y, z};
        for (int a = 0; a < 3; ++a) {
            rig.sim.move_axis(a, to[a] - rig.sim.position(a), 100000);
            LinkRig::wait_until([&] { return rig.sim.position(a) == to[a]; }, 5000);
        }
        LinkRig::wait_until(
            [&] {
                for (int a = 0; a < 3; ++a)
                    if (rig.link.machine_position[a] != to[a] * 100.0)
                        return false;
                return true;
            },
            5000);
        settle();
    }

    // Payloads of every frame of `code` the controller received.
    std::vector<std::string> frames(uint8_t code) const
    {
        std::vector<std::string> out;
        const std::string head = "frame " + std::to_string(code);
        for (const std::string& l : rig.sim.log())
            if (l.rfind(head, 0) == 0 && (l.size() == head.size() || l[head.size()] == ' '))
                out.push_back(l.substr(head.size()));
        return out;
    }

    // What the program put on the line besides the link's and the poll's own traffic.
    int64_t wire_actions() const
    {
        int64_t n = rig.sim.records_received();
        for (uint8_t c : rig.commands())
            if (c != cmd::executed_count && c != cmd::moving && c != cmd::positions && c != cmd::input_port &&
                c != cmd::output_port)
                ++n;
        return n;
    }

    // The executed moves from `from` on, consecutive records of one kind
    // summed: "Z<steps>" for Z alone, "XY<dx>,<dy>" for a move in the plane.
    std::vector<std::string> moves_done(size_t from) const
    {
        std::vector<std::string> out;
        std::string kind;
        int64_t s[3] = {0, 0, 0};
        const auto flush = [&] {
            if (kind == "Z")
                out.push_back("Z" + std::to_string(s[2]));
            else if (kind == "XY")
                out.push_back("XY" + std::to_string(s[0]) + "," + std::to_string(s[1]));
            kind.clear();
            s[0] = s[1] = s[2] = 0;
        };
        const auto& ex = rig.sim.executed();
        for (size_t i = from; i < ex.size(); ++i) {
            int a = 0, b = 0, c = 0;
            if (std::sscanf(ex[i].c_str(), "move %d %d %d", &a, &b, &c) != 3)
                continue;
            const std::string k = a == 0 && b == 0 ? "Z" : (c == 0 ? "XY" : "XYZ");
            if (k != kind)
                flush();
            kind = k;
            s[0] += a;
            s[1] += b;
            s[2] += c;
        }
        flush();
        return out;
    }
};

// No record reached the controller after its last stop, and nothing of what
// it executed from `executed_before` on moved after the stop.
void expect_nothing_after_the_stop(ManualRig& r, size_t executed_before)
{
    const auto& arrivals = r.rig.sim.arrivals();
    const auto stop = std::find(arrivals.rbegin(), arrivals.rend(), cmd::stop);
    ASSERT_NE(stop, arrivals.rend());
    EXPECT_EQ(std::count(arrivals.rbegin(), stop, uint8_t {0}), 0) << "a record after the stop";
    const auto& ex = r.rig.sim.executed();
    const auto stopped = std::find(ex.begin() + static_cast<std::ptrdiff_t>(executed_before), ex.end(),
                                   std::string("stopped: stop command"));
    ASSERT_NE(stopped, ex.end());
    EXPECT_TRUE(std::none_of(stopped, ex.end(), [](const std::string& e) { return e.rfind("move", 0) == 0; }));
}

TEST(ManualOperation, JogModeByteFollowsTheDistanceAndTheSpeed)
{
    ManualRig r;
    ASSERT_TRUE(r.connect());
    struct Case {
        int index;
        bool fast;
        const char* payload;
    };
    const Case cases[] = {{5, true, " 03"}, {5, false, " 02"}, {4, false, " 20"}, {1, true, " 05"}, {0, false, " 02"}};
    const size_t before = r.frames(cmd::jog_mode).size();
    for (const Case& c : cases) {
        r.moves.fast = c.fast;
        r.moves.select_distance(c.index);
    }
    ASSERT_TRUE(LinkRig::wait_until([&] { return r.frames(cmd::jog_mode).size() == before + 5; }, 5000));
    const std::vector<std::string> got = r.frames(cmd::jog_mode);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(got[before + i], cases[i].payload) << "case " << i;
}

// The user's distance as typed, the field not left: its millimetres up to
// the machine area's end (5 mm, 2000 steps), and a distance that is no
// way forward (0, below a step, negative) moves nothing and sends nothing.
TEST(ManualOperation, UserDistanceJogsItsMillimetres)
{
    struct Case {
        const char* typed;
        int32_t steps; // where X+ from 0 ends; 0: the press is refused
    };
    const Case cases[] = {{"2,50", 1000}, {"5", 2000},
                          {"6", 2000},    {"99999999999999999999", 2000},
                          {"0", 0},       {"0,00000000000000000001", 0},
                          {"-1", 0},      {"-99999999999999999999", 0}};
    SimOptions fast;
    fast.time_scale = 8; // the moves run eight times as fast as planned
    ManualRig r(fast);
    r.rig.machine.machine_area[0] = {0, 5 * kMm * 0.01};
    ASSERT_TRUE(r.connect());
    r.moves.select_distance(5);
    ASSERT_TRUE(r.settle());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        r.moves.user_distance = QString::fromLatin1(c.typed);
        const int stops = r.rig.sim.count_of(cmd::stop);
        const int64_t before = r.wire_actions();
        EXPECT_EQ(r.moves.jog_press(3), c.steps != 0);
        r.moves.jog_release(3); // not endless: the move runs to its end
        ASSERT_TRUE(r.settle());
        EXPECT_EQ(r.rig.sim.position(0), c.steps);
        EXPECT_EQ(r.rig.sim.count_of(cmd::stop), stops);
        if (c.steps == 0) {
            EXPECT_EQ(r.wire_actions(), before);
            continue;
        }
        // Back to the area's start by the largest distance of all.
        r.moves.user_distance = QStringLiteral("99999999999999999999");
        ASSERT_TRUE(r.moves.jog_press(1));
        ASSERT_TRUE(r.settle());
        ASSERT_EQ(r.rig.sim.position(0), 0);
    }
    EXPECT_TRUE(r.rig.sim.violations().empty()) << r.rig.sim.violations().front();
}

// Release and deactivation both end an endless jog: the stop reaches the
// controller and nothing of the jog arrives or runs after it.
TEST(ManualOperation, EndlessJogStopsAndNothingOfItFollowsTheStop)
{
    for (bool by_release : {true, false}) {
        ManualRig r;
        ASSERT_TRUE(r.connect());
        r.moves.select_distance(0);
        const size_t executed_before = r.rig.sim.executed().size();
        const int stops = r.rig.sim.count_of(cmd::stop);
        ASSERT_TRUE(r.moves.jog_press(0));
        ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.sim.position(1) > 400; }, 5000));
        if (by_release)
            r.moves.jog_release(0);
        else
            r.moves.window_deactivated();
        ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.sim.count_of(cmd::stop) == stops + 1; }, 2000));
        ASSERT_TRUE(r.settle());
        expect_nothing_after_the_stop(r, executed_before);
        EXPECT_LT(r.rig.sim.position(1), 300 * 400);
        EXPECT_FALSE(r.moves.endless_jog_running());
    }
}

// The stop the window's red "Stop" gives outside a job halts an approach
// half-way across and an endless jog: no record reaches the controller after
// the stop, nothing moves after it, the approach's last leg down never runs,
// and the jog counts as ended.
TEST(ManualOperation, StopEndsAnApproachHalfWayAndAnEndlessJog)
{
    for (const bool approach : {true, false}) {
        ManualRig r;
        ASSERT_TRUE(r.connect());
        if (approach) {
            r.place(100000, 0, 0);
            ASSERT_TRUE(r.moves.approach_zero(0));
            // Across, well before the zero point.
            ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.sim.position(0) < 90000; }, 20000));
        } else {
            r.moves.select_distance(0);
            ASSERT_TRUE(r.moves.jog_press(0));
            ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.sim.position(1) > 400; }, 5000));
        }
        const size_t executed_before = r.rig.sim.executed().size();
        const int stops = r.rig.sim.count_of(cmd::stop);
        r.moves.stop_now();
        ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.sim.count_of(cmd::stop) == stops + 1; }, 2000));
        ASSERT_TRUE(r.settle());
        expect_nothing_after_the_stop(r, executed_before);
        EXPECT_FALSE(r.moves.endless_jog_running());
        if (approach) {
            EXPECT_GT(r.rig.sim.position(0), 0) << "the approach ran to its end";
            EXPECT_EQ(r.rig.sim.position(2), 800) << "the approach went down after the stop";
        }
    }
}

// A release that comes while the jog's records are still on the PC: none of
// them reaches the controller.
TEST(ManualOperation, ReleaseBeforeTheRecordsLeftThePcSendsNoneOfThem)
{
    ManualRig r;
    ASSERT_TRUE(r.connect());
    ASSERT_TRUE(r.settle());
    r.moves.select_distance(0);
    const int64_t records = r.rig.sim.records_received();
    const int stops = r.rig.sim.count_of(cmd::stop);
    ASSERT_TRUE(r.moves.jog_press(0));
    // The transmit steps move the records towards the port; the writer has
    // not run yet.
    for (int i = 0; i < 20; ++i)
        r.rig.link.transmit_tick();
    std::string records_only = r.rig.fraes.bytes_to_send;
    drop_record_bytes(records_only);
    ASSERT_LT(records_only.size(), r.rig.fraes.bytes_to_send.size()) << "no record waiting for the port";
    r.moves.jog_release(0);
    ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.sim.count_of(cmd::stop) == stops + 1; }, 2000));
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(r.rig.sim.records_received(), records);
    EXPECT_EQ(r.rig.sim.position(1), 0);
}

// Every jog ends at the machine area's end: the endless one, the fixed
// distances and the user's own, and none starts at the end it points to.
TEST(ManualOperation, JogsEndAtTheMachineArea)
{
    struct Case {
        int distance; // entry of the distance list
        int presses;  // of X+, each from where the last one ended
    };
    const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ManualRig r;
        r.rig.machine.machine_area[0] = {0, 2 * kMm * 0.01}; // X 0..2 mm
        ASSERT_TRUE(r.connect());
        r.moves.select_distance(c.distance);
        r.moves.user_distance = QStringLiteral("5,00");
        const int64_t before = r.wire_actions();
        EXPECT_FALSE(r.moves.jog_press(1)); // X- at the area's start: no room
        EXPECT_EQ(r.wire_actions(), before);
        for (int i = 0; i < c.presses; ++i) {
            ASSERT_TRUE(r.moves.jog_press(3));
            ASSERT_TRUE(r.settle());
        }
        EXPECT_EQ(r.rig.sim.position(0), 800); // the area's end, not 1.5 x the longest travel, 10 mm or 5 mm
        const int64_t at_end = r.wire_actions();
        EXPECT_FALSE(r.moves.jog_press(3));
        EXPECT_EQ(r.wire_actions(), at_end);
    }
}

TEST(ManualOperation, HandTerminalKeys)
{
    ManualRig r;
    r.rig.machine.ref_points[1] = 10;
    r.rig.machine.ref_points[5] = 20;
    ASSERT_TRUE(r.connect());
    r.place(4000, 0, 1200); // X 10 mm, Z 3 mm: above the safe height
    const auto press = [&](std::initializer_list<uint8_t> codes) {
        for (uint8_t c : codes)
            r.rig.sim.press_key(c);
        LinkRig::wait_until([&] { return false; }, 300);
        r.settle();
    };
    size_t ex = r.rig.sim.executed().size();
    press({143, 112}); // set mode off, then X zero: approached
    EXPECT_EQ(r.moves_done(ex), std::vector<std::string> {"XY-4000,0"});
    ex = r.rig.sim.executed().size();
    press({112}); // no mode key before it: nothing
    EXPECT_TRUE(r.moves_done(ex).empty());

    press({123, 129}); // set mode on, then R2: set without motion
    EXPECT_TRUE(r.moves_done(ex).empty());
    EXPECT_DOUBLE_EQ(r.rig.machine.drawing_offset[0], 10.0);
    EXPECT_DOUBLE_EQ(r.rig.machine.drawing_offset[1], 20.0);

    const size_t modes = r.frames(cmd::jog_mode).size();
    press({118}); // "1 mm", fast
    EXPECT_EQ(r.moves.distance, QStringLiteral("1 mm"));
    ASSERT_EQ(r.frames(cmd::jog_mode).size(), modes + 1);
    EXPECT_EQ(r.frames(cmd::jog_mode).back(), " 09");

    press({116}); // endless: both releases of button 0 stop
    const int stops = r.rig.sim.count_of(cmd::stop);
    press({153});
    press({155});
    EXPECT_EQ(r.rig.sim.count_of(cmd::stop), stops + 2);
    EXPECT_TRUE(r.rig.sim.violations().empty()) << r.rig.sim.violations().front();
}

// "Nullpunkt XYZ" and the park position: Z up to the safe height, then X and
// Y, then Z down, the Z moves no faster than the Z rapid speed.
TEST(ManualOperation, ApproachesGoOverTheSafeHeight)
{
    ManualRig r;
    r.rig.machine.park_position = {2 * kMm, 3 * kMm, 1 * kMm};
    ASSERT_TRUE(r.connect());
    r.place(4000, 2000, 0);
    size_t ex = r.rig.sim.executed().size();
    r.rig.sim.clear_record_runs();
    ASSERT_TRUE(r.moves.approach_zero(0));
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(r.moves_done(ex), (std::vector<std::string> {"Z800", "XY-4000,-2000", "Z-800"}));
    // Each record against its run: a Z move at most at the Z rapid (5 mm/s).
    std::vector<bool> z_only;
    for (size_t i = ex; i < r.rig.sim.executed().size(); ++i) {
        int a = 0, b = 0, c = 0;
        if (std::sscanf(r.rig.sim.executed()[i].c_str(), "move %d %d %d", &a, &b, &c) == 3)
            z_only.push_back(a == 0 && b == 0);
    }
    const auto& runs = r.rig.sim.record_runs();
    ASSERT_EQ(runs.size(), z_only.size());
    for (size_t i = 0; i < runs.size(); ++i)
        EXPECT_LE(std::max(runs[i].entry_rate, runs[i].exit_rate), (z_only[i] ? 5 : 10) * 400.0 + 1) << i;

    ex = r.rig.sim.executed().size();
    ASSERT_TRUE(r.moves.approach_park());
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(r.moves_done(ex), (std::vector<std::string> {"Z800", "XY800,1200", "Z-400"}));
    EXPECT_TRUE(r.rig.sim.violations().empty()) << r.rig.sim.violations().front();
}

// Jogs of a fractional number of steps leave a remainder on X and Y; the
// approach's Z moves still move Z alone and its XY move no Z, and the zero
// point is reached on the step.
TEST(ManualOperation, AxesThatStayPutTakeNoStrayStep)
{
    ManualRig r;
    ASSERT_TRUE(r.connect());
    ASSERT_TRUE(r.settle());
    r.moves.select_distance(5);
    r.moves.user_distance = QStringLiteral("1,234"); // 493.6 steps
    for (int button : {3, 0}) {                      // X+, Y+
        ASSERT_TRUE(r.moves.jog_press(button));
        r.moves.jog_release(button);
        ASSERT_TRUE(r.settle());
    }
    ASSERT_EQ(r.rig.sim.position(0), 494);
    ASSERT_EQ(r.rig.sim.position(1), 494);
    const size_t ex = r.rig.sim.executed().size();
    ASSERT_TRUE(r.moves.approach_zero(0));
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(r.moves_done(ex), (std::vector<std::string> {"Z800", "XY-494,-494", "Z-800"}));
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(r.rig.sim.position(a), 0) << a;
    EXPECT_TRUE(r.rig.sim.violations().empty()) << r.rig.sim.violations().front();
}

// An approach starts from where the controller says the machine stands: the
// fraction of a step a jog before it left over is not added to it, so the
// machine ends on the step nearest the point, whichever way the jog rounded.
TEST(ManualOperation, ApproachesEndOnTheStepNearestThePoint)
{
    struct Case {
        const char* jog; // X+ by this user distance first
        int32_t jogged;  // steps the jog made
    };
    const Case cases[] = {{"1,234", 494}, {"1,236", 494}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jog);
        ManualRig r;
        r.rig.machine.ref_points[0] = 10045; // R1 at X 100.45 steps
        r.rig.machine.ref_points[4] = 0;
        r.rig.machine.zero_point = {10045, 0, 0};
        ASSERT_TRUE(r.connect());
        ASSERT_TRUE(r.settle());
        r.moves.select_distance(5);
        r.moves.user_distance = QString::fromLatin1(c.jog);
        ASSERT_TRUE(r.moves.jog_press(3));
        ASSERT_TRUE(r.settle());
        ASSERT_EQ(r.rig.sim.position(0), c.jogged);
        ASSERT_TRUE(r.moves.approach_reference(0));
        ASSERT_TRUE(r.settle());
        EXPECT_EQ(r.rig.sim.position(0), 100) << "R1";
        // Away by a jog and back to the zero point on X.
        ASSERT_TRUE(r.moves.jog_press(3));
        ASSERT_TRUE(r.settle());
        ASSERT_TRUE(r.moves.approach_zero(3));
        ASSERT_TRUE(r.settle());
        EXPECT_EQ(r.rig.sim.position(0), 100) << "zero point";
    }
}

TEST(ManualOperation, SettingAReferencePointGivesTheDrawingOffset)
{
    ManualRig r;
    r.rig.machine.ref_points[1] = 10; // R2 at drawing (10, 20)
    r.rig.machine.ref_points[5] = 20;
    ASSERT_TRUE(r.connect());
    r.place(10, 20, 0); // machine at (1000, 2000) units
    ASSERT_TRUE(r.moves.set_reference(1));
    EXPECT_DOUBLE_EQ(r.rig.machine.drawing_offset[0], -990);
    EXPECT_DOUBLE_EQ(r.rig.machine.drawing_offset[1], -1980);
    EXPECT_DOUBLE_EQ(r.rig.link.tool_position[0], 10);
    EXPECT_DOUBLE_EQ(r.rig.link.tool_position[1], 20);
}

TEST(ManualOperation, IoPanelShowsPortStatesAndSwitchesOutputsOnEveryPort)
{
    ManualRig r;
    PortConfig& p0 = r.rig.machine.port_config[0];
    p0.input_shown[2] = true;
    p0.output_shown[0] = p0.output_manual[0] = true;
    PortConfig& p1 = r.rig.machine.port_config[1];
    p1.output_whole_port = p1.output_scale_shown = p1.output_scale_manual = true;
    p1.output_scale_factor = 0.1;
    PortConfig& p2 = r.rig.machine.port_config[2];
    p2.output_shown[3] = p2.output_manual[3] = true;
    ASSERT_TRUE(r.connect());
    r.io.layout();
    ASSERT_EQ(r.io.input_lines().size(), 1u);
    ASSERT_EQ(r.io.output_lines().size(), 3u);

    r.rig.sim.set_input_pin(0, 2, true);
    EXPECT_TRUE(LinkRig::wait_until([&] { return r.io.input_lines()[0].state == QStringLiteral("EIN"); }, 200));
    r.rig.sim.set_input_pin(0, 2, false);
    EXPECT_TRUE(LinkRig::wait_until([&] { return r.io.input_lines()[0].state == QStringLiteral("AUS"); }, 200));

    // Output lines: 0/0, P1, 2/3. Each pin twice: on, then off again.
    for (int line : {0, 2}) {
        for (const char* expected : {"EIN", "AUS"}) {
            const std::optional<SetOutputDialog> d = r.io.output_click(line);
            ASSERT_TRUE(d);
            EXPECT_EQ(d->button, QString::fromLatin1(expected));
            ASSERT_TRUE(r.io.SetIO(QString()));
            r.io.refresh();
        }
    }
    const std::optional<SetOutputDialog> value = r.io.output_click(1);
    ASSERT_TRUE(value && value->value_field);
    // The value over the factor 0,1, capped at 255; a negative one sends
    // nothing.
    struct Value {
        const char* typed;
        const char* sent; // nullptr: refused
    };
    const Value values[] = {{"12,5", " 01 7D"},
                            {"30", " 01 FF"},
                            {"-1", nullptr},
                            {"0", " 01 00"},
                            {"0,00000000000000000001", " 01 00"},
                            {"25,5", " 01 FF"},
                            {"25,6", " 01 FF"},
                            {"-99999999999999999999", nullptr},
                            {"-0,1", nullptr},
                            {"99999999999999999999", " 01 FF"}};
    std::vector<std::string> sent;
    for (const Value& v : values) {
        EXPECT_EQ(r.io.SetIO(QString::fromLatin1(v.typed)), v.sent != nullptr) << v.typed;
        if (v.sent)
            sent.emplace_back(v.sent);
    }
    ASSERT_TRUE(LinkRig::wait_until([&] { return r.frames(cmd::port_value).size() == sent.size(); }, 3000));
    EXPECT_EQ(r.frames(cmd::output_on), (std::vector<std::string> {" 00 00", " 02 03"}));
    EXPECT_EQ(r.frames(cmd::output_off), (std::vector<std::string> {" 00 00", " 02 03"}));
    EXPECT_EQ(r.frames(cmd::port_value), sent);
    EXPECT_EQ(r.rig.sim.output_port(2), 0);
    EXPECT_EQ(r.rig.sim.output_port(1), 255);
}

// During a job that only approaches drill holes, at a drill point, Z may be
// jogged by hand and nothing else.
TEST(ManualOperation, OnlyZJogsAtAnApproachedDrillPointDuringAJob)
{
    ManualRig r;
    ASSERT_TRUE(r.connect());
    r.moves.select_distance(2); // 1 mm
    ASSERT_TRUE(r.settle());
    MillingState& f = r.rig.fraes;
    f.session.job_becomes_active();
    f.session.job_begins_running();
    f.bohrloch_anfahren = f.is_plotpoint = true;
    const int64_t before = r.wire_actions();
    for (int b = 0; b < 4; ++b)
        EXPECT_FALSE(r.moves.jog_press(b)) << b;
    EXPECT_FALSE(r.moves.approach_zero(2));
    EXPECT_EQ(r.wire_actions(), before);
    ASSERT_TRUE(r.moves.jog_press(4));
    ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.sim.position(2) == 400; }, 5000));
    f.is_plotpoint = false; // between drill points: Z too is refused
    ASSERT_TRUE(LinkRig::wait_until([&] { return !r.rig.sim.moving() && !f.fahrflag; }, 5000));
    EXPECT_FALSE(r.moves.jog_press(5));
}

// An emergency stop during an endless jog stops the machine. Its release
// leaves the alarm with its "OK" shown and manual moves refused; the OK lifts
// the latch and the next jog runs.
TEST(ManualOperation, EmergencyStopDuringAJogWaitsForItsConfirmation)
{
    ManualRig r;
    r.rig.machine.signal_config.set(0, true, true);
    ASSERT_TRUE(r.connect());
    ASSERT_TRUE(r.settle());
    r.moves.select_distance(0);
    ASSERT_TRUE(r.moves.jog_press(3));
    ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.sim.position(0) > 400; }, 5000));
    r.rig.sim.set_input_pin(0, 6, true);
    ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.link.emergency_latched(); }, 3000));
    ASSERT_TRUE(LinkRig::wait_until([&] { return !r.rig.sim.moving(); }, 3000));
    const int32_t stopped_at = r.rig.sim.position(0);
    EXPECT_FALSE(r.rig.link.confirm_alarm()) << "confirmed while the button is pressed";
    r.moves.jog_release(3);
    r.rig.sim.set_input_pin(0, 6, false);
    ASSERT_TRUE(LinkRig::wait_until(
        [&] {
            return !r.rig.fraes.session.endschalter_aktiv() && r.rig.fraes.bytes_to_send.empty() &&
                !r.rig.fraes.fahrflag;
        },
        3000));
    EXPECT_EQ(r.rig.sim.position(0), stopped_at);
    EXPECT_TRUE(r.rig.link.alarm.visible);
    EXPECT_EQ(r.rig.link.alarm.text, QStringLiteral("NOT-AUS ausgelöst!"));
    const int64_t before = r.wire_actions();
    EXPECT_FALSE(r.moves.jog_press(3));
    EXPECT_EQ(r.wire_actions(), before);

    ASSERT_TRUE(r.rig.link.confirm_alarm());
    EXPECT_FALSE(r.rig.link.alarm.visible);
    r.moves.select_distance(2); // 1 mm
    ASSERT_TRUE(r.settle());
    ASSERT_TRUE(r.moves.jog_press(3));
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(r.rig.sim.position(0), stopped_at + 400);
    EXPECT_TRUE(r.rig.sim.violations().empty()) << r.rig.sim.violations().front();
}

// The emergency stop pressed and released: the release lifts the
// controller's stop, but until the operator's "OK" a move planned for the
// machine (as the developer line "plan" asks one) puts nothing on the line.
// After it the next one runs.
TEST(ManualOperation, AfterAnEmergencyStopNothingPlannedGoesOutBeforeTheConfirmation)
{
    ManualRig r;
    r.rig.machine.signal_config.set(0, true, true);
    ASSERT_TRUE(r.connect());
    ASSERT_TRUE(r.settle());
    const int32_t start = r.rig.sim.position(0);
    const int lifts = r.rig.sim.count_of(cmd::end_limit_stop);
    r.rig.sim.set_input_pin(0, 6, true);
    ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.link.emergency_latched(); }, 3000));
    r.rig.sim.set_input_pin(0, 6, false);
    ASSERT_TRUE(LinkRig::wait_until(
        [&] { return !r.rig.fraes.session.endschalter_aktiv() && r.rig.sim.count_of(cmd::end_limit_stop) > lifts; },
        3000));
    ASSERT_TRUE(r.rig.link.alarm.visible);

    const int64_t sent = r.rig.link.records_sent();
    r.rig.planner.step_remainder = {};
    r.rig.planner.vector_fahren(0, 0, 0, 400000, 0, 0, 400000);
    EXPECT_EQ(r.rig.link.data_pending(), 0);
    EXPECT_EQ(r.rig.link.records_sent(), sent);

    ASSERT_TRUE(r.rig.link.confirm_alarm());
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(r.rig.sim.position(0), start) << "the move asked before the confirmation ran";
    r.rig.planner.step_remainder = {};
    ASSERT_EQ(r.rig.planner.vector_fahren(0, 0, 0, 400000, 0, 0, 400000).status, MoveResult::Status::Planned);
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(r.rig.sim.position(0), start + 4000);
    EXPECT_TRUE(r.rig.sim.violations().empty()) << r.rig.sim.violations().front();
}

// A controller that works its command slots off slowly still holds the end
// of the emergency stop's limit stop when a jog pressed right after the
// confirmation is sent: the jog waits for it and runs once, in full, and no
// record reaches the controller while the stop is still on.
TEST(ManualOperation, AJogRightAfterTheConfirmationRunsOnceTheStopIsLifted)
{
    SimOptions slow;
    slow.command_rate = 40; // 25 ms a command
    ManualRig r(slow);
    r.rig.machine.signal_config.set(0, true, true);
    ASSERT_TRUE(r.connect());
    r.moves.select_distance(2); // 1 mm
    ASSERT_TRUE(r.settle());
    const int32_t start = r.rig.sim.position(0);
    r.rig.sim.set_input_pin(0, 6, true);
    // Both reports in (the port's and the trigger's limit stop), so no late
    // one aborts the jog.
    ASSERT_TRUE(LinkRig::wait_until(
        [&] { return r.rig.link.emergency_latched() && r.rig.fraes.session.endschalter_aktiv(); }, 3000));
    r.rig.sim.set_input_pin(0, 6, false);
    ASSERT_TRUE(LinkRig::wait_until([&] { return !r.rig.fraes.session.endschalter_aktiv(); }, 3000));
    ASSERT_TRUE(r.rig.link.confirm_alarm());
    const size_t executed_before = r.rig.sim.executed().size();
    ASSERT_TRUE(r.moves.jog_press(3));
    ASSERT_TRUE(r.settle());
    EXPECT_EQ(r.rig.sim.position(0), start + 400);
    EXPECT_EQ(r.moves_done(executed_before), std::vector<std::string> {"XY400,0"});
    const auto& log = r.rig.sim.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("record dropped in limit stop")), 0);
    EXPECT_TRUE(r.rig.sim.violations().empty()) << r.rig.sim.violations().front();
}

// A job the operator aborted is still winding down (active, no longer
// running) when the emergency stop's trigger or a limit switch stops the
// machine and is released again (the limit switch by a free run's end): the
// release lifts the stop, but the job stays aborted.
TEST(ManualOperation, ReleasedSwitchLeavesAnAbortedJobAborted)
{
    for (const bool emergency : {true, false}) {
        SCOPED_TRACE(emergency ? "emergency stop" : "limit switch");
        ManualRig r;
        r.rig.machine.signal_config.set(0, true, true);
        r.rig.machine.limit_switch_config.set(0, true, true);
        ASSERT_TRUE(r.connect());
        ASSERT_TRUE(r.settle());
        MillingState& f = r.rig.fraes;
        // The operator's abort: the job is no longer running.
        f.session.job_becomes_active();
        f.session.abort(AbortCause::Operator);
        const int pin = emergency ? 6 : 0;
        r.rig.sim.set_input_pin(0, pin, true);
        ASSERT_TRUE(LinkRig::wait_until([&] { return f.session.endschalter_aktiv(); }, 3000));
        r.rig.sim.set_input_pin(0, pin, false);
        ASSERT_TRUE(LinkRig::wait_until([&] { return (r.rig.link.input_ports[0] & (1 << pin)) == 0; }, 3000));
        if (!emergency)
            r.rig.link.free_limit_stop();
        ASSERT_TRUE(LinkRig::wait_until([&] { return !f.session.endschalter_aktiv(); }, 3000));
        EXPECT_TRUE(f.session.fraes_abbruch()) << "the release lifted the job's abort";
    }
}

// While the controller reports motion, during a job and with the emergency
// stop latched: jogs, approaches and point keys put nothing on the line; the
// set operations still work with the emergency stop latched.
TEST(ManualOperation, RefusalsPutNothingOnTheLine)
{
    enum class Why { Moving, Job, Emergency };
    for (Why why : {Why::Moving, Why::Job, Why::Emergency}) {
        ManualRig r;
        r.rig.machine.signal_config.set(0, true, true);
        r.moves.select_distance(2);
        ASSERT_TRUE(r.connect());
        r.place(4000, 4000, 0);
        if (why == Why::Moving) {
            r.rig.sim.move_axis(2, 4000, 400);
            ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.fraes.fahrflag; }, 3000));
        } else if (why == Why::Job) {
            r.rig.fraes.session.job_becomes_active();
        } else {
            r.rig.sim.set_input_pin(0, 6, true);
            ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.link.emergency_latched(); }, 3000));
            r.rig.sim.set_input_pin(0, 6, false);
            LinkRig::wait_until([&] { return false; }, 300);
        }
        const int64_t before = r.wire_actions();
        for (int b = 0; b < 6; ++b)
            EXPECT_FALSE(r.moves.jog_press(b));
        EXPECT_FALSE(r.moves.approach_zero(0));
        EXPECT_FALSE(r.moves.approach_park());
        EXPECT_FALSE(r.moves.approach_reference(0));
        for (uint8_t k : {143, 124, 143, 115, 143, 128, 132})
            r.rig.sim.press_key(k);
        LinkRig::wait_until([&] { return false; }, 400);
        EXPECT_EQ(r.wire_actions(), before) << "case " << static_cast<int>(why);
        EXPECT_EQ(r.moves.set_zero(0), why != Why::Job);
        EXPECT_EQ(r.moves.set_park(), why != Why::Job);
    }
}

// "Anfahren" while a 10 mm jog runs, or right after its press with its
// records still on the way: the jog runs to its end, then the tool moves to
// the coordinate. "STOPP" while the move waits ends the jog and the wait:
// nothing of the move is sent.
TEST(ManualOperation, MoveToCoordinateFollowsTheJogOnceTheMachineStands)
{
    enum class When { Moving, JustPressed, Stopped };
    for (When when : {When::Moving, When::JustPressed, When::Stopped}) {
        SCOPED_TRACE(static_cast<int>(when));
        ManualRig r;
        ASSERT_TRUE(r.connect());
        ASSERT_TRUE(r.settle());
        r.moves.select_distance(1); // 10 mm
        ASSERT_TRUE(r.settle());
        CoordinateMove coordinate {r.rig.link, r.rig.planner, r.rig.machine};
        const size_t executed_before = r.rig.sim.executed().size();
        ASSERT_TRUE(r.moves.jog_press(3)); // X+
        if (when != When::JustPressed) {
            ASSERT_TRUE(LinkRig::wait_until([&] { return r.rig.fraes.fahrflag; }, 5000));
        }
        MachineTask<bool> going = coordinate.go(QStringLiteral("0"), QStringLiteral("5"));
        EXPECT_FALSE(going.done());
        if (when == When::Stopped)
            coordinate.stop();
        EXPECT_EQ(test::run_on_events(std::move(going)), when != When::Stopped);
        ASSERT_TRUE(r.settle());
        if (when == When::Stopped) {
            expect_nothing_after_the_stop(r, executed_before);
            EXPECT_EQ(r.rig.sim.position(1), 0);
            continue;
        }
        // Where X stood when the first step in Y came: the jog's end.
        int64_t x = 0, x_at_first_y = -1;
        const auto& ex = r.rig.sim.executed();
        for (size_t i = executed_before; i < ex.size(); ++i) {
            int a = 0, b = 0, c = 0;
            if (std::sscanf(ex[i].c_str(), "move %d %d %d", &a, &b, &c) != 3)
                continue;
            if (b != 0 && x_at_first_y < 0)
                x_at_first_y = x;
            x += a;
        }
        EXPECT_EQ(x_at_first_y, 4000);
        EXPECT_EQ(r.rig.sim.position(0), 0);
        EXPECT_EQ(r.rig.sim.position(1), 2000);
        EXPECT_TRUE(r.rig.sim.violations().empty()) << r.rig.sim.violations().front();
    }
}

} // namespace
