// The command catalogue and the table of controller messages.
#include "controller/command_catalogue.h"

#include <algorithm>

namespace korvida {

// Describes both directions of the controller link by code and payload length. Outgoing commands
// sit in a table searched by code; incoming messages go through a switch, which the frame check
// uses to accept or drop a frame. The builders at the end pack bytes without consulting the table,
// so a changed payload layout has to be changed in both places. The tables are constant, so the
// calls need no order.
const std::vector<CommandSpec>& command_catalogue()
{
    // Built once on the first call, so the pointers find_command hands out stay valid while the
    // program runs.
    static const std::vector<CommandSpec> table = {
        {cmd::executed_count, 0, false, "executed-record count"},
        {cmd::reset_executed_count, 4, false, "restart executed-record count"},
        {cmd::moving, 0, false, "moving?"},
        {cmd::directions, 1, false, "axis directions"},
        {cmd::positions, 1, false, "positions"},
        {cmd::jog_mode, 1, false, "jog mode"},
        {11, 4, false, "position X"},
        {12, 4, false, "position Y"},
        {13, 4, false, "position Z"},
        {cmd::stop, 0, false, "stop"},
        {cmd::input_port, 1, false, "input port?"},
        {cmd::output_port, 0, false, "output port?"},
        {cmd::output_off, 2, false, "output pin off"},
        {cmd::output_on, 2, false, "output pin on"},
        {cmd::port_value, 2, false, "port value"},
        {cmd::trigger_mask, 2, false, "trigger mask"},
        {cmd::rearm_trigger, 1, true, "re-arm trigger"},
        {cmd::limit_monitoring, 1, false, "limit monitoring"},
        {cmd::standalone_setup, any_length, false, "stand-alone set-up"},
        {cmd::end_limit_stop, 0, false, "end limit stop"},
        {cmd::switch_step, 1, true, "switch-triggered step"},
        {cmd::connection_start, 0, false, "connection start"},
        {cmd::ramp_row, 3, false, "ramp row"},
        {cmd::keepalive, 2, false, "keep-alive"},
        {cmd::data_credit, 0, false, "data credit?"},
        {cmd::command_credit, 0, false, "command credit?"},
        {cmd::bootloader, 2, false, "boot loader"},
    };
    return table;
}

const CommandSpec* find_command(uint8_t code)
{
    const auto& t = command_catalogue();
    const auto it = std::find_if(t.begin(), t.end(), [code](const CommandSpec& c) { return c.code == code; });
    return it == t.end() ? nullptr : &*it;
}

int standalone_block_length(uint8_t block)
{
    switch (block) {
    case 0:
        return 2; // 0, one byte
    case 1:
    case 2:
    case 3:
    case 4:
        return 7; // block, X, Y, Z as u16
    case 5:
        return 3; // 5, two bytes
    default:
        return -1;
    }
}

bool is_hand_terminal_key(uint8_t code)
{
    // The ranges have gaps: 125, 126 and 137 are no keys, so a frame with such a code is refused.
    return (code >= 111 && code <= 124) || (code >= 127 && code <= 136) || code == 138 || code == 139 || code == 142 ||
        code == 143 || code == 147 || (code >= 152 && code <= 155) || code == 159;
}

bool controller_message_length(uint8_t code, int* payload_length)
{
    // -2 stands for an unknown code because -1 is already any_length.
    int n = -2;
    switch (code) {
    case msg::executed_count:
    case 6:
    case 7:
    case 8:
        n = 4;
        break;
    case msg::moving:
    case msg::output_port:
    case msg::command_credit:
        n = 1;
        break;
    case msg::input_port:
    case msg::presence:
    case msg::alive:
    case msg::data_credit:
    case msg::operator_message:
        n = 2;
        break;
    case 16:
    case msg::ack:
    case 60:
    case 61:
    case 62:
    case 63:
    case 110:
    case 190:
    case 191:
        n = any_length;
        break;
    default:
        // A key is its code alone, so its frame is exactly 2 bytes long.
        if (is_hand_terminal_key(code))
            n = 0;
    }
    if (n == -2)
        return false;
    *payload_length = n;
    return true;
}

bool controller_frame_plausible(uint8_t code, int frame_length)
{
    int n = 0;
    // Two bytes are the header and the code, which leaves at most 13 for the payload.
    if (frame_length < 2 || frame_length > 15 || !controller_message_length(code, &n))
        return false;
    // A position (code 6) has 4 payload bytes, so only a frame of 6 passes.
    return n == any_length || frame_length - 2 == n;
}

LinkMessage command(uint8_t code, std::string payload)
{
    return LinkMessage {code, std::move(payload)};
}

LinkMessage trigger_mask_command(uint8_t slot, uint8_t mask)
{
    // The braces build the string from two characters, so a slot or mask of 0 stays in the
    // payload.
    return command(cmd::trigger_mask, std::string {static_cast<char>(slot), static_cast<char>(mask)});
}

LinkMessage standalone_axes_block(uint8_t block, const int32_t values[3])
{
    // Parentheses matter here: braces would make a string of two characters, 1 and the block.
    std::string p(1, static_cast<char>(block));
    for (int a = 0; a < 3; ++a)
        p += word_to_bytes(static_cast<uint16_t>(values[a]));
    return command(cmd::standalone_setup, p);
}

uint8_t jog_mode_byte(int distance_index, bool fast)
{
    // Every entry is even, which leaves bit 0 free for fast: index 3 with fast gives 16 + 1 = 17.
    // Endless and user distance share the value 2.
    static const uint8_t bits[] = {2, 4, 8, 16, 32, 2};
    const int i = distance_index < 0 || distance_index > 5 ? 0 : distance_index;
    return static_cast<uint8_t>(bits[i] + (fast ? 1 : 0));
}

} // namespace korvida
