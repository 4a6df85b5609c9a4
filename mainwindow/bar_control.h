// Developer lines about the input bars for runs without a person at the
// screen (KORVIDA_DEV_CONTROL=1, see milling_button.h): what a field or list
// of a bar shows, which a script driving the real mouse cannot read off the
// screen.
#pragma once

#include <string>

namespace korvida {

class MainWindow;

// Answers one line on standard output; false for a line it does not know.
//   "fieldtext NAME" -> "fieldtext TEXT": the text of the main window's shown
//                       line edit or drop-down list NAME (such as "Text42"),
//                       "fieldnone" for no such control on the screen
//   "rect NAME"      -> "rect X Y W H": the screen rectangle of the main
//                       window's shown control NAME (a bar's frame such as
//                       "Frame10", "canvas_area"), "rect none" when hidden
//   "flyoutbutton K" -> "flyoutbutton X Y W H": the screen rectangle of the
//                       drawing tools' flyout button K while the flyout shows
//   "shot PATH"      -> "shot ok|failed": the screen written as a PNG
bool run_bar_control_line(MainWindow& main, const std::string& line);

} // namespace korvida
