// The planner's ramp tables and the braking share of a segment: fixed
// entries, the speed-to-step mapping against its defining rule, the tail of a
// ramp that stays below the top speed, refused ramps, and the split cases.
#include <gtest/gtest.h>

#include <vector>

#include "controller/ramp_split.h"
#include "controller/ramp_tables.h"
#include "params/ramp.h"

using namespace korvida;

namespace {

const RampTables& design_tables()
{
    static const RampTables t = [] {
        RampTables r;
        QString error;
        EXPECT_TRUE(build_ramp_tables(design_ramp().step_frequencies, r, error)) << error.toStdString();
        return r;
    }();
    return t;
}

// A slow ramp: every frequency held for two steps, topping out at 16049 Hz.
std::vector<int32_t> slow_ramp()
{
    std::vector<int32_t> f(33002, 0);
    for (int i = 1; i <= 32000; ++i)
        f[static_cast<size_t>(i)] = 50 + i / 2;
    return f;
}

// The defining rule of ramp_index_of_speed for a non-decreasing ramp.
int32_t smallest_step_reaching(const RampTables& t, int32_t s)
{
    for (int32_t k = 2; k <= 31998; ++k)
        if (t.ramp_speeds[static_cast<size_t>(k)] >= s)
            return k;
    return 31999;
}

} // namespace

TEST(RampTables, FixedEntriesOfEveryRamp)
{
    for (const auto& f : {design_ramp().step_frequencies, slow_ramp()}) {
        RampTables t;
        QString error;
        ASSERT_TRUE(build_ramp_tables(f, t, error));
        EXPECT_EQ(t.ramp_speeds[0], 1);
        EXPECT_EQ(t.ramp_speeds[1], 1);
        EXPECT_EQ(reload_of_speed(t.ramp_speeds[0]), 65534);
        EXPECT_EQ(t.effective_frequency(0), 35);
        EXPECT_EQ(t.effective_frequency(1), 35);
        EXPECT_EQ(t.ramp_time_ms[40002], 0.0);
        EXPECT_NEAR(t.ramp_time_ms[40003], 1000.0 * 65534 / 2303750, 1e-9);
        EXPECT_NEAR(t.ramp_time_ms[40001], -t.ramp_time_ms[39999], 1e-12);
        for (int s : {-1, 0, 1})
            EXPECT_EQ(t.index_of_speed(s), 0);
        EXPECT_EQ(t.index_of_speed(2), 2);
        for (int s = 0; s <= 34; ++s)
            EXPECT_EQ(t.point_of_speed(s), (RampPoint {1, 0})) << s;
        EXPECT_EQ(t.corner_speed_limits[0], 39999);
        for (int k = 1; k <= 2000; ++k) {
            EXPECT_GE(t.corner_speed_limits[static_cast<size_t>(k)], 2);
            EXPECT_LE(t.corner_speed_limits[static_cast<size_t>(k)],
                      t.corner_speed_limits[static_cast<size_t>(k - 1)] + (k == 1));
        }
    }
}

TEST(RampTables, SpeedMapsToTheFirstStepReachingIt)
{
    for (const auto& f : {design_ramp().step_frequencies, slow_ramp()}) {
        RampTables t;
        QString error;
        ASSERT_TRUE(build_ramp_tables(f, t, error));
        const int32_t top = t.ramp_speeds[31998];
        for (int32_t s = 2; s <= 39999; s += (s < 2000 ? 1 : 37)) {
            const int32_t want = s <= top ? smallest_step_reaching(t, s) : 31999;
            ASSERT_EQ(t.index_of_speed(s), want) << s;
            ASSERT_EQ(t.index_of_speed(-s), -want) << s;
        }
        // Time to reach a speed grows with the speed and is odd in it.
        for (int32_t s = 3; s < 39999; s += 101) {
            ASSERT_LE(t.ramp_time_ms[static_cast<size_t>(s + 40002)], t.ramp_time_ms[static_cast<size_t>(s + 40003)]);
            ASSERT_EQ(t.ramp_time_ms[static_cast<size_t>(40002 - s - 1)],
                      -t.ramp_time_ms[static_cast<size_t>(s + 40002)]);
        }
    }
}

TEST(RampTables, RampPositionOfSpeedAndTheTailOfASlowRamp)
{
    RampTables t;
    QString error;
    ASSERT_TRUE(build_ramp_tables(slow_ramp(), t, error));
    // A speed equal to a run's effective frequency: the first step after the
    // run, half flag clear; a speed strictly between two runs: the upper run's
    // first step with the half flag.
    for (int32_t s = 36; s <= 16049; s += 13) {
        const RampPoint p = t.point_of_speed(s);
        ASSERT_GE(p.ramp_index, 1);
        const int32_t below = t.effective_frequency(p.ramp_index - 1);
        const int32_t at = t.effective_frequency(p.ramp_index);
        if (p.half_flag == 0)
            ASSERT_TRUE(s == below || (p.ramp_index == 31999 && s >= at)) << s;
        else
            ASSERT_TRUE(s > below && s <= at) << s;
    }
    // Above the ramp's top everything maps to the last step.
    EXPECT_EQ(t.index_of_speed(20000), 31999);
    EXPECT_EQ(t.point_of_speed(20000), (RampPoint {31999, 0}));
    EXPECT_EQ(t.ramp_time_ms[20000 + 40002], t.ramp_time_ms[39999 + 40002]);
    EXPECT_EQ(t.point_of_speed(45000), (RampPoint {}));
}

TEST(RampTables, RefusesRampsThatWouldBreakTheTables)
{
    struct Case {
        const char* what;
        size_t index;
        int32_t value;
        size_t size;
    };
    const Case cases[] = {
        {"zero first entry", 1, 0, 33002},  {"zero last used entry", 31999, 0, 33002},
        {"negative entry", 500, -3, 33002}, {"entry above the speed tables", 31997, 40000, 33002},
        {"table too short", 0, 0, 31999},   {"entry faster than the step clock (reload 0)", 31999, 2303751, 33002},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> f = design_ramp().step_frequencies;
        f[c.index] = c.value;
        f.resize(c.size);
        RampTables t;
        QString error;
        EXPECT_FALSE(build_ramp_tables(f, t, error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_FALSE(t.built()) << c.what;
    }
    // Entries above 31997 are not bounded by the speed tables.
    std::vector<int32_t> f = design_ramp().step_frequencies;
    f[31999] = 60000;
    RampTables t;
    QString error;
    EXPECT_TRUE(build_ramp_tables(f, t, error));
}

TEST(RampTables, StepsBetweenAndSpeedAfterSteps)
{
    const RampTables& t = design_tables();
    EXPECT_EQ(ramp_steps_between(t, 5000, 5000), 1);
    EXPECT_EQ(ramp_steps_between(t, 40001, 100), 0);
    EXPECT_EQ(ramp_steps_between(t, -40001, 100), 0);
    EXPECT_EQ(ramp_steps_between(t, 1000, -1000), 2 * t.index_of_speed(1000) + 1);
    EXPECT_EQ(Endgeschwindigkeit(t, 0, 0), 0);
    EXPECT_EQ(Endgeschwindigkeit(t, 1000, -t.index_of_speed(1000)), 0);
    EXPECT_EQ(Endgeschwindigkeit(t, 1000, 40000), t.ramp_speeds[32000]);
    EXPECT_EQ(Endgeschwindigkeit(t, 0, 10), t.ramp_speeds[9]);
    EXPECT_EQ(Endgeschwindigkeit(t, -90000, 5), 0); // outside the table: no read past it
}

TEST(SegmentRampSplit, Distances)
{
    struct Case {
        RampPoint a, b;
        int32_t distance;
    };
    const Case cases[] = {
        {{7, 0}, {7, 0}, 0},  {{7, -1}, {7, 0}, 1}, {{7, 0}, {7, -1}, 1},
        {{5, 0}, {9, -1}, 5}, {{9, -1}, {5, 0}, 5}, {{9, 0}, {5, -1}, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ramp_point_distance(c.a, c.b), c.distance) << c.a.ramp_index << " " << c.b.ramp_index;
}

TEST(SegmentRampSplit, BrakingSteps)
{
    struct Case {
        RampPoint entry, exit, peak;
        int32_t steps, braking;
    };
    const Case cases[] = {
        {{10, 0}, {10, 0}, {10, 0}, 10, 0},     // all equal: cruise, no braking share
        {{0, 0}, {0, 0}, {20, 0}, 41, 20},      // reaches the peak and holds it
        {{0, 0}, {14, 0}, {10, 0}, 14, 0},      // accel + decel = steps: split, not decel
        {{100, 0}, {120, 0}, {200, 0}, 41, 10}, // h = 10.5 rounds to 10
        {{120, 0}, {100, 0}, {200, 0}, 43, 31}, // h = 11.5 rounds to 12, slowing
        {{100, 0}, {100, 0}, {100, 0}, 0, 0},
        {{0, 0}, {50, 0}, {60, 0}, 10, -20}, // exit out of reach: outside the segment
    };
    for (const Case& c : cases)
        EXPECT_EQ(split_segment_ramp(c.entry, c.exit, c.peak, c.steps), c.braking) << c.steps;
    const RampTables& t = design_tables();
    EXPECT_EQ(split_ramp_steps(t, 1000, 1000, 1000, 10), 1);
    EXPECT_EQ(split_ramp_steps(t, 1000, 1000, 20000, 100000), ramp_steps_between(t, 20000, 1000));
}
