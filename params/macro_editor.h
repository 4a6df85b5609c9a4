// The plain model of the macro page "Makro": the chosen event and its lines,
// the chosen command with its value field and pin list, the line edits that
// write straight into `macro_table`, and the messages list.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "params/param_texts.h"

namespace korvida {

// The pin and port names the pin list shows. The parameter dialog fills them
// from the port table (`input_names`, `output_names`, `input_scale_name`,
// `output_scale_name` of each port).
struct MacroPinNames {
    std::array<std::array<QString, 8>, 4> input_names;
    std::array<std::array<QString, 8>, 4> output_names;
    std::array<QString, 4> input_scale_name;
    std::array<QString, 4> output_scale_name;
};

// Which of the value controls a command shows.
struct MacroFieldLayout {
    bool pin_list_shown = false;   // the pin list and its label "Port/Pin Bezeichnung"
    bool value_shown = true;       // the value field
    bool value_label_shown = true; // "Parameter..."
    bool unit_shown = true;
    QString unit; // "ms (0 - 65535)", "mm" or empty
};

class MacroEditorModel {
public:
    MacroEditorModel(MacroTable& table, QStringList& messages) : table_(table), messages_(messages) { }

    MacroPinNames pin_names;

    // The event list "Makro ausführen bei....": shows the lines of event e, up to the
    // first empty one; the last line is selected.
    void choose_event(int e);
    int event() const { return event_; }
    const QStringList& lines() const { return lines_; }
    int selected_line() const { return selected_; }
    void select_line(int r) { selected_ = (r >= 0 && r < lines_.size()) ? r : -1; }

    // The command list "Befehle...": the command's name into the command
    // field, the pin list and the field layout for it.
    void choose_command(int c);
    int command() const { return command_; }
    const QString& command_text() const { return command_text_; }
    const QStringList& pin_entries() const { return pin_entries_; }
    int pin_entry = -1; // chosen entry of the pin list
    QString value_text; // the value field, whole numbers only
    const MacroFieldLayout& layout() const { return layout_; }

    // The line the chosen command and fields make; empty when the value
    // field is needed and empty. SetzePort and the port waits cap the field
    // at 255 (and write that back into it).
    QString new_line();

    // "Einfügen", "Ersetzen", "Löschen". Return an empty text when done or
    // when there was nothing to do, or a German message when refused.
    QString insert();
    void replace();
    void remove();

    // The messages list: "Einfügen" appends the text with its number,
    // "Löschen" removes the given entries and numbers the rest anew.
    const QStringList& messages() const { return messages_; }
    void add_message(const QString& text);
    void delete_messages(std::vector<int> selected);

private:
    void write_back();

    MacroTable& table_;
    QStringList& messages_;
    int event_ = 0;
    QStringList lines_;
    int selected_ = -1;
    int command_ = 0;
    QString command_text_ = QStringLiteral("Warten");
    QStringList pin_entries_;
    MacroFieldLayout layout_ {false, true, true, true, QStringLiteral("ms (0 - 65535)")};
};

// A message's number as the list writes it: two digits below 10.
QString message_number(int position);

} // namespace korvida
