// The simulated controller's protocol: its own frame decoder for what the
// program sends, the command slots and credits it grants and checks, the
// answers to the program's requests, presence and keep-alive, the ramp
// upload check, triggers, and the protocol violations it logs.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sim_controller.h"
#include "sim_protocol.h"

namespace korvida::sim {

using namespace wire;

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
    release_active();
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
    return static_cast<int>(std::count(commands_.begin(), commands_.end(), code));
}

void SimController::tick()
{
    ++ticks_;
    const qint64 now_ns = clock_.nsecsElapsed();
    const double dt = (now_ns - last_tick_ns_) * 1e-9;
    last_tick_ns_ = now_ns;
    const double now = now_ns * 1e-9;
    // A tick far behind its 1 ms is a stall of this process, not the
    // program's silence: the keep-alives of that time wait unread on the line.
    longest_tick_gap_ = std::max(longest_tick_gap_, dt);
    if (dt > 0.25 && last_keepalive_ >= 0)
        last_keepalive_ += dt;

    read_line(dt);
    parse();
    work_off_commands(dt);

    if (boot.active) {
        boot_tick(now);
        write_line(dt);
        return;
    }
    if (!handshake_done_ && (last_presence_ < 0 || now - last_presence_ >= options_.presence_interval_ms * 1e-3)) {
        send(out::presence, options_.wrong_presence ? std::string("\x12\x34", 2) : pair_bytes(kPresenceAnswer));
        last_presence_ = now;
    }
    if (options_.keepalive_timeout_ms > 0 && last_keepalive_ >= 0 &&
        now - last_keepalive_ > options_.keepalive_timeout_ms * 1e-3) {
        // The program went quiet: nothing may keep moving unattended.
        stop_motion("keep-alive missing");
        reset_connection();
    }
    run_records(dt);
    // A move the script started goes on in small steps even after a stall,
    // so whoever watches it sees the way and not only the end.
    run_manual_move(std::min(dt, 0.05));
    update_switches();
    // Triggers here come without a changed port, so without a report: a
    // slot whose new mask (35) takes in an input already active.
    send_each(check_inputs());
    send_due_reports();
    write_line(dt);
}

// The records' motion over a tick of dt real seconds. The controller looks at
// its switches every millisecond of its own clock, so a tick late by a stall
// of this process runs in slices of that: an axis stops at its switch, not
// where the stall's whole time of motion would have carried it.
void SimController::run_records(double dt)
{
    if (options_.time_scale <= 0) {
        run_motion(-1);
        return;
    }
    constexpr double kInputPeriod = 0.001;
    double left = dt * options_.time_scale;
    do {
        const double slice = std::min(left, kInputPeriod);
        run_motion(slice);
        left -= slice;
        if (slice_observer)
            slice_observer(position_);
        update_switches();
    } while (left > 0 && (active_ || !buffer_.empty()));
}

// The program is gone: the next one connects from the start, with nothing
// held or granted from before.
void SimController::reset_connection()
{
    handshake_done_ = false;
    last_keepalive_ = -1;
    held_.clear();
    command_ledger_ = {};
    record_ledger_ = {};
}

// The decoder: a byte with 0xF in its low nibble starts a frame whose length
// is its high nibble; any other byte starts a data record.
void SimController::parse()
{
    size_t pos = 0;
    while (pos < rx_.size()) {
        if (boot.active) {
            boot_take(rx_.substr(pos));
            pos = rx_.size();
            break;
        }
        const auto first = static_cast<uint8_t>(rx_[pos]);
        if (starts_frame(first)) {
            const size_t n = first >> 4;
            if (n < 2) {
                violation("frame header" + hex(std::string(1, static_cast<char>(first))));
                ++pos;
                continue;
            }
            if (rx_.size() - pos < n)
                break;
            on_frame(static_cast<uint8_t>(rx_[pos + 1]), rx_.substr(pos + 2, n - 2));
            pos += n;
        } else {
            const size_t n = record_length(first);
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
    arrivals_.push_back(code);
    CommandLayout layout {};
    if (!command_layout(code, &layout)) {
        violation("unknown code " + std::to_string(code) + " payload" + hex(payload));
        return;
    }
    int expected = layout.payload;
    if (expected == kByBlock)
        expected = payload.empty() ? kUnknown : standalone_block_payload(static_cast<uint8_t>(payload[0]));
    if (static_cast<int>(payload.size()) != expected) {
        violation("code " + std::to_string(code) + " with payload" + hex(payload));
        return;
    }
    if (code != 91)
        note("frame " + std::to_string(code) + hex(payload));

    if (layout.taking == Taking::OnArrival) {
        switch (code) {
        case 93:
            if (payload != pair_bytes(kKeepaliveGuard))
                violation("keep-alive guard" + hex(payload));
            last_keepalive_ = clock_.nsecsElapsed() * 1e-9;
            keepalive_times_.push_back(last_keepalive_);
            send(out::alive, pair_bytes(kAliveAnswer));
            break;
        case 100: {
            // Free slots; the program keeps 50 in reserve and takes nothing
            // below 300 free.
            const int64_t free = options_.slot_capacity - static_cast<int64_t>(buffer_.size());
            answer_credit(record_ledger_, out::free_data, free >= 300 ? free - 50 : 0,
                          u16_bytes(static_cast<uint32_t>(free)));
            break;
        }
        case 101: {
            const auto held = static_cast<int64_t>(held_.size());
            answer_credit(command_ledger_, out::held_commands, std::max<int64_t>(0, options_.command_capacity - held),
                          std::string(1, static_cast<char>(std::min<int64_t>(held, 255))));
            break;
        }
        case 91:
            on_ramp_row(payload);
            break;
        case 90:
            handshake_done_ = true;
            note("connection start");
            break;
        case 18:
            // A stop acts the moment it arrives, whatever the slots hold,
            // but it is a command like any other and comes under the credit:
            // a controller with full slots may drop it.
            if (options_.stop_in_order)
                break; // it waits in its slot like any other command
            if (command_ledger_.any)
                count_against(command_ledger_, "command", code);
            stop_command();
            break;
        case 255:
            note("boot loader requested");
            boot_request(payload);
            break;
        default:
            break;
        }
        if (!(code == 18 && options_.stop_in_order))
            return;
    }
    if (command_ledger_.any)
        count_against(command_ledger_, "command", code);
    if (static_cast<int>(held_.size()) >= options_.command_capacity) {
        violation("command " + std::to_string(code) + " overflows the " + std::to_string(options_.command_capacity) +
                  " command slots and is lost");
        return;
    }
    if (code == 18)
        held_ahead_of_stops_.push_back(static_cast<int>(held_.size()));
    held_.emplace_back(code, payload);
    most_held_ = std::max(most_held_, static_cast<int>(held_.size()));
}

// A credit answer opens a grant. The grant before it stays open until this
// answer has left on the line: until then the program cannot know it.
void SimController::answer_credit(Ledger& ledger, uint8_t code, int64_t granted, const std::string& payload)
{
    const size_t before = tx_.size();
    send(code, payload);
    const int64_t answer_out = bytes_written_ + static_cast<int64_t>(tx_.size());
    if (tx_.size() == before)
        return; // silent: no answer, no grant
    for (Grant& g : ledger.grants)
        if (g.closes_at < 0)
            g.closes_at = answer_out;
    ledger.grants.push_back({granted, 0, -1, false});
    ledger.any = true;
}

void SimController::count_against(Ledger& ledger, const char* what, uint8_t code)
{
    if (ledger.grants.empty() && !ledger.any)
        return;
    for (Grant& g : ledger.grants) {
        if (++g.received > g.granted && !g.reported) {
            g.reported = true;
            violation(std::string(what) + " " + std::to_string(code) + " beyond the credit: " +
                      std::to_string(g.received) + " sent on a grant of " + std::to_string(g.granted));
        }
    }
}

void SimController::close_grants(Ledger& ledger)
{
    while (!ledger.grants.empty() && ledger.grants.front().closes_at >= 0 &&
           ledger.grants.front().closes_at <= bytes_written_)
        ledger.grants.pop_front();
}

// The controller works its commands off in order, at its own pace.
void SimController::work_off_commands(double dt)
{
    size_t n = held_.size();
    if (options_.command_rate > 0) {
        work_off_budget_ =
            std::min(work_off_budget_ + options_.command_rate * dt, static_cast<double>(options_.command_capacity));
        n = std::min(n, static_cast<size_t>(work_off_budget_));
        work_off_budget_ -= static_cast<double>(n);
    }
    for (size_t i = 0; i < n; ++i) {
        const auto [code, payload] = held_.front();
        held_.pop_front();
        on_command(code, payload);
    }
}

void SimController::on_command(uint8_t code, const std::string& p)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(p[i]); };
    switch (code) {
    case 1:
        send(out::executed, i32_bytes(executed_count_));
        break;
    case 2:
        executed_count_ = i32_at(p, 0);
        break;
    case 3:
        send(out::moving, std::string(1, moving() ? '\1' : '\0'));
        break;
    case 4:
        directions_ = byte(0);
        break;
    case 6:
        for (int a = 0; a < 3; ++a)
            send(static_cast<uint8_t>(out::position + a), i32_bytes(position_[a]));
        break;
    case 7:
        jog_mode_ = byte(0);
        break;
    case 11:
    case 12:
    case 13:
        shift_switches(code - 11, i32_at(p, 0) - position_[code - 11]);
        position_[code - 11] = i32_at(p, 0);
        break;
    case 30: {
        const uint8_t port = byte(0) > 8 ? 0 : byte(0);
        send(out::input, std::string {static_cast<char>(port), static_cast<char>(inputs_[port])});
        break;
    }
    case 31:
        send(out::output, std::string(1, static_cast<char>(outputs_[0])));
        break;
    case 32:
    case 33:
        if (byte(0) < 9 && byte(1) < 8) {
            const auto bit = static_cast<uint8_t>(1 << byte(1));
            outputs_[byte(0)] = code == 33 ? (outputs_[byte(0)] | bit) : (outputs_[byte(0)] & ~bit);
        }
        break;
    case 34:
        if (byte(0) < 9)
            outputs_[byte(0)] = byte(1);
        break;
    case 35: {
        Slot& s = slots_[byte(0) & 3];
        s.mask = byte(1);
        s.reference = (byte(0) & 16) != 0;
        break;
    }
    case 36:
        slots_[byte(0) & 3].armed = slots_[byte(0) & 3].mask != 0;
        send(out::ack);
        break;
    case 40:
        limit_monitoring_ = byte(0);
        break;
    case 46:
        limit_stop_ = false;
        break;
    case 18: // held in its slot (stop_in_order)
        stop_command();
        break;
    case 50:
        switch_step_ = byte(0) == 1;
        send(out::ack);
        break;
    default:
        break; // stand-alone set-up: kept by the firmware, not simulated
    }
}

void SimController::stop_command()
{
    stop_motion("stop command");
    if (silent_from_stop_)
        silent_ = true;
    stop_times_.push_back(now());
    if (emergency_)
        stop_seen_in_emergency_ = true;
}

void SimController::on_record(const std::string& record)
{
    ++records_received_;
    arrivals_.push_back(0);
    count_against(record_ledger_, "record", 0);
    if (!record_ledger_.any)
        violation("record before any data credit was granted");
    const auto first = static_cast<uint8_t>(record[0]);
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
    const int lead = first & 7;
    if (lead != 7 && lead != 1 && lead != 2 && lead != 4) {
        violation("invalid record" + hex(record));
        return;
    }
    if (buffer_.size() >= static_cast<size_t>(options_.slot_capacity)) {
        violation("record beyond the buffer");
        return;
    }
    buffer_.push_back(record);
}

// The ramp upload, checked over the whole of it: every row a reload of
// 1..65534 repeated 1..255 times; the first row the slowest reload for at
// least steps 0 and 1; a row repeating the reload before it only after a run
// of 255; 30591 steps in all when the end row (0, 0) comes; after it at most
// the nine zero rows that fill the end's tick.
void SimController::on_ramp_row(const std::string& payload)
{
    const auto value = static_cast<int32_t>(u16_at(payload, 0));
    const int count = static_cast<uint8_t>(payload[2]);
    if (value == 0) {
        if (count != 0)
            violation("ramp end row with count " + std::to_string(count));
        if (ramp_complete_) {
            if (++zero_rows_after_end_ > 9)
                violation("ramp zero row beyond the end's tick");
            return;
        }
        if (!ramp_started_) {
            violation("ramp end row without rows");
            return;
        }
        ramp_complete_ = true;
        zero_rows_after_end_ = 0;
        note("ramp upload: " + std::to_string(ramp_rows_) + " rows, " + std::to_string(ramp_.size()) + " steps");
        if (static_cast<int>(ramp_.size()) != kRampUploadSteps)
            violation("ramp upload of " + std::to_string(ramp_.size()) + " steps, not " +
                      std::to_string(kRampUploadSteps));
        if (!expected_ramp_.empty()) {
            if (ramp_ == expected_ramp_)
                note("ramp matches the expected reloads");
            else
                violation("ramp expansion differs from the expected reloads");
        }
        return;
    }
    if (ramp_complete_ || !ramp_started_) {
        // A new upload begins (the program connected again).
        ramp_complete_ = false;
        ramp_started_ = true;
        ramp_.clear();
        ramp_rows_ = 0;
        if (value != kSlowestReload || count < 2)
            violation("ramp first row " + std::to_string(value) + " x " + std::to_string(count));
    }
    if (value > kSlowestReload || count < 1 || count > kLongestRampRun)
        violation("ramp row " + std::to_string(value) + " x " + std::to_string(count));
    else if (!ramp_.empty() && ramp_.back() == value && ramp_rows_ > 0 && last_ramp_count_ != kLongestRampRun)
        violation("ramp row repeats reload " + std::to_string(value) + " after a run of " +
                  std::to_string(last_ramp_count_));
    ++ramp_rows_;
    last_ramp_count_ = count;
    ramp_.insert(ramp_.end(), static_cast<size_t>(count), value);
    if (static_cast<int>(ramp_.size()) > kRampUploadSteps && !ramp_too_long_) {
        ramp_too_long_ = true;
        violation("ramp upload longer than " + std::to_string(kRampUploadSteps) + " steps");
    }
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
    std::vector<uint8_t> fired = check_inputs();
    if (!options_.report_input_changes) {
        send_each(fired);
        return;
    }
    // The controller reports a changed input port by itself, before or
    // after the triggers the change fired.
    PortReport report {ticks_ + std::max(options_.port_report_delay_ticks, 0), static_cast<uint8_t>(port), value, {}};
    if (options_.report_order == ReportOrder::TriggerFirst)
        send_each(fired);
    else
        report.triggers = std::move(fired);
    port_reports_.push_back(std::move(report));
    send_due_reports();
}

void SimController::send_due_reports()
{
    while (!port_reports_held_ && !port_reports_.empty() && port_reports_.front().due_tick <= ticks_) {
        const PortReport& r = port_reports_.front();
        send(out::input, std::string {static_cast<char>(r.port), static_cast<char>(r.value)});
        send_each(r.triggers);
        port_reports_.pop_front();
    }
}

void SimController::send_each(const std::vector<uint8_t>& codes)
{
    for (uint8_t code : codes)
        send(code);
}

void SimController::set_report_order(ReportOrder order, int delay_ticks)
{
    options_.report_order = order;
    options_.port_report_delay_ticks = delay_ticks;
}

void SimController::hold_port_reports(bool held)
{
    port_reports_held_ = held;
    send_due_reports();
}

const char* report_order_name(ReportOrder order)
{
    return order == ReportOrder::PortFirst ? "port-first" : "trigger-first";
}

bool report_order_from_name(const std::string& name, ReportOrder* order)
{
    for (ReportOrder o : {ReportOrder::TriggerFirst, ReportOrder::PortFirst}) {
        if (name == report_order_name(o)) {
            *order = o;
            return true;
        }
    }
    return false;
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
    // No message reports these inputs: their triggers go alone.
    send_each(check_inputs());
}

void SimController::press_key(uint8_t code)
{
    note("key " + std::to_string(code));
    send(code);
}

// Emergency stop (port 0 pin 6, high = pressed) and the trigger slots. A slot
// fires on the edge of one of its inputs becoming active, once per arming.
std::vector<uint8_t> SimController::check_inputs()
{
    std::vector<uint8_t> fired;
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
        if (!quiet_trigger(i))
            fired.push_back(static_cast<uint8_t>(out::trigger + i));
    }
    return fired;
}

} // namespace korvida::sim
