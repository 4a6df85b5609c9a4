// Object data manager: the columns, the page of rows and its scroll bar.
#include "mainwindow/object_list_window.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include "platform/widgets/ext_list_view.h"
#include "sidelists/object_list.h"
#include "sidelists/tool_value_edit.h"
#include "state/editor_state.h"
#include "state/options.h"

namespace korvida {

namespace {

// Builds the list and its page scroll bar and keeps them filled with one page of object rows.
// Moving the bar, or a refresh with mode -1, clears the rows, works out the page from the list's
// height, the bar's value and scroll_scale, sets up the bar and puts in newly built rows; other
// modes only recolour the rows that are there. Setting up the bar stores the new scroll_scale, so
// it has to come before the rows are built. Sizes are written in twips, 15 to the pixel.
const QColor ROW_BLACK(0, 0, 0);
const QColor ROW_YELLOW(255, 255, 0);

// The cell icons of the column "Aktiv": a lamp, lit or dark.
QIcon lamp(bool on)
{
    QPixmap pm(12, 12);
    // A new pixmap has undefined content, so without this the corners around the lamp could show
    // leftovers.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(on ? QColor(0, 200, 0) : QColor(160, 0, 0));
    p.drawEllipse(1, 1, 9, 9);
    return QIcon(pm);
}

} // namespace

ObjectListWindow::ObjectListWindow(const ObjectManagerContext& ctx, QWidget* parent)
    : SideWindow(QStringLiteral("frmObjManager"), QStringLiteral("Objektdaten-Manager"), parent), ctx_(ctx)
{
    // A window not yet shown gets its resize event only on being shown, so resizeEvent does not
    // run before the controls below exist. The size comes to 275 x 300 pixels.
    resize(4125 / 15, 4500 / 15);
    object_list = new ExtListView(this);
    object_list->setObjectName(QStringLiteral("object_list"));
    object_list->setGeometry(0, 0, 2895 / 15, 3400 / 15);
    page_scroll = new QScrollBar(Qt::Vertical, this);
    page_scroll->setObjectName(QStringLiteral("page_scroll"));
    page_scroll->setGeometry(2880 / 15, 0, 255 / 15, 3375 / 15);
    page_scroll->hide();
    // Filled before load_window, which hands the icons to the list; refresh_object_manager picks
    // them by these keys.
    active_icons = {{QStringLiteral("off"), lamp(false)}, {QStringLiteral("on"), lamp(true)}};
    load_window();

    connect(page_scroll, &QScrollBar::valueChanged, this, [this] { refresh_object_manager(-1); });
    connect(object_list, &ExtListView::CellClick, this, &ObjectListWindow::object_list_cell_clicked);
    connect(object_list, &ExtListView::ComboEditDone, this, &ObjectListWindow::object_list_combo_edit_done);
    connect(object_list, &ExtListView::TextEditDone, this, &ObjectListWindow::object_list_text_edit_done);
    connect(object_list, &ExtListView::ComboTextTyped, this, &ObjectListWindow::object_list_combo_text_typed);
    connect(object_list, &ExtListView::EditClosed, this, &ObjectListWindow::object_list_edit_closed);
    connect(object_list, &ExtListView::ListKeyDown, this, &ObjectListWindow::object_list_key_down);
    connect(object_list, &ExtListView::ListKeyUp, this, &ObjectListWindow::object_list_key_up);
    connect(object_list, &ExtListView::GotFocus, this, &ObjectListWindow::object_list_focused);
}

void ObjectListWindow::load_window()
{
    QFont cells = object_list->font();
    cells.setPointSizeF(8.25);
    object_list->setFont(cells);
    for (const ObjectListColumn& c : object_list_columns)
        object_list->add_column(QString::fromUtf8(c.header));
    // A column with a width of 0 or less keeps the width the list gave it.
    for (int c = 0; c < kObjectListColumns; ++c)
        if (object_list_columns[static_cast<size_t>(c)].width_twips > 0)
            object_list->set_column_width_twips(c, object_list_columns[static_cast<size_t>(c)].width_twips);
    object_list->set_icon_list(active_icons);
}

void ObjectListWindow::resizeEvent(QResizeEvent* event)
{
    SideWindow::resizeEvent(event);
    resize_controls();
}

void ObjectListWindow::resize_controls()
{
    if (resizing_)
        return;
    resizing_ = true;
    // The list keeps at least the height of four rows (1725 twips).
    const int h = std::max(height(), 1725 / 15);
    object_list->resize(object_list->width(), h);
    page_scroll->resize(page_scroll->width(), h - 1);
    set_up_scroll_bar(current_page());
    resizing_ = false;
}

// Turns the list's height back into twips, so 300 pixels count as 4500, and uses the scroll_scale
// stored by the last bar setup.
ObjectPage ObjectListWindow::current_page() const
{
    return object_page(ctx_.model.last_object_index, object_list->height() * 15, page_scroll->value(), scroll_scale);
}

void ObjectListWindow::set_up_scroll_bar(const ObjectPage& page)
{
    // A smaller maximum can move the bar's value. Blocking the signal keeps that from starting
    // another refill in the middle of this one.
    const QSignalBlocker quiet(page_scroll);
    scroll_scale = page.scroll_scale;
    if (page.bar_needed) {
        page_scroll->setMaximum(page.maximum);
        page_scroll->setPageStep(page.large_change);
        page_scroll->show();
        object_list->resize(width() - page_scroll->width(), object_list->height());
        page_scroll->move(object_list->x() + object_list->width(), page_scroll->y());
    } else {
        page_scroll->hide();
        object_list->resize(width(), object_list->height());
    }
}

void ObjectListWindow::colour_rows()
{
    // The list counts rows from 1 and the vectors from 0, so row 1 takes selected[0].
    std::vector<QString> keys;
    for (int i = 1; i <= object_list->row_count(); ++i)
        keys.push_back(object_list->row_key(i));
    const std::vector<bool> selected = rows_selected(ctx_.model, keys);
    for (int i = 1; i <= object_list->row_count(); ++i)
        object_list->set_row_color(i, selected[static_cast<size_t>(i - 1)] ? ROW_YELLOW : ROW_BLACK);
}

void ObjectListWindow::repaint_list()
{
    object_list->viewport()->update();
}

void ObjectListWindow::refresh_object_manager(int16_t mode)
{
    // Cleared before the early return, so a hidden window or a drawing without objects ends with
    // an empty list instead of old rows.
    if (mode == -1)
        object_list->clear_rows();
    if (isHidden() || ctx_.model.last_object_index < 0)
        return;
    const ObjectPage page = current_page();
    set_up_scroll_bar(page);
    if (mode == -1) {
        const ObjectListSource source = object_list_source(ctx_.machine, ctx_.options.ignore_speed);
        const ObjectListPage rows =
            build_object_list_page(ctx_.model, source, object_list->height() * 15, page_scroll->value(), scroll_scale);
        object_list->setUpdatesEnabled(false);
        for (const ObjectRow& r : rows.rows) {
            const int i = object_list->add_row(r.text);
            object_list->set_row_key(i, r.key);
            // Column 0 already has its text from add_row.
            for (int c = 1; c < kObjectListColumns; ++c)
                object_list->set_cell_text(i, c, r.cells[static_cast<size_t>(c)]);
            object_list->set_cell_icon(i, COL_ACTIVE, r.active_on ? QStringLiteral("on") : QStringLiteral("off"));
            object_list->set_row_color(i, r.selected ? ROW_YELLOW : ROW_BLACK);
        }
        object_list->setUpdatesEnabled(true);
        object_list->set_row_backgrounds(QColor(210, 210, 210), QColor(200, 200, 200));
    } else {
        colour_rows();
    }
    repaint_list();
    // The list's own highlight marks just the row of last_obj, while yellow marks the selected
    // objects. With first_row 20 and last_obj 22 the anchor is row 3; a last_obj on another page
    // falls outside 1..row_count and highlights nothing.
    const int anchor = ctx_.editor.last_obj - page.first_row + 1;
    object_list->clearSelection();
    if (anchor >= 1 && anchor <= object_list->row_count())
        object_list->set_row_highlight(anchor, true);
}

} // namespace korvida
