// Developer lines for drawing on the canvas from a script: a new drawing, a
// drawing tool chosen as its flyout chooses it, a CAD toolbar button, where a
// model point lies on the screen, and saving under a name without a dialog.
#pragma once

#include <string>

namespace korvida {

class MainWindow;

// Answers one line on standard output; false for a line it does not know.
//   "new"          -> "new ok|failed": a new, empty drawing
//   "drawtool K"   -> "drawtool M": flyout tool K (1..9) chosen, M its edit_mode
//   "cadbutton N"  -> "cadbutton M": CAD toolbar button N clicked, M the edit_mode
//   "at X Y"       -> "at SX SY": model point (X, Y) in screen pixels
//   "save PATH"    -> "save ok|failed": the drawing written under PATH
bool run_drawing_control_line(MainWindow& main, const std::string& line);

} // namespace korvida
