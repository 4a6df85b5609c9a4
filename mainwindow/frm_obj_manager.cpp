// Object data manager: the columns, the page of rows and its scroll bar.
#include "mainwindow/frm_obj_manager.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include "platform/widgets/ext_list_view.h"
#include "sidelists/object_list.h"
#include "sidelists/side_window_hooks.h"

namespace korvida {

namespace {

// Shows one page of the drawing's objects as coloured rows and keeps the list and its scroll bar
// fitted to the window. A refresh asks current_page() for the page, passes it to
// set_up_scroll_bar(), and then either rebuilds the rows or only recolours those present. Moving
// the scroll bar leads back into the same refresh. scroll_scale is the shared state:
// set_up_scroll_bar() stores it, and the next page calculation reads it.
const QColor ROW_BLACK(0, 0, 0);
const QColor ROW_YELLOW(255, 255, 0);

// The cell icons of the column "Aktiv": a lamp, lit or dark.
QIcon lamp(bool on)
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(on ? QColor(0, 200, 0) : QColor(160, 0, 0));
    p.drawEllipse(1, 1, 9, 9);
    return QIcon(pm);
}

} // namespace

FrmObjManager::FrmObjManager(const ObjectManagerContext& ctx, QWidget* parent)
    : SideWindow(QStringLiteral("frmObjManager"), QStringLiteral("Objektdaten-Manager"), parent), ctx_(ctx)
{
    // Sizes are written in twips at 15 to the pixel, so the window starts at 275 by 300 pixels.
    resize(4125 / 15, 4500 / 15);
    ExtLV1 = new ExtListView(this);
    ExtLV1->setObjectName(QStringLiteral("ExtLV1"));
    ExtLV1->setGeometry(0, 0, 2895 / 15, 3400 / 15);
    FlatScrollBar1 = new QScrollBar(Qt::Vertical, this);
    FlatScrollBar1->setObjectName(QStringLiteral("FlatScrollBar1"));
    FlatScrollBar1->setGeometry(2880 / 15, 0, 255 / 15, 3375 / 15);
    FlatScrollBar1->hide();
    ImageList1 = {{QStringLiteral("off"), lamp(false)}, {QStringLiteral("on"), lamp(true)}};
    Form_Load();

    connect(FlatScrollBar1, &QScrollBar::valueChanged, this, [this] { refresh_object_manager(-1); });
    connect(ExtLV1, &ExtListView::CellClick, this, &FrmObjManager::ExtLV1_CellClick);
    connect(ExtLV1, &ExtListView::ComboEditDone, this, &FrmObjManager::ExtLV1_ComboEditDone);
    connect(ExtLV1, &ExtListView::TextEditDone, this, &FrmObjManager::ExtLV1_TextEditDone);
    connect(ExtLV1, &ExtListView::ComboTextTyped, this, &FrmObjManager::ExtLV1_ComboTextTyped);
    connect(ExtLV1, &ExtListView::EditClosed, this, &FrmObjManager::ExtLV1_EditClosed);
    connect(ExtLV1, &ExtListView::ListKeyDown, this, &FrmObjManager::ExtLV1_ListKeyDown);
    connect(ExtLV1, &ExtListView::ListKeyUp, this, &FrmObjManager::ExtLV1_ListKeyUp);
    connect(ExtLV1, &ExtListView::GotFocus, this, &FrmObjManager::ExtLV1_GotFocus);
}

void FrmObjManager::Form_Load()
{
    QFont cells = ExtLV1->font();
    cells.setPointSizeF(8.25);
    ExtLV1->setFont(cells);
    for (const ObjectListColumn& c : object_list_columns)
        ExtLV1->add_column(QString::fromUtf8(c.header));
    // Columns whose table width is zero or less keep the width add_column() gave them.
    for (int c = 0; c < OBJECT_LIST_COLUMNS; ++c)
        if (object_list_columns[static_cast<size_t>(c)].width_twips > 0)
            ExtLV1->set_column_width_twips(c, object_list_columns[static_cast<size_t>(c)].width_twips);
    ExtLV1->set_icon_list(ImageList1);
}

void FrmObjManager::resizeEvent(QResizeEvent* event)
{
    SideWindow::resizeEvent(event);
    Form_Resize();
}

void FrmObjManager::Form_Resize()
{
    if (resizing_)
        return;
    // Calls that arrive while the layout is being adjusted return at once, so the sizes are
    // settled in a single pass.
    resizing_ = true;
    // The list keeps at least the height of four rows (1725 twips).
    const int h = std::max(height(), 1725 / 15);
    ExtLV1->resize(ExtLV1->width(), h);
    FlatScrollBar1->resize(FlatScrollBar1->width(), h - 1);
    set_up_scroll_bar(current_page());
    resizing_ = false;
}

// The page calculation takes the list height in twips, hence the factor 15: a list of 115 pixels
// counts as 1725 twips.
ObjectPage FrmObjManager::current_page() const
{
    return object_page(ctx_.model.last_object_index, ExtLV1->height() * 15, FlatScrollBar1->value(), scroll_scale);
}

void FrmObjManager::set_up_scroll_bar(const ObjectPage& page)
{
    // A smaller maximum can make Qt pull the bar's value down and emit valueChanged, which would
    // start another refresh in the middle of this one.
    const QSignalBlocker quiet(FlatScrollBar1);
    scroll_scale = page.scroll_scale;
    if (page.bar_needed) {
        FlatScrollBar1->setMaximum(page.maximum);
        FlatScrollBar1->setPageStep(page.large_change);
        FlatScrollBar1->show();
        // The list gives up the bar's width and the bar is moved to its right edge: a 275 pixel
        // window with a 17 pixel bar leaves 258 for the list.
        ExtLV1->resize(width() - FlatScrollBar1->width(), ExtLV1->height());
        FlatScrollBar1->move(ExtLV1->x() + ExtLV1->width(), FlatScrollBar1->y());
    } else {
        FlatScrollBar1->hide();
        ExtLV1->resize(width(), ExtLV1->height());
    }
}

void FrmObjManager::colour_rows()
{
    std::vector<QString> keys;
    for (int i = 1; i <= ExtLV1->row_count(); ++i)
        keys.push_back(ExtLV1->row_key(i));
    const std::vector<bool> selected = rows_selected(ctx_.model, keys);
    // List rows count from 1 and the vector from 0, so row 1 takes its colour from selected[0].
    for (int i = 1; i <= ExtLV1->row_count(); ++i)
        ExtLV1->set_row_color(i, selected[static_cast<size_t>(i - 1)] ? ROW_YELLOW : ROW_BLACK);
}

void FrmObjManager::repaint_list()
{
    ExtLV1->viewport()->update();
}

// Mode -1 empties and refills the list; other modes keep the rows and only update their colours.
// The rows are cleared before the early return, so a hidden window or an empty drawing leaves no
// old rows behind.
void FrmObjManager::refresh_object_manager(int16_t mode)
{
    if (mode == -1)
        ExtLV1->clear_rows();
    if (isHidden() || ctx_.model.last_object_index < 0)
        return;
    const ObjectPage page = current_page();
    // Must come before the rows are built, because it stores the scale and may change the bar
    // value that build_object_list_page() receives.
    set_up_scroll_bar(page);
    if (mode == -1) {
        const ObjectListSource source =
            ctx_.hooks.object_list_source ? ctx_.hooks.object_list_source() : ObjectListSource {};
        const ObjectListPage rows =
            build_object_list_page(ctx_.model, source, ExtLV1->height() * 15, FlatScrollBar1->value(), scroll_scale);
        ExtLV1->setUpdatesEnabled(false);
        for (const ObjectRow& r : rows.rows) {
            const int i = ExtLV1->add_row(r.text);
            ExtLV1->set_row_key(i, r.key);
            // Starts at 1 because add_row() has already supplied the text of column 0.
            for (int c = 1; c < OBJECT_LIST_COLUMNS; ++c)
                ExtLV1->set_cell_text(i, c, r.cells[static_cast<size_t>(c)]);
            ExtLV1->set_cell_icon(i, COL_ACTIVE, r.active_on ? QStringLiteral("on") : QStringLiteral("off"));
            ExtLV1->set_row_color(i, r.selected ? ROW_YELLOW : ROW_BLACK);
        }
        ExtLV1->setUpdatesEnabled(true);
        ExtLV1->set_row_backgrounds(QColor(210, 210, 210), QColor(200, 200, 200));
    } else {
        colour_rows();
    }
    repaint_list();
    // Turns the remembered object position into a row of this page: with first_row 10, a last_obj
    // of 12 gives row 3. A position outside the page gets no highlight.
    const int anchor = last_obj - page.first_row + 1;
    ExtLV1->clearSelection();
    if (anchor >= 1 && anchor <= ExtLV1->row_count())
        ExtLV1->set_row_highlight(anchor, true);
}

} // namespace korvida
