// Frames and little-endian conversions of the controller link.
#include "controller/link_bytes.h"

namespace korvida {

std::string frame_bytes(uint8_t code, std::string_view payload)
{
    std::string out;
    out.reserve(payload.size() + 2);
    // A two-byte payload gives (2 + 2) * 16 + 15 = 0x4F. The length is not checked here, and 14
    // bytes would already overflow the high nibble, so callers keep to kMaxFramePayload.
    out.push_back(static_cast<char>(frame_header(payload.size())));
    out.push_back(static_cast<char>(code));
    out.append(payload);
    return out;
}

std::string frame_bytes(const LinkMessage& message)
{
    return frame_bytes(message.code, message.payload);
}

std::string long_to_bytes(int32_t value)
{
    // Shifting the unsigned copy keeps the two's complement bits, so -2 becomes FE FF FF FF.
    const auto u = static_cast<uint32_t>(value);
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return out;
}

int32_t bytes_to_long(std::string_view bytes)
{
    uint32_t u = 0;
    // Bytes after the fourth are ignored. The uint8_t step stops a byte of 0x80 or more from
    // sign-extending over the higher ones.
    for (size_t i = 0; i < 4 && i < bytes.size(); ++i)
        u |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
    return static_cast<int32_t>(u);
}

uint16_t bytes_to_word(std::string_view bytes)
{
    const uint32_t lo = bytes.size() > 0 ? static_cast<uint8_t>(bytes[0]) : 0;
    const uint32_t hi = bytes.size() > 1 ? static_cast<uint8_t>(bytes[1]) : 0;
    return static_cast<uint16_t>(lo + 256 * hi);
}

std::string word_to_bytes(uint16_t value)
{
    // 300 gives 0x2C, 0x01.
    return std::string {static_cast<char>(value & 0xFF), static_cast<char>(value / 256)};
}

} // namespace korvida
