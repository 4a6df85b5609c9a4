// Frame headers, the little-endian conversions and the catalogue's builders.
#include <gtest/gtest.h>

#include "controller/command_catalogue.h"
#include "link_fixture.h"

using namespace korvida;
using korvida::test::bytes;

TEST(LinkBytes, FrameHeaderPerPayloadLength)
{
    const std::pair<size_t, int> cases[] = {{0, 0x2F}, {1, 0x3F}, {2, 0x4F}, {3, 0x5F},
                                            {4, 0x6F}, {7, 0x9F}, {13, 0xFF}};
    for (const auto& [length, header] : cases)
        EXPECT_EQ(frame_header(length), header) << length;
    EXPECT_EQ(frame_bytes(LinkMessage {34, bytes({1, 2, 3})}), bytes({0x5F, 34, 1, 2, 3}));
    EXPECT_EQ(frame_bytes(cmd::stop), bytes({0x2F, 18}));
}

TEST(LinkBytes, LittleEndianConversions)
{
    const std::pair<int32_t, std::string> longs[] = {
        {-2, bytes({0xFE, 0xFF, 0xFF, 0xFF})},         {-1, bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {0x12345678, bytes({0x78, 0x56, 0x34, 0x12})}, {INT32_MIN, bytes({0, 0, 0, 0x80})},
        {INT32_MAX, bytes({0xFF, 0xFF, 0xFF, 0x7F})},  {8000, bytes({0x40, 0x1F, 0, 0})},
    };
    for (const auto& [value, wire] : longs) {
        EXPECT_EQ(long_to_bytes(value), wire) << value;
        EXPECT_EQ(bytes_to_long(wire), value) << value;
    }
    EXPECT_EQ(bytes_to_word(bytes({0xFF, 0xFF})), 65535);
    EXPECT_EQ(bytes_to_word(bytes({0x13, 0x02})), 0x0213);
    EXPECT_EQ(word_to_bytes(256), bytes({0, 1}));
    // Short strings read their missing bytes as 0 instead of past the end.
    EXPECT_EQ(bytes_to_long(bytes({0x05})), 5);
    EXPECT_EQ(bytes_to_word(std::string()), 0);
}

TEST(LinkBytes, CatalogueBuilders)
{
    EXPECT_EQ(trigger_mask_command(0, 0x7F).payload, bytes({0, 0x7F}));
    const int32_t travel[3] = {130, 130, 130}; // 13 mm per revolution
    EXPECT_EQ(frame_bytes(standalone_axes_block(1, travel)), bytes({0x9F, 41, 1, 0x82, 0, 0x82, 0, 0x82, 0}));
    EXPECT_EQ(jog_mode_byte(3, true), 17); // "0,1 mm" fast
    EXPECT_EQ(jog_mode_byte(0, false), 2);
    // The controller's side checks lengths against the catalogue.
    EXPECT_EQ(find_command(cmd::rearm_trigger)->expects_ack, true);
    EXPECT_EQ(standalone_block_length(1), 7);
    EXPECT_EQ(find_command(200), nullptr);
}

#include "controller/link_setup_queue.h"
#include "params/machine_state.h"

// The parameter conversion's set-up goes into the link's command queue, and
// the re-arm commands in it count as waiting for acknowledgements.
TEST(LinkBytes, SetupCommandsReachTheCommandQueue)
{
    korvida::test::LinkFixture f;
    LinkSetupQueue queue(f.link);
    MachineState m;
    for (const SetupMessage& s : trigger_messages(m))
        queue.queue_message(s);
    EXPECT_EQ(f.link.command_queue.count, static_cast<int32_t>(trigger_messages(m).size()));
    EXPECT_EQ(f.link.acks_expected(), 4);
}
