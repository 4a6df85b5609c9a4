// The undo manager `frmUndoManager` ("Undo-Redo Manager"): the commands of
// the undo ring from the oldest to the newest, the undone ones ghosted; a
// click undoes or redoes to the state of the clicked row.
#pragma once

#include <QIcon>
#include <array>
#include <functional>

#include "mainwindow/side_windows.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace korvida {

struct EditorState;
struct UndoContext;
struct UndoRing;

struct UndoManagerContext {
    UndoRing& ring;
    EditorState& editor;
    SideWindowLinks links;
    std::function<UndoContext()> undo;
};

class UndoListWindow : public SideWindow {
    Q_OBJECT
public:
    UndoListWindow(const UndoManagerContext& ctx, QWidget* parent);

    // Rebuilds the list; nothing while hidden or between the two recordings
    // of one command.
    void fill_undo_list();
    // A click on the row with index r (1 = the oldest state).
    void ListView1_ItemClick(int r);

    // The window's controls: member, old control id.
    QTreeWidget* undo_list = nullptr; // ListView1
    std::array<QIcon, 12> step_icons; // ImageList1: images 1..11

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    UndoManagerContext ctx_;
};

} // namespace korvida
