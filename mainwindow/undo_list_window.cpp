// Undo manager: the list of steps and the jump to a chosen step.
#include "mainwindow/undo_list_window.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "mainwindow/toolbar_icons.h"
#include "sidelists/undo_list.h"
#include "state/editor_state.h"

namespace korvida {

// Shows the undo steps as a two-column list, icon and description, and jumps to the step clicked.
// fill_undo_list() rebuilds the rows from the context's ring; a click passes its 1-based row to
// ListView1_ItemClick, which moves the undo state, refills the list and has the object list and
// canvas follow.
UndoListWindow::UndoListWindow(const UndoManagerContext& ctx, QWidget* parent)
    : SideWindow(QStringLiteral("frmUndoManager"), QStringLiteral("Undo-Redo Manager"), parent), ctx_(ctx)
{
    // Sizes are in twips, 15 to the pixel: 2655 / 15 = 177 wide, 3045 / 15 = 203 high.
    resize(2655 / 15, 3045 / 15);
    for (int n = 1; n <= 11; ++n)
        step_icons[static_cast<size_t>(n)] = toolbar_icon(ImageList::Steps, n);
    undo_list = new QTreeWidget(this);
    undo_list->setObjectName(QStringLiteral("undo_list"));
    undo_list->setGeometry(0, 0, 2500 / 15, 2895 / 15);
    undo_list->setColumnCount(2);
    undo_list->setHeaderHidden(true);
    undo_list->setRootIsDecorated(false);
    undo_list->setIconSize(QSize(20, 20));
    undo_list->setColumnWidth(0, 28);
    undo_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Passes the row number, not the item, because the refill deletes the items. An item not found
    // gives -1 + 1 = 0, which the handler drops.
    connect(undo_list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { ListView1_ItemClick(undo_list->indexOfTopLevelItem(item) + 1); });
}

void UndoListWindow::fill_undo_list()
{
    if (isHidden())
        return;
    // Without rows the old list stays, as clear() comes only after this check.
    const auto rows = undo_list_rows(ctx_.ring);
    if (!rows)
        return;
    undo_list->clear();
    const QColor ghost = palette().color(QPalette::Disabled, QPalette::Text);
    for (const UndoListRow& r : *rows) {
        auto* item = new QTreeWidgetItem(undo_list, {QString(), r.description});
        if (r.icon >= 1 && r.icon <= 11)
            item->setIcon(0, step_icons[static_cast<size_t>(r.icon)]);
        if (r.ghosted)
            for (int c = 0; c < 2; ++c)
                item->setForeground(c, ghost);
        item->setData(0, Qt::UserRole, r.ghosted);
    }
}

void UndoListWindow::ListView1_ItemClick(int r)
{
    if (r < 1)
        return;
    EditorState& ed = ctx_.editor;
    // Any mode but selecting and node editing gives way to selecting before the objects change
    // under it.
    if (ed.edit_mode != EditMode::Select && ed.edit_mode != EditMode::NodeEdit) {
        ed.edit_mode = EditMode::Select;
        ctx_.links.commands().press_select_tool();
    }
    UndoContext undo = ctx_.undo();
    undo_to_row(undo, r);
    fill_undo_list();
    ctx_.links.notify(Change::ObjectList);
    ctx_.links.canvas().redraw_canvas(false);
}

void UndoListWindow::resizeEvent(QResizeEvent* event)
{
    SideWindow::resizeEvent(event);
    undo_list->setGeometry(0, 0, width(), height());
    // The description takes what the icon column leaves: 177 - 28 = 149 pixels, and 0 rather than
    // a negative width when narrower.
    undo_list->setColumnWidth(1, std::max(undo_list->width() - undo_list->columnWidth(0), 0));
}

} // namespace korvida
