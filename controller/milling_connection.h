// The milling window's connection to the controller: the load sequence (ramp
// file, port, ramp tables, handshake, set-up, job options), the ramp upload
// and the timers that run the link afterwards, and the orderly stop when the
// window closes. The window shows what it holds; it holds no value itself.
#pragma once

#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "controller/controller_link.h"
#include "controller/link_port.h"
#include "controller/machine_task.h"
#include "controller/motion_planner.h"
#include "controller/ramp_upload.h"
#include "controller/status_poll.h"
#include "params/param_hooks.h"
#include "params/ramp.h"

namespace korvida {

inline constexpr int kConnectTickLimit = 40; // the 41st tick of 100 ms gives up

// The keys of the job options in the options file's section "Joboptionen":
// "An- und Abbögen", "Bohrlöcher nur anfahren", "Bohren mit Spanbrechen".
QString job_option_key(size_t index);
// Writes one job option at once ("ja" checked, else "nein"), keeping every
// other line of the file. False when the file cannot be written.
bool write_job_option(const QString& settings_file, size_t index, bool checked);

// What the connection needs from its owner besides the link and the planner.
struct MillingConnectionEnv {
    QString ramp_path;     // the default ramp file
    QString port_name;     // as QSerialPort names it
    QString settings_file; // section "Joboptionen"
    // process_param (the parameters into machine state and set-up commands)
    // and berechne_param_np (the workpiece zero) at the start; none: skipped.
    ParamFollowUp* params = nullptr;
};

class MillingConnection {
public:
    MillingConnection(ControllerLink& link, MotionPlanner& planner, const MachineState& machine,
                      MillingConnectionEnv env);
    ~MillingConnection();

    ControllerLink& link;
    MotionPlanner& planner;
    MillingConnectionEnv env;
    LinkPort port;
    StatusPoll poll;
    RampDefinition active_ramp;
    RampUpload upload;
    int32_t connect_ticks = 0;
    // The job options "An- und Abbögen", "Bohrlöcher nur anfahren", "Bohren mit Spanbrechen".
    std::array<bool, 3> job_options {};

    // The line the ramp upload keeps pace with, bytes per second (0: only the
    // backlog bound), and the most bytes waiting for the port before the
    // upload sends more.
    int upload_line_rate = 11520;
    size_t upload_backlog_limit = 512;
    double connect_pause_s = 1.0; // the pause before the presence wait

    // The window's load: true when the controller answered and the upload
    // runs. Every failure is in the link's notices when it ends false. A
    // file or port that fails ends it at once; else it waits for the
    // controller's presence on the link's turns.
    MachineTask<bool> load();

    bool upload_complete() const { return upload_done_; }
    bool link_running() const { return comout_running_; }
    // The status poll's interval: 250 ms while a job runs, else 100 ms.
    int poll_interval_ms() const { return link.fraes.session.job_running() ? 250 : 100; }
    // Bytes the program has not yet handed to the line: bytes_to_send and the
    // port's own write buffer.
    size_t unsent_bytes();
    // The most unsent bytes seen while the ramp upload ran.
    size_t peak_upload_backlog() const { return peak_backlog_; }

    // Before the window closes: a connected machine is stopped at once and
    // the machine's standstill awaited, at most `timeout_s`. True when the
    // controller reported standstill (or nothing was connected).
    MachineTask<bool> stop_machine(double timeout_s = 3.0);

    // Ends the link: timers stop, the port closes.
    void close();

private:
    MachineTask<bool> connect_controller();
    MachineTask<void> pause(double seconds);
    bool exit_requested() const;
    void upload_tick();
    void read_job_options();
    void fail(const QString& text);

    QTimer connect_timer_;
    QTimer rampe_timer_;
    QTimer com_timer_;
    bool upload_done_ = false;
    bool comout_running_ = false;
    double line_budget_ = 0;      // bytes the line may still take now
    double line_budget_time_ = 0; // when the allowance was last brought up to date
    size_t peak_backlog_ = 0;
};

} // namespace korvida
