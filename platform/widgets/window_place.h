// Where a window of its own opens: over the window it belongs to, moved
// back onto the screen's free area so that none of it lies off the screen
// or under a panel.
#pragma once

#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace korvida {

// The top left corner for a window frame of `frame`'s size centred over
// `over` and then held within `room`; a frame larger than the room keeps its
// top left corner in the room.
inline QPoint place_within(const QRect& frame, const QRect& over, const QRect& room)
{
    QRect r = frame;
    r.moveCenter(over.center());
    r.moveRight(std::min(r.right(), room.right()));
    r.moveBottom(std::min(r.bottom(), room.bottom()));
    r.moveLeft(std::max(r.left(), room.left()));
    r.moveTop(std::max(r.top(), room.top()));
    return r.topLeft();
}

// Places `window`, before it is shown, over `owner`'s window on the
// owner's screen.
inline void place_over_owner(QWidget* window, const QWidget* owner)
{
    const QWidget* over = owner ? owner->window() : nullptr;
    const QScreen* screen = over ? over->screen() : window->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    window->move(place_within(window->frameGeometry(), over ? over->frameGeometry() : room, room));
}

} // namespace korvida
