// Object data manager: row clicks select objects, cells edit them in place,
// the icon of "Aktiv" switches them, Del deletes and Up/Down page the list.
#include "mainwindow/object_list_window.h"

#include <QApplication>
#include <QScrollBar>

#include "edit/selection_edits.h"
#include "editor/command_ports.h"
#include "platform/user_port.h"
#include "platform/widgets/ext_list_view.h"
#include "platform/widgets/input_state.h"
#include "sidelists/object_editing.h"
#include "sidelists/object_list.h"
#include "sidelists/tool_value_edit.h"
#include "state/editor_state.h"
#include "state/options.h"

namespace korvida {

namespace {

// Turns clicks and keys in the list into changes of the drawing. A click first updates the
// selection, and only then opens a cell editor or switches the "Aktiv" icon. The editor's result
// comes back through the "done" handlers, which apply it and refill the page from the model, so a
// text that was not taken disappears again. The list's EditColumn and SelectedItem tell these
// handlers which cell is meant. The key codes are Windows virtual-key codes.
constexpr int kVkLeft = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_DELETE = 46;

} // namespace

void ObjectListWindow::object_list_cell_clicked(int item, int button, int edit_request)
{
    EditorState& ed = ctx_.editor;
    DrawingModel& m = ctx_.model;
    CommandLayerPort& h = ctx_.links.commands();
    ed.noselect = command_under_way(ed.edit_mode);
    // A shape that has just been made does not block the click: noselect is taken back and select
    // mode entered, so the click goes on to select rows. Any other command under way ends in the
    // branch below, which leaves the selection alone.
    if (shape_just_made(ed.edit_mode)) {
        ed.noselect = false;
        m.current_object = -1;
        h.enter_select_mode();
        h.update_edit_commands();
        h.update_cam_commands();
    }
    if (ed.noselect) {
        object_list->set_row_highlight(item, false);
        object_list->setFocus();
        return;
    }
    // Clicks reported while Left or Right is held down do not change the selection.
    if (key_down(kVkLeft) || key_down(VK_RIGHT))
        return;
    // The preview is ended while current_object still names its object; the selection below may
    // change that.
    if (ed.property_bar_open && m.current_object != -1) {
        ctx_.links.canvas().end_construct_preview();
        ed.property_bar_open = false;
    }
    const ObjectPage page = current_page();
    shift_pressed = object_list->click_modifiers & Qt::ShiftModifier;
    strg_pressed = object_list->click_modifiers & Qt::ControlModifier;
    const int32_t c = object_list->row_text(item).toInt();
    if (button == 1) {
        // Lists the object slot behind each row in row order, so entry 0 belongs to row 1.
        // click_object_rows gets it together with the page's first row and the clicked row's
        // number.
        std::vector<int32_t> slot_list;
        for (int i = 1; i <= object_list->row_count(); ++i)
            slot_list.push_back(slot_of_row_key(object_list->row_key(i)));
        click_object_rows(m, slot_list, page.first_row, c, shift_pressed, strg_pressed, ed.last_obj);
        colour_rows();
        object_list->clearSelection();
        repaint_list();
        // The editor opens after the selection is updated, because the edits of tool and "Aktiv"
        // act on the whole selection and not on the clicked row alone.
        if (edit_request == -1)
            open_editor();
        if (object_list->EditColumn == COL_ACTIVE && object_list->IconHit) {
            // The clicked row's icon decides for the whole selection: if it shows "on", all
            // selected objects are switched off, even those that were off already.
            const bool on = object_list->cell_icon(item, COL_ACTIVE) == QLatin1String("on");
            object_list->set_cell_icon(item, COL_ACTIVE, on ? QStringLiteral("off") : QStringLiteral("on"));
            SelectionEditContext edits = ctx_.edits();
            set_active_of_selection(edits, !on);
            object_list->setFocus();
        }
    }
    ctx_.links.canvas().redraw_canvas(false);
    // Taking the focus while a cell editor is open would pull it away from the editor.
    if (!object_list->editor_open())
        object_list->setFocus();
    h.update_edit_commands();
    h.update_cam_commands();
    ctx_.editor.view_3d_rebuild = 1;
}

// Tool, side and feed are edited in a combo box, which is filled anew for each opening; the two
// depth columns and the passes use a plain text field. Other columns cannot be edited, so the call
// does nothing for them.
void ObjectListWindow::open_editor()
{
    const int column = object_list->EditColumn;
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
        object_list->StartTextEdit();
        return;
    default:
        return;
    }
    object_list->ShowCombo(object_list->cell_text(object_list->SelectedItem, column));
    if (QWidget* combo = object_list->ComboControl())
        combo->setFocus();
}

void ObjectListWindow::fill_tool_combo()
{
    object_list->ComboClear();
    const ObjectListSource source = object_list_source(ctx_.machine, ctx_.options.ignore_speed);
    // The entries must stay in tool table order, since object_list_combo_edit_done turns the
    // chosen index into the tool number.
    for (const ToolView& t : source.tools)
        object_list->ComboAddItem(t.name);
}

void ObjectListWindow::fill_side_combo()
{
    object_list->ComboClear();
    for (const char* s : side_texts)
        object_list->ComboAddItem(QString::fromUtf8(s));
}

void ObjectListWindow::fill_feed_combo()
{
    object_list->ComboClear();
    object_list->ComboAddItem(QString::fromUtf8(kToolFeedText));
}

void ObjectListWindow::object_list_combo_edit_done(const QString& new_text)
{
    const int column = object_list->EditColumn;
    std::vector<int32_t> failed;
    QString failed_feed;
    bool changed = false;
    if (column == COL_TOOL) {
        object_list->set_cell_text(object_list->SelectedItem, column, new_text);
        // A typed name that is no tool's leaves the tools as they are.
        if (object_list->ComboListIndex() >= 0) {
            SelectionEditContext edits = ctx_.edits();
            // Combo entries count from 0 and tools from 1, so the third entry sets tool 3.
            set_tool_of_selection(edits, static_cast<int16_t>(object_list->ComboListIndex() + 1));
        }
    } else if (column == COL_SIDE) {
        object_list->set_cell_text(object_list->SelectedItem, column, new_text);
        // The flag is compared before and after the edit, so Change::Modified goes out only when
        // the edit flips it, not for each edit of an already modified document.
        const bool before = ctx_.document.document_modified;
        failed = apply_side_edit(ctx_.model, ctx_.document, new_text, [this](int32_t slot) {
            if (ctx_.cam)
                ctx_.cam->compute_radius_compensation(slot);
        });
        changed = !(before == ctx_.document.document_modified);
    } else if (column == COL_FEED) {
        const bool before = ctx_.document.document_modified;
        // A refused feed text gets a message only if its value is out of range; other refused
        // texts are dropped silently by the refill.
        const bool beyond = !apply_feed_edit(ctx_.model, ctx_.document, new_text) && feed_beyond_range(new_text);
        changed = !(before == ctx_.document.document_modified);
        if (beyond)
            failed_feed = QString::fromUtf8(kFeedRangeMessage);
    }
    if (changed)
        ctx_.links.notify(Change::Modified);
    // Refilled before the messages, so the list already shows the model's values while a box is
    // open.
    refresh_object_manager(-1);
    if (!failed.empty())
        ctx_.user().message_box(side_failure_message(failed), QStringLiteral("Radiuskorrektur"), QStringLiteral("OK"),
                                QStringLiteral("Abbrechen"));
    if (!failed_feed.isEmpty())
        ctx_.user().message_box(failed_feed, QStringLiteral("Vorschub"), QStringLiteral("OK"), QString());
    ctx_.links.canvas().redraw_canvas(false);
}

void ObjectListWindow::object_list_text_edit_done(const QString& new_text)
{
    const int column = object_list->EditColumn;
    const int32_t slot = slot_of_row_key(object_list->row_key(object_list->SelectedItem));
    if (slot >= 0 && static_cast<size_t>(slot) < ctx_.model.object_table.size() &&
        (column == COL_FIRST_DEPTH || column == COL_STEP_DOWN || column == COL_PASSES)) {
        // Depths and passes belong to the tool, not to the object, so the edit goes to the tool of
        // the edited row. Tool 3 gives entry 2; tool 0 gives -1 and is skipped, as is any tool
        // above 10.
        const int entry = ctx_.model.object_table[static_cast<size_t>(slot)].tool - 1;
        if (entry >= 0 && entry < 10 && ctx_.tool_values)
            ctx_.tool_values->edit_tool_value(column, entry, new_text);
    }
    refresh_object_manager(-1);
}

void ObjectListWindow::object_list_combo_text_typed(const QString& text, bool* refuse)
{
    // Only the feed accepts free typing, and its cell follows each change. For tool and side the
    // typed text is refused, which leaves the choice from the list.
    if (object_list->EditColumn == COL_FEED)
        object_list->set_cell_text(object_list->SelectedItem, COL_FEED, text);
    else if (refuse)
        *refuse = true;
}

void ObjectListWindow::object_list_edit_closed()
{
    object_list->set_row_highlight(object_list->SelectedItem, false);
    object_list->setFocus();
}

void ObjectListWindow::object_list_focused()
{
    if (object_list->row_count() > 0)
        object_list->set_row_highlight(object_list->SelectedItem, false);
}

// Pages on only when the selection has reached the edge of the page: Down needs the last row
// yellow, Up the first. The colour must equal ROW_YELLOW in object_list_window.cpp. Moving the bar
// refills the list through its valueChanged signal.
void ObjectListWindow::object_list_key_down(int key_code)
{
    const int rows = object_list->row_count();
    if (rows == 0 || page_scroll->isHidden())
        return;
    const int64_t value = page_scroll->value();
    const int64_t step = page_scroll->pageStep();
    // Clamped to the bar's range: value 40 with step 30 and maximum 60 goes to 60. The 64-bit sum
    // cannot overflow before the clamp.
    if (key_code == VK_DOWN && object_list->row_color(rows) == QColor(255, 255, 0))
        page_scroll->setValue(static_cast<int>(std::min<int64_t>(value + step, page_scroll->maximum())));
    else if (key_code == VK_UP && object_list->row_color(1) == QColor(255, 255, 0))
        page_scroll->setValue(static_cast<int>(std::max<int64_t>(value - step, page_scroll->minimum())));
}

void ObjectListWindow::object_list_key_up(int key_code)
{
    if (key_code != VK_DELETE)
        return;
    // Deletes the selected objects of the drawing, whichever row the list highlights.
    SelectionEditContext edits = ctx_.edits();
    delete_selection(edits);
}

} // namespace korvida
