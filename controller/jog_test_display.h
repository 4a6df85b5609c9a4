// The jog test display without its window: every 10 ms tick it takes the
// change of its input position `Xpos` (in jog steps of the milling window's
// jog width), smooths it over the last ten ticks, and sends the mean change
// as a relative X move that starts at the running speed the previous move
// left, so that the moves run into each other. A tick refuses to move while
// a job is active or the emergency stop is latched.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "controller/controller_link.h"
#include "controller/motion_planner.h"

namespace korvida {

class JogTestDisplay {
public:
    JogTestDisplay(ControllerLink& link, MotionPlanner& planner) : link_(link), planner_(planner) { }

    double Xpos = 0; // input position, jog steps
    double Xpos_last = 0;
    double timepos = 0;
    double tentime = 0; // time of day of the last tick, seconds; x of the plot
    double lastx1 = 0, lasty1 = 0;
    double lastx2 = 0, lasty2 = 0; // last point of the plot
    double hdist_sum = 0;
    double hdist = 0; // change of Xpos in the last tick
    double hdist_last = 0;
    double istpos = 0;        // sum of the moves sent, jog steps
    double sollpos = 0;       // mean change per tick over the last ten ticks
    double strecke = 0;       // move of this tick, jog steps
    int32_t h_pointer = 0;    // slot of hdist_history written next, 0..10
    double h_strecke_sum = 0; // sum of the last ten changes
    double v_ist = 0;         // running speed for the next move, units per second
    double a_max = 0;
    double f_time = 0;          // planned time of the last move, ms
    int32_t streckenfaktor = 0; // jog width in 1/100 mm; -1 for the widths not handled

    // The 10 ms tick with the jog width's text (trimmed here) and the time
    // of day; gives the list's line of the move it sent, if any.
    std::optional<QString> tick(const QString& jog_width, double time_of_day);
    // The reset button: the plot and the positions start again at 240.
    void reset();

    static constexpr double kMaxSpeed = 1600000; // units per second (40 mm/s)

private:
    ControllerLink& link_;
    MotionPlanner& planner_;
    std::array<double, 51> hdist_history_ {}; // 0..10 used as a ring
};

} // namespace korvida
