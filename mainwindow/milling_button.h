// The main window's way into the milling window.
#pragma once

#include <memory>

namespace korvida {

class MachineSignals;
class MainWindow;

// Makes the milling button (the command layer's "Fraes") open the milling window. With KORVIDA_DEV_CONTROL=1 the
// program also takes developer lines on standard input ("open", "positions",
// "close", "quit", and the lines every feature registers, developer_lines.h)
// and answers them on standard output.
void install_milling_button(MainWindow& main);

// SIGINT, SIGTERM and SIGHUP stop the machine of a connected milling window
// first, as its red Stop and its closing do, and end the program; without one
// they end it as before (controller/signal_stop.h). The milling window is
// `main`'s, which outlives the returned handlers.
std::unique_ptr<MachineSignals> stop_machine_on_signals(MainWindow& main);

} // namespace korvida
