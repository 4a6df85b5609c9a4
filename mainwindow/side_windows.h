// The three side windows docked over the main window's side panel: the object
// data manager, the undo manager and the selection manager. Each is a child
// of the main window's client area, so it follows the window by itself; the
// lists inside belong to the windows (object_list_window.h, undo_list_window.h,
// saved_selections_window.h). They learn of changes from the program's hub and
// tell it what they changed.
#pragma once

#include <QFrame>

#include "editor/command_ports.h"
#include "platform/change_hub.h"

namespace korvida {

// What a side window reaches besides its tables: the canvas and the command
// layer through the program's ports (read at each use, since the main window
// sets them after making the side windows; an unset one does nothing), and
// the hub it tells what it changed (none: nobody listens).
struct SideWindowLinks {
    const CommandPorts& ports;
    const ChangeHub* changes = nullptr;

    CanvasPort& canvas() const;
    CommandLayerPort& commands() const;
    void notify(Change what) const { korvida::notify(changes, what); }
};

// A side window: no border, no title bar; its caption is the window title.
class SideWindow : public QFrame {
    Q_OBJECT
public:
    SideWindow(const QString& name, const QString& caption, QWidget* parent);
};

} // namespace korvida
