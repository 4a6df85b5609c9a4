// The straight moves that do not stop at their ends: the unbraked move of
// the motor test's circle chords and the move from a running speed of the
// jog test display, on the design ramp's tables.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "controller/motion_planner.h"
#include "params/ramp.h"
#include "platform/user_port.h"

using namespace korvida;

namespace {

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

// A planner whose coordinates are motor steps (unless a test sets another
// scale), with the records it queues.
struct Rig {
    MachineState machine;
    MillingState fraes;
    MotionPlanner planner {machine, fraes};
    std::vector<MotionRecord> records;
    ScriptedUserPort user;

    Rig()
    {
        planner.tables = design_tables();
        machine.steps_per_unit = {1, 1, 1};
        planner.user_port = &user;
        planner.queue_message = [this](uint8_t, const std::string& bytes) {
            const auto r = parse_motion_record(bytes);
            ASSERT_TRUE(r.has_value());
            records.push_back(*r);
        };
    }
    const PlannedSegment& seg(size_t i) const { return planner.planned_segments[i]; }
};

} // namespace

TEST(UnbrakedMove, RecordsCarryNoBrakingNoEndMarkAndTheRatesOwnReload)
{
    struct Case {
        double dx, feed;
        std::vector<int> pieces;
        int reload;
    };
    const Case cases[] = {
        {100.7, 1000, {101}, 2303},        // the planned move would send 2304
        {100.7, 30, {101}, 65534},         // no rate is raised to 36
        {65535, 1000, {65000, 535}, 2303}, // pieces, neither marked as the move's end
        {-300, 65535 * 2, {300}, 2303750 / 65535},
    };
    for (const Case& c : cases) {
        Rig rig;
        const MoveResult r = rig.planner.vector_fahren2(0, 0, 0, c.dx, 0, 0, c.feed);
        EXPECT_EQ(r.status, MoveResult::Status::Planned) << c.dx;
        ASSERT_EQ(rig.records.size(), c.pieces.size()) << c.dx;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const MotionRecord& m = rig.records[i];
            EXPECT_EQ(m.flags, c.dx > 0 ? 1 + 16 : 1) << c.dx;
            EXPECT_EQ(m.lead_steps, c.pieces[i]) << c.dx;
            EXPECT_EQ(m.braking_steps, 0) << c.dx;
            EXPECT_EQ(m.x_ratio, 65535);
            EXPECT_EQ(m.y_ratio, 0);
            EXPECT_EQ(m.timer_reload, c.reload) << c.dx;
        }
        EXPECT_EQ(rig.fraes.fraeszeit, 0) << c.dx;
    }
    Rig rig;
    rig.planner.vector_fahren2(0, 0, 0, 100.7, 0, 0, 1000);
    EXPECT_NEAR(rig.planner.step_remainder[0], -0.3, 1e-9);
}

TEST(RunningMove, ExitOfAMoveTooShortForTheRamp)
{
    struct Case {
        int32_t p, q;
        double length;
        int32_t exit;
    };
    const Case cases[] = {
        {100, 5000, 1000, 1100}, // accelerating
        {5000, 100, 1000, 4000}, // decelerating
        {100, 1100, 1000, 1100}, // exactly reachable: ends at the target
        {1, 1, 0.5, 1},
        {100, 5000, 999.5, 1100}, // half to even
        {100, 5000, 1000.5, 1100},
        // A running speed above the ramp's top has position 0: the move
        // accelerates from there instead of planning below standstill.
        {0, 3000, 1000, 1000},
        // A feed above the ramp's top has peak 0: the exit runs down towards
        // it, never up and away past the ramp's end.
        {31000, 0, 1000, 30000},
    };
    for (const Case& c : cases) {
        const RampPoint e = running_move_exit(c.p, c.q, c.length);
        EXPECT_EQ(e.ramp_index, c.exit) << c.p << " " << c.q << " " << c.length;
        EXPECT_EQ(e.half_flag, 0);
    }
}

TEST(RunningMove, PlansFromTheRunningSpeedToTheTarget)
{
    // Speeds in steps per second (one unit is one step); the move is 1000
    // steps long, shorter than the ramp between the two speeds of the first
    // two cases.
    struct Case {
        double running, feed;
        int32_t ramp_steps; // from the running speed's position to the exit
    };
    const Case cases[] = {{500, 30000, 1000}, {30000, 500, -1000}, {3000, 3000, 0}};
    for (const Case& c : cases) {
        Rig rig;
        const int32_t p = design_tables().point_of_speed(static_cast<int64_t>(c.running)).ramp_index;
        const int32_t q = design_tables().point_of_speed(static_cast<int64_t>(c.feed)).ramp_index;
        ASSERT_TRUE(c.ramp_steps == 0 || std::abs(p - q) > 1000) << p << " " << q;
        double v_ist = c.running;
        double f_time = -1;
        EXPECT_EQ(rig.planner.vector_fahren3(0, 0, 0, 1000, 0, 0, v_ist, c.feed, f_time), c.feed);
        EXPECT_EQ(rig.seg(0).entry, (RampPoint {p, 0})) << c.running;
        EXPECT_EQ(rig.seg(0).exit.ramp_index, p + c.ramp_steps) << c.running;
        EXPECT_GT(f_time, 0);
        EXPECT_EQ(f_time, rig.seg(0).time_ms);
        EXPECT_EQ(rig.fraes.fraeszeit, 0);
        ASSERT_EQ(rig.records.size(), 1u);
        EXPECT_EQ(rig.records[0].flags, 1 + 16); // no end-of-move mark
    }
}

TEST(RunningMove, RunningSpeedComesBackInLeadStepsPerSecond)
{
    struct Case {
        double v_ist_in;
        double v_ist_out;
        RampPoint entry;
    };
    const Case cases[] = {
        {0, 0, {1, 0}},     // standstill enters at ramp step 1
        {-5000, 0, {1, 0}}, // below standstill is standstill
        {400000, 4000, {design_tables().point_of_speed(4000).ramp_index, 0}},
        {1e9, 65535, {0, 0}}, // held at 65535, which the ramp does not reach
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.machine.steps_per_unit = {0.01, 0.01, 0.01}; // 400 steps per mm
        double v_ist = c.v_ist_in;
        double f_time = 0;
        EXPECT_EQ(rig.planner.vector_fahren3(0, 0, 0, 40000, 0, 0, v_ist, 400000, f_time), 400000);
        EXPECT_EQ(v_ist, c.v_ist_out) << c.v_ist_in;
        EXPECT_EQ(rig.seg(0).entry, c.entry) << c.v_ist_in;
    }
}

TEST(RunningMove, NoWholeStepLeavesTheCallersValues)
{
    Rig rig;
    double v_ist = 1234, f_time = 56;
    EXPECT_EQ(rig.planner.vector_fahren3(0, 0, 0, 0.4, 0.4, 0, v_ist, 1000, f_time), 0);
    EXPECT_EQ(v_ist, 1234);
    EXPECT_EQ(f_time, 56);
    EXPECT_TRUE(rig.records.empty());
}

TEST(RunningMove, ASplitMoveReportsTheTimeOfItsLastSegment)
{
    Rig rig;
    double v_ist = 0, f_time = 0;
    rig.planner.vector_fahren3(0, 0, 0, 65535, 0, 0, v_ist, 3000, f_time);
    ASSERT_EQ(rig.records.size(), 2u);
    EXPECT_EQ(rig.records[1].flags & 8, 0);
    EXPECT_EQ(f_time, rig.seg(1).time_ms);
    EXPECT_NE(f_time, rig.seg(0).time_ms);
}
