// The live input state: which keys and mouse buttons are held now. An event
// filter on the application follows every press and release, so a long loop
// that pumps events can ask whether Escape is down, and the canvas whether
// Shift or the left button is held.
#pragma once

#include <QObject>
#include <QSet>

#include "platform/flags.h"

class QWidget;

namespace korvida {

class InputState : public QObject {
public:
    // Installs the filter on the running application (once).
    static InputState& install();

    bool eventFilter(QObject* watched, QEvent* event) override;

    QSet<int> keys;    // Windows virtual-key codes held
    QSet<int> buttons; // 1 left, 2 right, 4 middle
};

// Windows virtual-key code of a Qt key (letters, digits, Escape, Shift,
// Control, Alt, arrows, Return, Delete, Space, F1..F12); 0 for others.
int virtual_key_of(int qt_key);

// The program's code of a mouse button: 1 left, 2 right, 4 middle; 0 for others.
int mouse_button_code(Qt::MouseButton button);

// True while the key (a virtual-key code: 27 Escape, 16 Shift, 17 Control,
// 18 Alt, 37 and 39 the left and right arrows ...) is held.
bool key_down(int key);

// True while the mouse button (1 left, 2 right, 4 middle) is held.
// The buttons are the logical ones: the window system has already applied a
// swap, so honour_swap changes nothing. Another button number is no valid
// question and gives false.
bool mouse_button_down(int button, bool honour_swap);

// True when the window exists and is one of the program's loaded windows.
bool form_is_loaded(const QWidget* window);

} // namespace korvida
