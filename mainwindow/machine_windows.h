// The menu "Extras"' machine windows in the main window: "Koordinaten
// anfahren", "Antasten" and "Werkstückjustage" open from their menu entries,
// and a press on the canvas fills "Koordinate anfahren"'s fields while it shows.
// The main window owns them, one of each (MainWindow::probing_window ...).
#pragma once

namespace korvida {

class MainWindow;

void install_machine_windows(MainWindow& main);

} // namespace korvida
