// The developer line about measuring (KORVIDA_DEV_CONTROL=1): the stage and
// the read-out that the measurement on the canvas shows, for scripts that
// measure with the real mouse.
#pragma once

#include <string>

namespace korvida {

class MainWindow;

// Answers one line on standard output; false for a line it does not know.
//   "measure" -> "measure M|LINE1|LINE2|LINE3": edit_mode and the read-out's
//                three lines of the points measured last
//   "canvasmarks X Y W H" -> "canvasmarks N": how many pixels of the canvas
//                in that screen rectangle differ from its most frequent
//                colour (what a measurement or a preview draws there)
bool run_measure_control_line(MainWindow& main, const std::string& line);

} // namespace korvida
