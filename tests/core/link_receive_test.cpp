// Receive framer on chunked and noisy input, and the dispatcher's handling
// of the controller's messages.
#include <gtest/gtest.h>

#include <random>

#include "link_fixture.h"

using namespace korvida;
using korvida::test::bytes;
using korvida::test::LinkFixture;

namespace {

std::string executed(int32_t n)
{
    return frame_bytes(msg::executed_count, long_to_bytes(n));
}
std::string held(int n)
{
    return frame_bytes(msg::command_credit, bytes({n}));
}

} // namespace

TEST(LinkReceive, FramerOnChunkedInput)
{
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        int32_t executed;
        int32_t command_credit;
        int64_t skipped;
        size_t left; // bytes still waiting for the rest of a frame
    };
    const std::string e = executed(258), h = held(7);
    const Case cases[] = {
        {"two frames in one chunk", {e + h}, 258, 43, 0, 0},
        {"frame split over chunks", {e.substr(0, 3), e.substr(3) + h.substr(0, 1), h.substr(1)}, 258, 43, 0, 0},
        {"partial frame waits", {e + h.substr(0, 2)}, 258, 0, 0, 2},
        {"garbage in front", {bytes({0x05, 0x1F, 0xFF, 0x6F, 0x99}) + e + h}, 258, 43, 5, 0},
        {"low nibble not checked", {bytes({0x60, 1, 9, 0, 0, 0})}, 9, 0, 0, 0},
        {"length that does not fit the code", {bytes({0x3F, 1, 7}) + h}, 0, 43, 3, 0},
        {"unknown code", {bytes({0x2F, 77}) + e}, 258, 0, 2, 0},
        {"2-byte frame", {frame_bytes(msg::ack)}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        for (const std::string& chunk : c.chunks)
            f.link.receive_bytes(chunk);
        EXPECT_EQ(f.link.executed_record_count, c.executed) << c.name;
        EXPECT_EQ(f.link.command_credit, c.command_credit) << c.name;
        EXPECT_EQ(f.link.bytes_skipped(), c.skipped) << c.name;
        EXPECT_EQ(f.link.link_state.rx_buffer.size(), c.left) << c.name;
    }
}

TEST(LinkReceive, AHandlerQueuesBehindALongCommandQueueWithoutWaiting)
{
    LinkFixture f;
    // The re-arm after message 61 finds the command queue long and no
    // credit: it queues behind and returns, and the credit answer, the count
    // report and the key that arrived behind it are read in order.
    for (int i = 0; i < 61; ++i)
        f.link.command_queue.push(command(cmd::moving));
    f.link.pump = [] { ADD_FAILURE() << "a handler waited"; };
    f.link.receive_bytes(frame_bytes(61) + held(0) + executed(5) + frame_bytes(143));
    EXPECT_EQ(f.link.commands_pending(), 62);
    EXPECT_EQ(f.link.executed_record_count, 5);
    EXPECT_TRUE(f.link.link_state.key_armed);
    EXPECT_TRUE(f.link.link_state.rx_buffer.empty());
    EXPECT_FALSE(f.link.link_state.framer_busy);
}

TEST(LinkReceive, NoiseNeverPressesAKey)
{
    LinkFixture f;
    f.hooks.document = true;
    f.hooks.job_enabled = true;
    // A START key right after noise is refused; stop is taken.
    f.link.receive_bytes(bytes({0x13, 0x2F, 142}));
    EXPECT_FALSE(f.fraes.tastatur_press_start_flag);
    EXPECT_EQ(f.link.keys_refused(), 1);
    f.link.receive_bytes(bytes({0x13, 0x2F, 136}));
    EXPECT_EQ(f.link.stops_queued(), 1);
    // Once in step (here: the alive answer), keys act again.
    f.receive(msg::alive, guard_bytes(kAliveAnswer));
    f.receive(142);
    EXPECT_TRUE(f.fraes.tastatur_press_start_flag);

    // A long random stream in random chunks: no key press, no start, no crash.
    LinkFixture g;
    std::mt19937 rng(7);
    std::string noise(200000, '\0');
    for (char& c : noise)
        c = static_cast<char>(rng() & 0xFF);
    for (size_t pos = 0; pos < noise.size();) {
        const size_t n = std::min<size_t>(1 + rng() % 40, noise.size() - pos);
        g.link.receive_bytes(std::string_view(noise).substr(pos, n));
        pos += n;
    }
    EXPECT_FALSE(g.fraes.tastatur_press_start_flag);
    EXPECT_FALSE(g.fraes.warte_OK);
    for (const std::string& a : g.hooks.actions)
        EXPECT_TRUE(a.rfind("jog up", 0) == 0 || a == "Schnell" || a == "Langsam") << a;
    EXPECT_GT(g.link.bytes_skipped(), 100000);
}

TEST(LinkDispatch, PositionsFlagsAndPresence)
{
    LinkFixture f;
    f.machine.steps_per_unit[2] = 0.04;
    f.machine.tool_length_z = 1000;
    f.receive(8, long_to_bytes(8000));
    EXPECT_DOUBLE_EQ(f.link.machine_position[2], 200000);
    EXPECT_DOUBLE_EQ(f.link.tool_position[2], 199000);
    // No set-up yet (0 steps per unit): the position is left alone.
    f.receive(6, long_to_bytes(500));
    EXPECT_EQ(f.link.machine_position[0], 0);

    f.fraes.fahrflag = true;
    f.receive(msg::moving, bytes({2}));
    EXPECT_FALSE(f.fraes.fahrflag);
    f.receive(msg::moving, bytes({1}));
    EXPECT_TRUE(f.fraes.fahrflag);

    f.fraes.controller_aktive = false;
    f.receive(msg::presence, bytes({0x4B, 0x57}));
    EXPECT_FALSE(f.fraes.controller_aktive);
    f.receive(msg::presence, guard_bytes(kPresenceAnswer));
    EXPECT_TRUE(f.fraes.controller_aktive);

    f.receive(61);
    ASSERT_EQ(f.link.command_queue.count, 1);
    EXPECT_EQ(f.link.command_queue.front().payload, bytes({1}));
}

TEST(LinkDispatch, OperatorMessagesShowOnce)
{
    LinkFixture f;
    f.receive(msg::operator_message, word_to_bytes(0x0213));
    f.receive(msg::operator_message, word_to_bytes(0x0213));
    ASSERT_EQ(f.link.shown_messages.size(), 1u);
    EXPECT_EQ(f.link.shown_messages[0].text, QStringLiteral("02: NOT-AUS aktiv"));
    EXPECT_EQ(f.link.shown_messages[0].item_data, 1);
    f.receive(msg::operator_message, word_to_bytes(0x0913)); // beyond the list: its last entry
    EXPECT_EQ(f.link.shown_messages.back().item_data, 4);    // the list holds five texts
    f.receive(msg::operator_message, word_to_bytes(0x0013)); // message 0 does not exist
    EXPECT_EQ(f.link.shown_messages.size(), 2u);
    f.receive(msg::operator_message, word_to_bytes(0x0214));
    EXPECT_EQ(f.link.shown_messages.size(), 1u);
}

TEST(LinkDispatch, CreditDisplayRedrawsAtMostEveryTenthSecond)
{
    LinkFixture f;
    f.link.credit_display.rate_bar_left = 100;
    f.receive(msg::data_credit, word_to_bytes(4700));
    EXPECT_EQ(f.link.credit_display.updates, 1);
    EXPECT_EQ(f.link.credit_display.fill_bar_width, 0);
    f.now += 0.05;
    f.receive(msg::data_credit, word_to_bytes(4000));
    EXPECT_EQ(f.link.credit_display.updates, 1);
    EXPECT_EQ(f.link.data_credit, 3950);
    f.now += 0.5; // 4700 -> 0 free in 0.55 s: shrinking by 8545 records/s, the bar full
    f.receive(msg::data_credit, word_to_bytes(0));
    const CreditDisplay& d = f.link.credit_display;
    EXPECT_EQ(d.updates, 2);
    EXPECT_EQ(d.credit_rate, 8545);
    EXPECT_EQ(d.rate_half_width[1], 1255);
    EXPECT_EQ(d.rate_half_left[1], 100 + 1255);
    EXPECT_EQ(d.fill_bar_width, 2510);
}
