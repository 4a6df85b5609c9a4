// The milling window's status poll: on every tick it asks the controller for
// positions, executed records, motion state and free space (and, while the
// window shows, the I/O ports), and shows what the last answers left: tool
// and machine coordinates, the tool marker and live trace on the canvas, and
// the job clock.
#pragma once

#include <QString>
#include <cstdint>

#include "controller/controller_link.h"
#include "controller/milling_state.h"
#include "params/machine_state.h"

namespace korvida {

// The texts of the position and job-clock labels, as the window shows them.
struct PositionDisplay {
    QString label_np_x, label_np_y, label_np_z;     // "Werkzeugkoordinaten"
    QString label_mr_x, label_mr_y, label_mr_z;     // "Maschinenkoordinaten"
    QString job_clock = QStringLiteral("Aktuell:"); // the job clock label

    bool operator==(const PositionDisplay&) const = default;
};

// What the poll asks of the milling window and the canvas. The window
// implements it; without a window the poll sees a hidden window, no open
// document, and the clock at 0, but asks for the ports as for a visible one.
// New texts of the position labels raise Change::Machine, of the job clock
// Change::Job, on the link's hub.
class StatusPollView {
public:
    virtual bool window_visible() { return false; }
    virtual bool document_open() { return false; }
    virtual bool redraw_busy() { return false; }
    virtual void draw_tool_marker(int16_t mode) { } // 3 erase, 4 draw at the tool position
    virtual void draw_machine_trace() { }
    virtual void refresh_io_panel() { }
    virtual double seconds_of_day() { return 0.0; }

protected:
    ~StatusPollView() = default;
};

// The number of a text with exactly two decimals, decimal comma: 0.1 gives
// "0,10", 12 "12,00", -3.456 "-3,46".
QString format_position_text(const QString& text);

// "hh : mm : ss" of a whole number of seconds.
QString job_clock_text(int32_t seconds);

class StatusPoll {
public:
    StatusPoll(ControllerLink& link, const MachineState& machine, MillingState& fraes)
        : link(link), machine(machine), fraes(fraes)
    { }

    ControllerLink& link;
    const MachineState& machine;
    MillingState& fraes;
    StatusPollView* view = nullptr;
    PositionDisplay display;
    int32_t job_elapsed_s = 0;
    double wls_approach_offset = 0; // units above the tool-length sensor
    // A cycle whose answers are not all in after this long is taken as lost
    // and the next one is asked.
    double answer_timeout_s = 1.0;

    // One tick of COM_timer. A new cycle of questions is asked only when the
    // last one was answered (or its time-out passed): a controller that works
    // its commands off slower than the poll asks would otherwise pile them up
    // in its slots, and a stop would wait behind all of them there.
    void tick();

private:
    bool last_cycle_done() const;
    int64_t cycle_order_ = 0; // queue order of the last cycle's last question; 0 none
    double cycle_asked_at_ = 0;

    StatusPollView& view_or_none();
    void show_positions();
    void run_job_clock();
};

} // namespace korvida
