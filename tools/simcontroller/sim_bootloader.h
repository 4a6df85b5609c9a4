// The controller's boot loader as the firmware update meets it: entered by
// the boot-loader frame with its guard at 115200 baud, it answers, waits for
// the line to be set to 19200 baud (read from the pseudo-terminal's
// settings), shows its prompt ending in ">" until the go-ahead "<" comes,
// answers "ready!", then takes blocks of [0, number, 256 bytes, sum], each
// answered with a lone "!" when its number and sum are right ("?" when not),
// until the end mark FF FF. Fault modes: wrong answers ("!!") to a number of
// blocks or to every one, and silence after the entry answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvida::sim {

struct SimBootLoader {
    // --- script
    int wrong_answers = 0; // blocks answered "!!" before it answers right; -1: every block
    bool silent = false;   // says nothing after its answer to the entry frame

    // --- observations
    bool active = false;               // entered, and the line not yet ended
    std::vector<int> block_numbers;    // the number of every block received, in order
    std::vector<std::string> accepted; // the accepted blocks' 256 bytes, in order
    int bad_sums = 0;                  // blocks whose sum or number was wrong
    bool end_seen = false;             // the end mark arrived after the blocks
    int64_t bytes_received = 0;        // in boot mode, at 19200 baud
    int64_t bytes_at_wrong_rate = 0;   // arrived while the line was not at 19200 baud

    // --- its own state
    bool switch_pending = false; // the entry answer is still on its way at 115200 baud
    // The line was at 19200 baud when last looked at: bytes read now were
    // written then, also when the program has closed its end since (which
    // puts the line back to the settings it found).
    bool line_was_right = false;
    bool go_ahead = false;
    double last_prompt = -1;
    std::string rx;
};

} // namespace korvida::sim
