// Windows laid out at fixed places (measures of the old window layout) grow
// where a text needs more room than its place gives: at a larger font or dpi,
// or where a caption simply was too long for its box.
#pragma once

class QWidget;

namespace korvida {

// Widens each label, button, check box and option button of the window that
// is narrower than its text, then each container (up to the window itself)
// that no longer holds its children. Widgets managed by a layout are left to
// their layout. Call once the window's controls are placed.
void grow_to_texts(QWidget* window);

// The width a window needs for its title to show whole in its title bar:
// the title in the title bar's bold font, with room for the window's icon
// and its buttons beside it.
int title_width(const QWidget* window);

// From now on every window of the program that is shown narrower than its
// title needs is widened to it (a window of fixed width keeps a fixed width).
// Once, at start-up.
void fit_windows_to_titles();

} // namespace korvida
