// The main window's ways into the 2-D simulation and the height grid: the
// hidden menu entry "Simulation" of "Extras" and the hidden button that
// opens "3D Simulation", both created as the old layout had them; its
// developer lines open them from a script.
#pragma once

#include <string>

namespace korvida {

class MainWindow;

void install_simulation_entries(MainWindow& main);

} // namespace korvida
