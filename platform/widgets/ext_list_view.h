// The extended list view with in-place editing: a report-style list of rows
// whose text is column 0 and whose cells are columns 1.., each row with a key,
// text colours, cell icons from an icon list, alternating row backgrounds,
// and in-place editors (a drop-down, optionally taking typed text, and a
// text field) that report their commits instead of writing the cell. Rows
// are addressed by a 1-based index, as the windows address them.
#pragma once

#include <QColor>
#include <QIcon>
#include <QStringList>
#include <QTableWidget>
#include <map>

#include "platform/flags.h"

class QComboBox;

namespace korvida {

class ExtListView : public QTableWidget {
    Q_OBJECT
public:
    explicit ExtListView(QWidget* parent = nullptr);

    // Rows (index from 1).
    void clear_rows();
    int add_row(const QString& text); // the new row's index
    int row_count() const { return rowCount(); }
    QString row_text(int index) const;
    void set_row_key(int index, const QString& key);
    QString row_key(int index) const;
    // The text colour of the row text and of every cell.
    void set_row_color(int index, const QColor& colour);
    QColor row_color(int index) const;
    // The control's own highlight of a row.
    void set_row_highlight(int index, bool on);
    bool row_highlight(int index) const;
    void set_cell_text(int index, int column, const QString& text);
    QString cell_text(int index, int column) const;
    void set_cell_icon(int index, int column, const QString& key);
    QString cell_icon(int index, int column) const;

    // Columns, icons, look.
    void add_column(const QString& header);
    void set_column_width_twips(int column, int twips);
    void set_icon_list(const std::map<QString, QIcon>& icons) { icons_ = icons; }
    void set_row_backgrounds(const QColor& even, const QColor& odd);

    // Editing. EditColumn and SelectedItem name the cell last clicked.
    int EditColumn = 0;
    int SelectedItem = 0;
    bool IconHit = false;
    Qt::KeyboardModifiers click_modifiers; // Shift and Ctrl at the last click
    void ComboClear() { combo_items_.clear(); }
    void ComboAddItem(const QString& text) { combo_items_ << text; }
    int16_t ComboListIndex() const { return combo_index_; }
    void ShowCombo(const QString& text);
    QWidget* ComboControl() const;
    void StartTextEdit();
    bool editor_open() const { return editor_ != nullptr; }

signals:
    void CellClick(int item, int button, int edit_request);
    void TextEditDone(const QString& new_text);
    void ComboEditDone(const QString& new_text);
    // A handler sets *refuse to true to refuse the typed text.
    void ComboTextTyped(const QString& text, bool* refuse);
    void EditClosed();
    void ListKeyDown(int key_code);
    void ListKeyUp(int key_code);
    void GotFocus();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    friend class ExtListDelegate;
    enum class Editor { None, Combo, Text };
    QTableWidgetItem* cell(int index, int column) const;
    QTableWidgetItem* ensure_cell(int index, int column);
    bool click_cell(QMouseEvent* event);
    void open_editor(Editor kind, const QString& text);

    std::map<QString, QIcon> icons_;
    QStringList combo_items_;
    int16_t combo_index_ = -1;
    Editor pending_ = Editor::None;
    QString pending_text_;
    QWidget* editor_ = nullptr;
};

} // namespace korvida
