// The extended list view over a table widget: rows by 1-based index, keys,
// colours and icons in item roles, editors through an item delegate that
// reports the committed text instead of writing it.
#include "platform/widgets/ext_list_view.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>

#include "platform/widgets/input_state.h"

namespace korvida {

namespace {

// Shows a table whose rows callers count from 1 while Qt counts from 0, and turns clicks, keys and
// in-place edits into signals. A click stores its cell in SelectedItem and EditColumn; ShowCombo
// or StartTextEdit then opens an editor there, leaving its kind and text in the pending fields for
// the delegate's createEditor. The delegate queues committed text as a signal and leaves the cell
// unchanged, so the handler decides what to write.
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kIconRole = Qt::UserRole + 2;

} // namespace

// The in-place editors. The text a user commits goes out as a signal of the
// view, after the editor has closed, so a handler may refill the list.
class ExtListDelegate : public QStyledItemDelegate {
public:
    explicit ExtListDelegate(ExtListView* view) : QStyledItemDelegate(view), view_(view) { }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Qt declares createEditor const, but the commit and close signals are emitted from a
        // non-const delegate.
        auto* self = const_cast<ExtListDelegate*>(this);
        if (view_->pending_ == ExtListView::Editor::Combo) {
            auto* box = new QComboBox(parent);
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            box->addItems(view_->combo_items_);
            // Text that matches no entry gives index -1; the next line still shows it in the edit
            // field.
            box->setCurrentIndex(static_cast<int>(view_->combo_items_.indexOf(view_->pending_text_)));
            box->setEditText(view_->pending_text_);
            // The last text not refused, put back when a handler refuses what was typed.
            box->setProperty("accepted", view_->pending_text_);
            // Picking an entry commits at once. The commit must come before the close, since
            // setModelData reads the text from the editor.
            QObject::connect(box, &QComboBox::activated, self, [self, box](int) {
                emit self->commitData(box);
                emit self->closeEditor(box);
            });
            ExtListView* view = view_;
            // textEdited fires for the user's typing but not for setText, so putting the accepted
            // text back does not ask the handler again.
            QObject::connect(box->lineEdit(), &QLineEdit::textEdited, box, [view, box](const QString& t) {
                bool refuse = false;
                emit view->ComboTextTyped(t, &refuse);
                if (refuse)
                    box->lineEdit()->setText(box->property("accepted").toString());
                else
                    box->setProperty("accepted", t);
            });
            view_->editor_ = box;
            return box;
        }
        auto* edit = new QLineEdit(view_->pending_text_, parent);
        edit->selectAll();
        view_->editor_ = edit;
        return edit;
    }

    void setEditorData(QWidget*, const QModelIndex&) const override { } // the editor shows the text it was opened with

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
    {
        // The lambdas below run later from the event loop and check through this pointer that the
        // view still exists.
        QPointer<ExtListView> view = view_;
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const QString text = box->currentText();
            // The chosen entry, not the first one of its text: entries may
            // share a text (tools without names).
            int index = box->currentIndex();
            // With entries "A", "B", "B" and the last one picked, index 2 has the current text and
            // stays; a search by text would give 1. Typed text that differs from the current entry
            // is looked up, giving -1 when it is not in the list.
            if (index < 0 || box->itemText(index) != text)
                index = static_cast<int>(view_->combo_items_.indexOf(text));
            // Set before the signal is queued, so a ComboEditDone handler already reads the new
            // ComboListIndex.
            view_->combo_index_ = static_cast<int16_t>(index);
            QMetaObject::invokeMethod(
                view_,
                [view, text] {
                    if (view)
                        emit view->ComboEditDone(text);
                },
                Qt::QueuedConnection);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            const QString text = edit->text();
            QMetaObject::invokeMethod(
                view_,
                [view, text] {
                    if (view)
                        emit view->TextEditDone(text);
                },
                Qt::QueuedConnection);
        }
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Cleared before EditClosed is queued, so editor_open() no longer counts this editor when
        // the signal arrives. After a commit, the signal queued by setModelData comes first; an
        // edit given up brings EditClosed alone.
        view_->editor_ = nullptr;
        view_->pending_ = ExtListView::Editor::None;
        QStyledItemDelegate::destroyEditor(editor, index);
        QPointer<ExtListView> view = view_;
        QMetaObject::invokeMethod(
            view_,
            [view] {
                if (view)
                    emit view->EditClosed();
            },
            Qt::QueuedConnection);
    }

private:
    ExtListView* view_;
};

ExtListView::ExtListView(QWidget* parent) : QTableWidget(parent)
{
    // The view does not take ownership of a delegate set here; it is deleted because the view is
    // its parent.
    setItemDelegate(new ExtListDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Clicks and keys never open an editor by themselves; only the edit() call in open_editor
    // does.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // the window pages with its own bar
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(17); // 255 twips
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setFixedHeight(17);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    setShowGrid(false);
    setIconSize(QSize(12, 12));
}

QTableWidgetItem* ExtListView::cell(int index, int column) const
{
    // Null for index 0, for places outside the table and for cells that never got an item. The
    // getters turn it into an empty string or an invalid colour.
    if (index < 1 || index > rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return item(index - 1, column);
}

// Like cell, but makes a missing item, which the table then owns. Null is left for places outside
// the table only, so the setters ignore those.
QTableWidgetItem* ExtListView::ensure_cell(int index, int column)
{
    if (index < 1 || index > rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    QTableWidgetItem* it = item(index - 1, column);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(index - 1, column, it);
    }
    return it;
}

void ExtListView::clear_rows()
{
    clearSelection(); // an open editor closes with its row
    setRowCount(0);
}

int ExtListView::add_row(const QString& text)
{
    const int r = rowCount();
    insertRow(r);
    // Needs column 0 to exist, so columns are added before rows.
    ensure_cell(r + 1, 0)->setText(text);
    return r + 1;
}

QString ExtListView::row_text(int index) const
{
    const QTableWidgetItem* it = cell(index, 0);
    return it ? it->text() : QString();
}

void ExtListView::set_row_key(int index, const QString& key)
{
    if (QTableWidgetItem* it = ensure_cell(index, 0))
        it->setData(kKeyRole, key);
}

QString ExtListView::row_key(int index) const
{
    const QTableWidgetItem* it = cell(index, 0);
    return it ? it->data(kKeyRole).toString() : QString();
}

void ExtListView::set_row_color(int index, const QColor& colour)
{
    // Creates items for empty cells too, so text set later in them already has the colour. A
    // column added afterwards does not get it.
    for (int c = 0; c < columnCount(); ++c)
        if (QTableWidgetItem* it = ensure_cell(index, c))
            it->setForeground(colour);
}

QColor ExtListView::row_color(int index) const
{
    const QTableWidgetItem* it = cell(index, 0);
    return it ? it->foreground().color() : QColor();
}

void ExtListView::set_row_highlight(int index, bool on)
{
    if (index < 1 || index > rowCount())
        return;
    const QModelIndex first = model()->index(index - 1, 0);
    // Works on the selection model without the Clear flag, so other rows keep their highlight
    // although the view selects single rows for the user. SelectedItem and the current cell stay
    // as they are.
    selectionModel()->select(
        first, (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

bool ExtListView::row_highlight(int index) const
{
    return index >= 1 && index <= rowCount() && selectionModel()->isRowSelected(index - 1, QModelIndex());
}

void ExtListView::set_cell_text(int index, int column, const QString& text)
{
    if (QTableWidgetItem* it = ensure_cell(index, column))
        it->setText(text);
}

QString ExtListView::cell_text(int index, int column) const
{
    const QTableWidgetItem* it = cell(index, column);
    return it ? it->text() : QString();
}

void ExtListView::set_cell_icon(int index, int column, const QString& key)
{
    QTableWidgetItem* it = ensure_cell(index, column);
    if (!it)
        return;
    // The key is kept even when the icon list lacks it, so cell_icon still returns it. The picture
    // is looked up now: a list set later does not change cells already filled.
    it->setData(kIconRole, key);
    const auto found = icons_.find(key);
    it->setIcon(found != icons_.end() ? found->second : QIcon());
}

QString ExtListView::cell_icon(int index, int column) const
{
    const QTableWidgetItem* it = cell(index, column);
    return it ? it->data(kIconRole).toString() : QString();
}

void ExtListView::add_column(const QString& header)
{
    const int c = columnCount();
    setColumnCount(c + 1);
    setHorizontalHeaderItem(c, new QTableWidgetItem(header));
}

void ExtListView::set_column_width_twips(int column, int twips)
{
    // 15 twips make one pixel at 96 dpi, and the division drops the rest: 1500 and 1510 both give
    // 100 pixels.
    if (column >= 0 && column < columnCount())
        setColumnWidth(column, twips / 15);
}

void ExtListView::set_row_backgrounds(const QColor& even, const QColor& odd)
{
    QPalette pal = palette();
    // Even and odd follow Qt's count from 0, so the row with index 1 gets the even colour and
    // index 2 the odd one.
    pal.setColor(QPalette::Base, even);
    pal.setColor(QPalette::AlternateBase, odd);
    setPalette(pal);
    setAlternatingRowColors(true);
}

void ExtListView::open_editor(Editor kind, const QString& text)
{
    // Before the first click SelectedItem is 0, which gives row -1, an invalid index, and no
    // editor opens.
    const QModelIndex at = model()->index(SelectedItem - 1, EditColumn);
    if (!at.isValid())
        return;
    // Both fields must be set before edit(), which calls createEditor, where they are read.
    pending_ = kind;
    pending_text_ = text;
    setCurrentIndex(at);
    edit(at);
}

void ExtListView::ShowCombo(const QString& text)
{
    open_editor(Editor::Combo, text);
}

void ExtListView::StartTextEdit()
{
    open_editor(Editor::Text, cell_text(SelectedItem, EditColumn));
}

QWidget* ExtListView::ComboControl() const
{
    // Null while the text field is open as well as when there is no editor.
    return qobject_cast<QComboBox*>(editor_);
}

// Records the cell under the mouse for the editor calls and the signal. A click beside the cells
// returns false and leaves the last cell recorded.
bool ExtListView::click_cell(QMouseEvent* event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!at.isValid())
        return false;
    EditColumn = at.column();
    SelectedItem = at.row() + 1;
    click_modifiers = event->modifiers();
    const QTableWidgetItem* it = item(at.row(), at.column());
    const QRect r = visualRect(at);
    const bool has_icon = it && !it->icon().isNull();
    // The icon zone is the icon's 12 pixels plus 8: in a cell starting at x = 100, a click at 119
    // hits and one at 120 does not.
    IconHit = has_icon && event->position().x() < r.left() + iconSize().width() + 8;
    return true;
}

namespace {

int key_code(const QKeyEvent* e)
{
    const int vk = virtual_key_of(e->key());
    // Keys without a virtual key code are reported with Qt's own code.
    return vk != 0 ? vk : e->key();
}

} // namespace

void ExtListView::mousePressEvent(QMouseEvent* event)
{
    // The cell is recorded before the base class handles the press and reported after it, so a
    // handler finds the selection already updated.
    const bool on_cell = click_cell(event);
    QTableWidget::mousePressEvent(event);
    if (on_cell)
        emit CellClick(SelectedItem, mouse_button_code(event->button()), 0);
}

void ExtListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const bool on_cell = click_cell(event);
    // The last argument -1 asks for editing, where a single press sends 0. Qt delivers the first
    // press of a double click on its own, so handlers get the 0 before the -1.
    if (on_cell)
        emit CellClick(SelectedItem, mouse_button_code(event->button()), -1);
}

void ExtListView::keyPressEvent(QKeyEvent* event)
{
    emit ListKeyDown(key_code(event));
    // Delete is only reported; the table itself does not see the press.
    if (event->key() != Qt::Key_Delete)
        QTableWidget::keyPressEvent(event);
}

void ExtListView::keyReleaseEvent(QKeyEvent* event)
{
    emit ListKeyUp(key_code(event));
    QTableWidget::keyReleaseEvent(event);
}

void ExtListView::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    emit GotFocus();
}

} // namespace korvida
