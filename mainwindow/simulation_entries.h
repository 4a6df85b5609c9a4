// The main window's ways into the 2-D simulation and the height grid: the
// hidden menu entry "Simulation" of "Extras" and the hidden button that
// opens "3D Simulation", both created as the old layout had them, and the
// developer lines that open them from a script.
#pragma once

#include <string>

namespace korvida {

class MainWindow;

void install_simulation_entries(MainWindow& main);

// Answers one developer line; false for a line it does not know.
//   "simulation"        -> "simulation ok": the set-up window opened (as the
//                          hidden "Simulation" entry opens it)
//   "heightgrid"        -> "heightgrid ok": "3D Simulation" opened (as the
//                          hidden button opens it)
//   "heightgrid state"  -> "heightgrid running|written PATH|failed|none"
//   "simwhere NAME"     -> "simwhere X Y|none": the screen place of a control
//                          of the set-up or the simulation window
//   "simstate"          -> "simstate play P points N index I tool X Y Z zoom Z
//                          width W box (6) saved (6)": the run, the top view,
//                          the simulated box and the one in the options file
bool run_simulation_control_line(MainWindow& main, const std::string& line);

} // namespace korvida
