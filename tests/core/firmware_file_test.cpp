// The firmware update file: words into blocks, the last one filled with
// FFFF, the block's bytes and sum on the line, and the files refused before
// any port is touched.
#include <gtest/gtest.h>

#include <string>

#include "controller/firmware_update.h"

using namespace korvida;

namespace {

// n lines, line i (from 0) the word i + 1 as four digits.
std::string numbered_lines(int n, const char* end = "\n")
{
    std::string s;
    char line[8];
    for (int i = 0; i < n; ++i) {
        std::snprintf(line, sizeof line, "%04X", (i + 1) & 0xFFFF);
        s += line;
        s += end;
    }
    return s;
}

} // namespace

TEST(FirmwareFile, LinesBecomeBlocksFilledWithFFFF)
{
    std::vector<UpdateBlock> blocks;
    QString error;
    ASSERT_TRUE(read_update_file(numbered_lines(130), blocks, error)) << error.toStdString();
    ASSERT_EQ(blocks.size(), 2u);
    // Each word low byte first: line 1 "0001" gives 01 00.
    EXPECT_EQ(blocks[0][0], 0x01);
    EXPECT_EQ(blocks[0][1], 0x00);
    EXPECT_EQ(blocks[0][254], 128);
    // The second block: lines 129 and 130, then 126 words FFFF.
    EXPECT_EQ(blocks[1][0], 129);
    EXPECT_EQ(blocks[1][2], 130);
    for (size_t i = 4; i < 256; ++i)
        ASSERT_EQ(blocks[1][i], 0xFF) << i;

    const std::string wire = update_block_bytes(1, blocks[1]);
    ASSERT_EQ(wire.size(), 259u);
    EXPECT_EQ(wire[0], '\0');
    EXPECT_EQ(wire[1], '\x01');
    EXPECT_EQ(static_cast<uint8_t>(wire[258]), (129 + 130 + 252 * 0xFF) % 256);
}

// A file written with CR alone, or mixing line ends, holds as many words as
// one written with LF: every word lands in its place.
TEST(FirmwareFile, CrLfAndCrLfAllEndALine)
{
    const std::string mixed = [] {
        std::string s;
        const char* ends[] = {"\n", "\r", "\r\n"};
        for (int i = 0; i < 130; ++i) {
            char word[8];
            std::snprintf(word, sizeof word, "%04X", i + 1);
            s += word;
            s += ends[i % 3];
        }
        return s;
    }();
    const std::string cases[] = {numbered_lines(130, "\n"), numbered_lines(130, "\r"), numbered_lines(130, "\r\n"),
                                 mixed, numbered_lines(130, "\r").substr(0, 130 * 5 - 1)};
    for (const std::string& text : cases) {
        std::vector<UpdateBlock> blocks;
        QString error;
        ASSERT_TRUE(read_update_file(text, blocks, error)) << error.toStdString();
        ASSERT_EQ(blocks.size(), 2u) << text.substr(0, 12);
        for (int i = 0; i < 130; ++i) {
            const UpdateBlock& b = blocks[static_cast<size_t>(i / 128)];
            ASSERT_EQ(b[static_cast<size_t>(2 * (i % 128))], (i + 1) & 0xFF) << i << " " << text.substr(0, 12);
            ASSERT_EQ(b[static_cast<size_t>(2 * (i % 128) + 1)], (i + 1) >> 8) << i;
        }
        EXPECT_EQ(blocks[1][4], 0xFF);
    }
}

TEST(FirmwareFile, WordsAndLineEnds)
{
    struct Case {
        const char* text;
        uint8_t b0, b1;
    };
    const Case cases[] = {
        {"12ab\n", 0xAB, 0x12},      {"12AB", 0xAB, 0x12},       {"12ab\r\n", 0xAB, 0x12},
        {"Ff00 rest\n", 0x00, 0xFF}, {"abcd\n\n\n", 0xCD, 0xAB},
    };
    for (const Case& c : cases) {
        std::vector<UpdateBlock> blocks;
        QString error;
        ASSERT_TRUE(read_update_file(c.text, blocks, error)) << c.text;
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0][0], c.b0) << c.text;
        EXPECT_EQ(blocks[0][1], c.b1) << c.text;
        EXPECT_EQ(blocks[0][2], 0xFF);
    }
}

TEST(FirmwareFile, BadFilesAreRefusedWhole)
{
    struct Case {
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"12G4\n", false},
        {"0001\n12 4\n", false},
        {"0001\n\n0002\n", false}, // a blank line among the words
        {"0001\r\r0002\r", false}, // written with CR alone
        {"0001\n\r0002\n", false}, // LF then CR: two line ends
        {"123\n", false},
        {"", false},
        {"\n\n", false},
        {numbered_lines(256 * 128), true},
        {numbered_lines(256 * 128 + 1), false}, // block 257 has no number
    };
    for (const Case& c : cases) {
        std::vector<UpdateBlock> blocks(1);
        blocks[0].fill(0x5A);
        QString error;
        EXPECT_EQ(read_update_file(c.text, blocks, error), c.ok) << c.text.substr(0, 20);
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty());
            ASSERT_EQ(blocks.size(), 1u);
            EXPECT_EQ(blocks[0][0], 0x5A);
        }
    }
}
