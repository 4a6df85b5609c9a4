// The wire format of the controller link: the message record, frame headers,
// the little-endian conversions and the fixed answer values of the
// controller's firmware protocol.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvida {

// One queued or received message. Code 0 marks a data record, whose payload
// is the complete record (13 or 8 bytes) sent without header and code.
struct LinkMessage {
    uint8_t code = 0;
    std::string payload; // one character per byte
};

// Frame header for a payload: high nibble the total length (2..15), low
// nibble 0xF. A payload of more than 13 bytes cannot be framed.
constexpr uint8_t frame_header(size_t payload_length)
{
    return static_cast<uint8_t>((payload_length + 2) * 16 + 15);
}
inline constexpr size_t kMaxFramePayload = 13;

// Header, code and payload of a command as it goes on the wire.
std::string frame_bytes(const LinkMessage& message);
std::string frame_bytes(uint8_t code, std::string_view payload = {});

// Little-endian numbers. A string shorter than the number's width reads its
// missing bytes as 0.
std::string long_to_bytes(int32_t value);
int32_t bytes_to_long(std::string_view bytes);
uint16_t bytes_to_word(std::string_view bytes);
// A 16-bit value as its low byte, then floor(value / 256).
std::string word_to_bytes(uint16_t value);

// Fixed two-byte values of the controller firmware: the keep-alive guard the
// program sends with code 93, the controller's presence answer (code 92), its
// alive answer (code 93) and the boot-loader guard (code 255).
inline constexpr std::array<uint8_t, 2> kKeepaliveGuard = {0xA5, 0x5A};
inline constexpr std::array<uint8_t, 2> kPresenceAnswer = {0x4B, 0x56};
inline constexpr std::array<uint8_t, 2> kAliveAnswer = {0x5A, 0xA5};
inline constexpr std::array<uint8_t, 2> kBootloaderGuard = {0x42, 0x4C};

inline std::string guard_bytes(const std::array<uint8_t, 2>& v)
{
    return std::string {static_cast<char>(v[0]), static_cast<char>(v[1])};
}

} // namespace korvida
