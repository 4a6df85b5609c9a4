// Send side of the controller link: the two send queues, credits, keep-alive,
// the transmit step and the watch for a controller that went silent.
#include <algorithm>
#include <chrono>

#include "controller/command_catalogue.h"
#include "controller/controller_link.h"
#include "controller/link_setup_queue.h"
#include "controller/machine_session.h"
#include "params/param_texts.h"
#include "state/document_state.h"

namespace korvida {

void MessageRing::push(const LinkMessage& m, int64_t place)
{
    entries[static_cast<size_t>(write_index)] = m;
    order[static_cast<size_t>(write_index)] = place;
    write_index = (write_index + 1) % kCapacity;
    ++count;
}

void MessageRing::push_front(const LinkMessage& m, int64_t place)
{
    read_index = (read_index + kCapacity - 1) % kCapacity;
    entries[static_cast<size_t>(read_index)] = m;
    order[static_cast<size_t>(read_index)] = place;
    ++count;
}

void MessageRing::pop()
{
    read_index = (read_index + 1) % kCapacity;
    --count;
}

void MessageRing::clear()
{
    count = 0;
    read_index = write_index;
}

void MillingWindowHooks::abort_job(ControllerLink& link)
{
    link.fraes.session.abort(AbortCause::Operator);
    link.queue_message(command(cmd::stop));
}

void MillingWindowHooks::stop_button(ControllerLink& link)
{
    link.queue_message(command(cmd::stop));
}

bool MillingWindowHooks::document_open() const
{
    return document_open_flag && *document_open_flag;
}

// The parameter dialog's built-in message texts, for a link given none.
static const QStringList& builtin_message_texts()
{
    static const QStringList texts = ParamStore {}.message_list;
    return texts;
}

namespace {

// Commands that only ask: data records may pass them on the way. Every other
// command changes what the controller does with the records after it (a
// stop, the set-up, positions, outputs) and goes out before them.
bool only_asks(uint8_t code)
{
    switch (code) {
    case cmd::executed_count:
    case cmd::moving:
    case cmd::positions:
    case cmd::input_port:
    case cmd::output_port:
    case cmd::keepalive:
    case cmd::data_credit:
    case cmd::command_credit:
        return true;
    default:
        return false;
    }
}

constexpr size_t kPendingRequestLimit = 256; // more only on a dead line

// The message that answers a question; 0 for a command nobody answers. The
// positions are answered X, Y, Z: the Z answer ends it.
uint8_t answer_of(uint8_t code)
{
    switch (code) {
    case cmd::executed_count:
        return msg::executed_count;
    case cmd::moving:
        return msg::moving;
    case cmd::positions:
        return msg::position_x + 2;
    case cmd::input_port:
        return msg::input_port;
    case cmd::output_port:
        return msg::output_port;
    default:
        return 0;
    }
}

} // namespace

static double steady_seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ControllerLink::ControllerLink(MillingState& milling_state, MachineState& machine_state,
                               const QStringList* message_texts)
    : fraes(milling_state), machine(machine_state),
      controller_message_texts(message_texts ? message_texts : &builtin_message_texts()), hooks(&default_hooks_),
      clock(steady_seconds)
{ }

void ControllerLink::append(std::string_view bytes)
{
    fraes.bytes_to_send.append(bytes);
    tx_total_ += static_cast<int64_t>(bytes.size());
}

// A request goes out with its place in the byte stream: its answer counts
// everything before it, not the records and commands sent after it.
void ControllerLink::append_request(uint8_t code)
{
    append(frame_bytes(code));
    if (pending_requests_.size() >= kPendingRequestLimit)
        pending_requests_.pop_front();
    pending_requests_.push_back({code, tx_total_, records_sent_, commands_sent_});
    if (code == cmd::data_credit)
        last_request_position_ = tx_total_;
}

// Takes the oldest awaited request of this code off the ledger, with every
// older one: the controller answers in order, so their answers were lost.
// False for an answer no request of the ledger awaits.
bool ControllerLink::answered(uint8_t code, PendingRequest* request)
{
    const auto it = std::find_if(pending_requests_.begin(), pending_requests_.end(),
                                 [&](const PendingRequest& r) { return r.code == code; });
    if (it == pending_requests_.end())
        return false;
    *request = *it;
    pending_requests_.erase(pending_requests_.begin(), it + 1);
    // Everything up to the request has reached the controller.
    tx_confirmed_ = std::max(tx_confirmed_, request->tx_position);
    // A command-credit answer lost on the way is asked for again.
    if (command_credit == -1 && !command_credit_asked())
        command_credit = 0;
    return true;
}

void ControllerLink::ask_answered(uint8_t answer)
{
    const auto it =
        std::find_if(asks_on_line_.begin(), asks_on_line_.end(), [&](const SentAsk& a) { return a.answer == answer; });
    if (it != asks_on_line_.end())
        asks_on_line_.erase(asks_on_line_.begin(), it + 1);
}

bool ControllerLink::asks_answered_up_to(int64_t order) const
{
    if (!asks_on_line_.empty() && asks_on_line_.front().order <= order)
        return false;
    for (int32_t i = 0; i < command_queue.count; ++i) {
        const auto k = static_cast<size_t>((command_queue.read_index + i) % MessageRing::kCapacity);
        if (command_queue.order[k] <= order && answer_of(command_queue.entries[k].code) != 0)
            return false;
    }
    return std::none_of(command_spill_.begin(), command_spill_.end(),
                        [order](const Spilled& w) { return w.order <= order && answer_of(w.message.code) != 0; });
}

bool ControllerLink::command_credit_asked() const
{
    return std::any_of(pending_requests_.begin(), pending_requests_.end(),
                       [](const PendingRequest& r) { return r.code == cmd::command_credit; });
}

// The data record at the front may go only when no command queued before it
// still waits: a stop or a set-up command is never overtaken by later motion.
bool ControllerLink::data_may_go() const
{
    // Commands wait in the controller's slots until it works them off, while
    // records are taken on arrival: a record sent right behind the end of a
    // limit stop finds the stop still on and is dropped, and the move it
    // belongs to is lost. It waits here until the controller reports the end
    // of the stop done.
    if (limit_lift_order_ > 0 && data_queue.front_order() > limit_lift_order_)
        return false;
    if (stop_order_ > 0 && data_queue.front_order() > stop_order_)
        return false;
    return ordering_commands_.empty() || ordering_commands_.front() > data_queue.front_order();
}

void ControllerLink::enqueue(MessageRing& ring, std::deque<Spilled>& spill, const LinkMessage& m, int64_t order)
{
    // A full ring is never overwritten, and nothing passes what waits
    // behind it.
    if (spill.empty() && ring.count < MessageRing::kCapacity)
        ring.push(m, order);
    else
        spill.push_back(Spilled {m, order});
}

void ControllerLink::refill(MessageRing& ring, std::deque<Spilled>& spill)
{
    while (!spill.empty() && ring.count < MessageRing::kCapacity) {
        ring.push(spill.front().message, spill.front().order);
        spill.pop_front();
    }
}

void ControllerLink::drop_data()
{
    data_queue.clear();
    data_spill_.clear();
}

void ControllerLink::queue_message(const LinkMessage& message)
{
    if (!fraes.controller_aktive)
        return;
    if (message.code == cmd::limit_monitoring && message.payload.size() == 1)
        limit_monitoring_mode = static_cast<uint8_t>(message.payload[0]);
    if (message.code == 0) {
        if (fraes.session.fraes_abbruch()) {
            drop_data();
            return;
        }
        enqueue(data_queue, data_spill_, message, ++messages_queued_);
        return;
    }
    if (message.code == cmd::stop) {
        send_stop_now();
        return;
    }
    enqueue(command_queue, command_spill_, message, ++messages_queued_);
    if (message.code == cmd::end_limit_stop) {
        limit_lift_order_ = messages_queued_;
        limit_lift_number_ = 0;
    }
    if (!only_asks(message.code))
        ordering_commands_.push_back(messages_queued_);
    if (const CommandSpec* spec = find_command(message.code); spec && spec->expects_ack)
        ++acks_expected_;
}

// Checks the controller is still answering keep-alives; false when the link
// was found lost.
bool ControllerLink::link_watch()
{
    const double now = clock();
    if (!fraes.controller_aktive) {
        last_alive_ = last_watch_ = -1;
        return true;
    }
    // The watch starts with the first step of an active link: before it
    // (the connect, the ramp upload) nothing looked, and a stall of the
    // program then is no silence of the controller.
    if (last_alive_ < 0 || last_watch_ < 0)
        last_alive_ = std::max(last_alive_, now);
    // While the program itself did not run (a stalled process, a long
    // computation between pumps) the answers wait unread on the port: that
    // time is not the controller's silence.
    if (last_watch_ >= 0 && now - last_watch_ > stall_gap)
        last_alive_ += now - last_watch_;
    last_watch_ = now;
    if (now - last_alive_ > link_timeout) {
        report_link_lost();
        return false;
    }
    return true;
}

void ControllerLink::send_stop_now()
{
    // The controller drops what it holds when the stop arrives; motion still
    // queued here would start again behind it.
    ++stops_queued_;
    drop_data();
    if (!fraes.controller_aktive || link_lost_)
        return;
    // A stop waits for nothing but the credit: commands queued before it
    // (polls, set-up) follow it, and data queued after it waits for it.
    if (command_queue.count >= MessageRing::kCapacity)
        discard_queues();
    command_queue.push_front(command(cmd::stop), ++messages_queued_);
    ordering_commands_.push_front(messages_queued_);
    ++stops_waiting_;
    stop_order_ = messages_queued_;
    stop_number_ = 0;
    stop_unconfirmed_ = true;
    moving_asked_at_stop_ = -1;
}

void ControllerLink::discard_queues()
{
    drop_data();
    command_queue.clear();
    command_spill_.clear();
    ordering_commands_.clear();
    limit_lift_order_ = limit_lift_number_ = 0;
    stop_order_ = stop_number_ = 0;
    stops_waiting_ = 0;
}

void ControllerLink::reset_session()
{
    if (fraes.controller_aktive) {
        fraes.controller_aktive = false;
        notify(changes, Change::Machine);
    }
    discard_queues();
    // The end of a sequence still waiting for its cause is told with what is
    // known; the next connection's ports say nothing of this one's trigger.
    tell_pending_alarm_end();
    link_state.ports_fresh = false;
    data_credit = 0;
    command_credit = 0;
    pending_requests_.clear();
    asks_on_line_.clear();
    stop_unconfirmed_ = false;
    moving_asked_at_stop_ = -1;
    link_lost_ = false;
    tx_confirmed_ = tx_total_;
    acks_expected_ = acks_received_ = 0;
    limit_monitoring_mode = 0xFF; // the connect sets it so
    moving_asked_ = moving_reported_ = 0;
    moving_asked_at_record_ = -1;
    positions_asked_ = positions_reported_ = 0;
    positions_asked_at_rest_ = -1;
    last_alive_ = last_watch_ = -1;
    link_state.tick_count = 0;
}

void ControllerLink::report_link_lost()
{
    if (!fraes.controller_aktive)
        return;
    // The one stop first, while the stop command can still be queued.
    stop_machine_now(*this, StopCause::LineLost);
    reset_session();
    // Nothing more goes to the line until the window connects again; a
    // controller that still listens gets one last stop.
    link_lost_ = true;
    fraes.bytes_to_send = frame_bytes(cmd::stop);
    notify(changes, Change::Job);
    notices.tell(QStringLiteral("Verbindung zum Controller unterbrochen!"), QStringLiteral("Fräsen"));
}

void ControllerLink::transmit_tick()
{
    if (link_lost_ || !link_watch())
        return;
    ++link_state.tick_count;

    const double now = clock();
    if (now - last_keepalive_sent > 0.5) {
        append(frame_bytes(cmd::keepalive, guard_bytes(kKeepaliveGuard)));
        append_data_credit_request();
        last_keepalive_sent = now;
    }

    if (link_state.tick_count > 200) {
        link_state.tick_count = 0;
        if (command_credit == -1 && !command_credit_asked())
            command_credit = 0;
        if (data_credit == 0)
            append_data_credit_request();
    }

    if (data_queue.count > 0 && data_credit > 0) {
        if (fraes.session.fraes_abbruch()) {
            drop_data();
        } else if (unconfirmed_bytes() < backlog_limit && data_may_go()) {
            append(data_queue.front().payload);
            data_queue.pop();
            --data_credit;
            ++records_sent_;
            moving_asked_at_record_ = moving_asked_;
            positions_asked_at_rest_ = -1;
        }
    }
    // While records stream, ask for credit often enough that the confirmed
    // part of the stream keeps up with the backlog limit.
    if (data_queue.count > 0 && tx_total_ - last_request_position_ >= static_cast<int64_t>(backlog_limit / 2))
        append_data_credit_request();

    if (command_queue.count > 0 && command_credit > 0) {
        const LinkMessage& m = command_queue.front();
        if (m.code == cmd::data_credit && m.payload.empty())
            append_data_credit_request();
        else
            append(frame_bytes(m));
        if (const uint8_t answer = answer_of(m.code)) {
            if (asks_on_line_.size() >= kPendingRequestLimit)
                asks_on_line_.pop_front();
            asks_on_line_.push_back({answer, command_queue.front_order()});
        }
        if (m.code == cmd::moving)
            ++moving_asked_;
        if (m.code == cmd::positions)
            ++positions_asked_;
        if (m.code == cmd::stop)
            --stops_waiting_;
        if (m.code == cmd::end_limit_stop && command_queue.front_order() == limit_lift_order_)
            limit_lift_number_ = commands_sent_ + 1;
        if (m.code == cmd::stop && command_queue.front_order() == stop_order_) {
            stop_number_ = commands_sent_ + 1;
            moving_asked_at_stop_ = moving_asked_;
        }
        if (!ordering_commands_.empty() && ordering_commands_.front() == command_queue.front_order())
            ordering_commands_.pop_front();
        command_queue.pop();
        --command_credit;
        ++commands_sent_;
    }
    refill(data_queue, data_spill_);
    refill(command_queue, command_spill_);

    // One request at a time: a second one before the first answer is in
    // would be answered from the same count and grant the room twice.
    if (command_credit == 0 && !command_credit_asked()) {
        append_request(cmd::command_credit);
        command_credit = -1;
    }
    // The end of a limit stop is on the line: ask until an answer shows it
    // worked off (one request at a time; the answer sets the credit anew).
    if ((limit_lift_number_ > 0 || stop_number_ > 0) && !command_credit_asked())
        append_request(cmd::command_credit);
}

} // namespace korvida
