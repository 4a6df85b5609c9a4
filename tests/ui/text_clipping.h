// What of a control's text is cut off: each label, button, check box, list
// entry, field, frame title and tab measured against the room its control
// and its parents give it, with the font the control uses.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

namespace korvida::test {

// What of the widget's text is cut off, or empty when all of it shows.
std::string clipped(QWidget* w);

// Every text of the window's shown controls that is cut off.
std::vector<std::string> clipped_texts(QWidget* window);

} // namespace korvida::test
