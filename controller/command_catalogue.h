// Every code the program sends to the controller and every code the
// controller sends back, with their payload lengths. The receive framer uses
// the second table to tell a real frame from noise; the simulated controller
// uses the first to tell a real command from a protocol violation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controller/link_bytes.h"

namespace korvida {

// Codes the program sends.
namespace cmd {
inline constexpr uint8_t executed_count = 1;       // answered by message 1
inline constexpr uint8_t reset_executed_count = 2; // int32, always 0
inline constexpr uint8_t moving = 3;               // answered by message 3
inline constexpr uint8_t directions = 4;           // bits X 0, Y 1, Z 2 invert an axis
inline constexpr uint8_t positions = 6;            // byte 0xFF; answered by 6, 7, 8
inline constexpr uint8_t jog_mode = 7;
inline constexpr uint8_t set_position_x = 11; // 12 Y, 13 Z; int32 steps
inline constexpr uint8_t stop = 18;
inline constexpr uint8_t input_port = 30;       // byte port; answered by 30
inline constexpr uint8_t output_port = 31;      // answered by 31
inline constexpr uint8_t output_off = 32;       // port, pin
inline constexpr uint8_t output_on = 33;        // port, pin
inline constexpr uint8_t port_value = 34;       // port, value
inline constexpr uint8_t trigger_mask = 35;     // slot (+16 reference inputs), mask
inline constexpr uint8_t rearm_trigger = 36;    // slot; acknowledged by 55
inline constexpr uint8_t limit_monitoring = 40; // 0 off, 1 on, 0xFF at connect
inline constexpr uint8_t standalone_setup = 41; // block number, block
inline constexpr uint8_t end_limit_stop = 46;
inline constexpr uint8_t switch_step = 50; // 0 or 1; acknowledged by 55
inline constexpr uint8_t connection_start = 90;
inline constexpr uint8_t ramp_row = 91;        // reload u16, repeat count
inline constexpr uint8_t keepalive = 93;       // guard value; answered by 93
inline constexpr uint8_t data_credit = 100;    // answered by 100
inline constexpr uint8_t command_credit = 101; // answered by 101
inline constexpr uint8_t bootloader = 255;     // guard value
} // namespace cmd

// Codes the controller sends.
namespace msg {
inline constexpr uint8_t executed_count = 1;
inline constexpr uint8_t moving = 3;
inline constexpr uint8_t position_x = 6; // 7 Y, 8 Z
inline constexpr uint8_t input_port = 30;
inline constexpr uint8_t output_port = 31;
inline constexpr uint8_t ack = 55;
inline constexpr uint8_t trigger_slot0 = 60; // 61..63 slots 1..3
inline constexpr uint8_t presence = 92;
inline constexpr uint8_t alive = 93;
inline constexpr uint8_t data_credit = 100;
inline constexpr uint8_t command_credit = 101;
inline constexpr uint8_t operator_message = 200;
} // namespace msg

inline constexpr int any_length = -1;

struct CommandSpec {
    uint8_t code;
    int payload_length; // any_length: depends on the payload's first byte
    bool expects_ack;   // the controller answers with message 55
    const char* meaning;
};

// The commands of the catalogue, by code.
const std::vector<CommandSpec>& command_catalogue();
const CommandSpec* find_command(uint8_t code);
// Payload length of a command 41 block (block number included); -1 for an unknown block.
int standalone_block_length(uint8_t block);

struct ControllerMessageSpec {
    uint8_t code;
    int payload_length; // any_length: the payload is not read
};

// Payload length the controller sends with a code; returns false for a code
// the controller never sends.
bool controller_message_length(uint8_t code, int* payload_length);
// Whether a frame of this total length (header and code included) can carry
// this code. Codes with a fixed layout must match it exactly.
bool controller_frame_plausible(uint8_t code, int frame_length);
// Hand-terminal key codes (111..159, the keys of the terminal).
bool is_hand_terminal_key(uint8_t code);

// Builders for the senders' commands.
LinkMessage command(uint8_t code, std::string payload = {});
LinkMessage trigger_mask_command(uint8_t slot, uint8_t mask);
// Command 41 block 1..4: the block number, then three u16 values X, Y, Z.
LinkMessage standalone_axes_block(uint8_t block, const int32_t values[3]);
// Jog mode byte: distance index of the jog list (0 endless, 1 10 mm, 2 1 mm,
// 3 0.1 mm, 4 0.01 mm, 5 user distance) plus 1 for fast.
uint8_t jog_mode_byte(int distance_index, bool fast);

} // namespace korvida
