// The simulated machine controller: the controller's side of the link on a
// pseudo-terminal, for tests and for trying the program without a machine.
// It shares no source with the program's link (its wire tables are in
// sim_protocol.h). See README.md beside this file for the choices it makes
// where the program's side of the protocol leaves the controller open.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <termios.h>
#include <vector>

#include "sim_bootloader.h"

namespace korvida::sim {

// When a changed input port fires a trigger, which of the two messages a
// controller sends first: the trigger (60 + slot) or the port report (30)
// that shows the input. Real controllers do either.
enum class ReportOrder { TriggerFirst, PortFirst };
// "trigger-first", "port-first"; false for any other name.
const char* report_order_name(ReportOrder order);
bool report_order_from_name(const std::string& name, ReportOrder* order);

struct SimOptions {
    int line_rate = 0;         // bytes per second each way; 0 = as fast as the pty; 11520 = 115200 baud
    double time_scale = 1.0;   // simulated seconds per real second; 0 = records execute at once
    int slot_capacity = 4700;  // data records the controller buffers
    int command_capacity = 50; // commands it can hold
    double command_rate = 0;   // commands worked off per second; 0 = all at the end of each 1 ms tick
    int presence_interval_ms = 250;
    int keepalive_timeout_ms = 2000; // no keep-alive this long: stop; 0 = never
    double steps_per_mm = 200;       // for the macro moves
    double macro_move_rate = 4000;   // steps per second of the macro moves
    bool wrong_presence = false;     // announces itself with a payload the program must refuse
    // Answers "standing" to the motion poll whenever no move runs: between
    // records, while records wait in the buffer and during macro steps, as
    // some controllers do; the program must not take that for the end.
    bool standstill_between_records = false;
    // Reports a changed input port by itself (message 30), as most
    // controllers do; without it the program learns of a port only by asking.
    bool report_input_changes = true;
    // Where ramp steps share the reload the record cruises at, the lead axis
    // climbs on through all of them before it holds, as a controller that
    // walks its uploaded runs of equal reloads does; false: it holds at the
    // first step that reaches the cruise reload.
    bool climb_through_cruise_reload = true;
    // The stop (18) takes a command slot and acts only when the controller
    // works it off, after every command it already holds, as a busy
    // controller that queues all its commands does: records that arrive
    // before it acts are dropped with the rest of the buffer.
    bool stop_in_order = false;
    // Which leaves first when a changed input port fires a trigger; both go
    // out in the same tick unless the report is delayed.
    ReportOrder report_order = ReportOrder::TriggerFirst;
    // The report of a changed input port leaves this many ticks (turns of
    // 1 ms) after the change, as a controller that reports its ports a
    // little later does. Trigger-first, the change's triggers leave at once;
    // port-first, they wait behind their report.
    int port_report_delay_ticks = 0;
};

class SimController : public QObject {
public:
    explicit SimController(SimOptions options = {});
    ~SimController() override;

    // Opens the pseudo-terminal pair; the program opens slave_path().
    bool open(QString* error);
    QString slave_path() const { return slave_path_; }
    // Pulls the plug: closes the controller's end of the line.
    void disconnect_line();

    // --- script
    void set_input_pin(int port, int pin, bool high);
    void set_input_port(int port, uint8_t value);
    void set_reference_inputs(uint8_t bits); // bit n axis n, bit 5 tool sensor
    void press_key(uint8_t code);            // a key frame of the hand terminal
    void set_silent(bool silent) { silent_ = silent; }
    // Answers nothing from the next stop (18) on, in the tick that takes it:
    // a script that goes silent only once it sees the stop arrive is too late
    // for a poll read together with the stop.
    void set_silent_from_stop() { silent_from_stop_ = true; }
    void set_garble(double rate, uint32_t seed = 1);
    void set_drop(double rate, uint32_t seed = 1);
    void set_line_rate(int bytes_per_second) { options_.line_rate = bytes_per_second; }
    void set_time_scale(double scale) { options_.time_scale = scale; }
    void set_report_order(ReportOrder order, int delay_ticks = 0);
    // While held, the reports of changed input ports (and, port-first, the
    // triggers behind them) wait; released, they leave in order. A test
    // shows the program a trigger whose port report has not come yet for
    // as long as it needs, waiting for events, not for a time.
    void hold_port_reports(bool held);
    // Reports of changed input ports not sent yet (delayed or held).
    size_t port_reports_waiting() const { return port_reports_.size(); }
    // Moves an axis by itself (as a jog on the machine would), at `rate`
    // steps per second; it counts as moving until it arrives.
    void move_axis(int axis, int32_t steps, double rate);
    // The reloads the ramp upload must expand to (steps 0, 1, 2, ...); the
    // end of the upload is checked against them.
    void expect_ramp(std::vector<int32_t> reloads) { expected_ramp_ = std::move(reloads); }
    // Switches that follow the axes' positions (sim_switches.cpp): a limit
    // switch (pin 0..5 of input port 0: X- X+ Y- Y+ Z- Z+) is active at `at`
    // motor steps and beyond its end; a reference switch of an axis likewise
    // towards its end; the tool-length sensor while Z is at or below `z`.
    void place_limit_switch(int pin, int32_t at);
    void place_reference_switch(int axis, int32_t at, bool plus_end);
    void place_tool_sensor(int32_t z);
    void remove_switches();
    // A script line "switch ..." (see main.cpp); false when not understood.
    bool switch_script(const std::string& line);

    // --- observations
    const std::vector<std::string>& log() const { return log_; }
    const std::vector<std::string>& violations() const { return violations_; }
    const std::vector<uint8_t>& commands_received() const { return commands_; }
    // Every record as it finished executing, in order: "macro CODE VALUE",
    // "move DX DY DZ" (motor steps; " end" added when it ends a move) or
    // "stopped: WHY".
    const std::vector<std::string>& executed() const { return executed_; }
    // Everything received in order: frame codes, 0 for a data record.
    const std::vector<uint8_t>& arrivals() const { return arrivals_; }
    // Records the program's stops cut off: dropped from the buffer or ended
    // before their last step.
    int64_t records_cut_by_stop() const { return records_cut_by_stop_; }
    // The most commands held at once.
    int most_commands_held() const { return most_held_; }
    // Bytes read while the line was not set to 115200 baud, 8N1.
    int64_t bytes_at_wrong_settings() const { return bytes_wrong_settings_; }
    int count_of(uint8_t code) const;
    int64_t records_received() const { return records_received_; }
    int64_t records_executed() const { return records_executed_; }
    int64_t bytes_received() const { return bytes_received_; }
    int32_t executed_count() const { return executed_count_; }
    int32_t position(int axis) const { return position_[axis]; }
    uint8_t output_port(int port) const { return outputs_[port]; }
    size_t buffered() const { return buffer_.size(); }
    bool handshake_done() const { return handshake_done_; }
    bool in_emergency() const { return emergency_; }
    bool in_limit_stop() const { return limit_stop_; }
    bool moving() const;
    // Nothing held and nothing under way, a wait record included (which
    // moves nothing).
    bool idle() const;
    // The ramp upload: the reloads its rows expand to, and whether its end
    // frame has arrived.
    const std::vector<int32_t>& ramp_expansion() const { return ramp_; }
    bool ramp_complete() const { return ramp_complete_; }
    int ramp_rows() const { return ramp_rows_; }
    // Times (seconds since the line opened) at which keep-alives arrived.
    const std::vector<double>& keepalive_times() const { return keepalive_times_; }
    // The controller's own clock: seconds since the line opened.
    double now() const { return clock_.isValid() ? clock_.nsecsElapsed() * 1e-9 : 0.0; }
    // When each stop command acted (the controller's clock); the machine
    // stands from that moment.
    const std::vector<double>& stop_times() const { return stop_times_; }
    // For each stop that waits in its slot (stop_in_order): how many commands
    // it found held ahead of it when it arrived. At the command rate these
    // say how long it waits in here, whatever the machine running the test
    // is doing meanwhile.
    const std::vector<int>& held_ahead_of_stops() const { return held_ahead_of_stops_; }
    // The longest time between two ticks (seconds): how long this process
    // stood still, which timings seen from here include.
    double longest_tick_gap() const { return longest_tick_gap_; }

    // One executed motion record: its lead steps, the lead rate (steps per
    // second) of its first and last step, its duration on the simulated
    // clock, and whether it ended a move.
    struct RecordRun {
        int64_t lead_steps = 0;
        double entry_rate = 0, exit_rate = 0;
        double seconds = 0;
        bool last_of_move = false;
    };
    const std::vector<RecordRun>& record_runs() const { return runs_; }
    // Simulated seconds of motion-record execution since the line opened.
    double motion_seconds() const { return motion_seconds_; }
    void clear_record_runs() { runs_.clear(); }
    // The boot loader (sim_bootloader.h): its script and what it received.
    SimBootLoader boot;

    // Called with the three axis positions after every lead step of a motion
    // record, in order (in-process observers only).
    std::function<void(const int32_t position[3])> step_observer;
    // Called after every slice of motion (at most 1 ms of simulated time,
    // also when a stall is caught up) with the axis positions, before the
    // switches follow: a script that acts at a position acts there however
    // late this process runs (in-process observers only).
    std::function<void(const int32_t position[3])> slice_observer;

private:
    struct Active; // the record being executed
    // What one credit answer granted, and what arrived against it: every
    // record or command that arrives after the request until the answer to
    // the next request has left on the line was sent under this grant.
    struct Grant {
        int64_t granted = 0;
        int64_t received = 0;
        int64_t closes_at = -1; // bytes written when the next answer is out; -1 open
        bool reported = false;
    };
    struct Ledger {
        std::deque<Grant> grants;
        bool any = false; // a first answer was given
    };

    void tick();
    void read_line(double dt);
    void write_line(double dt);
    void parse();
    void on_frame(uint8_t code, const std::string& payload);
    void on_command(uint8_t code, const std::string& payload);
    void work_off_commands(double dt);
    void answer_credit(Ledger& ledger, uint8_t code, int64_t granted, const std::string& payload);
    void count_against(Ledger& ledger, const char* what, uint8_t code);
    void close_grants(Ledger& ledger);
    bool line_settings_right(bool report);
    bool line_settings_put_back();
    void reset_connection();
    void on_record(const std::string& record);
    void send(uint8_t code, const std::string& payload = {});
    void stop_motion(const char* why);
    void stop_command(); // the program's stop (18) acts
    // The emergency stop and the trigger slots; returns the trigger
    // messages fired (60 + slot), for the caller to send in its order.
    std::vector<uint8_t> check_inputs();
    void send_each(const std::vector<uint8_t>& codes);
    void send_due_reports();
    void run_motion(double dt);
    void run_records(double dt);
    bool start_next();
    void schedule_on_ramp(Active& a, uint32_t reload, int32_t braking, bool last_of_move);
    void finish_active();
    void release_active(); // the record being executed, if any, is forgotten
    void note(const std::string& line);
    void on_ramp_row(const std::string& payload);
    void run_manual_move(double dt);
    void violation(const std::string& line);
    // The boot loader (sim_bootloader.cpp).
    void boot_request(const std::string& guard);
    void boot_take(const std::string& bytes);
    void boot_tick(double now);
    int line_baud_ = 115200; // the rate the line must be set to: 115200, 19200 in the boot loader
    void update_switches();
    // The counter of an axis was set: its switches stay where they are on
    // the machine, so their places in counted steps move with it.
    void shift_switches(int axis, int32_t by);
    // A trigger that ends a switch-step move quietly (sim_switches.cpp).
    bool quiet_trigger(int slot) const;

    SimOptions options_;
    int master_ = -1;
    int slave_keep_ = -1;          // keeps the line up while the program has not opened it
    termios left_on_line_ {};      // the settings this controller put on the line at open
    bool line_seen_right_ = false; // at the last look
    QString slave_path_;
    QTimer tick_timer_;
    QElapsedTimer clock_;
    qint64 last_tick_ns_ = 0;
    double in_budget_ = 0, out_budget_ = 0;
    double last_presence_ = -1, last_keepalive_ = -1;
    std::string rx_; // bytes read from the line, not yet parsed
    std::string tx_; // bytes waiting for the line
    bool silent_ = false;
    bool silent_from_stop_ = false;
    double garble_rate_ = 0, drop_rate_ = 0;
    std::mt19937 rng_ {1};

    // controller state
    bool handshake_done_ = false;
    bool emergency_ = false, stop_seen_in_emergency_ = false;
    bool limit_stop_ = false;
    std::deque<std::pair<uint8_t, std::string>> held_; // commands in their slots
    double work_off_budget_ = 0;
    Ledger command_ledger_, record_ledger_;
    int64_t bytes_written_ = 0;
    int most_held_ = 0;
    int64_t records_cut_by_stop_ = 0;
    int64_t bytes_wrong_settings_ = 0;
    std::string wrong_settings_seen_;
    int zero_rows_after_end_ = 0;
    int last_ramp_count_ = 0;
    bool ramp_too_long_ = false;
    bool ramp_started_ = false;
    int32_t executed_count_ = 0;
    int32_t position_[3] = {0, 0, 0};
    uint8_t inputs_[9] = {};
    uint8_t outputs_[9] = {};
    uint8_t reference_inputs_ = 0;
    uint8_t limit_monitoring_ = 0;
    uint8_t directions_ = 0, jog_mode_ = 0;
    struct Slot {
        uint8_t mask = 0;
        bool reference = false;
        bool armed = false;
        uint8_t was_active = 0;
    } slots_[4];
    std::deque<std::string> buffer_;
    Active* active_ = nullptr;
    int32_t ramp_position_ = 0; // step of the uploaded ramp the lead axis runs at; 0 at standstill
    std::vector<RecordRun> runs_;
    double motion_seconds_ = 0;

    // log
    std::vector<std::string> log_;
    std::vector<std::string> executed_;
    std::vector<std::string> violations_;
    std::vector<uint8_t> commands_;
    std::vector<uint8_t> arrivals_;
    int64_t records_received_ = 0, records_executed_ = 0, bytes_received_ = 0;
    int ramp_rows_ = 0;
    std::vector<int32_t> ramp_;
    std::vector<int32_t> expected_ramp_;
    bool ramp_complete_ = false;
    std::vector<double> keepalive_times_;
    std::vector<double> stop_times_;
    std::vector<int> held_ahead_of_stops_;
    double longest_tick_gap_ = 0;
    int64_t ticks_ = 0;
    // Reports of changed input ports not yet sent, each with the triggers
    // that wait behind it (port-first).
    struct PortReport {
        int64_t due_tick = 0;
        uint8_t port = 0, value = 0;
        std::vector<uint8_t> triggers;
    };
    std::deque<PortReport> port_reports_;
    bool port_reports_held_ = false;
    struct ManualMove {
        int axis = 0;
        double remaining = 0; // signed steps
        double rate = 0;
        double carry = 0;
    } manual_;
    struct Switch {
        bool placed = false;
        int32_t at = 0;
        bool plus_end = false; // active at `at` and above; else at and below
    };
    Switch limit_switches_[6];
    Switch reference_switches_[3];
    Switch tool_sensor_;
    bool switch_step_ = false; // the last command 50 was 1
};

} // namespace korvida::sim
