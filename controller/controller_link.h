// The controller link: the two send queues with their credits, the keep-alive,
// the transmit step, the receive framer, the dispatcher of the controller's
// messages and the evaluation of ports, limit switches and the emergency
// stop. It works on byte strings only; the port writer and reader
// (LinkPort) move the bytes.
#pragma once

#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controller/link_bytes.h"
#include "controller/link_displays.h"
#include "controller/machine_notices.h"
#include "controller/machine_task.h"
#include "controller/milling_state.h"
#include "params/machine_state.h"
#include "platform/change_hub.h"
#include "platform/flags.h"

namespace korvida {

class ControllerLink;

// A fixed ring of messages: the send queues and the receive ring.
struct MessageRing {
    static constexpr int32_t kCapacity = 1000;
    std::vector<LinkMessage> entries = std::vector<LinkMessage>(kCapacity);
    // Place of each entry among all messages the program queued, so the two
    // send queues can keep a command ahead of the data queued after it.
    std::vector<int64_t> order = std::vector<int64_t>(kCapacity);
    int32_t read_index = 0;
    int32_t write_index = 0;
    int32_t count = 0;

    void push(const LinkMessage& m, int64_t place = 0);
    // Puts a message ahead of every waiting one (a stop).
    void push_front(const LinkMessage& m, int64_t place);
    const LinkMessage& front() const { return entries[static_cast<size_t>(read_index)]; }
    int64_t front_order() const { return order[static_cast<size_t>(read_index)]; }
    void pop();
    // Empties the ring: count 0, read index = write index.
    void clear();
};

// Link state that lives as long as the program.
struct LinkState {
    std::string rx_buffer;       // received bytes not yet framed
    uint8_t expected_length = 0; // length of the frame at the front; 0 = not read
    bool framer_busy = false;
    int32_t tick_count = 0; // transmit steps since the last periodic credit check
    bool set_mode = false;  // hand terminal in set mode
    // Input port 0 was reported after the controller's last trigger: until
    // then the stored port is stale, and what it shows (no switch, the
    // emergency stop released) lifts nothing.
    bool ports_fresh = false;
    bool key_armed = false;      // a mode key was received; the next point key acts
    double last_report_time = 0; // time of the last credit display update
    int32_t last_report_free = 0;
};

// What the milling window does for the link. The defaults act without a
// window: they keep the machine safe and show nothing.
class MillingWindowHooks {
public:
    enum class Point { Zero, Park, Reference };

    virtual ~MillingWindowHooks() = default;
    // The job button while a job runs: abort flag and stop command.
    virtual void abort_job(ControllerLink& link);
    // The stop button: stop command.
    virtual void stop_button(ControllerLink& link);
    // Hand-terminal actions of the window; refused there as the window refuses them.
    virtual void approach_point(Point, int index) { }
    virtual void set_point(Point, int index) { }
    virtual void select_jog_distance(int index) { }
    virtual void set_speed_caption(bool fast) { }
    virtual void jog_button(int index, bool pressed) { }
    // The job button: its caption is "Abbrechen" (a job runs) / it is enabled.
    virtual bool job_button_aborts() const { return false; }
    virtual bool job_button_enabled() const { return false; }
    virtual bool document_open() const;
    // What the default document_open() reads: the document's open flag; none
    // reads as closed.
    const bool* document_open_flag = nullptr;
};

class ControllerLink {
public:
    // Reads steps per unit, drawing offset, backlash state, tool length and
    // the switch and signal set-up of `machine`; the controller's message
    // texts are the parameter dialog's message list the program gives, the
    // list's built-in texts without one.
    ControllerLink(MillingState& fraes, MachineState& machine, const QStringList* message_texts = nullptr);
    // The default hooks (no milling window) read the document's open flag here.
    void set_document_flag(const bool* open) { default_hooks_.document_open_flag = open; }
    // The main window closes.
    bool exit_requested() const { return exit_flag && *exit_flag; }

    // --- wiring
    MillingState& fraes;
    MachineState& machine;
    const QStringList* controller_message_texts; // entry n - 1 for message n
    MillingWindowHooks* hooks;                   // never null; defaults when no window
    std::function<double()> clock;               // steady seconds
    std::function<void()> pump;      // a driver's own turn without an event loop (tests); none in the program
    const bool* exit_flag = nullptr; // the program's exit flag; none: it never closes
    // Where the link tells what changed: Change::Machine for the machine's
    // motion, presence and limit switches, Change::Job for the alarm frame,
    // credit display and message list; none: nobody listens.
    const ChangeHub* changes = nullptr;
    // What the link and the machine's sequences tell the user (the line
    // lost, a sequence's end), shown by the window after the step; each
    // raises Change::Notice on `changes`.
    MachineNotices notices {&changes};
    // The waits of the machine's sequences; their turns read `clock`, and
    // the session's holds end them.
    MachineTasks tasks {[this] { return clock ? clock() : 0.0; }, [this] { return holds(); }};
    // The session's holds as the sequences' waits see them
    // (controller/machine_session.cpp).
    HoldReading holds() const;

    // --- send side
    MessageRing data_queue;
    MessageRing command_queue;
    int32_t data_credit = 0;
    int32_t command_credit = 0; // -1: a request is outstanding
    LinkState link_state;
    double last_keepalive_sent = 0;

    // Bytes sent but not yet known to be taken by the controller, above which
    // no further data record goes out: keeps a stop command from waiting
    // behind seconds of queued data on the port.
    size_t backlog_limit = 1536;
    // Silence after which the link counts as lost (no alive answer).
    double link_timeout = 2.0;
    // A pause between two looks of the watch longer than this is the
    // program's own stall and does not count as silence.
    double stall_gap = 0.25;

    // --- receive side
    MessageRing rx_ring;
    size_t rx_buffer_limit = 65536; // bytes kept while frames are cut

    // --- state written by the dispatcher
    int32_t executed_record_count = 0;
    double machine_position[3] = {0, 0, 0};
    double tool_position[3] = {0, 0, 0};
    uint8_t input_ports[9] = {};
    uint8_t output_ports[9] = {};
    bool controller_ack = false;
    // An emergency stop was reported; it and its alarm stay until the
    // operator confirms it. The session's hold, read here.
    bool emergency_latched() const { return fraes.session.hold() == MachineHold::EmergencyStop; }
    // The machine waits' spindle check is armed (set by the job's waits).
    bool spindle_check_armed = false;
    AlarmFrame alarm;
    CreditDisplay credit_display;
    std::vector<ShownMessage> shown_messages; // the window's message list
    // A note of the program's own in the message list (once per text).
    void show_note(const QString& text);

    // --- operations
    // Queues a message and returns at once. What finds its ring full waits
    // on the PC behind it, in order, and moves into the ring as room
    // appears; a stop drops it with the queued data. Whoever queues much
    // (the job) keeps it short by waiting for data_pending() to shrink.
    void queue_message(const LinkMessage& message);
    // Data records and commands queued and not yet sent, the ring's and the
    // ones waiting behind it.
    int64_t data_pending() const { return data_queue.count + static_cast<int64_t>(data_spill_.size()); }
    int64_t commands_pending() const { return command_queue.count + static_cast<int64_t>(command_spill_.size()); }
    void transmit_tick();
    // The stop at once: the data still queued here is dropped and the stop
    // takes the head of the command queue, so it leaves with the next command
    // credit ahead of every command queued before it. It is never sent beyond
    // the credit: a controller whose slots are full may drop what has no room.
    // (queue_message puts every stop there the same way.)
    void send_stop_now();
    // Asks the controller's free data slots now rather than with the next
    // keep-alive: the first records after the ramp upload need them.
    void ask_data_credit() { append_data_credit_request(); }
    // Stops asked for so far (the window's, the hand terminal's, the
    // emergency stop's): a sequence that waits for standstill ends on one.
    int64_t stops_queued() const { return stops_queued_; }
    // A stop is queued and not yet on the line.
    bool stop_waiting() const { return stops_waiting_ > 0; }
    // The newest stop left, and a motion report asked after it says the
    // machine stands (true when no stop was asked since the connect).
    bool stop_carried_out() const { return !stop_unconfirmed_; }
    // Motion of ours the controller has not yet answered for: a data record
    // still queued here (also one held back behind the end of a limit stop),
    // or one sent with no motion report asked after it come back yet. A
    // motion poll only asks and passes records that wait here, so its answer
    // says nothing about them.
    bool records_pending() const
    {
        return data_pending() > 0 || (moving_asked_at_record_ >= 0 && moving_reported_ <= moving_asked_at_record_);
    }
    void receive_bytes(std::string_view chunk);
    void process_messages();
    // The port reports the line gone; the same as a silent controller.
    void report_link_lost();
    // The link was found lost: nothing more goes to the line (the port's
    // writer stops) until the milling window connects again.
    bool link_lost() const { return link_lost_; }
    // The milling window connects anew or closes: nothing queued, granted or
    // awaited is carried into the next connection.
    void reset_session();
    // Empties both send queues (a close that stops the machine itself).
    void discard_queues();
    // The alarm frame's button: confirms an emergency stop or a monitor
    // alarm and lifts the latch that refuses manual moves. False, changing
    // nothing, while a limit switch holds the stop.
    bool confirm_alarm();
    // The end of the operator's free run: the limit latch and the limit
    // switch's hold end; the next port report is looked at anew (a switch
    // still hit raises the alarm again).
    void free_limit_stop();
    // Limit-switch monitoring as the program last queued it (command 40);
    // 0xFF, on, after the connect.
    uint8_t limit_monitoring_mode = 0xFF;
    // Limit switches (bits of input port 0) a reference search runs onto
    // with the monitoring off: their closing is its switch, not an alarm.
    // Every other limit switch reported during the search is one.
    uint8_t reference_search_pins = 0;
    // Looks at the input ports as last reported (a sequence that ends gives
    // back the switches it kept from the alarm).
    void evaluate_ports();
    // The text of the first limit switch the ports report as triggered
    // ("Endschalter +X angefahren"); empty when none is.
    QString triggered_limit_text() const;
    // What holds the machine as the operator reads it: "NOT-AUS ausgelöst!"
    // while the emergency stop is reported or awaits its "OK", else the hit
    // limit switch's text (the alarm frame's, or the ports'), else
    // "Endschalter angefahren" for a trigger no port report has explained.
    QString alarm_cause_text() const;
    // Tells `prefix` + ": " + the alarm's cause + "." + `suffix` as a notice
    // under `title`: at once when the ports are fresh, else with the next
    // port report, which says whether a switch or the emergency stop fired
    // the controller's trigger.
    void tell_alarm_end(const QString& prefix, const QString& suffix, const QString& title);

    // Acknowledgements: commands 36 and 50 queued so far, and 55s received
    // for them. controller_ack is set only when every one is answered.
    int64_t acks_expected() const { return acks_expected_; }
    int64_t acks_received() const { return acks_received_; }
    // Bytes appended to bytes_to_send that no credit answer has confirmed yet.
    size_t unconfirmed_bytes() const { return static_cast<size_t>(tx_total_ - tx_confirmed_); }
    int64_t records_sent() const { return records_sent_; }
    // Frames cut off because their header or length was implausible.
    int64_t bytes_skipped() const { return bytes_skipped_; }
    int64_t keys_refused() const { return keys_refused_; }
    int64_t commands_sent() const { return commands_sent_; }
    // Motion-state requests sent and answers received. The controller answers
    // in order, so an answer counted past the requests sent before some
    // moment answers a request made after it.
    int64_t moving_asked() const { return moving_asked_; }
    int64_t moving_reported() const { return moving_reported_; }
    // The positions shown were asked after the machine came to rest from our
    // last record. The poll asks positions before motion, so the answer that
    // reports the rest can come with positions from just before the end.
    bool position_at_rest() const
    {
        return moving_asked_at_record_ < 0 ||
            (positions_asked_at_rest_ >= 0 && positions_reported_ > positions_asked_at_rest_);
    }
    // A command-credit request is on the line and its answer not yet in.
    bool command_credit_asked() const;
    // The place of the newest message queued so far among all the program
    // queued (0: none yet).
    int64_t last_queued_order() const { return messages_queued_; }
    // Every question (positions, executed records, motion, ports) queued up
    // to `order` has left and its answer is in, or a later answer showed it
    // lost (the controller answers in order). A question dropped from the
    // queue counts as answered: none will come.
    bool asks_answered_up_to(int64_t order) const;
    // An end of the limit stop is queued or sent and not yet known to be
    // worked off by the controller.
    bool limit_stop_lifting() const { return limit_lift_order_ > 0; }

private:
    void append(std::string_view bytes);
    void append_request(uint8_t code);
    void append_data_credit_request() { append_request(100); }
    bool data_may_go() const;
    // The ring takes a message, or it waits behind the ring.
    struct Spilled {
        LinkMessage message;
        int64_t order;
    };
    static void enqueue(MessageRing& ring, std::deque<Spilled>& spill, const LinkMessage& m, int64_t order);
    static void refill(MessageRing& ring, std::deque<Spilled>& spill);
    void drop_data();
    std::deque<Spilled> data_spill_;
    std::deque<Spilled> command_spill_;
    bool link_watch();
    void dispatch(const LinkMessage& m);
    bool cut_frame(LinkMessage* m);
    void on_data_credit(uint16_t free);
    void on_command_credit(uint8_t held);
    void update_credit_display(uint16_t free, double now);
    void on_operator_message(uint16_t v);
    void on_port_message(uint8_t port, uint8_t value);
    void tell_pending_alarm_end();
    struct PendingAlarmEnd {
        QString prefix, suffix, title;
    };
    std::vector<PendingAlarmEnd> pending_alarm_ends_;
    void on_hand_terminal_key(uint8_t code);

    // Credit requests (100, 101) on the line whose answers are awaited,
    // oldest first. The controller answers in order, so an answer to a later
    // request means the answers before it were lost. (Keep-alives are not
    // here: the ramp upload sends its own, whose answers would be taken for
    // the link's.)
    struct PendingRequest {
        uint8_t code;
        int64_t tx_position; // bytes appended up to and including the request
        int64_t records;     // data records sent before it
        int64_t commands;    // commands sent before it
    };
    std::deque<PendingRequest> pending_requests_;
    bool answered(uint8_t code, PendingRequest* request);
    // Questions on the line whose answers are awaited, oldest first: the
    // code of the answer and the question's queue order.
    struct SentAsk {
        uint8_t answer;
        int64_t order;
    };
    std::deque<SentAsk> asks_on_line_;
    void ask_answered(uint8_t answer);
    // Orders of the commands waiting in the command queue that data queued
    // after them must not overtake (everything but the pure requests).
    std::deque<int64_t> ordering_commands_;
    // The newest end of a limit stop (46) the controller may still hold in a
    // command slot: records that arrive before it is worked off are dropped
    // by the controller, so a move queued after it waits until a
    // command-credit answer shows it done. Its queue order (0: none) and its
    // number among the commands sent (0: not yet sent).
    int64_t limit_lift_order_ = 0;
    int64_t limit_lift_number_ = 0;
    // The same for the newest stop: a controller that carries its stop out
    // only when it works it off drops every record that reached it before,
    // so the records queued after a stop (the first move after the connect,
    // a jog after the red Stop) wait until it is known done.
    int64_t stop_order_ = 0;
    int64_t stop_number_ = 0;
    // A stop was asked and no motion report asked after it left has said
    // the machine stands; the motion polls sent before it left.
    bool stop_unconfirmed_ = false;
    int64_t moving_asked_at_stop_ = -1;
    int64_t messages_queued_ = 0;
    int32_t stops_waiting_ = 0; // stops in command_queue
    int64_t stops_queued_ = 0;
    int64_t commands_sent_ = 0;
    int64_t confirmed_commands_ = 0; // commands counted by the newest command-credit answer
    bool link_lost_ = false;
    int64_t tx_total_ = 0;
    int64_t tx_confirmed_ = 0;
    int64_t last_request_position_ = 0;
    int64_t records_sent_ = 0;
    int64_t confirmed_records_ = 0; // records counted by the newest credit answer
    int64_t acks_expected_ = 0;
    int64_t acks_received_ = 0;
    double last_alive_ = -1; // time of the last alive answer; -1 = watch not started
    double last_watch_ = -1; // time the watch last looked
    int frames_in_step_ = 3; // plausible frames since the last skipped byte, up to 3
    int64_t bytes_skipped_ = 0;
    int64_t keys_refused_ = 0;
    int64_t moving_asked_ = 0;
    int64_t moving_reported_ = 0;
    int64_t moving_asked_at_record_ = -1; // motion polls sent before the last data record; -1: none since connect
    int64_t positions_asked_ = 0;
    int64_t positions_reported_ = 0;       // answers complete up to the Z axis
    int64_t positions_asked_at_rest_ = -1; // position polls sent when the motion after the last record was
                                           // first reported ended; -1: not yet
    int64_t messages_dropped_ = 0;
    int notes_shown_ = 0; // the program's own notes in the message list
    size_t rx_pos_ = 0;   // framed part of rx_buffer, cut off when the framer ends
    MillingWindowHooks default_hooks_;
};

} // namespace korvida
