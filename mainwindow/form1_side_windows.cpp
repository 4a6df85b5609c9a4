// Main window: the three side windows and the hooks through which the rest of
// the program reaches them (refresh of the object list, the undo list, the
// saved selections after loads and removals).
#include "mainwindow/form1.h"

#include <QWidget>

#include "document/model_hooks.h"
#include "document/undo.h"
#include "edit/radius_compensation.h"
#include "edit/selection_edits.h"
#include "mainwindow/frm_obj_manager.h"
#include "mainwindow/frm_sel_manager.h"
#include "mainwindow/frm_undo_manager.h"
#include "sidelists/selection_manager.h"
#include "sidelists/side_window_hooks.h"
#include "sidelists/tool_value_edit.h"
#include "state/editor_state.h"
#include "state/options.h"

namespace korvida {

void Form1::create_side_windows()
{
    SideWindowHooks& h = program_.side_window_hooks;
    frmUndoManager = new FrmUndoManager(
        UndoManagerContext {program_.undo, program_.editor, h, [this] { return program_.undo_context(); }}, client);
    frmObjManager = new FrmObjManager(ObjectManagerContext {program_.drawing, program_.document, program_.editor, h,
                                                            [this]() -> UserPort& { return *user_; },
                                                            [this] { return program_.selection_edit_context(); }},
                                      client);
    frmSelManager = new FrmSelManager(SelManagerContext {program_.selections, program_.drawing, program_.editor, h,
                                                         [this] { return program_.selection_edit_context(); }},
                                      client);
}

void Form1::wire_side_windows()
{
    SideWindowHooks& h = program_.side_window_hooks;
    // Every refill first takes out saved-selection nodes of objects that left
    // the drawing, so an old node never names a slot used again.
    refresh_object_manager = [this](int mode) {
        if (mode == -1 && prune_selection_tree(program_.selections, program_.drawing))
            frmSelManager->show_tree();
        frmObjManager->refresh_object_manager(static_cast<int16_t>(mode));
    };
    h.refresh_object_manager = [this](int16_t mode) { refresh_object_manager(mode); };
    h.selections_changed = [this] { frmSelManager->show_tree(); };
    h.reset_last_obj = [this] { frmObjManager->last_obj = 0; };
    h.update_tool_buttons_view = [this] { update_tool_buttons_view(); };
    h.redraw_canvas = [this](int16_t) { canvas_area->update(); };
    h.document_changed = [this] { setWindowTitle(documents_->caption()); };
    h.object_list_source = [this] {
        return object_list_source(program_.machine, program_.options.ignore_speed.is_set());
    };
    h.compute_radius_compensation = [this](int32_t slot) {
        compute_radius_compensation(program_.radius_compensation(), slot);
    };

    on_change(Change::Undo, [this] { frmUndoManager->fill_undo_list(); });
    on_change(Change::View, [this] {
        program_.editor.property_bar_open = Flag16::no();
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

} // namespace korvida
