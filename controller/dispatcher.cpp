// Dispatcher of the controller's messages: positions, executed records, the
// moving flag, credits, acknowledgements, triggers, presence, alive answers
// and the controller's messages for the operator.
#include <algorithm>
#include <cmath>

#include "controller/command_catalogue.h"
#include "controller/controller_link.h"
#include "platform/numeric.h"

namespace korvida {

void ControllerLink::process_messages()
{
    while (rx_ring.count > 0) {
        const LinkMessage m = rx_ring.front();
        rx_ring.pop();
        dispatch(m);
    }
}

void ControllerLink::dispatch(const LinkMessage& m)
{
    const size_t n = m.payload.size();
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(m.payload[i]); };
    ask_answered(m.code);
    switch (m.code) {
    case msg::executed_count:
        if (n >= 4) {
            executed_record_count = bytes_to_long(m.payload);
            credit_display.executed_count = executed_record_count;
            notify(changes, Change::Job);
        }
        break;
    case msg::moving:
        if (n >= 1) {
            const bool moving = byte(0) == 1;
            ++moving_reported_;
            // Asked after the stop left: the controller works its commands
            // off and answers in order, so the stop is done and this answer
            // comes from after it.
            if (moving_asked_at_stop_ >= 0 && moving_reported_ > moving_asked_at_stop_) {
                stop_order_ = stop_number_ = 0;
                if (!moving)
                    stop_unconfirmed_ = false;
            }
            if (!moving && positions_asked_at_rest_ < 0 && moving_asked_at_record_ >= 0 &&
                moving_reported_ > moving_asked_at_record_)
                positions_asked_at_rest_ = positions_asked_;
            if (moving != fraes.fahrflag) {
                fraes.fahrflag = moving;
                notify(changes, Change::Machine);
            }
        }
        break;
    case 6:
    case 7:
    case 8:
        if (n >= 4) {
            const int a = m.code - 6;
            const auto k = static_cast<size_t>(a);
            if (a == 2)
                ++positions_reported_; // the last of the three a poll asks
            if (machine.steps_per_unit[k] == 0)
                break; // no machine set-up yet: no position to compute
            const double steps = bytes_to_long(m.payload);
            machine_position[a] = (steps - machine.backlash_state[k]) / machine.steps_per_unit[k];
            tool_position[a] = machine_position[a] + machine.drawing_offset[k];
            if (a == 2)
                tool_position[a] -= machine.tool_length_z;
        }
        break;
    case msg::input_port:
        if (n >= 2)
            on_port_message(byte(0), byte(1));
        break;
    case msg::output_port:
        if (n >= 1)
            output_ports[0] = byte(0);
        break;
    case msg::ack:
        // Counted against the commands that expect it: a wait is satisfied
        // only once its own command, and every one before it, is answered.
        if (acks_received_ < acks_expected_)
            ++acks_received_;
        if (acks_received_ >= acks_expected_)
            controller_ack = true;
        break;
    case 60:
        // Flagged before the abort: by them the job's abort tells a tripped
        // trigger from a lost line. The stored ports are from before the
        // trigger: until the next report they lift nothing.
        fraes.session.limit_trigger_fired();
        link_state.ports_fresh = false;
        if (fraes.session.job_running() || hooks->job_button_aborts())
            hooks->abort_job(*this);
        notify(changes, Change::Machine);
        queue_message(command(cmd::rearm_trigger, std::string(1, '\0')));
        break;
    case 61:
    case 62:
    case 63:
        queue_message(command(cmd::rearm_trigger, std::string(1, static_cast<char>(m.code - 60))));
        break;
    case msg::presence:
        // A lost link comes back only through a new connect: until then
        // nothing may be queued for a line that drains nothing.
        if (m.payload == guard_bytes(kPresenceAnswer) && !link_lost_) {
            if (!fraes.controller_aktive) {
                last_alive_ = clock();
                fraes.controller_aktive = true;
                notify(changes, Change::Machine);
            }
        }
        break;
    case msg::alive:
        if (m.payload == guard_bytes(kAliveAnswer))
            last_alive_ = clock();
        break;
    case msg::data_credit:
        if (n >= 2)
            on_data_credit(bytes_to_word(m.payload));
        break;
    case msg::command_credit:
        if (n >= 1)
            on_command_credit(byte(0));
        break;
    case msg::operator_message:
        if (n >= 2)
            on_operator_message(bytes_to_word(m.payload));
        break;
    default:
        if (is_hand_terminal_key(m.code))
            on_hand_terminal_key(m.code);
        break; // 16, 110, 190, 191, code 0 and unknown codes: nothing
    }
}

// Free data slots. The answer counts every record sent before its request;
// records sent after the request are still on the way and take room too.
void ControllerLink::on_data_credit(uint16_t free)
{
    update_credit_display(free, clock());
    int64_t in_flight = records_sent_ - confirmed_records_;
    PendingRequest r;
    if (answered(cmd::data_credit, &r)) {
        confirmed_records_ = std::max(confirmed_records_, r.records);
        in_flight = records_sent_ - r.records;
    }
    const int64_t credit = free > 299 ? static_cast<int64_t>(free) - 50 - in_flight : 0;
    data_credit = static_cast<int32_t>(std::max<int64_t>(0, credit));
}

// Commands the controller holds. As with data: the commands sent after the
// request reach it after the answer was made and take room too, so the
// credit is what is left of its 50 places once they are in.
void ControllerLink::on_command_credit(uint8_t held)
{
    int64_t in_flight = commands_sent_ - confirmed_commands_;
    PendingRequest r;
    if (answered(cmd::command_credit, &r)) {
        confirmed_commands_ = std::max(confirmed_commands_, r.commands);
        in_flight = commands_sent_ - r.commands;
        // The controller works its slots off in order and the held ones are
        // the newest it got before the request: the rest are done.
        const int64_t done = r.commands - int64_t {held};
        if (limit_lift_number_ > 0 && limit_lift_number_ <= done)
            limit_lift_order_ = limit_lift_number_ = 0;
        if (stop_number_ > 0 && stop_number_ <= done)
            stop_order_ = stop_number_ = 0;
    }
    command_credit = static_cast<int32_t>(std::max<int64_t>(0, 50 - int64_t {held} - in_flight));
}

void ControllerLink::update_credit_display(uint16_t free, double now)
{
    LinkState& s = link_state;
    const double elapsed = now - s.last_report_time;
    if (!(elapsed > 0.1))
        return;
    CreditDisplay& d = credit_display;
    const int rate = round_to_int32((s.last_report_free - static_cast<double>(free)) / elapsed);
    d.credit_rate = rate;
    d.centre_mark_x = d.rate_bar_left + 1255;
    d.centre_mark_top = d.rate_bar_top;
    d.centre_mark_bottom = d.rate_bar_top + d.rate_bar_height;
    if (rate > 0) {
        d.rate_half_width[0] = 0;
        d.rate_half_left[1] = d.rate_bar_left + 1255;
        d.rate_half_width[1] = round_to_int32(std::min(rate, 800) * 1.56875);
    } else {
        d.rate_half_width[1] = 0;
        d.rate_half_width[0] = round_to_int32(std::min(-static_cast<double>(rate), 800.0) * 1.56875);
        d.rate_half_left[0] = d.rate_bar_left + 15 + 1255 - d.rate_half_width[0];
    }
    const int fill = round_to_int32((11797000.0 - 2510.0 * free) / 4700.0);
    if (fill >= 0)
        d.fill_bar_width = fill; // more than 4700 free slots: the bar keeps its width
    ++d.updates;
    s.last_report_time = now;
    s.last_report_free = free;
    notify(changes, Change::Job);
}

// Message 200: show (step code 19) or hide (20) one of the parameter
// dialog's controller message texts; the high byte is the message number.
void ControllerLink::on_operator_message(uint16_t v)
{
    int number = v >> 8;
    const int step = v & 0xFF;
    if (step == 19) {
        number = std::min(number, static_cast<int>(controller_message_texts->size()));
        if (number < 1)
            return; // no such message
        const auto shown = std::find_if(shown_messages.begin(), shown_messages.end(),
                                        [&](const ShownMessage& s) { return s.item_data == number - 1; });
        if (shown == shown_messages.end()) {
            shown_messages.push_back({(*controller_message_texts)[number - 1], number - 1});
            notify(changes, Change::Job);
        }
    } else if (step == 20) {
        const auto shown = std::find_if(shown_messages.begin(), shown_messages.end(),
                                        [&](const ShownMessage& s) { return s.item_data == number - 1; });
        if (shown != shown_messages.end()) {
            shown_messages.erase(shown);
            notify(changes, Change::Job);
        }
    }
}

void ControllerLink::show_note(const QString& text)
{
    if (std::any_of(shown_messages.begin(), shown_messages.end(),
                    [&](const ShownMessage& s) { return s.text == text; }))
        return;
    // Below the controller's numbers, each its own, so the list sees it new.
    shown_messages.push_back({text, -1 - notes_shown_++});
    notify(changes, Change::Job);
}

} // namespace korvida
