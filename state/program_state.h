// Values of the running program that every subsystem may read: the stop
// signal of the shut-down, the program's folder and the help file.
#pragma once

#include <QString>

#include "platform/flags.h"

namespace korvida {

struct ProgramState {
    // -1 from the first step of the shut-down on: the wait loops and timers of
    // the milling window and of the controller link end when they see it.
    Flag16 exit_flag;
    QString app_path;       // the program's folder
    QString last_file_path; // app_path with "/*.plt"
    QString help_file;      // the help file next to the program
};

} // namespace korvida
