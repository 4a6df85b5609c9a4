// The milling job on the controller link: the waits suspend the job until
// the link's turns find the reports they wait for, the stop goes out ahead
// of everything queued,
// and the link's alarms (emergency stop, limit switch, missing signals, a
// lost line) end the job for good.
#pragma once

#include <QString>

#include "controller/controller_link.h"
#include "controller/milling_job.h"

namespace korvida {

// What the operator sees of a job on the link: its prompts and notes. The
// milling window shows them as messages; korvida-tool prints and answers
// them.
class JobPrompts {
public:
    virtual ~JobPrompts() = default;
    // Returns when the operator confirmed the new tool (or aborted the job):
    // the window's question box, the tool's answer.
    virtual void tool_change(const QString& tool_name) { (void)tool_name; }
    // The prompt of a manual infeed ("manuelle Zustellung" / "Bitte
    // bestätigen") shows while the job waits for the operator's OK.
    virtual void show_manual_infeed(bool shown) { (void)shown; }
    virtual void note(const QString& line) { (void)line; }
    virtual void message(const QString& text) { (void)text; }
};

class LinkJobPort final : public JobPort, public MillingWindowHooks {
public:
    explicit LinkJobPort(ControllerLink& link) : link(link) { }

    ControllerLink& link;
    MillingJob* job = nullptr;
    // The prompts; none: a tool change is confirmed at once and nothing is
    // told.
    JobPrompts* prompts = nullptr;
    // Hooks of the window when one is there, for what is not the job's.
    MillingWindowHooks* window = nullptr;
    // No motion report for this long during a wait: the controller is silent.
    double silence_timeout = 3.0;

    // Before the job starts: the records sent so far are not the job's.
    void begin();

    MachineTask<bool> wait_standstill() override;
    MachineTask<void> wait_spindle() override;
    MachineTask<void> wait_manual_infeed() override;
    MachineTask<void> ask_tool_change(QString tool_name) override;
    // Records the job may keep queued on the PC before it plans more: above
    // this the job waits for the controller to take them.
    int64_t low_mark = 800;
    MachineTask<void> make_room() override;
    // A plan gives the program a turn after this long.
    double turn_interval = 0.005;
    bool turn_due() override;
    MachineTask<void> give_turn() override;
    Axis3 tool_position() const override;
    Axis3 machine_position() const override;
    void stop_now() override;
    void note(const QString& line) override;
    void message(const QString& text) override;
    bool line_closed() const override;

    // The link's alarms during a job end it; outside a job the window's.
    void abort_job(ControllerLink& l) override;
    void stop_button(ControllerLink& l) override;
    // The hand terminal's actions belong to the window.
    void approach_point(Point point, int index) override;
    void set_point(Point point, int index) override;
    void select_jog_distance(int index) override;
    void set_speed_caption(bool fast) override;
    void jog_button(int index, bool pressed) override;
    bool job_button_aborts() const override;
    bool job_button_enabled() const override;
    bool document_open() const override;

private:
    int64_t records_base_ = 0;
    bool counts_valid_ = true;    // no stop since the count restarted
    int64_t asked_at_stop_ = 0;   // motion polls asked before the stop that dropped records
    int64_t records_at_stop_ = 0; // records sent before the last stop
    double last_turn_ = -1;       // when the job last let the program run
    double now() const;
    // The job cannot go on waiting: the link is gone, the program closes or
    // the job was aborted.
    bool wait_ends() const;
};

} // namespace korvida
