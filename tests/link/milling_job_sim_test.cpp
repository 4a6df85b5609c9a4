// A whole milling job on the real link against the simulated controller: what
// the controller executes, in order; tool-change prompts only after the last
// record of the tool ran, even when the controller reports standstill
// between records; an abort, "Stop", an emergency stop and a silent
// controller in the middle of a job.
#include <gtest/gtest.h>

#include <QTimer>
#include <regex>

#include "connect_rig.h"
#include "task_wait.h"
#include "controller/job_link.h"
#include "model/drawing.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimOptions;
using korvida::test::ConnectRig;

namespace {

constexpr int32_t kMm = 40000; // 400 motor steps at 0.01 steps per unit

std::vector<PathVector> chain_of(const std::vector<std::array<int32_t, 3>>& pts)
{
    std::vector<PathVector> v;
    for (const auto& p : pts)
        v.push_back(PathVector {v.empty() ? CODE_FIRST : CODE_FOLLOWING, p[0], p[1], p[2]});
    return v;
}

struct JobRig final : JobPrompts {
    ConnectRig rig;
    DrawingModel drawing;
    VectorPool pool;
    MacroTable macros;
    LinkJobPort port {rig.link};
    std::unique_ptr<MillingJob> job;
    MachineTask<void> running; // the job's task; ends before the job
    std::vector<std::string> notes;
    std::vector<std::string> prompts; // tool name and whether everything before had run
    std::vector<std::string> messages;

    void note(const QString& n) override { notes.push_back(n.toStdString()); }
    void message(const QString& m) override { messages.push_back(m.toStdString()); }
    void tool_change(const QString& name) override
    {
        const bool all_ran =
            rig.sim.records_executed() == rig.sim.records_received() && !rig.sim.moving() && rig.sim.buffered() == 0;
        prompts.push_back(name.toStdString() + (all_ran ? "" : " early"));
    }

    explicit JobRig(SimOptions o) : rig(o)
    {
        rig.machine.path_planning = PathPlanning {500, 100, 1000, 3, 5, 100};
        rig.machine.safety_height = 2 * kMm;
        rig.machine.chipbreak_retract = kMm / 4;
        rig.machine.rapid_speed = {400000, 200000};
        for (int t = 0; t < 10; ++t) {
            ToolEntry& e = rig.machine.tool_table[static_cast<size_t>(t)];
            e.name = QStringLiteral("Fräser %1").arg(t + 1);
            e.plunge_speed = 40000;
            e.feed_speed = 200000;
            e.retract_speed = 80000;
            e.first_depth = kMm;
            e.step_down = kMm / 2;
            e.passes = 2;
        }
        for (int c = 0; c < kMacroEvents; ++c) {
            macros.at(0, c).code = c == 0 || c == 1 || c == 28 ? -1 : 0;
            macros.at(0, c).value = c; // "Warten c": the executed log names the column
            macros.at(1, c).code = -1;
        }
        job = std::make_unique<MillingJob>(rig.machine, rig.fraes, rig.planner, macros,
                                           ObjectSource {&drawing, &pool, false, 4000}, port);
        job->settings.tool_change = ToolChangeMode::Ask;
        job->settings.chip_breaking = true;
        for (int t = 1; t <= 10; ++t)
            job->settings.tool_enabled[static_cast<size_t>(t)] = true;
        port.job = job.get();
        rig.link.hooks = &port;
        port.prompts = this;
    }

    bool connect()
    {
        if (!test::run_on_events(rig.conn->load()))
            return false;
        return LinkRig::wait_until([&] { return rig.conn->link_running(); }, 30000);
    }

    int32_t add(const std::vector<std::array<int32_t, 3>>& pts, uint8_t tool, uint8_t kind, bool closed)
    {
        const int32_t slot = append_object(drawing, pool, chain_of(pts), tool, kind, SlotPolicy::Reader);
        drawing.object_table[static_cast<size_t>(slot)].closed = ByteFlag::from(closed);
        return slot;
    }

    // The job of the scripted run: an open contour and a closed one with
    // tool 1, two drill points with tool 2.
    void add_scripted_drawing()
    {
        add({{0, 0, 0}, {4 * kMm, 0, 0}, {4 * kMm, 4 * kMm, 0}}, 1, KIND_POLYLINE, false);
        add({{6 * kMm, 0, 0}, {10 * kMm, 0, 0}, {10 * kMm, 4 * kMm, 0}, {6 * kMm, 0, 0}}, 1, KIND_POLYLINE, true);
        add({{2 * kMm, 8 * kMm, 0}}, 2, KIND_DRILL, true);
        add({{2 * kMm, 12 * kMm, 0}}, 2, KIND_DRILL, true);
    }

    void run()
    {
        start_ = rig.sim.executed().size();
        port.begin();
        running = job->run();
        EXPECT_TRUE(LinkRig::wait_until([&] { return running.done(); }, 60000)) << "the job did not end";
        // Until everything queued has reached the controller and ran, the
        // end macro's last wait too.
        LinkRig::wait_until(
            [&] {
                return rig.link.data_pending() == 0 && rig.fraes.bytes_to_send.empty() &&
                    rig.sim.records_received() == rig.link.records_sent() && rig.sim.idle();
            },
            20000);
    }
    // Runs `f` outside the controller's step, as the next event.
    static void later(std::function<void()> f) { QTimer::singleShot(0, std::move(f)); }

    // The executed log, moves between two macros summed: "M<column>" for
    // each macro, "Z<steps>" for a pure Z move, "XY" for any other.
    std::vector<std::string> compact(size_t from = 0) const
    {
        std::vector<std::string> out;
        const auto& ex = rig.sim.executed();
        int64_t dz = 0;
        bool xy = false, moving = false;
        const auto flush = [&] {
            if (moving)
                out.push_back(xy ? "XY" : "Z" + std::to_string(dz));
            dz = 0;
            xy = moving = false;
        };
        for (size_t i = std::max(from, start_); i < ex.size(); ++i) {
            int a = 0, b = 0, c = 0;
            if (std::sscanf(ex[i].c_str(), "move %d %d %d", &a, &b, &c) == 3) {
                const bool this_xy = a != 0 || b != 0;
                if (moving && this_xy != xy)
                    flush();
                xy = this_xy;
                dz += c;
                moving = true;
                if (ex[i].ends_with(" end"))
                    flush();
            } else if (std::sscanf(ex[i].c_str(), "macro 1 %d", &a) == 1) {
                flush();
                out.push_back("M" + std::to_string(a));
            } else {
                flush();
                out.push_back(ex[i].rfind("stopped", 0) == 0 ? "STOP" : ex[i]);
            }
        }
        flush();
        return out;
    }
    size_t start_ = 0; // executed entries before the job
};

std::string joined(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& e : v)
        s += (s.empty() ? "" : "|") + e;
    return s;
}

} // namespace

TEST(MillingJobOnTheSimulatedController, ScriptedJobRunsInOrderAndPromptsOnlyAfterTheLastRecord)
{
    SimOptions o;
    o.time_scale = 20;
    o.standstill_between_records = true;
    JobRig j(o);
    ASSERT_TRUE(j.connect());
    j.add_scripted_drawing();
    j.run();
    EXPECT_TRUE(j.job->end_message().isEmpty()) << j.job->end_message().toStdString();
    EXPECT_EQ(j.prompts, (std::vector<std::string> {"Fräser 1", "Fräser 2"}));
    std::string s = joined(j.compact());
    s = s.substr(s.find("M2")); // the stops of the connection before
    // Start: macro 2 twice (the tool stands at 0, below the safe height: Z up).
    EXPECT_EQ(s.rfind("M2|M2|M24|Z800|M27|M10|M11|M12|", 0), 0u) << s;
    // The open contour: three passes at 1, 1.5 and 2 mm with a lift between.
    EXPECT_NE(s.find("M24|Z-800|M27|M6|Z-400|M7|XY|M8|Z400|M9|M24|Z800|M27|"
                     "M22|M23|XY|M25|M26|M24|Z-800|M27|M6|Z-600|M7|XY|M8|Z600|M9|M24|Z800|M27|"
                     "M22|M23|XY|M25|M26|M24|Z-800|M27|M6|Z-800|M7|XY|M8|Z800|M9|M24|Z800|M27|"),
              std::string::npos)
        << s;
    // The closed contour: plunged deeper twice without lifting.
    EXPECT_NE(s.find("M24|Z-800|M27|M6|Z-400|M7|XY|Z-200|XY|Z-200|XY|M8|Z800|M9|M24|Z800|M27|M10|M11|M13|"),
              std::string::npos)
        << s;
    // The drill points with chip breaking (r = 100 steps); only Y travels
    // between them, so only 23 and 26 run.
    EXPECT_NE(s.find("M6|Z-400|M7|Z100|Z-300|Z100|Z-300|M8|Z800|M9|M24|Z800|M27|M23|XY|M26|M24|Z-800|M27|M6"),
              std::string::npos)
        << s;
    EXPECT_EQ(s.substr(s.size() - 3), "|M3") << s;
    EXPECT_TRUE(j.rig.sim.violations().empty()) << j.rig.sim.violations().front();
    EXPECT_FALSE(j.job->active());
}

TEST(MillingJobOnTheSimulatedController, AbortMidPassStopsAtOnceThenOnlyLiftsAndEnds)
{
    SimOptions o;
    o.time_scale = 5;
    JobRig j(o);
    ASSERT_TRUE(j.connect());
    j.job->settings.end_position = JobEndPosition::Park;
    j.add_scripted_drawing();
    size_t executed_at_abort = 0;
    // The abort comes while the open contour's second pass runs.
    j.rig.sim.step_observer = [&](const int32_t[3]) {
        if (executed_at_abort == 0 && j.compact().size() > 30 && j.job->active()) {
            executed_at_abort = j.rig.sim.executed().size();
            JobRig::later([&] { j.job->abort(); });
        }
    };
    j.run();
    ASSERT_NE(executed_at_abort, 0u);
    // How soon the stop reaches the controller is measured in bench/.
    const std::vector<std::string> after = j.compact(executed_at_abort);
    // Up to the stop the record under way may finish; after it only the lift
    // (none when the abort came on the way between passes, up at the safe
    // height) and the end macro run, no park move.
    const std::string s = joined(after);
    const size_t stop = s.find("STOP");
    ASSERT_NE(stop, std::string::npos) << s;
    EXPECT_TRUE(std::regex_match(s.substr(stop), std::regex("STOP\\|(M24\\|Z[0-9]+\\|M27\\|)?M3")))
        << s << (j.messages.empty() ? "" : " / " + j.messages.front());
    EXPECT_EQ(j.rig.sim.position(2), 800) << s; // the safe height: 2 mm at 400 steps/mm
    EXPECT_EQ(s.find("XY", stop), std::string::npos) << s;
    EXPECT_EQ(j.job->abort_reason(), JobAbort::Operator);
    EXPECT_FALSE(j.job->active());
}

TEST(MillingJobOnTheSimulatedController, StopButtonAndEmergencyStopEndTheJob)
{
    for (bool emergency : {false, true}) {
        SimOptions o;
        o.time_scale = 5;
        JobRig j(o);
        j.rig.machine.signal_config.set(0, true, true); // the emergency stop on port 0 pin 6, active high
        ASSERT_TRUE(j.connect());
        j.add_scripted_drawing();
        size_t at = 0;
        j.rig.sim.step_observer = [&](const int32_t[3]) {
            if (at == 0 && j.compact().size() > 20 && j.job->active()) {
                at = j.rig.sim.executed().size();
                JobRig::later([&] {
                    if (emergency)
                        j.rig.sim.set_input_pin(0, 6, true);
                    else
                        j.rig.link.hooks->stop_button(j.rig.link);
                });
            }
        };
        j.run();
        ASSERT_NE(at, 0u) << emergency;
        EXPECT_FALSE(j.job->active()) << emergency;
        EXPECT_EQ(j.prompts.size(), 1u) << emergency; // tool 2 never came
        const std::string s = joined(j.compact(at));
        const size_t stop = s.find("STOP");
        ASSERT_NE(stop, std::string::npos) << s;
        if (emergency) {
            EXPECT_EQ(j.job->abort_reason(), JobAbort::Fault);
            // Nothing moves after an emergency stop; releasing it resumes nothing.
            EXPECT_EQ(s.find('Z', stop), std::string::npos) << s;
            EXPECT_EQ(s.find("XY", stop), std::string::npos) << s;
            // The release is seen, then the link polls the port several
            // times more: any resume would have been sent by then. A stop
            // the held button repeated may still log "stopped:", which
            // moves nothing, so only records and moves are counted.
            const size_t before = j.rig.sim.executed().size();
            const int64_t records = j.rig.sim.records_received();
            j.rig.sim.set_input_pin(0, 6, false);
            ASSERT_TRUE(LinkRig::wait_until([&] { return (j.rig.link.input_ports[0] & 0x40) == 0; }, 5000));
            const int polls = j.rig.sim.count_of(cmd::input_port);
            ASSERT_TRUE(LinkRig::wait_until([&] { return j.rig.sim.count_of(cmd::input_port) >= polls + 3; }, 10000));
            EXPECT_EQ(j.rig.sim.records_received(), records);
            const auto& ex = j.rig.sim.executed();
            for (size_t i = before; i < ex.size(); ++i)
                EXPECT_EQ(ex[i].rfind("stopped", 0), 0u) << ex[i] << " ran after the release";
            EXPECT_FALSE(j.job->active());
        } else {
            EXPECT_EQ(j.job->abort_reason(), JobAbort::Operator);
            EXPECT_EQ(s.find("XY", stop), std::string::npos) << s;
        }
    }
}

TEST(MillingJobOnTheSimulatedController, SilentControllerDuringTheWaitEndsTheJob)
{
    SimOptions o;
    o.time_scale = 5;
    JobRig j(o);
    ASSERT_TRUE(j.connect());
    j.add_scripted_drawing();
    bool silenced = false;
    j.rig.sim.step_observer = [&](const int32_t[3]) {
        if (!silenced && j.prompts.size() == 1 && j.compact().size() > 40) {
            silenced = true;
            JobRig::later([&] { j.rig.sim.set_silent(true); });
        }
    };
    j.run();
    ASSERT_TRUE(silenced);
    EXPECT_EQ(j.prompts.size(), 1u);
    EXPECT_FALSE(j.job->active());
    EXPECT_FALSE(j.job->end_message().isEmpty());
}
