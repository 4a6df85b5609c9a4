// The milling job without a machine: the order of macros, approaches,
// plunges, paths and lifts of a whole run, tool changes, the time estimate,
// the G-code run, aborts and faults, and the macro step records.
#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <memory>

#include "controller/job_link.h"
#include "controller/milling_job.h"
#include "link_fixture.h"
#include "model/drawing.h"
#include "params/macro_table.h"
#include "params/ramp.h"
#include "task_driver.h"

using namespace korvida;

namespace {

constexpr double kMm = 40000;

const RampTables& design_tables()
{
    static const RampTables t = [] {
        RampTables r;
        QString error;
        EXPECT_TRUE(build_ramp_tables(design_ramp().step_frequencies, r, error));
        return r;
    }();
    return t;
}

std::vector<PathVector> chain_of(const std::vector<std::array<int32_t, 3>>& pts)
{
    std::vector<PathVector> v;
    for (const auto& p : pts)
        v.push_back(PathVector {v.empty() ? CODE_FIRST : CODE_FOLLOWING, p[0], p[1], p[2]});
    return v;
}

std::string mm(double units)
{
    char b[32];
    std::snprintf(b, sizeof b, "%g", std::round(units / kMm * 1000) / 1000);
    return b;
}

// A machine side that answers at once and writes down what the job does.
struct Rig : JobPort {
    DrawingModel drawing;
    VectorPool pool;
    MachineState machine;
    MillingState fraes;
    MacroTable macros;
    std::unique_ptr<MotionPlanner> planner = std::make_unique<MotionPlanner>(machine, fraes);
    std::unique_ptr<MillingJob> job;
    std::vector<std::string> log;    // what the job did, in order
    std::vector<std::string> queued; // records and commands as queued
    Axis3 tool_at {0, 0, 5 * kMm};
    int standstills = 0;
    std::function<void()> on_standstill;
    std::function<void(int)> on_macro;
    bool silent = false;

    Rig()
    {
        init_maschine_param(machine);
        machine.steps_per_unit = {1600.0 / (3 * kMm), 1600.0 / (3 * kMm), 1600.0 / (3 * kMm)};
        machine.path_planning.smoothing = 500;
        machine.path_planning.start_stop_speed = 100;
        machine.path_planning.segments = 3;
        machine.path_planning.distance = 1000;
        machine.path_planning.angle = 5;
        machine.path_planning.const_speed = 100;
        machine.safety_height = static_cast<int32_t>(2 * kMm);
        machine.chipbreak_retract = static_cast<int32_t>(0.25 * kMm);
        machine.rapid_speed = {400000, 200000};
        for (int t = 0; t < 10; ++t) {
            ToolEntry& e = machine.tool_table[static_cast<size_t>(t)];
            e.name = QStringLiteral("Fräser %1").arg(t + 1);
            e.plunge_speed = 20000;
            e.feed_speed = 100000;
            e.retract_speed = 40000;
            e.first_depth = 1 * kMm;
            e.step_down = 0.5 * kMm;
            e.passes = 2;
        }
        planner->tables = design_tables();
        planner->queue_message = [this](uint8_t code, const std::string& bytes) {
            queued.push_back(std::string(1, static_cast<char>(code)) + bytes);
            if (code == 0 && bytes.size() == 13 && bytes[0] == 7)
                log.push_back("M" + std::to_string(static_cast<uint8_t>(bytes[3])));
        };
        // Every used macro column is one wait whose value names the column.
        for (int c = 0; c < kMacroEvents; ++c) {
            macros.at(0, c).code = c == 0 || c == 1 || c == 28 ? -1 : 0;
            macros.at(0, c).value = c;
            macros.at(1, c).code = -1;
        }
        job = std::make_unique<MillingJob>(machine, fraes, *planner, macros,
                                           ObjectSource {&drawing, &pool, false, 4000}, *this);
        job->settings.tool_change = ToolChangeMode::Ask;
        for (int t = 1; t <= 10; ++t)
            job->settings.tool_enabled[static_cast<size_t>(t)] = true;
        job->on_move = [this](const MoveRecord& m) {
            if (m.kind == MoveKind::Cut) {
                log.push_back("P");
                return;
            }
            const Axis3 &a = m.from, &b = m.to;
            std::string s(1, m.kind == MoveKind::Plunge ? 'Z' : 'R');
            for (int i = 0; i < 3; ++i)
                if (std::fabs(b[static_cast<size_t>(i)] - a[static_cast<size_t>(i)]) > 1e-6)
                    s += std::string(" ") + "XYZ"[i] + mm(b[static_cast<size_t>(i)] - a[static_cast<size_t>(i)]);
            if (s.size() > 1) // a move of nothing plans nothing
                log.push_back(s);
            // The machine makes the move unless an abort drops it.
            if (!fraes.session.fraes_abbruch())
                tool_at[2] += b[2] - a[2];
        };
    }

    int32_t add(const std::vector<std::array<int32_t, 3>>& pts, uint8_t tool, uint8_t kind, bool closed)
    {
        const int32_t slot = append_object(drawing, pool, chain_of(pts), tool, kind, SlotPolicy::Reader);
        drawing.object_table[static_cast<size_t>(slot)].closed = ByteFlag::from(closed);
        return slot;
    }

    MachineTask<bool> wait_standstill() override
    {
        ++standstills;
        log.push_back("W");
        if (on_standstill)
            on_standstill();
        co_return !silent;
    }
    MachineTask<void> ask_tool_change(QString name) override
    {
        log.push_back("ask " + name.toStdString());
        co_return;
    }
    MachineTask<void> wait_manual_infeed() override
    {
        log.push_back("infeed");
        co_return;
    }
    Axis3 tool_position() const override { return tool_at; }
    Axis3 machine_position() const override { return tool_at; }
    void stop_now() override
    {
        log.push_back("STOP");
        queued.push_back(std::string(1, 18));
    }
    void message(const QString& text) override { log.push_back("msg " + text.toStdString()); }

    std::string joined(size_t from = 0) const
    {
        std::string s;
        for (size_t i = from; i < log.size(); ++i)
            s += (s.empty() ? "" : "|") + log[i];
        return s;
    }
};

size_t find(const std::vector<std::string>& log, const std::string& what, size_t from = 0)
{
    for (size_t i = from; i < log.size(); ++i)
        if (log[i] == what)
            return i;
    return log.size();
}

} // namespace

TEST(MillingJob, OpenContourIsMilledPassByPassAndLiftedBetween)
{
    Rig rig;
    rig.add({{0, 0, 0}, {400000, 0, 0}, {400000, 400000, 0}}, 1, KIND_POLYLINE, false);
    ended_at_once(rig.job->run());
    // Start: macro 2, standstill, macro 2 again (5 mm is above the safe
    // height), the tool change with its prompt, then three passes each with
    // its XY approach, Z approach, plunge, path, retract and lift.
    // The retract at the end lifts from the measured height (already 2 mm).
    EXPECT_EQ(rig.joined(),
              "M2|W|M2|W|M10|W|ask Fräser 1|M11|M12|M24|R Z-5|M27|M6|Z Z-1|M7|P|M8|Z Z1|M9|M24|R Z2|M27|"
              "M22|M23|R X-10 Y-10|M25|M26|M24|R Z-2|M27|M6|Z Z-1.5|M7|P|M8|Z Z1.5|M9|M24|R Z2|M27|"
              "M22|M23|R X-10 Y-10|M25|M26|M24|R Z-2|M27|M6|Z Z-2|M7|P|M8|Z Z2|M9|M24|R Z2|M27|W|W|M3");
    EXPECT_FALSE(rig.job->active());
    EXPECT_FALSE(rig.fraes.session.job_running());
    EXPECT_EQ(rig.job->end_message(), QString());
}

TEST(MillingJob, ClosedContourIsPlungedDeeperWithoutLifting)
{
    Rig rig;
    rig.add({{0, 0, 0}, {400000, 0, 0}, {400000, 400000, 0}, {0, 0, 0}}, 1, KIND_POLYLINE, true);
    ended_at_once(rig.job->run());
    const std::string s = rig.joined();
    EXPECT_NE(s.find("M24|R Z-5|M27|M6|Z Z-1|M7|P|Z Z-0.5|P|Z Z-0.5|P|M8|Z Z2|M9|M24|R Z2|M27|"), std::string::npos)
        << s;
}

TEST(MillingJob, DrillPointsWithChipBreakingAndManualInfeed)
{
    struct Case {
        bool chip_breaking;
        bool drill_approach;
        int passes;
        const char* moves;
    } cases[] = {
        // plunge first depth, lift r, then step-down + r with a lift r after all but the last
        {true, false, 3, "M6|Z Z-1|M7|Z Z0.25|Z Z-0.75|Z Z0.25|Z Z-0.75|Z Z0.25|Z Z-0.75|M8|Z Z2.5|M9"},
        {true, false, 0, "M6|Z Z-1|M7|M8|Z Z1|M9"},
        {false, false, 2, "M6|Z Z-1|M7|Z Z-0.5|Z Z-0.5|M8|Z Z2|M9"},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.machine.tool_table[0].passes = c.passes;
        rig.job->settings.chip_breaking = c.chip_breaking;
        rig.job->settings.drill_approach = c.drill_approach;
        rig.add({{40000, 40000, 0}}, 1, KIND_DRILL, true);
        ended_at_once(rig.job->run());
        EXPECT_NE(rig.joined().find(c.moves), std::string::npos) << rig.joined();
    }
}

TEST(MillingJob, HandFedDrillHoleIsLiftedFromTheMeasuredHeightBeforeTheNextRapid)
{
    Rig rig;
    rig.job->settings.drill_approach = true;
    rig.add({{40000, 40000, 0}}, 1, KIND_DRILL, true);
    rig.add({{400000, 40000, 0}}, 1, KIND_DRILL, true);
    ended_at_once(rig.job->run());
    const std::string s = rig.joined();
    // No Z move is queued into the hole; before the second hole's XY rapid
    // the tool goes up from where it is (5 mm here, so 5 -> 2 mm).
    const size_t first = s.find("infeed");
    ASSERT_NE(first, std::string::npos) << s;
    const size_t second = s.find("infeed", first + 1);
    ASSERT_NE(second, std::string::npos) << s;
    const std::string between = s.substr(first, second - first);
    EXPECT_EQ(between, "infeed|W|M24|R Z-3|M27|M22|R X9|M25|W|");
}

TEST(MillingJob, RapidMacrosOnlyForTheAxesThatTravel)
{
    Rig rig;
    rig.add({{0, 0, 0}, {40000, 0, 0}}, 1, KIND_LINE, false);
    rig.add({{0, 400000, 0}, {40000, 400000, 0}}, 1, KIND_LINE, false);
    rig.machine.tool_table[0].passes = 0;
    ended_at_once(rig.job->run());
    // From the first line's end (1, 0) to the second's start (0, 10): X and Y.
    EXPECT_NE(rig.joined().find("M22|M23|R X-1 Y10|M25|M26"), std::string::npos) << rig.joined();
    Rig only_y;
    only_y.machine.tool_table[0].passes = 0;
    only_y.tool_at = {0, 0, 5 * kMm};
    only_y.add({{0, 400000, 0}, {40000, 400000, 0}}, 1, KIND_LINE, false);
    ended_at_once(only_y.job->run());
    EXPECT_NE(only_y.joined().find("M23|R Y10|M26"), std::string::npos) << only_y.joined();
}

TEST(MillingJob, ToolsChangeInTheirOrderWithTheirMacros)
{
    Rig rig;
    rig.machine.tool_table[0].passes = 0;
    rig.machine.tool_table[1].passes = 0;
    rig.add({{0, 0, 0}, {40000, 0, 0}}, 2, KIND_LINE, false);
    rig.add({{0, 0, 0}, {0, 40000, 0}}, 1, KIND_LINE, false);
    rig.add({{0, 0, 0}, {40000, 40000, 0}}, 3, KIND_LINE, false);
    rig.job->settings.tool_enabled[3] = false;
    ended_at_once(rig.job->run());
    const size_t one = find(rig.log, "ask Fräser 1");
    const size_t two = find(rig.log, "ask Fräser 2");
    ASSERT_LT(one, two);
    EXPECT_EQ(find(rig.log, "ask Fräser 3"), rig.log.size());
    EXPECT_EQ(rig.log[one + 1], "M11");
    EXPECT_EQ(rig.log[one + 2], "M12");
    EXPECT_EQ(rig.log[two + 2], "M13");
    // Every prompt comes after a standstill wait.
    EXPECT_EQ(rig.log[one - 1], "W");
    EXPECT_EQ(rig.log[two - 1], "W");

    // "nein": the macros still run, without a prompt.
    Rig none;
    none.job->settings.tool_change = ToolChangeMode::None;
    none.machine.tool_table[0].passes = 0;
    none.add({{0, 0, 0}, {40000, 0, 0}}, 1, KIND_LINE, false);
    ended_at_once(none.job->run());
    EXPECT_EQ(find(none.log, "ask Fräser 1"), none.log.size());
    EXPECT_NE(none.joined().find("M10|M11|M12"), std::string::npos);
}

TEST(MillingJob, TimeEstimateQueuesNoDataRecordAndGivesTheTotal)
{
    Rig real;
    real.add({{0, 0, 0}, {400000, 0, 0}, {400000, 400000, 0}}, 1, KIND_POLYLINE, false);
    ended_at_once(real.job->run());
    const double real_time = real.fraes.fraeszeit;

    Rig sim;
    sim.add({{0, 0, 0}, {400000, 0, 0}, {400000, 400000, 0}}, 1, KIND_POLYLINE, false);
    sim.fraes.simulationsflag = true; // as the window sets it
    sim.job->set_job_time_text(QStringLiteral("berechne"));
    EstimateSink estimate(*sim.planner);
    ended_at_once(sim.job->run(estimate));
    EXPECT_GT(real_time, 0);
    // The estimate keeps its own step remainders, so it may differ by
    // fractions of a step's time.
    EXPECT_NEAR(sim.fraes.fraeszeit, real_time, real_time * 1e-3);
    EXPECT_EQ(sim.job->job_time_text(), job_time_of(real_time));
    for (const std::string& q : sim.queued)
        EXPECT_NE(q[0], 0) << "a data record went out";
    EXPECT_EQ(sim.standstills, 0);
    EXPECT_FALSE(sim.fraes.simulationsflag);
    EXPECT_EQ(sim.fraes.mess_fraeszeit, -1);
}

// A recorder sees the run the link sees: every move, macro step and wait in
// the job's order (the link run's log with the moves' lengths left out, the
// moves of nothing included), each move with the time it adds, and nothing
// goes out.
TEST(MillingJob, RecorderKeepsTheRunInTheLinksOrder)
{
    Rig link;
    link.add({{0, 0, 0}, {400000, 0, 0}, {400000, 400000, 0}}, 1, KIND_POLYLINE, false);
    ended_at_once(link.job->run());
    std::string expected;
    for (const std::string& e : link.log)
        expected += (expected.empty() ? "" : "|") + (e[0] == 'R' || e[0] == 'Z' ? e.substr(0, 1) : e);

    Rig rec;
    rec.add({{0, 0, 0}, {400000, 0, 0}, {400000, 400000, 0}}, 1, KIND_POLYLINE, false);
    MoveRecorder recorder(*rec.planner);
    ended_at_once(rec.job->run(recorder));
    std::string seen;
    double time_ms = 0;
    for (const MoveRecord& r : recorder.records) {
        time_ms += r.time_ms;
        std::string e;
        switch (r.kind) {
        case MoveKind::Rapid:
        case MoveKind::Plunge:
            if (r.from == r.to)
                continue; // the link's log leaves out a move of nothing
            e = r.kind == MoveKind::Rapid ? "R" : "Z";
            break;
        case MoveKind::Cut:
            e = "P";
            break;
        case MoveKind::Macro:
            e = "M" + std::to_string(static_cast<uint8_t>(r.step_record[3]));
            break;
        case MoveKind::Wait:
            e = r.wait == WaitFor::ToolChange ? "ask " + r.tool_name.toStdString() : "W";
            break;
        }
        seen += (seen.empty() ? "" : "|") + e;
    }
    EXPECT_EQ(seen, expected);
    // The job time starts after the start macro's two runs (2 ms each).
    EXPECT_NEAR(time_ms - 2 * 2, rec.fraes.fraeszeit, 1e-6 * rec.fraes.fraeszeit);
    EXPECT_GT(time_ms, 0);
    for (const std::string& q : rec.queued)
        EXPECT_NE(q[0], 0) << "a data record went out";
}

// Each estimate starts from the backlash compensation the controller holds:
// clicked twice, "Fräszeit berechnen" gives the same time. (An estimate that
// went on from the direction the last estimate left would compensate the
// path's first X leg as a reversal.)
TEST(MillingJob, TwoEstimatesInARowGiveTheSameTime)
{
    Rig rig;
    rig.machine.backlash_steps = {20, 20, 0};
    rig.add({{0, 0, 0}, {400000, 0, 0}, {400000, 400000, 0}, {0, 400000, 0}}, 1, KIND_POLYLINE, false);
    double times[2] = {};
    const Axis3 tool_at = rig.tool_at; // the rig moves it along the planned moves
    for (double& t : times) {
        rig.tool_at = tool_at;
        rig.fraes.simulationsflag = true;
        EstimateSink estimate(*rig.planner);
        ended_at_once(rig.job->run(estimate));
        t = rig.fraes.fraeszeit;
    }
    EXPECT_GT(times[0], 0);
    EXPECT_EQ(times[1], times[0]);
    EXPECT_EQ(rig.planner->backlash_direction, (std::array<int16_t, 3> {}));
    // The fixture shows the fault: the second run on the first's copy differs.
    EstimateSink carried(*rig.planner);
    rig.tool_at = tool_at;
    ended_at_once(rig.job->run(carried));
    rig.tool_at = tool_at;
    ended_at_once(rig.job->run(carried));
    EXPECT_NE(rig.fraes.fraeszeit, times[0]);
}

TEST(MillingJob, TotalTimeText)
{
    struct Case {
        double ms;
        const char* text;
    } cases[] = {{9000400, "02 : 30 : 00"},    {(12 * 3600 + 34 * 60 + 56) * 1000.0, "12 : 34 : 56"},
                 {360000000, "100 : 00 : 00"}, {0, "00 : 00 : 00"},
                 {2500, "00 : 00 : 02"},       {3500, "00 : 00 : 04"}};
    for (const Case& c : cases)
        EXPECT_EQ(job_time_of(c.ms), QString::fromUtf8(c.text)) << c.ms;
}

TEST(MillingJob, OperatorAbortStopsLiftsAndRunsTheEndMacroOnly)
{
    Rig rig;
    rig.job->settings.end_position = JobEndPosition::Park;
    rig.add({{0, 0, 0}, {400000, 0, 0}}, 1, KIND_LINE, false);
    rig.add({{0, 400000, 0}, {400000, 400000, 0}}, 1, KIND_LINE, false);
    // Abort during the second pass' plunge macro.
    int sixes = 0;
    rig.planner->queue_message = [&](uint8_t code, const std::string& bytes) {
        rig.queued.push_back(std::string(1, static_cast<char>(code)) + bytes);
        if (code == 0 && bytes[0] == 7) {
            rig.log.push_back("M" + std::to_string(static_cast<uint8_t>(bytes[3])));
            if (bytes[3] == 6 && ++sixes == 2)
                rig.job->abort();
        }
    };
    ended_at_once(rig.job->run());
    const size_t stop = find(rig.log, "STOP");
    ASSERT_LT(stop, rig.log.size());
    // While aborted, the data records of the pass are still planned (the
    // link drops them); the end lifts Z with its macros and runs macro 3,
    // but makes no park move.
    // The started pass runs on (the link drops its records), no later pass
    // or object follows; the end lifts Z from where the tool stands (at the
    // drawing's zero when the abort came) and runs macro 3, no park move.
    const std::string tail = rig.joined(stop);
    EXPECT_EQ(tail.find("R X"), std::string::npos) << tail;
    EXPECT_EQ(tail.find("R Y"), std::string::npos) << tail;
    EXPECT_EQ(tail.find("M6", 5), std::string::npos) << tail;
    const std::string end = "W|M24|R Z2|M27|W|W|M3";
    EXPECT_EQ(tail.substr(tail.size() - end.size()), end) << tail;
    EXPECT_EQ(rig.job->abort_reason(), JobAbort::Operator);
    EXPECT_FALSE(rig.fraes.session.fraes_abbruch());
    EXPECT_FALSE(rig.job->active());
}

TEST(MillingJob, FaultEndsTheJobAndNothingMovesAfterIt)
{
    Rig rig;
    rig.job->settings.end_position = JobEndPosition::Park;
    // The end macro would move Z and switch an output.
    rig.macros.at(0, MACRO_JOB_END) = MacroCell {7, 5, {}};
    rig.macros.at(1, MACRO_JOB_END) = MacroCell {4, 3, {}};
    rig.macros.at(2, MACRO_JOB_END) = MacroCell {-1, 0, {}};
    rig.add({{0, 0, 0}, {400000, 0, 0}}, 1, KIND_LINE, false);
    rig.add({{0, 400000, 0}, {400000, 400000, 0}}, 1, KIND_LINE, false);
    bool faulted = false;
    rig.on_standstill = [&] {
        if (rig.job->active() && rig.fraes.session.job_running() && !faulted) {
            faulted = true;
            rig.job->fault_abort(QStringLiteral("NOT- AUS"));
        }
    };
    ended_at_once(rig.job->run());
    ASSERT_TRUE(faulted);
    const size_t stop = find(rig.log, "STOP");
    ASSERT_LT(stop, rig.log.size());
    for (size_t i = stop; i < rig.log.size(); ++i)
        EXPECT_NE(rig.log[i][0], 'R') << rig.joined(stop);
    // The end macro sends its output step but not its move.
    std::vector<int> end_steps;
    for (size_t i = 0; i < rig.queued.size(); ++i)
        if (rig.queued[i].size() == 14 && rig.queued[i][1] == 7 && (rig.queued[i][2] == 8 || rig.queued[i][2] == 5))
            end_steps.push_back(rig.queued[i][2]);
    EXPECT_EQ(end_steps, std::vector<int>({5}));
    EXPECT_EQ(rig.job->abort_reason(), JobAbort::Fault);
    EXPECT_EQ(rig.job->end_message(), QStringLiteral("NOT- AUS"));
    // Nothing revives it: a later abort or fault does nothing.
    rig.job->abort();
    EXPECT_FALSE(rig.job->active());
}

TEST(MillingJob, SilentControllerDuringAWaitAbortsTheJob)
{
    Rig rig;
    rig.add({{0, 0, 0}, {400000, 0, 0}}, 1, KIND_LINE, false);
    rig.add({{0, 0, 0}, {400000, 0, 0}}, 2, KIND_LINE, false);
    rig.on_standstill = [&] { rig.silent = find(rig.log, "ask Fräser 1") < rig.log.size(); };
    ended_at_once(rig.job->run());
    EXPECT_EQ(find(rig.log, "ask Fräser 2"), rig.log.size()) << rig.joined();
    EXPECT_LT(find(rig.log, "STOP"), rig.log.size());
    EXPECT_FALSE(rig.job->end_message().isEmpty());
    EXPECT_FALSE(rig.job->active());
}

// The standstill wait on the link ends on a controller silent for its
// time-out, but not on a pause of the program itself, after which the
// controller's answers are still there to read.
TEST(LinkJobPort, StandstillWaitTellsTheControllersSilenceFromTheProgramsOwnStall)
{
    struct Case {
        const char* what;
        double stall;  // the first turn of the wait takes this long
        bool answers;  // the controller answers "standing" on every later turn
        bool standing; // what the wait ends with
    };
    const Case cases[] = {
        {"answering controller", 0.0, true, true},
        {"program stalled 5 s, controller answering", 5.0, true, true},
        {"silent controller", 0.0, false, false},
        {"program stalled 5 s, controller silent", 5.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::LinkFixture f;
        LinkJobPort port {f.link};
        port.begin();
        int turns = 0;
        f.link.pump = [&] {
            f.now += ++turns == 1 ? c.stall : 0.05;
            if (c.answers && turns > 1)
                f.receive(msg::moving, std::string(1, '\0'));
            if (turns > 1000)
                f.fraes.controller_aktive = false; // a wait that would never end
        };
        MachineTask<bool> wait = port.wait_standstill();
        drive_to_end(wait, f.link);
        EXPECT_EQ(wait.result(), c.standing);
        if (!c.answers) {
            EXPECT_LT(turns, 200); // ended by the time-out, not by a bound of the test
        }
    }
}

// On the link the job waits by suspending: its start returns while the
// job waits for standstill. A second start meanwhile is refused, and a link
// closed under the waiting job (the milling window closes after its stop)
// ends it within a few turns, end steps run and no wait left behind. The
// program closed that link, not the controller: the job says nothing of a
// silent controller.
TEST(MillingJob, OnTheLinkTheJobSuspendsAndAClosedLinkEndsItWithNoWaitBehind)
{
    struct Told : JobPrompts {
        QStringList messages;
        void message(const QString& text) override { messages << text; }
    } told;
    Rig rig;
    rig.add({{0, 0, 0}, {400000, 0, 0}}, 1, KIND_POLYLINE, false);
    test::LinkFixture f;
    f.machine = rig.machine;
    MotionPlanner planner(f.machine, f.fraes);
    planner.tables = design_tables();
    planner.queue_message = [&](uint8_t code, const std::string& bytes) {
        f.link.queue_message(LinkMessage {code, bytes});
    };
    LinkJobPort port {f.link};
    MillingJob job(f.machine, f.fraes, planner, rig.macros, ObjectSource {&rig.drawing, &rig.pool, false, 4000}, port);
    port.job = &job;
    port.prompts = &told;
    job.settings = rig.job->settings;
    port.begin();
    MachineTask<void> run = job.run();
    EXPECT_FALSE(run.done());
    EXPECT_TRUE(job.active());
    EXPECT_GT(f.link.tasks.waiting(), 0u);
    EXPECT_TRUE(job.run().done()) << "a second start is refused at once";
    EXPECT_TRUE(job.active());

    const int64_t stops = f.link.stops_queued();
    job.abort();
    f.link.reset_session();
    for (int turn = 0; turn < 10 && !run.done(); ++turn)
        f.link.tasks.drive();
    EXPECT_TRUE(run.done());
    EXPECT_FALSE(job.active());
    EXPECT_EQ(f.link.tasks.waiting(), 0u);
    EXPECT_GT(f.link.stops_queued(), stops);
    EXPECT_EQ(job.abort_reason(), JobAbort::Operator);
    EXPECT_TRUE(told.messages.isEmpty()) << told.messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(job.end_message().isEmpty()) << job.end_message().toStdString();
}

TEST(MillingJob, GcodeDrawingChangesToolsAndRunsRapidMacros)
{
    Rig rig;
    rig.job->diniso_document = true;
    auto add = [&](std::array<int32_t, 3> a, std::array<int32_t, 3> b, uint8_t tool, bool rapid, double feed) {
        const int32_t s = rig.add({a, b}, tool, KIND_DINISO, false);
        rig.drawing.object_table[static_cast<size_t>(s)].rapid = ByteFlag::from(rapid);
        rig.drawing.object_table[static_cast<size_t>(s)].feed = feed;
    };
    add({0, 0, 200000}, {400000, 0, 200000}, 1, true, 0);
    add({400000, 0, 0}, {400000, 40000, 0}, 1, false, 50);
    add({400000, 40000, 0}, {0, 40000, 0}, 2, false, 0);
    add({0, 40000, 0}, {0, 0, 0}, 1, false, 0);
    ended_at_once(rig.job->run());
    int asks = 0;
    for (const std::string& l : rig.log)
        asks += l.rfind("ask", 0) == 0;
    EXPECT_EQ(asks, 3);
    // The rapid from (0, 0, 5) to (10, 0, 5) runs 22 and 25 around its path.
    EXPECT_NE(rig.joined().find("M22|P|M25"), std::string::npos) << rig.joined();
}

TEST(MillingJob, GcodeFeedsFollowTheFileUnlessIgnored)
{
    for (bool ignore : {false, true}) {
        Rig rig;
        rig.job->diniso_document = true;
        rig.job->settings.ignore_speed = ignore;
        rig.job->settings.tool_change = ToolChangeMode::None;
        const int32_t s = rig.add({{0, 0, 0}, {4000000, 0, 0}}, 1, KIND_DINISO, false);
        rig.drawing.object_table[static_cast<size_t>(s)].feed = 20; // 20000 units/s
        ended_at_once(rig.job->run());
        // The move's time tells its feed: 100 mm at the tool's 2.5 mm/s, or
        // far slower at the file's 0.5 mm/s.
        if (ignore)
            EXPECT_NEAR(rig.fraes.fraeszeit / 1000, 40, 2);
        else
            EXPECT_GT(rig.fraes.fraeszeit / 1000, 3 * 40);
    }
}

TEST(MacroStepRecord, EncodesValuesAndSwapsByPinLogic)
{
    std::array<PortConfig, 4> ports;
    ports[2].input_logic[5] = true;
    ports[0].output_logic[3] = true;
    struct Case {
        int16_t code;
        double value;
        const char* bytes; // bytes 1, 3, 4
    } cases[] = {
        {0, 1000, "\x01\xE8\x03"}, {0, 255, "\x01\xFF\x00"},   {0, 256, "\x01\x00\x01"},  {1, 517, "\x03\x05\x02"},
        {1, 516, "\x02\x04\x02"},  {4, 3, "\x04\x03\x00"},     {20, 255, "\x15\xFF\x00"}, {20, 1023, "\x15\xFF\x03"},
        {5, 2.7, "\x06\x02\x00"},  {0, 65535, "\x01\xFF\xFF"},
    };
    for (const Case& c : cases) {
        std::string r;
        ASSERT_TRUE(macro_step_record(MacroCell {c.code, c.value, {}}, ports, r)) << c.value;
        ASSERT_EQ(r.size(), 13u);
        EXPECT_EQ(r[0], 7);
        EXPECT_EQ(r[1], c.bytes[0]) << c.code << " " << c.value;
        EXPECT_EQ(r[2], 0);
        EXPECT_EQ(r[3], c.bytes[1]) << c.code << " " << c.value;
        EXPECT_EQ(r[4], c.bytes[2]) << c.code << " " << c.value;
        EXPECT_EQ(r.substr(5), std::string(8, '\0'));
    }
    std::string r;
    for (double bad : {-1.0, -0.5, 65536.0, 1e9, std::nan("")})
        EXPECT_FALSE(macro_step_record(MacroCell {5, bad, {}}, ports, r)) << bad;
}

TEST(MillingJob, MacroWithAnUnencodableStepSendsNothingAndStopsTheJob)
{
    Rig rig;
    rig.macros.at(0, MACRO_JOB_START) = MacroCell {0, 100, {}};
    rig.macros.at(1, MACRO_JOB_START) = MacroCell {5, 70000, {}};
    rig.macros.at(2, MACRO_JOB_START) = MacroCell {-1, 0, {}};
    rig.add({{0, 0, 0}, {400000, 0, 0}}, 1, KIND_LINE, false);
    ended_at_once(rig.job->run());
    const std::string s = rig.joined();
    EXPECT_EQ(s.find("M100"), std::string::npos) << s;
    EXPECT_NE(s.find("Zeile 2"), std::string::npos) << s;
    EXPECT_EQ(s.find("|P"), std::string::npos) << s;
    EXPECT_LT(find(rig.log, "STOP"), rig.log.size());
}

TEST(MillingJob, FullMacroSendsAllItsLines)
{
    Rig rig;
    for (int s = 0; s < kMacroLines; ++s)
        rig.macros.at(s, MACRO_JOB_END) = MacroCell {0, 1, {}};
    rig.job->macro(MACRO_JOB_END);
    EXPECT_EQ(rig.queued.size(), 101u);
    EXPECT_EQ(rig.job->record_sequence(), 101);
    EXPECT_EQ(rig.fraes.fraeszeit, 101);
}
