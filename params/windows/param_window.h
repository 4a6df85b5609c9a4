// The window "Parameter": ten pages of machine, tool, interface, I/O, switch
// and path-planning settings over the plain model of ParamDialog, with "OK",
// "Abbrechen", "Save as Default" and the stand-alone set-up button. Owned by
// the main window, not modal, left only through "OK" or "Abbrechen".
#pragma once

#include <QDialog>
#include <array>
#include <span>

#include "params/param_dialog.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace korvida {

class MacroWindow;
class ModelBinder;
struct ControlGroup;
struct ParamControl;
struct ParamPageTable;

class ParamWindow : public QDialog {
    Q_OBJECT
public:
    // `default_file` is the default parameter file that "Save as Default"
    // writes.
    ParamWindow(ParamDialog& dialog, QString default_file, QWidget* parent = nullptr);

    ParamDialog& dialog() { return dialog_; }
    ParamDialogModel& model() { return dialog_.model; }

    // Shows the page of tab 1..10 and gives its fields the tab order.
    void select_page(int page);
    // Every widget from the model again (after the program changed it).
    void refresh();

    // Controls the tests reach by the names the program gives them.
    QLineEdit* line_edit(const TextControl& c) const;
    QPushButton* ok_button = nullptr;           // "OK"
    QPushButton* cancel_button = nullptr;       // "Abbrechen"
    QPushButton* save_default_button = nullptr; // "Save as Default"
    QPushButton* preset_button = nullptr;       // "Standard Tovo-Maschinen"
    QPushButton* autark_button = nullptr;       // "SET AUTARK"
    QComboBox* io_port = nullptr;               // "PORT"
    QTabBar* tab_strip = nullptr;
    // The page "Makro", filled by the macro editor; the editor itself, set
    // once by whoever puts it there (none: the page stays as it is).
    QWidget* macro_page = nullptr;
    MacroWindow* macro_window = nullptr;

signals:
    // The dialog was left: the main window takes the focus back.
    void left();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The colour dialog of the colour boxes: the chosen colour, or the old
    // one when cancelled.
    int32_t choose_colour(int32_t old);
    QWidget* page_tools();
    QWidget* page_machine();
    QWidget* page_speeds();
    QWidget* page_coordinates();
    QWidget* page_interface();
    QWidget* grid_page(const ParamPageTable& page);
    QWidget* control_widget(const ParamControl& row, const ControlGroup& g, size_t e);
    QWidget* page_planning();
    int axis_rows(QGridLayout* grid, const ParamPageTable& page);
    QPushButton* colour_box(int tool);
    QLineEdit* field(TextControl& c);
    void ok();
    void cancel();
    void leave_dialog();

    ParamDialog& dialog_;
    QString default_file_;
    ModelBinder* binder_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::array<QWidget*, 10> frames_ {};
    std::array<QPushButton*, 10> colour_boxes_ {};
    std::vector<std::pair<QLineEdit*, const TextControl*>> fields_;
};

// The window's buttons, with their ids in the old window layout. A button of
// a page sits under that page's frames; the others (page 0) in the row under
// the pages.
struct WindowButton {
    const char* old_id;
    QPushButton* ParamWindow::*button;
    const char* caption;
    int page;
    const char* name; // the object name scripts find it by
};
std::span<const WindowButton> window_buttons();

} // namespace korvida
