// The text tool's dialog: the text, its font and size, OK and Abbrechen.
// Not modal: while it is open the canvas carries the text's preview at the
// place the tool's box gave, moved along with every change.
#pragma once

#include <QDialog>
#include <vector>

#include "construct/font_face.h"
#include "model/records.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korvida {

class MainWindow;
struct TextPlacement;

class TextDialog : public QDialog {
    Q_OBJECT
public:
    // The font list is the system's scalable fonts unless one is given.
    explicit TextDialog(MainWindow& form, std::vector<FontEntry> fonts = scan_fonts(system_font_folders()));

    // The tool's box was released: the text goes to its top left corner.
    void open_at(IntPoint corner);

    // The controls; their old ids are in the table in text_dialog.cpp.
    QPlainTextEdit* text_field = nullptr;
    QComboBox* font_box = nullptr;
    QLabel* size_label = nullptr;
    QLineEdit* size_field = nullptr;
    QPushButton* ok_button = nullptr;
    QPushButton* cancel_button = nullptr;

protected:
    // Esc and the window's closing are "Abbrechen": the preview goes and
    // the tool ends, not the window alone.
    void reject() override;

private:
    MainWindow& form_;
    std::vector<FontEntry> fonts_;
    QString last_valid_size_; // the size filter's last accepted text
    bool size_busy_ = false;  // the filter's own changes do not run it again
    bool opening_ = false;    // no preview is drawn yet

    TextPlacement& placement();
    void fit_font_list();
    void toggle_preview();
    void show_canvas();
    void take_font(const QString& name);
    void font_chosen(const QString& name);
    void text_changed();
    void size_changed();
    void take_size();
    void back_to_selection();
    void accept_text();
    void cancel_text();
    QString typed_text() const;
};

// The main window's text dialog, made when first needed.
TextDialog& text_dialog_of(MainWindow& form);

} // namespace korvida
