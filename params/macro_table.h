// I/O macros: the names of their events and commands and the compilation of
// the line texts of `macro_table` into command codes and values, which the
// milling window's macro executor sends.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "params/param_texts.h"

namespace korvida {

inline constexpr int kMacroCommands = 23;       // codes 0..22
inline constexpr int kMacroEditableEvents = 28; // columns 0..27 have an entry in the event list
inline constexpr int kMacroMaxLines = 100;      // lines 0..99; line 100 stays empty

// The event list "Makro ausführen bei....", entry index = column.
const QStringList& macro_event_names();
// The command list "Befehle...", entry index = code.
const QStringList& macro_command_names();

// Command codes the editor treats apart.
enum MacroCode : int16_t {
    MACRO_WARTEN = 0,
    MACRO_WAIT_INPUT_ON = 1,
    MACRO_SWITCH_OUTPUT_OFF = 4,
    MACRO_MOVE_FIRST = 5,
    MACRO_MOVE_LAST = 14,
    MACRO_REFERENCE_FIRST = 15,
    MACRO_REFERENCE_LAST = 17,
    MACRO_SHOW_MESSAGE = 18,
    MACRO_HIDE_MESSAGE = 19,
    MACRO_SET_PORT = 20,
    MACRO_WAIT_PORT_LAST = 22,
};

// Why a line does not compile, with its place. `line` is 0-based.
struct MacroCompileError {
    int event = 0;
    int line = 0;
    QString message; // German, names the event (by its list name) and the line (1-based)
};

// Compiles one line text: the command named by the text before the first
// blank and the value after it (leading blanks removed) by the number rules;
// nothing after the blank gives 0. Empty text gives code -1, value 0.
// Returns false for a text without blank, an unknown command (names are
// compared exactly) or a value that is not a number.
bool compile_macro_line(const QString& text, int16_t& code, double& value);

// Whether a step value fits the step record: 0..65535 after flooring.
bool macro_value_fits(double value);

// Compiles every cell of every column. A line whose value does not fit the
// step record fails like a line that does not compile. A column whose texts all compile gets
// their codes and values. A column with a line that does not compile, or with
// a command in line 100 (no room for the end marker), gets no codes at all:
// all its cells become -1 / 0, so the executor runs nothing of it, neither
// new nor left-over codes. Texts are never changed. Returns the errors, one
// per failing column, in column order; empty when everything compiled.
std::vector<MacroCompileError> verarbeite_makro(MacroTable& table);

// The text that names a failed compilation to the user.
QString macro_errors_text(const std::vector<MacroCompileError>& errors);

} // namespace korvida
