// The three side windows docked over the main window's side panel: the object
// data manager, the undo manager and the selection manager. Each is a child
// of the main window's client area, so it follows the window by itself; the
// lists inside are filled by their own windows' code.
#pragma once

#include <QFrame>

class QLabel;
class QTreeWidget;

namespace korvida {

class SideWindow : public QFrame {
    Q_OBJECT
public:
    SideWindow(const QString& name, const QString& caption, QWidget* parent);

    QLabel* title;
    QTreeWidget* list; // the window's list (the object rows, undo steps or saved selections)
};

} // namespace korvida
