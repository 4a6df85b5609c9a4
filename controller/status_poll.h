// The milling window's status poll: on every tick it asks the controller for
// positions, executed records, motion state and free space (and, while the
// window shows, the I/O ports), and shows what the last answers left: tool
// and machine coordinates, the tool marker and live trace on the canvas, and
// the job clock.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "controller/controller_link.h"
#include "controller/fraes_state.h"
#include "params/machine_state.h"

namespace korvida {

// The texts of the position and job-clock labels, as the window shows them.
struct PositionDisplay {
    QString label_np_x, label_np_y, label_np_z;     // "Werkzeugkoordinaten"
    QString label_mr_x, label_mr_y, label_mr_z;     // "Maschinenkoordinaten"
    QString job_clock = QStringLiteral("Aktuell:"); // the job clock label
};

// What the poll asks of the window and the canvas. Empty ones do nothing
// (a missing window_visible counts as hidden).
struct StatusPollHooks {
    std::function<bool()> window_visible;
    std::function<bool()> document_open;
    std::function<bool()> redraw_busy;
    std::function<void(int16_t mode)> draw_tool_marker; // 3 erase, 4 draw at the tool position
    std::function<void()> draw_machine_trace;
    std::function<void()> refresh_io_panel;
    std::function<void()> display_changed; // the labels got new texts
    std::function<double()> seconds_of_day;
};

// The number of a text with exactly two decimals, decimal comma: 0.1 gives
// "0,10", 12 "12,00", -3.456 "-3,46".
QString format_position_text(const QString& text);

// "hh : mm : ss" of a whole number of seconds.
QString job_clock_text(int32_t seconds);

class StatusPoll {
public:
    StatusPoll(ControllerLink& link, const MachineState& machine, FraesState& fraes)
        : link(link), machine(machine), fraes(fraes)
    { }

    ControllerLink& link;
    const MachineState& machine;
    FraesState& fraes;
    StatusPollHooks hooks;
    PositionDisplay display;
    int32_t job_elapsed_s = 0;
    double wls_approach_offset = 0; // units above the tool-length sensor

    // One tick of COM_timer.
    void tick();

private:
    void show_positions();
    void run_job_clock();
};

} // namespace korvida
