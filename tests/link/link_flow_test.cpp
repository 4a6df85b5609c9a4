// Commands and data records flow to the simulated controller under credit,
// over the real serial port on a pseudo-terminal.
#include <gtest/gtest.h>

#include "controller/command_catalogue.h"
#include "link_rig.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimOptions;

namespace {

// A motion record: X lead, n steps, all axes positive, reload r.
LinkMessage motion_record(uint16_t n, uint16_t y_ratio = 0, uint16_t reload = 100)
{
    std::string r;
    r.push_back(static_cast<char>(1 | 16 | 32));
    r += word_to_bytes(65535);
    r += word_to_bytes(y_ratio);
    r += word_to_bytes(0);
    r += word_to_bytes(n);
    r += word_to_bytes(0);
    r += word_to_bytes(reload);
    return LinkMessage{0, r};
}

// The short form: X lead, n steps (1..255).
LinkMessage short_record(uint8_t n, uint8_t y_high = 0, uint16_t reload = 100)
{
    std::string r;
    r.push_back(static_cast<char>(1 | 16 | 32 | 128));
    r.push_back(static_cast<char>(255));
    r.push_back(static_cast<char>(y_high));
    r.push_back(0);
    r.push_back(static_cast<char>(n));
    r.push_back(0);
    r += word_to_bytes(reload);
    return LinkMessage{0, r};
}

} // namespace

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
