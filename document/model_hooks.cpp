// The undo and redo commands' switches: both the menu entry and the toolbar
// button follow the undo ring's state. And the end of node editing.
#include "document/model_hooks.h"

#include "state/editor_state.h"
#include "state/menu_state.h"
#include "state/toolbar_state.h"

namespace korvida {

void UndoCommandSwitches::enable_undo(bool enabled) const
{
    if (menus)
        menus->set_enabled(MenuItem::EditUndo, enabled);
    if (file_toolbar)
        file_toolbar->set_enabled(QStringLiteral("undo"), enabled);
}

void UndoCommandSwitches::enable_redo(bool enabled) const
{
    if (menus)
        menus->set_enabled(MenuItem::EditRedo, enabled);
    if (file_toolbar)
        file_toolbar->set_enabled(QStringLiteral("redo"), enabled);
}

void end_node_edit(const ModelHooks& hooks)
{
    if (hooks.editor)
        hooks.editor->node_edit_active = false;
}

} // namespace korvida
