// Execution of the data records on the simulated clock: motion records step
// by step with the controller's 16-bit accumulators, macro step records with
// their waits, outputs, moves and operator messages.
#include <algorithm>
#include <cmath>
#include <vector>

#include "sim_controller.h"
#include "sim_protocol.h"

namespace korvida::sim {

struct SimController::Active {
    bool motion = false; // a motion record or a macro move
    int64_t n = 0;       // lead steps (motion record)
    uint32_t ratio[3] = {0, 0, 0};
    int sign[3] = {0, 0, 0};
    int32_t start[3] = {0, 0, 0};
    int32_t target_delta[3] = {0, 0, 0}; // macro move: steps per axis
    double duration = 0, elapsed = 0;
    std::vector<double> step_end; // on the ramp: seconds from the start to the end of each lead step
    bool last_of_move = false;
    int wait_code = 0; // macro waits on an input: 2, 3, 22, 23
    int wait_port = 0, wait_value = 0;
    int macro_code = 0, macro_value = 0; // a macro step: its code 1..23 and value
};

namespace {

// Steps an axis has made after k lead steps: the accumulator starts at 65535
// and steps each time it passes a multiple of 65536.
int64_t steps_after(uint32_t ratio, int64_t k)
{
    return (65535 + static_cast<int64_t>(ratio) * k) / 65536;
}

using wire::u16_at;

} // namespace

bool SimController::moving() const
{
    if (options_.standstill_between_records)
        return (active_ && active_->motion) || manual_.remaining != 0;
    return (active_ && active_->motion) || !buffer_.empty() || manual_.remaining != 0;
}

bool SimController::idle() const
{
    return !active_ && buffer_.empty() && manual_.remaining == 0;
}

void SimController::stop_motion(const char* why)
{
    manual_.remaining = 0;
    executed_.push_back(std::string("stopped: ") + why);
    if (std::string(why) == "stop command")
        records_cut_by_stop_ += static_cast<int64_t>(buffer_.size()) + (active_ && active_->motion ? 1 : 0);
    if (active_ || !buffer_.empty())
        note(std::string("stopped: ") + why + ", dropped " + std::to_string(buffer_.size()) + " records");
    delete active_;
    active_ = nullptr;
    buffer_.clear();
    ramp_position_ = 0;
}

// A motion record on the uploaded ramp, step by step: before its braking
// steps the lead axis climbs one ramp step per lead step while the ramp is
// slower than the record's cruise reload (and on through the steps that
// share the cruise reload, unless told to hold at the first), then holds;
// during the last `braking` lead steps it steps down the ramp one step per
// lead step. A step lasts the slower of its ramp step's reload and the cruise reload. The
// ramp position carries into the next record; a move's last record leaves
// the machine standing.
void SimController::schedule_on_ramp(Active& a, uint32_t reload, int32_t braking, bool last_of_move)
{
    const auto top = static_cast<int32_t>(ramp_.size()) - 1;
    const double cruise = std::max<uint32_t>(reload, 1);
    const auto at = [this](int32_t p) { return ramp_[static_cast<size_t>(p)]; };
    const auto climbs = [&](int32_t p) {
        return p < top && (at(p) > cruise || (options_.climb_through_cruise_reload && at(p + 1) == cruise));
    };
    a.step_end.resize(static_cast<size_t>(a.n));
    double t = 0;
    RecordRun run;
    run.lead_steps = a.n;
    run.last_of_move = last_of_move;
    int32_t pos = std::clamp(ramp_position_, 0, top);
    for (int64_t k = 0; k < a.n; ++k) {
        double period;
        if (a.n - k > braking) {
            if (climbs(pos))
                ++pos;
            period = std::max<double>(ramp_[static_cast<size_t>(pos)], cruise);
        } else {
            period = std::max<double>(ramp_[static_cast<size_t>(pos)], cruise);
            pos = std::max(pos - 1, 0);
        }
        t += period / wire::kStepClockHz;
        a.step_end[static_cast<size_t>(k)] = t;
        if (k == 0)
            run.entry_rate = wire::kStepClockHz / period;
        run.exit_rate = wire::kStepClockHz / period;
    }
    ramp_position_ = last_of_move ? 0 : pos;
    a.duration = t;
    a.last_of_move = last_of_move;
    run.seconds = t;
    runs_.push_back(run);
    motion_seconds_ += t;
}

// Takes the next record from the buffer; false when the buffer is empty.
bool SimController::start_next()
{
    if (buffer_.empty())
        return false;
    const std::string r = buffer_.front();
    buffer_.pop_front();
    auto* a = new Active;
    for (int i = 0; i < 3; ++i)
        a->start[i] = position_[i];
    const auto b0 = static_cast<uint8_t>(r[0]);
    if ((b0 & 7) != 7) {
        const bool is_short = (b0 & 0x80) != 0;
        a->motion = true;
        uint32_t reload;
        for (int i = 0; i < 3; ++i) {
            a->ratio[i] = is_short ? static_cast<uint8_t>(r[1 + i]) * 256u : u16_at(r, 1 + 2 * i);
            a->sign[i] = (b0 & (16 << i)) ? 1 : -1;
        }
        a->n = is_short ? static_cast<uint8_t>(r[4]) : u16_at(r, 7);
        reload = is_short ? u16_at(r, 6) : u16_at(r, 11);
        const int32_t braking = is_short ? static_cast<uint8_t>(r[5]) : u16_at(r, 9);
        if (ramp_complete_ && !ramp_.empty())
            schedule_on_ramp(*a, reload, braking, (b0 & 8) != 0);
        else
            a->duration = a->n * std::max<int>(reload, 1) / wire::kStepClockHz;
    } else {
        const int code = static_cast<uint8_t>(r[1]);
        const int value = u16_at(r, 3);
        a->macro_code = code;
        a->macro_value = value;
        const int port = std::min(value >> 8, 8), low = value & 0xFF;
        static const int move_axes[] = {1, 2, 4, 3, 5, 6, 7}; // codes 6..12: X Y Z XY XZ YZ XYZ
        if (code == 1) {
            a->duration = value / 1000.0;
        } else if (code == 2 || code == 3 || code == 22 || code == 23) {
            a->wait_code = code;
            a->wait_port = port;
            a->wait_value = low;
        } else if (code == 4 || code == 5) {
            if (low < 8)
                outputs_[port] = code == 4 ? (outputs_[port] | (1 << low)) : (outputs_[port] & ~(1 << low));
        } else if (code >= 6 && code <= 15) {
            a->motion = true;
            int64_t longest = 0;
            for (int i = 0; i < 3; ++i) {
                const auto steps = static_cast<int32_t>(std::lround(value * options_.steps_per_mm));
                if (code <= 12 && (move_axes[code - 6] & (1 << i)))
                    a->target_delta[i] = steps;
                else if (code >= 13 && code - 13 == i)
                    a->target_delta[i] = steps - position_[i];
                longest = std::max<int64_t>(longest, std::abs(a->target_delta[i]));
            }
            a->duration = longest / options_.macro_move_rate;
        } else if (code >= 16 && code <= 18) {
            position_[code - 16] = 0;
        } else if (code == 19 || code == 20) {
            send(wire::out::operator_message, wire::u16_bytes(static_cast<uint32_t>(value * 256 + code)));
        } else if (code == 21) {
            outputs_[port] = static_cast<uint8_t>(low);
        } else {
            violation("macro step code " + std::to_string(code));
        }
    }
    active_ = a;
    return true;
}

void SimController::release_active()
{
    delete active_;
    active_ = nullptr;
}

void SimController::finish_active()
{
    Active& a = *active_;
    if (step_observer && a.motion && a.n > 0) {
        int32_t p[3];
        for (int64_t k = 1; k <= a.n; ++k) {
            for (int i = 0; i < 3; ++i)
                p[i] = a.start[i] + a.sign[i] * static_cast<int32_t>(steps_after(a.ratio[i], k));
            step_observer(p);
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (a.n > 0)
            position_[i] = a.start[i] + a.sign[i] * static_cast<int32_t>(steps_after(a.ratio[i], a.n));
        else if (a.target_delta[i] != 0)
            position_[i] = a.start[i] + a.target_delta[i];
    }
    if (a.macro_code != 0)
        executed_.push_back("macro " + std::to_string(a.macro_code) + " " + std::to_string(a.macro_value));
    else
        executed_.push_back("move " + std::to_string(position_[0] - a.start[0]) + " " +
                            std::to_string(position_[1] - a.start[1]) + " " +
                            std::to_string(position_[2] - a.start[2]) + (a.last_of_move ? " end" : ""));
    delete active_;
    active_ = nullptr;
    ++executed_count_;
    ++records_executed_;
}

// Advances the simulated clock by dt seconds (dt < 0: without limit).
void SimController::run_motion(double dt)
{
    double budget = dt < 0 ? 1e300 : dt;
    while (active_ || start_next()) {
        Active& a = *active_;
        if (a.wait_code != 0) {
            const int in = inputs_[a.wait_port];
            const bool on = (in >> std::min(a.wait_value, 7)) & 1;
            const bool done = a.wait_code == 2 ? on
                : a.wait_code == 3             ? !on
                : a.wait_code == 22            ? in > a.wait_value
                                               : in < a.wait_value;
            if (!done)
                return;
            finish_active();
            continue;
        }
        const double left = a.duration - a.elapsed;
        if (left > budget) {
            a.elapsed += budget;
            const double f = a.elapsed / a.duration;
            // Lead steps done: by the step schedule on the ramp, else evenly.
            const int64_t done = a.step_end.empty()
                ? static_cast<int64_t>(f * a.n)
                : std::upper_bound(a.step_end.begin(), a.step_end.end(), a.elapsed) - a.step_end.begin();
            for (int i = 0; i < 3; ++i) {
                if (a.n > 0)
                    position_[i] = a.start[i] + a.sign[i] * static_cast<int32_t>(steps_after(a.ratio[i], done));
                else
                    position_[i] = a.start[i] + static_cast<int32_t>(a.target_delta[i] * f);
            }
            return;
        }
        budget -= left;
        finish_active();
    }
}

} // namespace korvida::sim
