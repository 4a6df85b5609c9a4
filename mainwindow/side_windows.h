// The three side windows docked over the main window's side panel: the object
// data manager, the undo manager and the selection manager. Each is a child
// of the main window's client area, so it follows the window by itself; the
// lists inside belong to the windows (frm_obj_manager.h, frm_undo_manager.h,
// frm_sel_manager.h).
#pragma once

#include <QFrame>

namespace korvida {

// A side window: no border, no title bar; its caption is the window title.
class SideWindow : public QFrame {
    Q_OBJECT
public:
    SideWindow(const QString& name, const QString& caption, QWidget* parent);
};

} // namespace korvida
