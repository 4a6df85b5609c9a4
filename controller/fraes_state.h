// The milling window's public variables: the values through which the link,
// the motion planner and the machine operations talk to each other. Plain
// data; the window shows them, it does not hold them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/flags.h"

namespace korvida {

struct FraesState {
    bool tastatur_press_start_flag = false; // hand terminal START outside a job; the start-key timer starts the job
    bool tastatur_press_stop_flag = false;  // hand terminal STOP during a job; the stop-key timer aborts it
    std::string bytes_to_send;              // raw bytes for the port, one byte per character
    bool controller_aktive = false;   // the controller has announced itself; while no, queued messages are dropped
    bool fraes_abbruch = false;       // abort of the running motion ("Fräs_abbruch")
    bool endschalter_aktiv = false;   // a limit switch is reported as hit
    bool referenzfahrt_flag = false;  // a reference run is in progress
    bool fahrflag = false;            // the machine moves, as last reported
    bool werkzeugwechselflag = false; // no while a tool change waits for confirmation
    bool werkzeug_gewechselt = false; // the current tool's change was made in this job
    bool job_running = false;         // a milling job runs
    // From the start click until the milling window is idle again (start and
    // end steps included). Every manual operation refuses while it is set,
    // not on job_running alone.
    bool job_active = false;
    bool is_plotpoint = false;        // the job's current object is a drill point
    double fraeszeit = 0;             // planned job time, milliseconds
    int32_t mess_fraeszeit = 0;       // start of the job clock, seconds of the day; -1 after a job
    bool simulationsflag = false;     // the window's time estimate runs (its job runs into the estimate)
    bool fraes_anbogen = false;       // mill lead-in and lead-out arcs
    bool sel_fraes_flag = false;      // mill only the selected objects
    bool bohrloch_anfahren = false;   // drill points are only approached
    int32_t curPort = 0;              // output chosen by the last click in the I/O panel
    int32_t curPin = 0;
    bool warte_OK = false; // the operator confirmed

    // Every variable starts as no, 0 or empty when the window loads.
    void reset() { *this = FraesState {}; }
};

// The milling window's state for the whole program.

} // namespace korvida
