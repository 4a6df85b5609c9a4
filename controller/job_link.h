// The milling job on the controller link: the waits read the link's reports
// while pending events run, the stop goes out ahead of everything queued,
// and the link's alarms (emergency stop, limit switch, missing signals, a
// lost line) end the job for good.
#pragma once

#include <QString>
#include <functional>

#include "controller/controller_link.h"
#include "controller/milling_job.h"

namespace korvida {

class LinkJobPort final : public JobPort, public MillingWindowHooks {
public:
    explicit LinkJobPort(ControllerLink& link) : link(link) { }

    ControllerLink& link;
    MillingJob* job = nullptr;
    // The prompts. The tool change returns when the operator confirmed (or
    // the job was aborted); none: confirmed at once.
    std::function<void(const QString& tool_name)> on_tool_change;
    std::function<void()> on_manual_infeed;
    std::function<void(const QString&)> on_note;
    std::function<void(const QString&)> on_message;
    // Hooks of the window when one is there, for what is not the job's.
    MillingWindowHooks* window = nullptr;
    // No motion report for this long during a wait: the controller is silent.
    double silence_timeout = 3.0;

    // Before the job starts: the records sent so far are not the job's.
    void begin();

    bool wait_standstill() override;
    void wait_spindle() override;
    void wait_manual_infeed() override;
    void ask_tool_change(const QString& tool_name) override;
    Axis3 tool_position() const override;
    Axis3 machine_position() const override;
    void stop_now() override;
    void note(const QString& line) override;
    void message(const QString& text) override;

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
};

} // namespace korvida
