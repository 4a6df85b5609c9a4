// Held keys and mouse buttons, followed by an application event filter.
#include "platform/widgets/input_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace korvida {

// Follows key and button events through a filter on the application and answers from two sets what
// is held now. Key events pass through virtual_key_of and button events through mouse_button_code,
// so the sets hold program codes, not Qt values. The filter is created once, by the first
// install() or query, and belongs to qApp, which must already exist. Whatever was pressed before
// that is unknown to it.
InputState& InputState::install()
{
    static InputState* state = [] {
        auto* s = new InputState;
        s->setParent(qApp);
        qApp->installEventFilter(s);
        return s;
    }();
    return *state;
}

int mouse_button_code(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int virtual_key_of(int k)
{
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return k; // the same codes
    // The F keys are consecutive in both numberings: F5 lies 4 above F1 and gives 0x70 + 4 = 0x74.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return 0x70 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Plus:
        return 0x6B;
    case Qt::Key_Minus:
        return 0x6D;
    default:
        return 0;
    }
}

bool InputState::eventFilter(QObject* watched, QEvent* event)
{
    // Each event reaches the filter once per receiver up the parent chain;
    // sets make the repeats harmless.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* e = static_cast<QKeyEvent*>(event);
        // A held key can send auto-repeat releases between its repeated presses. Only a release
        // that is no repeat takes the key out, so it counts as held throughout.
        if (const int vk = virtual_key_of(e->key()); vk != 0) {
            if (event->type() == QEvent::KeyPress)
                keys.insert(vk);
            else if (!e->isAutoRepeat())
                keys.remove(vk);
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto* e = static_cast<QMouseEvent*>(event);
        // The event carries the full state after the change, so the set is rebuilt: letting go of
        // left while right stays down leaves just 2.
        buttons.clear();
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (e->buttons() & b)
                buttons.insert(mouse_button_code(b));
        break;
    }
    case QEvent::ApplicationDeactivate:
        // Releases outside the program never arrive.
        keys.clear();
        buttons.clear();
        break;
    default:
        break;
    }
    // The base filter returns false, so the event goes on to its receiver. InputGate in
    // msgbox2.cpp calls this filter directly for input it stops, which keeps the sets current.
    return QObject::eventFilter(watched, event);
}

bool key_down(int key)
{
    return InputState::install().keys.contains(key);
}

bool mouse_button_down(int button, bool honour_swap)
{
    (void)honour_swap;
    if (button != 1 && button != 2 && button != 4)
        return false;
    return InputState::install().buttons.contains(button);
}

bool form_is_loaded(const QWidget* window)
{
    if (!window)
        return false;
    // Only addresses are compared; the window itself is not accessed.
    return QApplication::allWidgets().contains(const_cast<QWidget*>(window));
}

} // namespace korvida
