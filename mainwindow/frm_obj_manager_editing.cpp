// Object data manager: row clicks select objects, cells edit them in place,
// the icon of "Aktiv" switches them, Del deletes and Up/Down page the list.
#include "mainwindow/frm_obj_manager.h"

#include <QApplication>
#include <QScrollBar>

#include "edit/selection_edits.h"
#include "platform/user_port.h"
#include "platform/widgets/ext_list_view.h"
#include "platform/widgets/input_state.h"
#include "sidelists/object_editing.h"
#include "sidelists/object_list.h"
#include "sidelists/side_window_hooks.h"
#include "state/editor_state.h"

namespace korvida {

namespace {

// Turns clicks, finished cell edits and keys in the list into changes of the drawing. A click
// first settles which objects are selected and may then open an editor on the cell; when that
// editor finishes, its handler applies the text and refills the list from the drawing. EditColumn
// and SelectedItem of the list tell the handlers which cell is meant. The rest of the program is
// reached through the hooks in ctx_.
constexpr int VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_DELETE = 46;

} // namespace

void FrmObjManager::ExtLV1_CellClick(int item, int button, int edit_request)
{
    EditorState& ed = ctx_.editor;
    DrawingModel& m = ctx_.model;
    const SideWindowHooks& h = ctx_.hooks;
    // While a command is under way the list must not change the selection. A shape that has just
    // been made is the exception: the block below drops it as current object, returns to select
    // mode and lets the click through.
    ed.noselect = command_under_way(ed.edit_mode);
    if (shape_just_made(ed.edit_mode)) {
        ed.noselect = false;
        m.current_object = -1;
        call_hook(h.enter_select_mode);
        call_hook(h.update_edit_commands);
        call_hook(h.update_cam_commands);
    }
    if (ed.noselect) {
        // A refused click takes back the row highlight, so the list does not suggest a selection
        // that was never made.
        ExtLV1->set_row_highlight(item, false);
        ExtLV1->setFocus();
        return;
    }
    // With the left or right arrow key held, the click leaves the selection as it is.
    if (key_down(VK_LEFT) || key_down(VK_RIGHT))
        return;
    if (ed.property_bar_open && m.current_object != -1) {
        call_hook(h.end_construct_preview);
        ed.property_bar_open = false;
    }
    const ObjectPage page = current_page();
    shift_pressed = ExtLV1->click_modifiers & Qt::ShiftModifier;
    strg_pressed = ExtLV1->click_modifiers & Qt::ControlModifier;
    // The first column holds the object's number as text; toInt() yields 0 if it is not a number.
    const int32_t c = ExtLV1->row_text(item).toInt();
    // Other buttons leave the selection alone but still reach the redraw and the command updates
    // below.
    if (button == 1) {
        std::vector<int32_t> slot_list;
        for (int i = 1; i <= ExtLV1->row_count(); ++i)
            slot_list.push_back(slot_of_row_key(ExtLV1->row_key(i)));
        click_object_rows(m, slot_list, page.first_row, c, shift_pressed, strg_pressed, last_obj);
        colour_rows();
        // Selection is shown by the yellow rows, so the list's own highlight is removed after
        // recolouring.
        ExtLV1->clearSelection();
        repaint_list();
        if (edit_request == -1)
            open_editor();
        if (ExtLV1->EditColumn == COL_ACTIVE && ExtLV1->IconHit) {
            // The clicked lamp decides for the whole selection: if it was on, all selected objects
            // are switched off, whatever their own state.
            const bool on = ExtLV1->cell_icon(item, COL_ACTIVE) == QLatin1String("on");
            ExtLV1->set_cell_icon(item, COL_ACTIVE, on ? QStringLiteral("off") : QStringLiteral("on"));
            SelectionEditContext edits = ctx_.edits();
            set_active_of_selection(edits, !on);
            ExtLV1->setFocus();
        }
    }
    call_hook(h.redraw_canvas, int16_t {0});
    // An editor opened above keeps the keyboard focus; taking it back here would interrupt typing.
    if (!ExtLV1->editor_open())
        ExtLV1->setFocus();
    call_hook(h.update_edit_commands);
    call_hook(h.update_cam_commands);
    call_hook(h.view_3d_rebuild);
}

// The tool, side and feed columns get a combo box that starts with the cell's present text. The
// depth and pass columns get a plain text field and return before the combo is shown; other
// columns cannot be edited.
void FrmObjManager::open_editor()
{
    const int column = ExtLV1->EditColumn;
    switch (column) {
    case COL_TOOL:
        fill_tool_combo();
        break;
    case COL_SIDE:
        fill_side_combo();
        break;
    case COL_FEED:
        fill_feed_combo();
        break;
    case COL_FIRST_DEPTH:
    case COL_STEP_DOWN:
    case COL_PASSES:
        ExtLV1->StartTextEdit();
        return;
    default:
        return;
    }
    ExtLV1->ShowCombo(ExtLV1->cell_text(ExtLV1->SelectedItem, column));
    if (QWidget* combo = ExtLV1->ComboControl())
        combo->setFocus();
}

// The order of the entries matters: ExtLV1_ComboEditDone() takes the list index plus 1 as the tool
// number, so the first entry is tool 1.
void FrmObjManager::fill_tool_combo()
{
    ExtLV1->ComboClear();
    const ObjectListSource source =
        ctx_.hooks.object_list_source ? ctx_.hooks.object_list_source() : ObjectListSource {};
    for (const ToolView& t : source.tools)
        ExtLV1->ComboAddItem(t.name);
}

void FrmObjManager::fill_side_combo()
{
    ExtLV1->ComboClear();
    for (const char* s : side_texts)
        ExtLV1->ComboAddItem(QString::fromUtf8(s));
}

// Offers a single fixed entry; other feeds are typed in, which ExtLV1_ComboTextTyped() permits for
// this column.
void FrmObjManager::fill_feed_combo()
{
    ExtLV1->ComboClear();
    ExtLV1->ComboAddItem(QString::fromUtf8(TOOL_FEED_TEXT));
}

void FrmObjManager::ExtLV1_ComboEditDone(const QString& new_text)
{
    const int column = ExtLV1->EditColumn;
    std::vector<int32_t> failed;
    bool changed = false;
    if (column == COL_TOOL) {
        ExtLV1->set_cell_text(ExtLV1->SelectedItem, column, new_text);
        // A typed name that is no tool's leaves the tools as they are.
        if (ExtLV1->ComboListIndex() >= 0) {
            SelectionEditContext edits = ctx_.edits();
            set_tool_of_selection(edits, static_cast<int16_t>(ExtLV1->ComboListIndex() + 1));
        }
    } else if (column == COL_SIDE) {
        ExtLV1->set_cell_text(ExtLV1->SelectedItem, column, new_text);
        // The hook below runs only when the modified flag flips. An edit to a document that was
        // already modified leaves it true and is not reported again.
        const bool before = ctx_.document.document_modified;
        failed = apply_side_edit(ctx_.model, ctx_.document, new_text, ctx_.hooks.compute_radius_compensation);
        changed = !(before == ctx_.document.document_modified);
    } else if (column == COL_FEED) {
        const bool before = ctx_.document.document_modified;
        apply_feed_edit(ctx_.model, ctx_.document, new_text);
        changed = !(before == ctx_.document.document_modified);
    }
    if (changed)
        call_hook(ctx_.hooks.document_changed);
    // Refilling replaces the text put into the cell with what the drawing holds, so a name that
    // matched no tool disappears again. The failure message waits until the list is up to date.
    refresh_object_manager(-1);
    if (!failed.empty())
        ctx_.user().message_box(side_failure_message(failed), QStringLiteral("Radiuskorrektur"), QStringLiteral("OK"),
                                QStringLiteral("Abbrechen"));
    call_hook(ctx_.hooks.redraw_canvas, int16_t {0});
}

// Depths and passes belong to the tool, so the row is followed to its object and on to that
// object's tool; the slot itself is not passed on. Tool 3 becomes entry 2, and only entries 0 to 9
// are accepted.
void FrmObjManager::ExtLV1_TextEditDone(const QString& new_text)
{
    const int column = ExtLV1->EditColumn;
    const int32_t slot = slot_of_row_key(ExtLV1->row_key(ExtLV1->SelectedItem));
    if (slot >= 0 && static_cast<size_t>(slot) < ctx_.model.object_table.size() &&
        (column == COL_FIRST_DEPTH || column == COL_STEP_DOWN || column == COL_PASSES)) {
        const int entry = ctx_.model.object_table[static_cast<size_t>(slot)].tool - 1;
        if (entry >= 0 && entry < 10)
            call_hook(ctx_.hooks.edit_tool_value, column, entry, new_text);
    }
    refresh_object_manager(-1);
}

// Typed feed text goes straight into the cell. Elsewhere typing is refused, which leaves the
// choice to the entries of the combo.
void FrmObjManager::ExtLV1_ComboTextTyped(const QString& text, bool* refuse)
{
    if (ExtLV1->EditColumn == COL_FEED)
        ExtLV1->set_cell_text(ExtLV1->SelectedItem, COL_FEED, text);
    else if (refuse)
        *refuse = true;
}

void FrmObjManager::ExtLV1_EditClosed()
{
    ExtLV1->set_row_highlight(ExtLV1->SelectedItem, false);
    ExtLV1->setFocus();
}

void FrmObjManager::ExtLV1_GotFocus()
{
    // Without rows there is no selected item whose highlight could be removed.
    if (ExtLV1->row_count() > 0)
        ExtLV1->set_row_highlight(ExtLV1->SelectedItem, false);
}

// Pages only when the selection touches the edge: Down needs a yellow last row, Up a yellow first
// row. The step is cut off at the ends of the bar, so value 20 with step 10 and maximum 25 goes to
// 25. Setting the value triggers the refill. A hidden bar means there is no other page.
void FrmObjManager::ExtLV1_ListKeyDown(int key_code)
{
    const int rows = ExtLV1->row_count();
    if (rows == 0 || FlatScrollBar1->isHidden())
        return;
    const int64_t value = FlatScrollBar1->value();
    const int64_t step = FlatScrollBar1->pageStep();
    if (key_code == VK_DOWN && ExtLV1->row_color(rows) == QColor(255, 255, 0))
        FlatScrollBar1->setValue(static_cast<int>(std::min<int64_t>(value + step, FlatScrollBar1->maximum())));
    else if (key_code == VK_UP && ExtLV1->row_color(1) == QColor(255, 255, 0))
        FlatScrollBar1->setValue(static_cast<int>(std::max<int64_t>(value - step, FlatScrollBar1->minimum())));
}

void FrmObjManager::ExtLV1_ListKeyUp(int key_code)
{
    if (key_code != VK_DELETE)
        return;
    SelectionEditContext edits = ctx_.edits();
    delete_selection(edits);
}

} // namespace korvida
