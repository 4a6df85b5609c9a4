// The straight-move planner: the records of characteristic moves, long moves
// cut into pieces, feeds at and beyond the rate limits, time-only planning,
// refused input, and a property run over thousands of random moves checking
// that the controller's integer stepping plus the remainder is the commanded
// distance.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "controller/motion_planner.h"
#include "params/ramp.h"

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

// A planner whose coordinates are motor steps, with the records it queues.
struct Rig {
    MachineState machine;
    MillingState fraes;
    std::unique_ptr<MotionPlanner> planner = std::make_unique<MotionPlanner>(machine, fraes);
    std::unique_ptr<EstimateSink> estimate; // while set, the planner only times its moves
    std::vector<MotionRecord> records;
    MachineNotices notices;

    explicit Rig(const RampTables& tables = design_tables())
    {
        planner->tables = tables;
        planner->machine.steps_per_unit = {1, 1, 1};
        planner->notices = &notices;
        planner->queue_message = [this](uint8_t code, const std::string& bytes) {
            EXPECT_EQ(code, 0);
            const auto r = parse_motion_record(bytes);
            ASSERT_TRUE(r.has_value());
            records.push_back(*r);
        };
    }
    // Planning into a time estimate from here on (or into the link again).
    void estimate_only(bool on = true)
    {
        estimate = on ? std::make_unique<EstimateSink>(*planner) : nullptr;
        planner->machine_sink = estimate ? static_cast<MoveSink*>(estimate.get()) : &planner->link_sink;
    }
    MoveResult move(double dx, double dy, double dz, double feed = 4000)
    {
        return planner->vector_fahren(0, 0, 0, dx, dy, dz, feed);
    }
};

} // namespace

// A job's move goes only to the sink the job names: planned into the time
// estimate nothing reaches the link, though the link is where the machine's
// own moves go.
TEST(StraightMove, AMoveGoesOnlyToTheSinkItIsGiven)
{
    Rig rig;
    EstimateSink estimate(*rig.planner);
    MoveRecord m;
    m.to = {1000, 0, 0};
    m.feed = 4000;
    EXPECT_EQ(rig.planner->move(m, estimate).status, MoveResult::Status::Planned);
    EXPECT_TRUE(rig.records.empty());
    EXPECT_EQ(rig.planner->move(m, rig.planner->link_sink).records, 1);
    EXPECT_EQ(rig.records.size(), 1u);
}

TEST(StraightMove, PureXMoveOfAFractionalLength)
{
    Rig rig;
    rig.move(100.7, 0, 0);
    ASSERT_EQ(rig.records.size(), 1u);
    const MotionRecord& r = rig.records[0];
    EXPECT_EQ(r.flags, 1 + 8 + 16);
    EXPECT_EQ(r.x_ratio, 65535);
    EXPECT_EQ(r.y_ratio, 0);
    EXPECT_EQ(r.z_ratio, 0);
    EXPECT_EQ(r.lead_steps, 101);
    EXPECT_EQ(r.timer_reload, 2303750 / 4000 + 1);
    EXPECT_LE(r.braking_steps, r.lead_steps);
    EXPECT_NEAR(rig.planner->step_remainder[0], -0.3, 1e-9);
    EXPECT_GT(rig.planner->fraes.fraeszeit, 0);
    EXPECT_EQ(rig.planner->trace.record_sequence, 1);
    EXPECT_EQ(rig.planner->trace.trace_ring[0].x, 101);
    EXPECT_EQ(rig.planner->trace.trace_ring[0].speed, -1);
    // The table keeps indexes 0..50; past the used segment everything is 0.
    ASSERT_EQ(rig.planner->planned_segments.size(), 51u);
    EXPECT_EQ(rig.planner->planned_segments[1].lead_steps, 0);
    EXPECT_EQ(rig.planner->planned_segments[50].time_ms, 0);
}

TEST(StraightMove, LeadAxisTiesGoToTheEarlierAxis)
{
    struct Case {
        double dx, dy, dz;
        int lead;
        uint8_t flags;
    };
    const Case cases[] = {
        {500, 500, 0, 0, 1 + 8 + 16 + 32},
        {0, 500, -500, 1, 2 + 8 + 32},
        {-3, 2, 700, 2, 4 + 8 + 32 + 64},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.move(c.dx, c.dy, c.dz);
        ASSERT_EQ(rig.records.size(), 1u);
        EXPECT_EQ(rig.records[0].lead_axis(), c.lead);
        EXPECT_EQ(rig.records[0].flags, c.flags);
    }
}

TEST(StraightMove, LongMovesAreCutIntoPiecesOf65000Steps)
{
    struct Case {
        double length;
        std::vector<int> pieces;
    };
    const Case cases[] = {
        {65534, {65534}},
        {65534.6, {65535}}, // stays one record, rounds up to 65535
        {65535, {65000, 535}},
        {130000, {65000, 65000}},
        {130000.3, {65000, 65000, 0}}, // the rest of 0.3 step is a record of its own
        {200000, {65000, 65000, 65000, 5000}},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.move(c.length, c.length / 3, 0);
        ASSERT_EQ(rig.records.size(), c.pieces.size()) << c.length;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(rig.records[i].lead_steps, c.pieces[i]) << c.length;
            EXPECT_EQ((rig.records[i].flags & 8) != 0, i + 1 == c.pieces.size()) << c.length;
        }
        double executed = 0;
        for (const MotionRecord& r : rig.records)
            executed += static_cast<double>(controller_steps(r.x_ratio, r.lead_steps));
        EXPECT_NEAR(executed + rig.planner->step_remainder[0], c.length, 1e-6) << c.length;
    }
}

TEST(StraightMove, RateLimitsAndTheSlowestReload)
{
    struct Case {
        double feed;
        double length;
        uint16_t reload;
    };
    const Case cases[] = {
        {1e6, 1000, 2303750 / 65535 + 1}, // rate capped at 65535
        {1000, 1000, 2304},
        {20, 2000, 2303750 / 36 + 1}, // reaches its peak: the rate is raised to 36 first
        {20, 1, 65534},               // does not reach it: the slowest reload
        {0.1, 1, 65534},              // rate rounds to 0: run at the slowest speed
    };
    for (const Case& c : cases) {
        Rig rig;
        const MoveResult res = rig.move(c.length, 0, 0, c.feed);
        ASSERT_EQ(rig.records.size(), 1u) << c.feed;
        EXPECT_EQ(rig.records[0].timer_reload, c.reload) << c.feed;
        EXPECT_GT(rig.planner->fraes.fraeszeit, 0) << c.feed;
        EXPECT_EQ(res.status, MoveResult::Status::Planned);
        EXPECT_EQ(res.message.isEmpty(), c.feed >= 1) << c.feed;
    }
}

TEST(StraightMove, RateAboveTheRampPlansFromStandstill)
{
    // No ramp position exists above the ramp's highest effective frequency
    // (40416 steps/s for the design ramp): the segment is planned as a cruise
    // from standstill and only the cruise time counts.
    Rig rig;
    rig.move(30000, 0, 0, 50000);
    ASSERT_EQ(rig.records.size(), 1u);
    EXPECT_EQ(rig.records[0].braking_steps, 0);
    EXPECT_EQ(rig.planner->planned_segments[0].peak, (RampPoint {}));
    EXPECT_NEAR(rig.planner->fraes.fraeszeit, 30000 * 1000.0 / 50000 + 1000.0 * 65534 / 2303750, 1e-6);
}

TEST(StraightMove, SubStepMovesAddUpInsteadOfBeingForgotten)
{
    Rig rig;
    EXPECT_EQ(rig.move(0.4, -0.4, 0.4).status, MoveResult::Status::NothingToMove);
    EXPECT_TRUE(rig.records.empty());
    EXPECT_EQ(rig.planner->fraes.fraeszeit, 0);
    EXPECT_EQ(rig.planner->trace.record_sequence, 0);
    rig.move(0.4, -0.4, 0.4);
    EXPECT_TRUE(rig.records.empty());
    rig.move(0.4, -0.4, 0.4); // 1.2 steps commanded in all: one step goes out
    ASSERT_EQ(rig.records.size(), 1u);
    EXPECT_EQ(rig.records[0].lead_steps, 1);
    EXPECT_NEAR(rig.planner->step_remainder[0], 0.2, 1e-9);
    EXPECT_NEAR(rig.planner->step_remainder[1], -0.2, 1e-9);
}

// An axis whose start and end are equal makes no step, even with a
// remainder that the controller would turn into one (any ratio above 0
// steps at the first lead step); its remainder waits for its next move.
TEST(StraightMove, AnAxisThatStaysPutKeepsItsRemainderForItsNextMove)
{
    struct Case {
        const char* what;
        std::array<double, 3> remainder;
        std::array<double, 3> to;
    };
    const Case cases[] = {
        {"Z alone", {0.7, -0.6, 0}, {0, 0, 800}},
        {"X and Y, across two pieces", {0.4, -0.2, 0.9}, {70000, -300, 0}},
        {"less than a step", {0.3, 0.3, 0.3}, {0, 0.4, 0}},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.planner->step_remainder = c.remainder;
        rig.planner->vector_fahren(0, 0, 0, c.to[0], c.to[1], c.to[2], 4000);
        for (const MotionRecord& r : rig.records)
            for (int a = 0; a < 3; ++a)
                if (c.to[static_cast<size_t>(a)] == 0) {
                    EXPECT_EQ(r.ratio(a), 0) << c.what << " axis " << a;
                }
        for (size_t a = 0; a < 3; ++a)
            if (c.to[a] == 0) {
                EXPECT_EQ(rig.planner->step_remainder[a], c.remainder[a]) << c.what << " axis " << a;
            }
    }
    // The kept fraction goes into the axis' next move: 0.7 + 100.6 = 101.3.
    Rig rig;
    rig.planner->step_remainder = {0.7, 0, 0};
    rig.planner->vector_fahren(0, 0, 0, 0, 0, 800, 4000);
    rig.planner->vector_fahren(0, 0, 800, 100.6, 0, 800, 4000);
    ASSERT_EQ(rig.records.size(), 2u);
    EXPECT_EQ(rig.records[1].lead_steps, 101);
    EXPECT_NEAR(rig.planner->step_remainder[0], 0.3, 1e-9);
}

// The planner's three edge cases with the numbers of its description: a
// move shorter than a step, a long move whose rest rounds to 0 steps, and a
// time estimate across a reversal with 20 steps of backlash. Two keep a
// sounder form than the description gives, marked below: the sub-step move
// keeps its fraction (the description drops it, losing commanded motion on
// every such move), and the estimate follows the backlash direction on its
// own copy (the description changes the real one, although the controller
// never moved and holds no new compensation).
TEST(StraightMove, EdgeCasesOfTheMovePlanner)
{
    struct Move {
        double dx;
        bool estimate;
    };
    struct Case {
        const char* what;
        std::vector<Move> moves;
        std::vector<int> lead_steps; // records of all moves, in order
        std::vector<Move> reference; // moves whose time the case's time is compared with
        double extra_time_ms;        // the case's time less the reference's
        double remainder_x;
        int16_t direction_x; // held backlash direction and state afterwards
        double state_x;
    };
    const double first_ramp_step_ms = 1000.0 * 65534 / 2303750; // 28.4467 ms
    const Case cases[] = {
        // Description: nothing sent, no time, remainder unchanged (0). Kept: 0.4.
        {"0.4 step", {{0.4, false}}, {}, {}, 0, 0.4, 0, 0},
        // A rest of 0.3 step is a record of 0 lead steps with the last-of-move
        // flag and one period of the first ramp step of its own.
        {"130000.3 steps", {{130000.3, false}}, {65000, 65000, 0}, {{130000, false}}, first_ramp_step_ms, 0.3, 1, 0},
        // The estimate plans -500 as -520, so it takes the time of the real
        // moves; the held direction and state stay as before the estimate
        // (description: -1 and -20).
        {"estimate +500, -500", {{500, true}, {-500, true}}, {}, {{500, false}, {-500, false}}, 0, 0, 0, 0},
    };
    const auto run = [](Rig& rig, const std::vector<Move>& moves) {
        rig.planner->machine.backlash_steps = {20, 0, 0};
        double x = 0;
        for (const Move& m : moves) {
            // A run of estimated moves is one estimate.
            if (m.estimate != (rig.estimate != nullptr))
                rig.estimate_only(m.estimate);
            rig.planner->vector_fahren(x, 0, 0, x + m.dx, 0, 0, 4000);
            x += m.dx;
        }
        rig.estimate_only(false);
    };
    for (const Case& c : cases) {
        Rig rig, reference;
        run(rig, c.moves);
        run(reference, c.reference);
        std::vector<int> steps;
        for (const MotionRecord& r : rig.records)
            steps.push_back(r.lead_steps);
        EXPECT_EQ(steps, c.lead_steps) << c.what;
        for (size_t i = 0; i < rig.records.size(); ++i)
            EXPECT_EQ((rig.records[i].flags & 8) != 0, i + 1 == rig.records.size()) << c.what;
        EXPECT_NEAR(rig.planner->fraes.fraeszeit - reference.planner->fraes.fraeszeit, c.extra_time_ms, 1e-6) << c.what;
        EXPECT_NEAR(rig.planner->step_remainder[0], c.remainder_x, 1e-9) << c.what;
        EXPECT_EQ(rig.planner->backlash_direction[0], c.direction_x) << c.what;
        EXPECT_EQ(rig.machine.backlash_state[0], c.state_x) << c.what;
    }
}

TEST(StraightMove, TimeOnlyPlanningSendsNothing)
{
    Rig sent, estimated;
    estimated.estimate_only();
    for (Rig* rig : {&sent, &estimated}) {
        rig->move(100.7, 0, 0);
        rig->move(-200000, 3000, 10);
    }
    EXPECT_EQ(estimated.planner->fraes.fraeszeit, sent.planner->fraes.fraeszeit);
    EXPECT_TRUE(estimated.records.empty());
    EXPECT_EQ(estimated.planner->trace.record_sequence, 0);
    EXPECT_EQ(estimated.planner->step_remainder[0], 0.0);
}

TEST(StraightMove, TimeEstimateLeavesTheHeldBacklashAlone)
{
    // The machine last moved +X; an estimate that reverses X must neither
    // change the compensation the controller holds nor the next real move.
    Rig rig;
    rig.planner->machine.backlash_steps = {20, 0, 0};
    rig.move(500, 0, 0);
    const BacklashState before {rig.planner->backlash_direction, rig.machine.backlash_state};
    rig.estimate_only();
    const double t0 = rig.planner->fraes.fraeszeit;
    rig.planner->vector_fahren(500, 0, 0, 0, 0, 0, 4000);
    rig.planner->vector_fahren(0, 0, 0, 0.4, 0, 0, 4000);
    EXPECT_GT(rig.planner->fraes.fraeszeit, t0);
    EXPECT_EQ(rig.planner->step_remainder[0], 0.0);
    EXPECT_EQ(rig.planner->machine.backlash_state, before.backlash_state);
    EXPECT_EQ(rig.planner->backlash_direction, before.backlash_direction);
    rig.estimate_only(false);
    rig.records.clear();
    rig.planner->vector_fahren(500, 0, 0, 0, 0, 0, 4000);
    ASSERT_EQ(rig.records.size(), 1u);
    EXPECT_EQ(rig.records[0].lead_steps, 520); // the real reversal is compensated
    EXPECT_EQ(rig.planner->machine.backlash_state[0], -20);
}

TEST(StraightMove, RefusedInputStopsTheJobAndMovesNothing)
{
    const double nan = std::nan(""), inf = INFINITY;
    struct Case {
        const char* what;
        double x1, feed;
    };
    const Case cases[] = {
        {"zero feed", 1000, 0},
        {"negative feed", 1000, -5},
        {"feed not a number", 1000, nan},
        {"infinite feed", 1000, inf},
        {"target not a number", nan, 4000},
        {"target infinite", inf, 4000},
        {"target beyond any machine", 1e15, 4000},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.planner->step_remainder = {0.25, 0, 0};
        const MoveResult res = rig.planner->vector_fahren(0, 0, 0, c.x1, 0, 0, c.feed);
        EXPECT_EQ(res.status, MoveResult::Status::Refused) << c.what;
        EXPECT_TRUE(rig.records.empty()) << c.what;
        EXPECT_TRUE(rig.fraes.session.fraes_abbruch()) << c.what;
        EXPECT_EQ(rig.notices.queued().size(), 1u) << c.what;
        EXPECT_EQ(rig.planner->step_remainder[0], 0.25) << c.what;
        EXPECT_EQ(rig.planner->fraes.fraeszeit, 0) << c.what;
    }
    // A reversal whose backlash would make the move absurd is refused before
    // the held compensation changes.
    Rig huge;
    huge.planner->machine.backlash_steps = {1e300, 0, 0};
    EXPECT_EQ(huge.move(500, 0, 0).status, MoveResult::Status::Planned);
    EXPECT_EQ(huge.planner->vector_fahren(500, 0, 0, 0, 0, 0, 4000).status, MoveResult::Status::Refused);
    EXPECT_EQ(huge.planner->backlash_direction[0], 1);
    EXPECT_EQ(huge.planner->machine.backlash_state[0], 0);
    EXPECT_EQ(huge.records.size(), 1u);

    Rig no_tables(RampTables {});
    EXPECT_EQ(no_tables.move(1000, 0, 0).status, MoveResult::Status::Refused);
    EXPECT_TRUE(no_tables.records.empty());
}

// Thousands of random moves, tiny to long, with backlash and two step
// resolutions: per axis the steps the controller executes, less the
// compensation it holds, plus the remainder, are the commanded distance.
TEST(StraightMove, PropertyExecutedStepsPlusRemainderAreTheCommandedDistance)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (double spu : {1.0, 1600.0 / 120000.0}) {
        Rig rig;
        rig.planner->machine.steps_per_unit = {spu, spu, spu};
        rig.planner->machine.backlash_steps = {3.5, 0, 12};
        std::array<double, 3> pos {}, executed {};
        size_t checked = 0;
        for (int i = 0; i < 3000; ++i) {
            const double scale = std::pow(10.0, 1 + 5 * std::fabs(unit(rng))) / spu; // 10 .. 1e6 steps
            std::array<double, 3> to {};
            for (size_t a = 0; a < 3; ++a)
                to[a] = pos[a] + (rng() % 4 == 0 ? 0 : unit(rng) * scale);
            const double feed = (50 + 40000 * std::fabs(unit(rng))) / spu;
            const double time_before = rig.planner->fraes.fraeszeit;
            ASSERT_NE(rig.planner->vector_fahren(pos[0], pos[1], pos[2], to[0], to[1], to[2], feed).status,
                      MoveResult::Status::Refused);
            for (; checked < rig.records.size(); ++checked) {
                const MotionRecord& r = rig.records[checked];
                const int lead = r.lead_axis();
                ASSERT_GE(lead, 0);
                ASSERT_EQ(r.ratio(lead), 65535);
                ASSERT_LE(r.braking_steps, r.lead_steps);
                ASSERT_GT(r.lead_steps, 0);
                ASSERT_NE(r.flags & 15, 15);
                for (int a = 0; a < 3; ++a)
                    executed[static_cast<size_t>(a)] +=
                        r.direction(a) * static_cast<double>(controller_steps(r.ratio(a), r.lead_steps));
            }
            if (!rig.records.empty()) {
                ASSERT_EQ(rig.records.back().flags & 8, 8);
            }
            ASSERT_GE(rig.planner->fraes.fraeszeit, time_before);
            for (const PlannedSegment& s : rig.planner->planned_segments)
                if (s.lead_steps > 0) {
                    ASSERT_GT(s.time_ms, 0);
                }
            pos = to;
            for (size_t a = 0; a < 3; ++a) {
                const double commanded = pos[a] * spu;
                const double got =
                    executed[a] - rig.planner->machine.backlash_state[a] + rig.planner->step_remainder[a];
                ASSERT_NEAR(got, commanded, 1e-6 * std::max(1.0, std::fabs(commanded)))
                    << "move " << i << " axis " << a;
                ASSERT_LT(std::fabs(rig.planner->step_remainder[a]), 2.0);
            }
        }
        EXPECT_GT(rig.records.size(), 3000u);
    }
}
