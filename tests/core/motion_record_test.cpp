// Motion records, the mirror of the controller's stepping, backlash
// compensation and the trace ring.
#include <gtest/gtest.h>

#include "controller/backlash.h"
#include "controller/motion_record.h"
#include "controller/trace_ring.h"

using namespace korvida;

// Pins exact numbers for the values sent to the controller and for what it makes of them. A record
// is packed into 13 bytes and parsed back, ratios become whole steps, and what those steps miss or
// overshoot stays behind as a rest for each axis. The backlash and ring cases carry state from one
// call to the next, so the order of their calls matters.
TEST(MotionRecord, BytesAreLittleEndianAndRoundTrip)
{
    MotionRecord r;
    r.flags = 25;
    r.x_ratio = 65535;
    r.y_ratio = 0x1234;
    r.z_ratio = 1;
    r.lead_steps = 65000;
    r.braking_steps = 300;
    r.timer_reload = 2304;
    const std::string b = r.bytes();
    ASSERT_EQ(b.size(), 13u);
    EXPECT_EQ(static_cast<uint8_t>(b[0]), 25);
    EXPECT_EQ(static_cast<uint8_t>(b[3]), 0x34);
    EXPECT_EQ(static_cast<uint8_t>(b[4]), 0x12);
    // One flag byte and four 16-bit fields put braking_steps at offset 9: 300 is 1 * 256 + 44, so
    // 44 comes first and then 1.
    EXPECT_EQ(static_cast<uint8_t>(b[9]), 300 % 256);
    EXPECT_EQ(static_cast<uint8_t>(b[10]), 300 / 256);
    EXPECT_EQ(parse_motion_record(b), r);
    EXPECT_EQ(r.lead_axis(), 0);
    EXPECT_EQ(r.direction(0), 1);
    EXPECT_EQ(r.direction(1), -1);
    EXPECT_FALSE(parse_motion_record(b.substr(0, 12)));
    // Still 13 bytes long, so the first byte alone makes the parser refuse it.
    std::string short_form = b;
    short_form[0] = static_cast<char>(0x81);
    EXPECT_FALSE(parse_motion_record(short_form));
}

TEST(MotionRecord, ControllerStepsAndMirror)
{
    struct Case {
        uint32_t ratio;
        int64_t n, steps;
    };
    // Each expected count is ratio * n / 65536 rounded up: 32768 * 3 gives 1.5 and so 2 steps, 20
    // * 1000 gives 0.31 and so 1.
    const Case cases[] = {{65535, 65000, 65000}, {65535, 1, 1}, {65535, 65535, 65535},
                          {0, 65535, 0},         {32768, 3, 2}, {20, 1000, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(controller_steps(c.ratio, c.n), c.steps) << c.ratio << " " << c.n;

    // d_X = +-0.3 under a lead of 1000 steps: ratio 20, one step each way.
    for (double dx : {0.3, -0.3}) {
        RecordMirror m;
        m.delta = {dx, 1000, 0};
        m.ratio = {20, 65535, 0};
        m.n = 1000;
        std::array<double, 3> rest {};
        mirror_controller_steps(m, rest);
        // The rest is wanted minus made: 0.3 - 1 = -0.7, and mirrored for the negative move. Y
        // runs at full ratio and makes its 1000 steps exactly.
        EXPECT_NEAR(rest[0], dx > 0 ? -0.7 : 0.7, 1e-12);
        EXPECT_EQ(rest[1], 0.0);
        EXPECT_EQ(rest[2], 0.0);
    }
}

TEST(Backlash, ReversalsAlternateTheHeldCompensation)
{
    const std::array<double, 3> backlash {20, 0, 0};
    BacklashState s;
    struct Step {
        double in, out, state;
        int16_t direction;
    };
    // All rows share one state, so their order counts. Moves of one step or less leave even the
    // direction alone, though they point the other way.
    const Step steps[] = {
        {500, 500, 0, 1},      // first move of the axis: not compensated
        {-500, -520, -20, -1}, // reversal to negative
        {500, 520, 0, 1},      // back again
        {1, 1, 0, 1},          // one step: nothing changes
        {-1, -1, 0, 1},        {-0.5, -0.5, 0, 1},
    };
    for (const Step& st : steps) {
        std::array<double, 3> d {st.in, 0, 0};
        berechne_umkehrspiel(s, backlash, d);
        EXPECT_EQ(d[0], st.out) << st.in;
        EXPECT_EQ(s.backlash_state[0], st.state) << st.in;
        EXPECT_EQ(s.backlash_direction[0], st.direction) << st.in;
    }
    // Starting negative mirrors the table: the held value then swings between 0 and +20 instead of
    // 0 and -20.
    BacklashState fresh;
    std::array<double, 3> d {-500, 0, 0};
    berechne_umkehrspiel(fresh, backlash, d);
    d = {500, 0, 0};
    berechne_umkehrspiel(fresh, backlash, d);
    EXPECT_EQ(fresh.backlash_state[0], 20);
}

TEST(TraceRing, WrapsAfterOneMillionEntries)
{
    TraceRing ring;
    ring.trace_write_index = 999999;
    ring.record_sequence = 41;
    ring.append(1, -2, 3, -1);
    EXPECT_EQ(ring.trace_write_index, 0);
    EXPECT_EQ(ring.record_sequence, 42);
    const TraceEntry& e = ring.trace_ring[999999];
    EXPECT_EQ(e.x, 1);
    EXPECT_EQ(e.y, -2);
    // The entry takes the number from before the increment.
    EXPECT_EQ(e.sequence, 41);
    EXPECT_EQ(e.speed, -1);
    EXPECT_EQ(ring.trace_ring[1000000].sequence, 0); // never written
}
