// The selection manager `frmSelManager` ("Auswahl-Manager"): the saved
// selections as a tree of roots "Auswahl k" with one node "Objekt n" per
// object. A click on a root selects its objects again, a click on an object
// node that one object. The tree's data is the program's SelectionTree,
// which the drawing file stores; this window shows it.
#pragma once

#include <functional>

#include "mainwindow/side_windows.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace korvida {

struct DrawingModel;
struct EditorState;
struct SelectionEditContext;
struct SelectionTree;

struct SelManagerContext {
    SelectionTree& tree;
    DrawingModel& model;
    EditorState& editor;
    SideWindowLinks links;
    std::function<SelectionEditContext()> edits;
};

class SavedSelectionsWindow : public SideWindow {
    Q_OBJECT
public:
    SavedSelectionsWindow(const SelManagerContext& ctx, QWidget* parent);

    void SaveSelection();
    void InitSelManager();
    void ValidateTreeView();
    // Shows the tree's data again (after a load, a prune or an edit).
    void show_tree();
    // A click on the node with the given pre-order index.
    void TreeView1_NodeClick(size_t index);

    QTreeWidget* selection_tree = nullptr; // the window's one control, old id TreeView1

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SelManagerContext ctx_;
};

} // namespace korvida
