// Commands and data records flow to the simulated controller under credit,
// over the real serial port on a pseudo-terminal.
#include <gtest/gtest.h>

#include "controller/command_catalogue.h"
#include "link_records.h"
#include "link_rig.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimOptions;

using korvida::test::motion_record;
using korvida::test::short_record;

TEST(LinkFlow, ConnectsAndAnswersPollsAndPositions)
{
    SimOptions o;
    o.time_scale = 0; // records execute at once
    LinkRig rig(o);
    rig.machine.steps_per_unit[0] = rig.machine.steps_per_unit[1] = rig.machine.steps_per_unit[2] = 0.01;
    QString error;
    ASSERT_TRUE(rig.connect(&error)) << error.toStdString();

    rig.link.queue_message(command(cmd::reset_executed_count, long_to_bytes(0)));
    rig.link.queue_message(motion_record(1000, 32768));
    rig.link.queue_message(short_record(200, 128));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.executed_count() == 2; }, 10000));
    // X: 1000 + 200 lead steps; Y: floor((65535 + 32768 * 1000) / 65536) + floor((65535 + 32768 * 200) / 65536)
    EXPECT_EQ(rig.sim.position(0), 1200);
    EXPECT_EQ(rig.sim.position(1), 500 + 100);

    rig.link.queue_message(command(cmd::positions, std::string(1, '\xFF')));
    rig.link.queue_message(command(cmd::executed_count));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.link.executed_record_count == 2; }, 10000));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.link.machine_position[1] == 600 / 0.01; }, 10000));
    EXPECT_DOUBLE_EQ(rig.link.machine_position[0], 1200 / 0.01);
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}

// A long stream at the line rate of 115200 baud: every record arrives under
// credit, none beyond what the controller granted.
TEST(LinkFlow, HundredThousandRecordsAtLineRateWithoutViolation)
{
    SimOptions o;
    o.line_rate = 11520;
    o.time_scale = 0;
    LinkRig rig(o);
    QString error;
    ASSERT_TRUE(rig.connect(&error)) << error.toStdString();
    constexpr int records = 100000;
    int64_t lead_steps = 0;
    for (int i = 0; i < records; ++i) {
        // Mostly short records, as dense curves send them, every fourth long.
        if (i % 4 == 0) {
            rig.link.queue_message(motion_record(300));
            lead_steps += 300;
        } else {
            rig.link.queue_message(short_record(static_cast<uint8_t>(1 + i % 200)));
            lead_steps += 1 + i % 200;
        }
        ASSERT_TRUE(rig.fraes.controller_aktive) << "link lost after " << i << " records";
    }
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.records_executed() == records; }, 400000))
        << rig.sim.records_executed();
    EXPECT_EQ(rig.sim.records_received(), records);
    EXPECT_EQ(rig.sim.position(0), lead_steps);
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}
