// The main window's way into the milling window.
#pragma once

namespace korvida {

class MainWindow;

// Makes the milling button (the command layer's "Fraes") open the milling window. With KORVIDA_DEV_CONTROL=1 the
// program also takes developer lines on standard input ("open", "positions",
// "close", "quit", and the canvas' lines of canvas_control.h) and answers
// them on standard output.
void install_milling_button(MainWindow& main);

} // namespace korvida
