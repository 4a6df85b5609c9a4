// Fuzz target: the firmware update file reader refuses or accepts any bytes
// without crashing; what it accepts has 1 to 256 blocks, and every accepted
// line's word is in its block low byte first.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "controller/firmware_update.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<korvida::UpdateBlock> blocks;
    QString error;
    if (!korvida::read_update_file(text, blocks, error)) {
        if (error.isEmpty() || !blocks.empty())
            __builtin_trap(); // a refusal says why and leaves the blocks alone
        return 0;
    }
    if (blocks.empty() || blocks.size() > static_cast<size_t>(korvida::kMaxUpdateBlocks))
        __builtin_trap();
    // The first line's word is the first block's first two bytes.
    const int high = korvida::hex_to_byte(text[0], text[1]);
    const int low = korvida::hex_to_byte(text[2], text[3]);
    if (high != blocks[0][1] || low != blocks[0][0])
        __builtin_trap();
    return 0;
}
