// The simulated controller's protocol: frames and data records from the
// program, the answers to its requests, presence and keep-alive, triggers and
// the protocol violations it logs.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controller/command_catalogue.h"
#include "sim_controller.h"

namespace korvida::sim {

namespace {

std::string hex(const std::string& bytes)
{
    std::string out;
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, " %02X", c);
        out += b;
    }
    return out;
}

} // namespace

SimController::SimController(SimOptions options) : options_(options)
{
    tick_timer_.setInterval(1);
    tick_timer_.setTimerType(Qt::PreciseTimer);
    connect(&tick_timer_, &QTimer::timeout, this, [this] { tick(); });
}

SimController::~SimController()
{
    disconnect_line();
}

void SimController::note(const std::string& line)
{
    log_.push_back(line);
}

void SimController::violation(const std::string& line)
{
    log_.push_back("VIOLATION " + line);
    violations_.push_back(line);
}

int SimController::count_of(uint8_t code) const
{
    int n = 0;
    for (uint8_t c : commands_)
        n += c == code;
    return n;
}

void SimController::tick()
{
    const qint64 now_ns = clock_.nsecsElapsed();
    const double dt = (now_ns - last_tick_ns_) * 1e-9;
    last_tick_ns_ = now_ns;
    const double now = now_ns * 1e-9;
    // A tick far behind its 1 ms is a stall of this process, not the
    // program's silence: the keep-alives of that time wait unread on the line.
    longest_tick_gap_ = std::max(longest_tick_gap_, dt);
    if (dt > 0.25 && last_keepalive_ >= 0)
        last_keepalive_ += dt;

    commands_this_tick_ = 0;
    read_line(dt);
    parse();

    if (!handshake_done_ && (last_presence_ < 0 || now - last_presence_ >= options_.presence_interval_ms * 1e-3)) {
        send(msg::presence, options_.wrong_presence ? std::string("\x12\x34", 2) : guard_bytes(presence_answer));
        last_presence_ = now;
    }
    if (options_.keepalive_timeout_ms > 0 && last_keepalive_ >= 0 &&
        now - last_keepalive_ > options_.keepalive_timeout_ms * 1e-3) {
        // The program went quiet: nothing may keep moving unattended.
        stop_motion("keep-alive missing");
        handshake_done_ = false;
        last_keepalive_ = -1;
    }
    run_motion(options_.time_scale > 0 ? dt * options_.time_scale : -1);
    // A move the script started goes on in small steps even after a stall,
    // so whoever watches it sees the way and not only the end.
    run_manual_move(std::min(dt, 0.05));
    check_inputs();
    write_line(dt);
}

// Splits the received bytes: a frame has 0xF in the low nibble of its first
// byte; anything else starts a data record (8 bytes with bit 7, else 13).
void SimController::parse()
{
    size_t pos = 0;
    while (pos < rx_.size()) {
        const auto b0 = static_cast<uint8_t>(rx_[pos]);
        if ((b0 & 0x0F) == 0x0F) {
            const size_t n = b0 >> 4;
            if (n < 2) {
                violation("frame header 0x" + hex(std::string(1, static_cast<char>(b0))).substr(1));
                ++pos;
                continue;
            }
            if (rx_.size() - pos < n)
                break;
            on_frame(static_cast<uint8_t>(rx_[pos + 1]), rx_.substr(pos + 2, n - 2));
            pos += n;
        } else {
            const size_t n = (b0 & 0x80) ? 8 : 13;
            if (rx_.size() - pos < n)
                break;
            on_record(rx_.substr(pos, n));
            pos += n;
        }
    }
    rx_.erase(0, pos);
}

void SimController::on_frame(uint8_t code, const std::string& payload)
{
    commands_.push_back(code);
    const CommandSpec* spec = find_command(code);
    if (!spec) {
        violation("unknown code " + std::to_string(code) + " payload" + hex(payload));
        return;
    }
    int expected = spec->payload_length;
    if (expected == any_length)
        expected = payload.empty() ? -1 : standalone_block_length(static_cast<uint8_t>(payload[0]));
    if (static_cast<int>(payload.size()) != expected) {
        violation("code " + std::to_string(code) + " with payload" + hex(payload));
        return;
    }
    if (code != cmd::ramp_row)
        note("frame " + std::to_string(code) + hex(payload));

    // Requests the controller answers at once; they take no command slot.
    switch (code) {
    case cmd::keepalive:
        if (payload != guard_bytes(keepalive_guard))
            violation("keep-alive guard" + hex(payload));
        last_keepalive_ = clock_.nsecsElapsed() * 1e-9;
        keepalive_times_.push_back(last_keepalive_);
        send(msg::alive, guard_bytes(alive_answer));
        return;
    case cmd::data_credit:
        send(msg::data_credit, word_to_bytes(static_cast<uint16_t>(options_.slot_capacity - buffer_.size())));
        return;
    case cmd::command_credit:
        send(msg::command_credit, std::string(1, static_cast<char>(std::min(commands_this_tick_, 255))));
        return;
    case cmd::ramp_row:
        on_ramp_row(payload);
        return;
    case cmd::connection_start:
        handshake_done_ = true;
        note("connection start");
        return;
    case cmd::bootloader:
        note("boot loader requested");
        return;
    default:
        break;
    }
    // Every other command takes one of the held-command slots until the
    // controller has worked it off (at the end of this tick).
    if (++commands_this_tick_ > options_.command_capacity)
        violation("command " + std::to_string(code) + " beyond the credit");
    on_command(code, payload);
}

void SimController::on_command(uint8_t code, const std::string& p)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(p[i]); };
    switch (code) {
    case cmd::executed_count:
        send(msg::executed_count, long_to_bytes(executed_count_));
        break;
    case cmd::reset_executed_count:
        executed_count_ = bytes_to_long(p);
        break;
    case cmd::moving:
        send(msg::moving, std::string(1, moving() ? '\1' : '\0'));
        break;
    case cmd::directions:
        directions_ = byte(0);
        break;
    case cmd::positions:
        for (int a = 0; a < 3; ++a)
            send(static_cast<uint8_t>(6 + a), long_to_bytes(position_[a]));
        break;
    case cmd::jog_mode:
        jog_mode_ = byte(0);
        break;
    case 11:
    case 12:
    case 13:
        position_[code - 11] = bytes_to_long(p);
        break;
    case cmd::stop:
        stop_motion("stop command");
        if (emergency_)
            stop_seen_in_emergency_ = true;
        break;
    case cmd::input_port: {
        const uint8_t port = byte(0) > 8 ? 0 : byte(0);
        send(msg::input_port, std::string {static_cast<char>(port), static_cast<char>(inputs_[port])});
        break;
    }
    case cmd::output_port:
        send(msg::output_port, std::string(1, static_cast<char>(outputs_[0])));
        break;
    case cmd::output_off:
    case cmd::output_on:
        if (byte(0) < 9 && byte(1) < 8) {
            const auto bit = static_cast<uint8_t>(1 << byte(1));
            outputs_[byte(0)] = code == cmd::output_on ? (outputs_[byte(0)] | bit) : (outputs_[byte(0)] & ~bit);
        }
        break;
    case cmd::port_value:
        if (byte(0) < 9)
            outputs_[byte(0)] = byte(1);
        break;
    case cmd::trigger_mask: {
        Slot& s = slots_[byte(0) & 3];
        s.mask = byte(1);
        s.reference = (byte(0) & 16) != 0;
        break;
    }
    case cmd::rearm_trigger:
        slots_[byte(0) & 3].armed = slots_[byte(0) & 3].mask != 0;
        send(msg::ack);
        break;
    case cmd::limit_monitoring:
        limit_monitoring_ = byte(0);
        break;
    case cmd::end_limit_stop:
        limit_stop_ = false;
        break;
    case cmd::switch_step:
        send(msg::ack);
        break;
    default:
        break; // stand-alone set-up: kept by the firmware, not simulated
    }
}

void SimController::on_record(const std::string& record)
{
    ++records_received_;
    const auto b0 = static_cast<uint8_t>(record[0]);
    if (emergency_) {
        // Records on the line when the emergency stop came are expected; one
        // sent after the program's stop answer is a fault of the program.
        if (stop_seen_in_emergency_)
            violation("record during emergency stop");
        return;
    }
    if (limit_stop_) {
        note("record dropped in limit stop");
        return;
    }
    const int lead = b0 & 7;
    if (lead != 7 && lead != 1 && lead != 2 && lead != 4) {
        violation("invalid record" + hex(record));
        return;
    }
    if (buffer_.size() >= static_cast<size_t>(options_.slot_capacity)) {
        violation("record beyond the credit");
        return;
    }
    buffer_.push_back(record);
}

// A ramp row: reload and run length. The end frame (reload 0) closes the
// upload, and the expansion is checked against the expected reloads; the
// zero frames that fill up the end's tick are part of the end.
void SimController::on_ramp_row(const std::string& payload)
{
    const int32_t value = bytes_to_word(payload.substr(0, 2));
    const int count = static_cast<uint8_t>(payload[2]);
    if (value == 0) {
        if (ramp_complete_)
            return;
        ramp_complete_ = true;
        note("ramp upload: " + std::to_string(ramp_rows_) + " rows, " + std::to_string(ramp_.size()) + " steps");
        if (!expected_ramp_.empty()) {
            if (ramp_ == expected_ramp_)
                note("ramp matches the expected reloads");
            else
                violation("ramp expansion differs from the expected reloads");
        }
        return;
    }
    if (ramp_complete_) {
        // A new upload begins (the program connected again).
        ramp_complete_ = false;
        ramp_.clear();
        ramp_rows_ = 0;
    }
    ++ramp_rows_;
    if (count == 0)
        violation("ramp row with count 0");
    ramp_.insert(ramp_.end(), static_cast<size_t>(count), value);
}

void SimController::move_axis(int axis, int32_t steps, double rate)
{
    if (axis < 0 || axis > 2 || rate <= 0)
        return;
    manual_ = {axis, static_cast<double>(steps), rate, 0};
    note("moving axis " + std::to_string(axis) + " by " + std::to_string(steps));
}

void SimController::run_manual_move(double dt)
{
    if (manual_.remaining == 0)
        return;
    manual_.carry += std::min(std::abs(manual_.remaining), manual_.rate * dt);
    const auto whole = static_cast<int32_t>(manual_.carry);
    manual_.carry -= whole;
    const int32_t step = manual_.remaining > 0 ? whole : -whole;
    position_[manual_.axis] += step;
    manual_.remaining -= step;
}

void SimController::set_input_port(int port, uint8_t value)
{
    if (port < 0 || port > 8 || inputs_[port] == value)
        return;
    inputs_[port] = value;
    note("input port " + std::to_string(port) + " = " + std::to_string(value));
    check_inputs();
    // The controller reports a changed input port by itself.
    send(msg::input_port, std::string {static_cast<char>(port), static_cast<char>(value)});
}

void SimController::set_input_pin(int port, int pin, bool high)
{
    if (port < 0 || port > 8 || pin < 0 || pin > 7)
        return;
    const auto bit = static_cast<uint8_t>(1 << pin);
    set_input_port(port, static_cast<uint8_t>(high ? (inputs_[port] | bit) : (inputs_[port] & ~bit)));
}

void SimController::set_reference_inputs(uint8_t bits)
{
    reference_inputs_ = bits;
    check_inputs();
}

void SimController::press_key(uint8_t code)
{
    note("key " + std::to_string(code));
    send(code);
}

// Emergency stop (port 0 pin 6, high = pressed) and the trigger slots. A slot
// fires on the edge of one of its inputs becoming active, once per arming.
void SimController::check_inputs()
{
    const bool pressed = (inputs_[0] & 0x40) != 0;
    if (pressed && !emergency_) {
        emergency_ = true;
        stop_seen_in_emergency_ = false;
        stop_motion("emergency stop");
    } else if (!pressed && emergency_) {
        emergency_ = false;
        note("emergency stop released");
    }
    for (int i = 0; i < 4; ++i) {
        Slot& s = slots_[i];
        const uint8_t source = s.reference ? reference_inputs_ : inputs_[0];
        const auto active = static_cast<uint8_t>(source & s.mask);
        const auto rising = static_cast<uint8_t>(active & ~s.was_active);
        s.was_active = active;
        const bool monitored = s.reference || i != 0 || limit_monitoring_ != 0;
        if (!s.armed || !rising || !monitored)
            continue;
        s.armed = false;
        stop_motion("trigger");
        if (i == 0 && !s.reference)
            limit_stop_ = true;
        send(static_cast<uint8_t>(msg::trigger_slot0 + i));
    }
}

} // namespace korvida::sim
