// Main window: the three side windows and the port through which they and the
// rest of the program reach the window (refresh of the object list, the undo list, the
// saved selections after loads and removals).
#include "mainwindow/form1.h"

#include <QWidget>

#include "canvas/render/canvas_view_port.h"
#include "document/model_hooks.h"
#include "document/undo.h"
#include "edit/radius_compensation.h"
#include "edit/selection_edits.h"
#include "editor/command_modes.h"
#include "editor/enable_state.h"
#include "mainwindow/frm_obj_manager.h"
#include "mainwindow/frm_sel_manager.h"
#include "mainwindow/frm_undo_manager.h"
#include "params/param_dialog.h"
#include "params/windows/frm_param.h"
#include "sidelists/selection_manager.h"
#include "sidelists/side_window_port.h"
#include "sidelists/tool_value_edit.h"
#include "state/editor_state.h"
#include "state/options.h"

namespace korvida {

void Form1::create_side_windows()
{
    SideWindowPort& h = side_windows_;
    frmUndoManager = new FrmUndoManager(
        UndoManagerContext {program_.undo, program_.editor, h, [this] { return program_.undo_context(); }}, client);
    frmObjManager = new FrmObjManager(ObjectManagerContext {program_.drawing, program_.document, program_.editor, h,
                                                            [this]() -> UserPort& { return *user_; },
                                                            [this] { return program_.selection_edit_context(); },
                                                            &program_.cam_operations},
                                      client);
    frmSelManager = new FrmSelManager(SelManagerContext {program_.selections, program_.drawing, program_.editor, h,
                                                         [this] { return program_.selection_edit_context(); }},
                                      client);
}

void Form1::wire_side_windows()
{
    side_windows_.form = this;
    program_.ports.side_windows = &side_windows_;

    on_change(Change::Undo, [this] { frmUndoManager->fill_undo_list(); });
    // A changed selection shows in the object list and its saved selections.
    on_change(Change::Selection, [this] { refresh_object_manager(-1); });
    on_change(Change::View, [this] {
        program_.editor.property_bar_open = false;
        refresh_object_manager(-1);
        canvas_area->update();
    });
    // After New, Open, Save and an import the lists show the document again.
    on_change(Change::Document, [this] {
        frmSelManager->show_tree();
        frmUndoManager->fill_undo_list();
        refresh_object_manager(-1);
    });
}

void Form1::refresh_object_manager(int mode)
{
    // The lists exist once the side windows are wired.
    if (!side_windows_.form)
        return;
    // Every refill first takes out saved-selection nodes of objects that left
    // the drawing, so an old node never names a slot used again.
    if (mode == -1 && prune_selection_tree(program_.selections, program_.drawing))
        frmSelManager->show_tree();
    frmObjManager->refresh_object_manager(static_cast<int16_t>(mode));
}

// --- what the side windows ask of the window

ObjectListSource Form1::SideWindowLink::object_list_source()
{
    return form ? korvida::object_list_source(form->program_.machine, form->program_.options.ignore_speed)
                : ObjectListSource {};
}

void Form1::SideWindowLink::refresh_object_manager(int16_t mode)
{
    if (form)
        form->refresh_object_manager(mode);
}

void Form1::SideWindowLink::selections_changed()
{
    if (form)
        form->frmSelManager->show_tree();
}

void Form1::SideWindowLink::reset_last_obj()
{
    if (form)
        form->frmObjManager->last_obj = 0;
}

// The command layer's parts exist once wire_commands() has made them; until
// then these do nothing.
void Form1::SideWindowLink::enter_select_mode()
{
    if (form && form->commands_)
        korvida::enter_select_mode(*form->commands_);
}

void Form1::SideWindowLink::update_edit_commands()
{
    if (form && form->commands_)
        korvida::update_edit_commands(*form->commands_);
}

void Form1::SideWindowLink::update_cam_commands()
{
    if (form && form->commands_)
        korvida::update_cam_commands(*form->commands_);
}

void Form1::SideWindowLink::press_select_tool()
{
    if (form && form->commands_)
        form->commands_->toolbars.cad.set_pressed(1, true);
}

void Form1::SideWindowLink::update_tool_buttons_view()
{
    if (form)
        form->update_tool_buttons_view();
}

void Form1::SideWindowLink::redraw_canvas(int16_t flag)
{
    if (!form)
        return;
    if (form->view_port_)
        form->view_port_->redraw_canvas(flag != 0);
    else
        form->canvas_area->update();
}

void Form1::SideWindowLink::draw_object(int32_t slot)
{
    if (form && form->commands_)
        form->commands_->canvas().draw_object_normal(slot);
}

void Form1::SideWindowLink::end_construct_preview()
{
    if (form && form->commands_)
        close_property_bar(*form->commands_, true, false);
}

void Form1::SideWindowLink::open_property_bar()
{
    if (form)
        form->command_link_.open_property_bar();
}

void Form1::SideWindowLink::edit_tool_value(int column, int entry, const QString& text)
{
    if (!form || !form->param_dialog_ || !form->frmParam)
        return;
    korvida::edit_tool_value(*form->param_dialog_, column, entry, text);
    form->frmParam->refresh();
}

void Form1::SideWindowLink::document_changed()
{
    if (form)
        form->setWindowTitle(form->documents_->caption());
}

} // namespace korvida
