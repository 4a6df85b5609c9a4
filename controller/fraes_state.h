// The milling window's public variables: the values through which the link,
// the motion planner and the machine operations talk to each other. Plain
// data; the window shows them, it does not hold them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/flags.h"

namespace korvida {

struct FraesState {
    Flag16 tastatur_press_start_flag; // hand terminal START outside a job; the start-key timer starts the job
    Flag16 tastatur_press_stop_flag;  // hand terminal STOP during a job; the stop-key timer aborts it
    std::string bytes_to_send;        // raw bytes for the port, one byte per character
    Flag16 controller_aktive;         // the controller has announced itself; while no, queued messages are dropped
    Flag16 fraes_abbruch;             // abort of the running motion ("Fräs_abbruch")
    Flag16 endschalter_aktiv;         // a limit switch is reported as hit
    Flag16 referenzfahrt_flag;        // a reference run is in progress
    Flag16 fahrflag;                  // the machine moves, as last reported
    Flag16 werkzeugwechselflag;       // no while a tool change waits for confirmation
    Flag16 werkzeug_gewechselt;       // the current tool's change was made in this job
    Flag16 job_running;               // a milling job runs
    Flag16 is_plotpoint;              // the job's current object is a drill point
    double fraeszeit = 0;             // planned job time, milliseconds
    int32_t mess_fraeszeit = 0;       // start of the job clock, seconds of the day; -1 after a job
    Flag16 simulationsflag;           // the job only estimates its time
    Flag16 fraes_anbogen;             // mill lead-in and lead-out arcs
    Flag16 sel_fraes_flag;            // mill only the selected objects
    Flag16 bohrloch_anfahren;         // drill points are only approached
    int32_t curPort = 0;              // output chosen by the last click in the I/O panel
    int32_t curPin = 0;
    Flag16 warte_OK; // the operator confirmed

    // Every variable starts as no, 0 or empty when the window loads.
    void reset() { *this = FraesState {}; }
};

// The milling window's state for the whole program.

} // namespace korvida
