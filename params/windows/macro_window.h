// The page "Makro" of the parameter dialog: edits the I/O macros line by
// line, loads and saves macro files and keeps the messages list. Built as a
// widget of its own that the parameter dialog hosts; its values live in
// MacroEditorModel, `macro_table` and the messages list.
#pragma once

#include <QWidget>
#include <functional>

#include "params/macro_editor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace korvida {

class UserPort;

class MacroWindow : public QWidget {
    Q_OBJECT
public:
    // (title, filter, first folder, proposed name, save?) -> path, empty when cancelled.
    using FileChooser = std::function<QString(const QString&, const QString&, const QString&, const QString&, bool)>;

    MacroWindow(UserPort& user, MacroTable& table, QStringList& messages, QString folder, QWidget* parent = nullptr,
             FileChooser chooser = {});

    MacroEditorModel& model() { return model_; }

    // The dialog came to the front: first event and first command chosen.
    void bring_to_front();
    // The pin and port names changed on the I/O page.
    void set_pin_names(const MacroPinNames& names);

    // The controls by role, for the dialog and the tests.
    QListWidget* event_list() const { return event_list_; }
    QListWidget* line_list() const { return line_list_; }
    QListWidget* command_list() const { return command_list_; }
    QLineEdit* value_field() const { return value_field_; }
    QComboBox* pin_list() const { return pin_list_; }
    QLabel* unit_label() const { return unit_label_; }
    QListWidget* message_list() const { return message_list_; }
    QLineEdit* new_message_field() const { return new_message_field_; }
    // "Einfügen", "Ersetzen", "Löschen", "Makro laden", "Makro speichern",
    // message "Einfügen", message "Löschen".
    enum Button { Insert, Replace, Delete, Load, Save, AddMessage, DeleteMessages };
    QPushButton* button(Button b) const { return buttons_[b]; }

private:
    void show_lines();
    void show_command();
    void show_messages();
    void take_fields();
    void load_file();
    void save_file();

    UserPort& user_;
    MacroTable& table_;
    QString folder_;
    FileChooser chooser_;
    MacroEditorModel model_;
    QListWidget* event_list_ = nullptr;
    QListWidget* line_list_ = nullptr;
    QListWidget* command_list_ = nullptr;
    QListWidget* message_list_ = nullptr;
    QLineEdit* command_field_ = nullptr;
    QLineEdit* value_field_ = nullptr;
    QLineEdit* new_message_field_ = nullptr;
    QLabel* unit_label_ = nullptr;
    QLabel* value_caption_ = nullptr;
    QLabel* pin_caption_ = nullptr;
    QComboBox* pin_list_ = nullptr;
    std::array<QPushButton*, 7> buttons_ {};
};

} // namespace korvida
