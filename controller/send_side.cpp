// Send side of the controller link: the two send queues, credits, keep-alive,
// the transmit step and the watch for a controller that went silent.
#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <chrono>

#include "controller/command_catalogue.h"
#include "controller/controller_link.h"
#include "controller/link_setup_queue.h"
#include "params/param_texts.h"
#include "state/document_state.h"

namespace korvida {

void MessageRing::push(const LinkMessage& m)
{
    entries[static_cast<size_t>(write_index)] = m;
    write_index = (write_index + 1) % capacity;
    ++count;
}

void MessageRing::pop()
{
    read_index = (read_index + 1) % capacity;
    --count;
}

void MessageRing::clear()
{
    count = 0;
    read_index = write_index;
}

void MillingWindowHooks::abort_job(ControllerLink& link)
{
    link.fraes.fraes_abbruch = Flag16::yes();
    link.queue_message(command(cmd::stop));
}

void MillingWindowHooks::stop_button(ControllerLink& link)
{
    link.queue_message(command(cmd::stop));
}

bool MillingWindowHooks::document_open() const
{
    return document_open_flag && document_open_flag->is_set();
}

// The parameter dialog's built-in message texts, for a link given none.
static const QStringList& builtin_message_texts()
{
    static const QStringList texts = ParamStore {}.message_list;
    return texts;
}

static double steady_seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ControllerLink::ControllerLink(FraesState& fraes_state, MachineState& machine_state, const QStringList* message_texts)
    : fraes(fraes_state), machine(machine_state),
      controller_message_texts(message_texts ? message_texts : &builtin_message_texts()), hooks(&default_hooks_),
      clock(steady_seconds)
{
    pump = [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::usleep(500); // the timers and the port run meanwhile
    };
}

void ControllerLink::append(std::string_view bytes)
{
    fraes.bytes_to_send.append(bytes);
    tx_total_ += static_cast<int64_t>(bytes.size());
}

// A data-credit request goes out with its place in the byte stream: the
// answer counts everything before it, not the records sent after it.
void ControllerLink::append_data_credit_request()
{
    append(frame_bytes(cmd::data_credit));
    if (credit_requests_.size() >= 256)
        credit_requests_.pop_front(); // answers lost on the line; keep the ledger small
    credit_requests_.push_back({tx_total_, records_sent_});
    last_request_position_ = tx_total_;
}

// The waits of the queues: pump until there is room again. They also end
// when the program closes, the link is lost or (for data) the job aborts.
void ControllerLink::wait_while(const std::function<bool()>& full, bool data)
{
    while (full()) {
        if (exit_requested && exit_requested())
            return;
        if (!fraes.controller_aktive.is_set())
            return;
        if (data && fraes.fraes_abbruch.is_set())
            return;
        pump();
    }
}

void ControllerLink::queue_message(const LinkMessage& message)
{
    if (!fraes.controller_aktive.is_set())
        return;
    const auto ring_full = [](const MessageRing& r) { return r.count >= MessageRing::capacity; };
    if (message.code == 0) {
        if (fraes.fraes_abbruch.is_set()) {
            data_queue.clear();
            return;
        }
        // A full ring is never overwritten: wait for room, or drop when the
        // wait ends without it.
        wait_while([&] { return ring_full(data_queue); }, true);
        if (ring_full(data_queue) || fraes.fraes_abbruch.is_set() || !fraes.controller_aktive.is_set())
            return;
        data_queue.push(message);
        wait_while([&] { return data_queue.count > 800; }, true);
        return;
    }
    // A stop makes the controller drop what it holds; motion still queued
    // here would start again behind it.
    if (message.code == cmd::stop)
        data_queue.clear();
    wait_while([&] { return ring_full(command_queue); }, false);
    if (ring_full(command_queue) || !fraes.controller_aktive.is_set())
        return;
    command_queue.push(message);
    if (const CommandSpec* spec = find_command(message.code); spec && spec->expects_ack)
        ++acks_expected_;
    wait_while([&] { return command_queue.count > 60; }, false);
}

// Checks the controller is still answering keep-alives; false when the link
// was found lost.
bool ControllerLink::link_watch()
{
    const double now = clock();
    if (!fraes.controller_aktive.is_set()) {
        last_alive_ = last_watch_ = -1;
        return true;
    }
    if (last_alive_ < 0)
        last_alive_ = now; // watch starts with the first step of an active link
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

void ControllerLink::ask_moving_now()
{
    append(frame_bytes(cmd::moving));
    ++moving_asked_;
}

void ControllerLink::reset_session()
{
    fraes.controller_aktive = Flag16::no();
    data_queue.clear();
    command_queue.clear();
    data_credit = 0;
    command_credit = 0;
    credit_requests_.clear();
    tx_confirmed_ = tx_total_;
    acks_expected_ = acks_received_ = 0;
    moving_asked_ = moving_reported_ = 0;
    last_alive_ = last_watch_ = -1;
    link_state.tick_count = 0;
}

void ControllerLink::report_link_lost()
{
    if (!fraes.controller_aktive.is_set())
        return;
    // Abort first, while the stop command can still be queued.
    if (fraes.job_running.is_set())
        hooks->abort_job(*this);
    reset_session();
    hooks->display_changed();
    if (user_port)
        user_port->message_box(QStringLiteral("Verbindung zum Controller unterbrochen!"), QStringLiteral("Fräsen"),
                               QStringLiteral("OK"), QString());
}

void ControllerLink::transmit_tick()
{
    if (!link_watch())
        return;
    ++link_state.tick_count;

    const double now = clock();
    if (now - last_keepalive_sent > 0.5) {
        append(frame_bytes(cmd::keepalive, guard_bytes(keepalive_guard)));
        append_data_credit_request();
        last_keepalive_sent = now;
    }

    if (link_state.tick_count > 200) {
        link_state.tick_count = 0;
        if (command_credit == -1)
            command_credit = 0;
        if (data_credit == 0)
            append_data_credit_request();
    }

    if (data_queue.count > 0 && data_credit > 0) {
        if (fraes.fraes_abbruch.is_set()) {
            data_queue.clear();
        } else if (unconfirmed_bytes() < backlog_limit) {
            append(data_queue.front().payload);
            data_queue.pop();
            --data_credit;
            ++records_sent_;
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
        if (m.code == cmd::moving)
            ++moving_asked_;
        command_queue.pop();
        --command_credit;
    }

    if (command_credit == 0) {
        append(frame_bytes(cmd::command_credit));
        command_credit = -1;
    }
}

} // namespace korvida
