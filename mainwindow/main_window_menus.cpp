// Main window: the menu bar, built from the menu table. Every entry runs its
// command from the command table; its enabled and checked flags follow the
// menu state.
#include "mainwindow/main_window.h"

#include <QMenuBar>

#include "editor/menu_commands.h"

namespace korvida {

// Turns the flat menu table into nested Qt menus and keeps each entry's action in menus_ under its
// MenuItem. bind_menus comes second, once commands_ exists: it copies the menu state onto the
// actions, connects those that have a command, and installs a callback that carries later state
// changes to the same actions.
void MainWindow::create_menus()
{
    // parents[d] is the menu last opened at depth d. An entry of depth 2 goes into parents[1], so
    // the table has to list a menu before its entries.
    QMenu* parents[4] = {};
    const std::span<const MenuEntry> table = menu_table();
    const size_t count = table.size();
    for (size_t i = 0; i < count; ++i) {
        const MenuEntry& e = table[i];
        const QString name = QString::fromUtf8(e.old_id);
        const QString caption = QString::fromUtf8(e.caption);
        // Only the next row tells: depth 1 followed by depth 2 opens a submenu, while the last row
        // never does.
        const bool opens_submenu = i + 1 < count && table[i + 1].depth > e.depth;
        QAction*& slot = menus_[static_cast<size_t>(e.item)];
        if (e.depth == 0) {
            parents[0] = menuBar()->addMenu(caption);
            parents[0]->setObjectName(name);
            slot = parents[0]->menuAction();
            continue;
        }
        QMenu* into = parents[e.depth - 1];
        // Separators leave their slot unset, which is why users of menu() test for null.
        if (caption == QStringLiteral("-")) {
            into->addSeparator()->setObjectName(name);
            continue;
        }
        QAction* a = nullptr;
        if (opens_submenu) {
            parents[e.depth] = into->addMenu(caption);
            parents[e.depth]->setObjectName(name);
            a = parents[e.depth]->menuAction();
        } else {
            a = into->addAction(caption);
        }
        a->setObjectName(name);
        if (*e.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
        // Comes before setChecked, which Qt ignores on an action that is not checkable.
        a->setCheckable(menu_checkable(e.item));
        a->setChecked(e.state & MENU_CHECKED);
        a->setEnabled(!(e.state & MENU_DISABLED));
        a->setVisible(!(e.state & MENU_HIDDEN));
        slot = a;
    }
}

void MainWindow::bind_menus()
{
    MenuState& state = commands_->form.menus;
    for (const MenuEntry& e : menu_table()) {
        QAction* action = menu(e.item);
        if (!action)
            continue;
        action->setEnabled(state.enabled(e.item));
        action->setChecked(state.checked(e.item));
        // Entries without a command still take their flags from the state; they just get no
        // connection.
        if (!menu_has_command(e.item))
            continue;
        connect(action, &QAction::triggered, this, [this, item = e.item, action] {
            run_command([this, item] { run_menu_command(*commands_, item); });
            // The entry's own toggle gives way to the state the command left.
            action->setChecked(commands_->form.menus.checked(item));
        });
    }
    // setChecked does not emit triggered, so a state change shown here cannot run the command
    // again.
    state.changed = [this](MenuItem item) {
        QAction* a = menu(item);
        if (!a)
            return;
        a->setEnabled(commands_->form.menus.enabled(item));
        a->setChecked(commands_->form.menus.checked(item));
    };
}

QAction* MainWindow::menu(MenuItem item) const
{
    return menus_[static_cast<size_t>(item)];
}

} // namespace korvida
