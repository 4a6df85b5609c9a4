// The controller's side of the wire, written from the protocol as the
// controller sees it and kept apart from the program's link: the codes it
// takes with their payload lengths, the codes it sends, the line settings and
// the firmware's fixed values. A misreading shared with the program's own
// tables would pass every test, so nothing here comes from the program.
#pragma once

#include <cstdint>
#include <string>

namespace korvida::sim::wire {

// ---------------------------------------------------------------------------
// The firmware's fixed values. Every constant in this block must equal the
// controller firmware's; the program holds its own copies, and a difference
// shows in the tests as a controller that is not found or a keep-alive that
// is refused.
inline constexpr uint8_t kKeepaliveGuard[2] = {0xA5, 0x5A};  // with command 93
inline constexpr uint8_t kPresenceAnswer[2] = {0x4B, 0x56};  // message 92
inline constexpr uint8_t kAliveAnswer[2] = {0x5A, 0xA5};     // message 93
inline constexpr uint8_t kBootloaderGuard[2] = {0x42, 0x4C}; // with command 255
inline constexpr int kLineBaud = 115200;                     // 8 data bits, no parity, one stop bit
inline constexpr double kStepClockHz = 2303750.0;            // ticks of the step timer per second
inline constexpr int kCommandSlots = 50;                     // commands the controller holds
inline constexpr int kRecordSlots = 4700;                    // data records it buffers
inline constexpr int kRampUploadSteps = 30591;               // ramp steps 0..30590 are uploaded
inline constexpr int kSlowestReload = 65534;                 // the first two ramp steps run at it
inline constexpr int kLongestRampRun = 255;                  // steps of one upload row
// ---------------------------------------------------------------------------

// How the controller takes a command.
enum class Taking {
    Slot,     // waits in one of the command slots until worked off
    OnArrival // acts the moment it arrives and takes no slot
};

struct CommandLayout {
    int payload;   // bytes after the code; kByBlock for command 41
    Taking taking; // a stop acts on arrival, whatever the slots hold
};
inline constexpr int kByBlock = -2;
inline constexpr int kUnknown = -1;

// The codes the controller takes from the program. Returns false for a code
// it does not know.
inline bool command_layout(uint8_t code, CommandLayout* layout)
{
    switch (code) {
    case 1:  // executed-record count?
    case 3:  // moving?
    case 31: // output port 0?
    case 46: // end of a limit stop
        *layout = {0, Taking::Slot};
        return true;
    case 2:  // restart the executed-record count at int32
    case 11: // X position counter = int32
    case 12: // Y
    case 13: // Z
        *layout = {4, Taking::Slot};
        return true;
    case 4:  // direction bits
    case 6:  // positions? (0xFF)
    case 7:  // jog mode
    case 30: // input port?
    case 36: // re-arm a trigger slot
    case 40: // limit-switch monitoring
    case 50: // step of a switch sequence
        *layout = {1, Taking::Slot};
        return true;
    case 32: // output pin off: port, pin
    case 33: // output pin on
    case 34: // port value
    case 35: // trigger mask: slot, mask
        *layout = {2, Taking::Slot};
        return true;
    case 41: // stand-alone set-up block
        *layout = {kByBlock, Taking::Slot};
        return true;
    case 18:  // stop
    case 90:  // connection start
    case 100: // free data slots?
    case 101: // commands held?
        *layout = {0, Taking::OnArrival};
        return true;
    case 91: // ramp row: reload u16, count
        *layout = {3, Taking::OnArrival};
        return true;
    case 93:  // keep-alive with its guard
    case 255: // boot loader with its guard
        *layout = {2, Taking::OnArrival};
        return true;
    default:
        return false;
    }
}

// Payload length of a command 41 block, its number included.
inline int standalone_block_payload(uint8_t block)
{
    if (block == 0)
        return 2;
    if (block >= 1 && block <= 4)
        return 7; // block, then X, Y, Z as u16
    if (block == 5)
        return 3;
    return kUnknown;
}

// Codes the controller sends.
namespace out {
inline constexpr uint8_t executed = 1;           // int32
inline constexpr uint8_t moving = 3;             // 1 byte
inline constexpr uint8_t position = 6;           // 6 X, 7 Y, 8 Z: int32 steps
inline constexpr uint8_t input = 30;             // port, value
inline constexpr uint8_t output = 31;            // value of port 0
inline constexpr uint8_t ack = 55;               // no payload
inline constexpr uint8_t trigger = 60;           // 60 + slot
inline constexpr uint8_t presence = 92;          // the presence answer
inline constexpr uint8_t alive = 93;             // the alive answer
inline constexpr uint8_t free_data = 100;        // u16
inline constexpr uint8_t held_commands = 101;    // 1 byte
inline constexpr uint8_t operator_message = 200; // u16: number high, step code low
} // namespace out

// Little-endian numbers as the controller reads and writes them.
inline uint32_t u16_at(const std::string& s, size_t i)
{
    return static_cast<uint8_t>(s[i]) | (static_cast<uint32_t>(static_cast<uint8_t>(s[i + 1])) << 8);
}
inline int32_t i32_at(const std::string& s, size_t i)
{
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(s[i + k])) << (8 * k);
    return static_cast<int32_t>(v);
}
inline std::string u16_bytes(uint32_t v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
inline std::string i32_bytes(int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF), static_cast<char>((u >> 16) & 0xFF),
            static_cast<char>((u >> 24) & 0xFF)};
}
inline std::string pair_bytes(const uint8_t (&v)[2])
{
    return {static_cast<char>(v[0]), static_cast<char>(v[1])};
}

// A frame: header (total length in the high nibble, 0xF low), code, payload.
inline std::string frame(uint8_t code, const std::string& payload = {})
{
    std::string f;
    f.push_back(static_cast<char>(((payload.size() + 2) << 4) | 0x0F));
    f.push_back(static_cast<char>(code));
    return f + payload;
}

// Data records arrive without header: their first byte never has 0xF in its
// low nibble. Bit 7 marks the 8-byte short motion record; all three lead
// bits mark a macro step record.
inline constexpr size_t kRecordBytes = 13;
inline constexpr size_t kShortRecordBytes = 8;
inline bool starts_frame(uint8_t first)
{
    return (first & 0x0F) == 0x0F;
}
inline size_t record_length(uint8_t first)
{
    return (first & 0x80) ? kShortRecordBytes : kRecordBytes;
}

} // namespace korvida::sim::wire
