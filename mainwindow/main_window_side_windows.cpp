// Main window: the three side windows, the changes they follow (the object
// list, the undo list, the saved selections, the tool buttons, the caption)
// and the parameter dialog behind the object list's depth cells.
#include "mainwindow/main_window.h"

#include <QWidget>

#include "canvas/render/canvas_view_port.h"
#include "document/model_hooks.h"
#include "document/undo.h"
#include "edit/radius_compensation.h"
#include "edit/selection_edits.h"
#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "mainwindow/object_list_window.h"
#include "mainwindow/saved_selections_window.h"
#include "mainwindow/undo_list_window.h"
#include "params/param_dialog.h"
#include "params/windows/param_window.h"
#include "sidelists/selection_manager.h"
#include "sidelists/tool_value_edit.h"
#include "state/editor_state.h"
#include "state/options.h"

namespace korvida {

void MainWindow::create_side_windows()
{
    const SideWindowLinks links {program_.ports, &program_.changes};
    undo_list_window = new UndoListWindow(
        UndoManagerContext {program_.undo, program_.editor, links, [this] { return program_.undo_context(); }}, client);
    object_list_window = new ObjectListWindow(ObjectManagerContext {program_.drawing, program_.document, program_.editor, links,
                                                            program_.machine, program_.options,
                                                            [this]() -> UserPort& { return *user_; },
                                                            [this] { return program_.selection_edit_context(); },
                                                            &program_.cam_operations, &tool_values_},
                                      client);
    saved_selections_window = new SavedSelectionsWindow(SelManagerContext {program_.selections, program_.drawing, program_.editor, links,
                                                         [this] { return program_.selection_edit_context(); }},
                                      client);
}

void MainWindow::wire_side_windows()
{
    side_windows_wired_ = true;
    tool_values_.form = this;

    on_change(Change::Undo, [this] { undo_list_window->fill_undo_list(); });
    // A changed selection shows in the object list and its saved selections.
    on_change(Change::Selection, [this] { refresh_object_manager(-1); });
    on_change(Change::View, [this] {
        program_.editor.property_bar_open = false;
        refresh_object_manager(-1);
        canvas_area->update();
    });
    // After New, Open, Save and an import the lists show the document again.
    on_change(Change::Document, [this] {
        saved_selections_window->show_tree();
        undo_list_window->fill_undo_list();
        refresh_object_manager(-1);
    });
    // What the selection edits, the construction layer, the command layer
    // and the side windows changed.
    on_change(Change::ObjectList, [this] { refresh_object_manager(-1); });
    on_change(Change::ObjectMarks, [this] { refresh_object_manager(0); });
    on_change(Change::SavedSelections, [this] { saved_selections_window->show_tree(); });
    on_change(Change::ToolsInUse, [this] { update_tool_buttons_view(); });
    on_change(Change::Modified, [this] { setWindowTitle(documents_->caption()); });
}

void MainWindow::refresh_object_manager(int mode)
{
    // The lists exist once the side windows are wired.
    if (!side_windows_wired_)
        return;
    // Every refill first takes out saved-selection nodes of objects that left
    // the drawing, so an old node never names a slot used again.
    if (mode == -1 && prune_selection_tree(program_.selections, program_.drawing))
        saved_selections_window->show_tree();
    object_list_window->refresh_object_manager(static_cast<int16_t>(mode));
}

// --- the parameter dialog behind the object list's depth cells

void MainWindow::ToolValueLink::edit_tool_value(int column, int entry, const QString& text)
{
    if (!form || !form->param_dialog_ || !form->param_window)
        return;
    korvida::edit_tool_value(*form->param_dialog_, column, entry, text);
    form->param_window->refresh();
}

} // namespace korvida
