// Developer lines about the canvas for runs without a person at the screen
// (KORVIDA_DEV_CONTROL=1, see milling_button.h): where the canvas and an
// object lie on the screen, what is selected, which object-list rows are
// marked, where a CAD toolbar button is and what the transform prepared. A
// test drives the mouse itself and asks these to check.
#pragma once

#include <string>

namespace korvida {

class MainWindow;

// Answers one line on standard output; false for a line it does not know.
//   "canvas"      -> "canvas X Y W H": the canvas in screen pixels
//   "point SLOT I" -> "point X Y": vertex I of object SLOT in screen pixels
//   "selected"    -> "selected S1 S2 ...": the selected objects' slots
//   "yellow"      -> "yellow S1 S2 ...": the slots of the object list's yellow rows
//   "objects"     -> "objects N": the objects of the drawing
//   "mode"        -> "mode M press X Y last X Y": edit_mode, the last press
//                    and the last move in canvas pixels
//   "button N"    -> "button X Y": the centre of CAD toolbar button N on the
//                    screen, "button none" for no such button
//   "filebutton N" -> "filebutton X Y": the same for file toolbar button N
//                    (1 "Neue Datei", 2 "Datei öffnen", 3 "Datei speichern",
//                    5 "Rückgängig", 6 "Wiederholen")
//   "transform"   -> "transform MX MY SX SY A": the move and scales that the
//                    transform's last release prepared, and the frame's angle
bool run_canvas_control_line(MainWindow& main, const std::string& line);

} // namespace korvida
