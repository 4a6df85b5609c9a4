// Developer lines for the CAM picks from a script: where the CAM toolbar's
// buttons and the reference-point buttons lie on the screen, so that a test
// clicks them with the real mouse, and the start point and lead arcs of an
// object as the drawing holds them.
#pragma once

#include <string>

namespace korvida {

class MainWindow;

// Answers one line on standard output; false for a line it does not know.
//   "cambutton N"  -> "cambutton X Y": the centre of CAM toolbar button N on
//                     the screen, or "cambutton none"
//   "refbutton I"  -> "refbutton X Y": the centre of reference-point button I
//                     (0 "NP" .. 6 "NPy") while the row is shown, or "refbutton none"
//   "leads SLOT"   -> "leads IN OUT": the entries of the object's lead-in and
//                     lead-out arcs (0 for none)
bool run_cam_control_line(MainWindow& main, const std::string& line);

} // namespace korvida
