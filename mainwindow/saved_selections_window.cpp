// Selection manager: the tree, its clicks, Delete and the expanded states.
#include "mainwindow/saved_selections_window.h"

#include <QKeyEvent>
#include <QTreeWidget>

#include "edit/selection_edits.h"
#include "sidelists/object_editing.h"
#include "sidelists/selection_manager.h"
#include "state/editor_state.h"

namespace korvida {

namespace {

// Each item carries its node's position in `ctx_.tree.nodes`, the only link from the widget back
// to the data. Inserting or removing nodes shifts these positions, so `show_tree` has to run after
// each such change.
constexpr int kNodeRole = Qt::UserRole + 1;

} // namespace

SavedSelectionsWindow::SavedSelectionsWindow(const SelManagerContext& ctx, QWidget* parent)
    : SideWindow(QStringLiteral("frmSelManager"), QStringLiteral("Auswahl-Manager"), parent), ctx_(ctx)
{
    // Sizes in twips at 15 to the pixel: 159 by 224 pixels.
    resize(2385 / 15, 3360 / 15);
    selection_tree = new QTreeWidget(this);
    selection_tree->setObjectName(QStringLiteral("selection_tree"));
    selection_tree->setHeaderHidden(true);
    selection_tree->setGeometry(0, 0, width(), height());
    // Keys and focus go to the tree and not to this window, so `eventFilter` has to catch them
    // there.
    selection_tree->installEventFilter(this);
    connect(selection_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        TreeView1_NodeClick(static_cast<size_t>(item->data(0, kNodeRole).toULongLong()));
    });
    // The user's expanding and collapsing is part of what the file keeps.
    auto expanded = [this](QTreeWidgetItem* item, bool on) {
        const auto i = static_cast<size_t>(item->data(0, kNodeRole).toULongLong());
        // An item whose index lies past the end of the nodes is ignored.
        if (i < ctx_.tree.nodes.size())
            ctx_.tree.nodes[i].expanded = on;
    };
    connect(selection_tree, &QTreeWidget::itemExpanded, this, [expanded](QTreeWidgetItem* it) { expanded(it, true); });
    connect(selection_tree, &QTreeWidget::itemCollapsed, this,
            [expanded](QTreeWidgetItem* it) { expanded(it, false); });
}

void SavedSelectionsWindow::show_tree()
{
    // `setExpanded` below would otherwise emit `itemExpanded` and `itemCollapsed`, and the
    // handlers would write to the nodes as if the user had clicked.
    const QSignalBlocker quiet(selection_tree);
    selection_tree->clear();
    std::vector<QTreeWidgetItem*> parents; // the last item at each depth
    for (size_t i = 0; i < ctx_.tree.nodes.size(); ++i) {
        const SelectionNode& n = ctx_.tree.nodes[i];
        const auto depth = static_cast<size_t>(std::max(n.depth, 0));
        QTreeWidgetItem* item = nullptr;
        if (depth == 0 || parents.empty()) {
            item = new QTreeWidgetItem(selection_tree, {n.text});
            parents.assign(1, item);
        } else {
            // The parent is the last item one level up. For depths 0, 1, 1 the third node finds
            // two entries, takes entry 0 and becomes a sibling of the second. A depth that skips
            // levels hangs under the deepest item there is: depth 3 after a lone root becomes its
            // child.
            QTreeWidgetItem* parent = parents[std::min(depth, parents.size()) - 1];
            item = new QTreeWidgetItem(parent, {n.text});
            // Drops the entries at this depth and below, so later nodes cannot attach to a
            // finished branch.
            parents.resize(std::min(depth, parents.size()));
            parents.push_back(item);
        }
        item->setData(0, kNodeRole, static_cast<qulonglong>(i));
    }
    // Expanded states once every child is in place.
    QTreeWidgetItemIterator it(selection_tree);
    for (; *it; ++it) {
        const auto i = static_cast<size_t>((*it)->data(0, kNodeRole).toULongLong());
        (*it)->setExpanded(ctx_.tree.nodes[i].expanded);
    }
}

void SavedSelectionsWindow::SaveSelection()
{
    save_selection(ctx_.tree, ctx_.model);
    show_tree();
}

void SavedSelectionsWindow::InitSelManager()
{
    ctx_.tree.init();
    show_tree();
}

void SavedSelectionsWindow::ValidateTreeView()
{
    validate_tree_view(ctx_.tree, ctx_.model);
    show_tree();
}

// Selects the node's saved objects in the model, then brings canvas, property bar and command
// states into line. What happens first depends on the edit mode: a shape just made is let go and
// select mode entered, while a command under way refuses the click.
void SavedSelectionsWindow::TreeView1_NodeClick(size_t index)
{
    EditorState& ed = ctx_.editor;
    CommandLayerPort& h = ctx_.links.commands();
    CanvasPort& canvas = ctx_.links.canvas();
    ed.noselect = false;
    if (shape_just_made(ed.edit_mode)) {
        ctx_.model.current_object = -1;
        h.enter_select_mode();
        h.update_edit_commands();
        h.update_cam_commands();
    } else if (command_under_way(ed.edit_mode)) {
        // The click is refused: `noselect` stays set, the highlight goes and the model's selection
        // is left alone.
        ed.noselect = true;
        selection_tree->clearSelection();
        return;
    }
    const int32_t drawn = select_saved_node(ctx_.tree, index, ctx_.model);
    // A negative result means there is no object to redraw.
    if (drawn >= 0)
        canvas.draw_object_normal(drawn);
    canvas.open_property_bar();
    canvas.redraw_canvas(false);
    h.update_edit_commands();
    h.update_cam_commands();
    ctx_.links.notify(Change::ObjectMarks);
    ctx_.editor.view_3d_rebuild = 1;
}

void SavedSelectionsWindow::resizeEvent(QResizeEvent* event)
{
    SideWindow::resizeEvent(event);
    // No layout manages the tree, so it is fitted to the window by hand.
    selection_tree->setGeometry(0, 0, width(), height());
}

bool SavedSelectionsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == selection_tree && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // The edit context is fetched afresh for each Delete. `delete_selection` gets that context
        // and not the highlighted node.
        SelectionEditContext edits = ctx_.edits();
        delete_selection(edits);
        return true;
    }
    // The event still goes on to the tree, which handles the focus as usual.
    if (watched == selection_tree && event->type() == QEvent::FocusIn && selection_tree->topLevelItemCount() > 0)
        selection_tree->clearSelection();
    return SideWindow::eventFilter(watched, event);
}

} // namespace korvida
