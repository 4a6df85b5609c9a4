// A developer line that reads a control of any open window, for scripts that
// drive the program by real mouse and key events and must see what a window
// shows (a result text, a status, whether a button takes clicks yet).
#pragma once

#include <string>

namespace korvida {

// Answers one developer line; false for a line it does not know.
//   "state NAME" -> "state enabled|disabled TEXT" of the visible control of
//                   that object name in any open window (a label's, field's,
//                   button's, group's or list box's text; a list's last entry and its
//                   count "N: ENTRY"), or "state none"
//   "place NAME" -> "place X Y|none": the screen centre of that control, or of
//                   a tab with that text, in any open window
bool run_control_state_line(const std::string& line);

} // namespace korvida
