// The simulated controller's boot loader (see sim_bootloader.h).
#include <cstdio>

#include "sim_controller.h"
#include "sim_protocol.h"

namespace korvida::sim {

namespace {

constexpr int kLoaderBaud = 19200;
constexpr double kPromptEvery = 0.1; // seconds between prompts until the go-ahead
constexpr size_t kBlockBytes = 256;
const std::string kPrompt = "\r\nBoot>";
const std::string kReady = "\r\nready!";

std::string first_byte_hex(const std::string& bytes)
{
    char b[8] = {};
    std::snprintf(b, sizeof b, " %02X", bytes.empty() ? 0u : static_cast<unsigned char>(bytes[0]));
    return b;
}

} // namespace

void SimController::boot_request(const std::string& guard)
{
    if (guard != wire::pair_bytes(wire::kBootloaderGuard)) {
        violation("boot loader guard" + first_byte_hex(guard));
        return;
    }
    stop_motion("boot loader");
    buffer_.clear();
    // The firmware's answer still goes out at the link's rate; the loader
    // takes over the line once it has left.
    tx_ += "OK";
    // A fresh state drops the blocks and counters of an earlier update; only the two script
    // settings carry over.
    SimBootLoader fresh;
    fresh.wrong_answers = boot.wrong_answers;
    fresh.silent = boot.silent;
    boot = fresh;
    boot.active = true;
    boot.switch_pending = true;
}

void SimController::boot_tick(double now)
{
    if (boot.switch_pending) {
        // Changing the rate while "OK" is still queued would send the rest of it at 19200 baud.
        if (!tx_.empty())
            return;
        boot.switch_pending = false;
        line_baud_ = kLoaderBaud;
        note("boot loader: waiting at 19200 baud");
    }
    boot.line_was_right = line_settings_right(false);
    if (boot.go_ahead || boot.silent || !boot.line_was_right)
        return;
    // last_prompt starts at -1, so the first prompt goes out without a wait.
    if (boot.last_prompt < 0 || now - boot.last_prompt >= kPromptEvery) {
        tx_ += kPrompt;
        boot.last_prompt = now;
    }
}

void SimController::boot_take(const std::string& bytes)
{
    boot.bytes_received += static_cast<int64_t>(bytes.size());
    std::string& rx = boot.rx;
    rx += bytes;
    if (!boot.go_ahead) {
        const size_t go = rx.find('<');
        if (go == std::string::npos) {
            violation("boot loader: bytes before the go-ahead" + first_byte_hex(rx));
            rx.clear();
            return;
        }
        // Anything received ahead of "<" is dropped with it.
        rx.erase(0, go + 1);
        boot.go_ahead = true;
        note("boot loader: go-ahead");
        if (!boot.silent)
            tx_ += kReady;
    }
    while (!rx.empty()) {
        const auto first = static_cast<uint8_t>(rx[0]);
        if (first == 0xFF) {
            if (rx.size() < 2)
                return;
            if (static_cast<uint8_t>(rx[1]) != 0xFF)
                violation("boot loader: broken end mark");
            boot.end_seen = true;
            note("boot loader: end mark after " + std::to_string(boot.accepted.size()) + " blocks");
            rx.clear();
            boot.active = false;
            line_baud_ = wire::kLineBaud;
            reset_connection();
            return;
        }
        if (first != 0) {
            violation("boot loader: block start" + first_byte_hex(rx));
            rx.erase(0, 1);
            continue;
        }
        // A block is 259 bytes: zero, number, 256 data bytes, sum. A partial one stays in boot.rx
        // until more arrives.
        if (rx.size() < kBlockBytes + 3)
            return;
        const int number = static_cast<uint8_t>(rx[1]);
        const std::string data = rx.substr(2, kBlockBytes);
        uint32_t sum = 0;
        for (char c : data)
            sum += static_cast<uint8_t>(c);
        // The number must equal the count of blocks accepted so far, so a refused block has to
        // come again under the same number.
        const bool right = (sum & 0xFF) == static_cast<uint8_t>(rx[kBlockBytes + 2]) &&
            number == static_cast<int>(boot.accepted.size());
        rx.erase(0, kBlockBytes + 3);
        boot.block_numbers.push_back(number);
        if (boot.silent)
            continue;
        // This comes before the check, so even a right block is not accepted: with 2, block 0 gets
        // "!!" twice and "!" the third time. -1 is never counted down.
        if (boot.wrong_answers != 0) {
            if (boot.wrong_answers > 0)
                --boot.wrong_answers;
            tx_ += "!!";
            continue;
        }
        if (!right) {
            ++boot.bad_sums;
            tx_ += "?";
            continue;
        }
        boot.accepted.push_back(data);
        tx_ += "!";
    }
}

} // namespace korvida::sim
