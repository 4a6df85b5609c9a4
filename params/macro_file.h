// The macro file (.mak): CP1252 text, one line per macro cell, each ended by
// CR LF. Lines 101 x e + r hold the text of line r (0..100) of event e. Events
// 0..22 fill the first 2323 lines; events 23..27 follow them, so that every
// event the editor offers is kept (column 28 has no entry and is not stored).
// A reader that knows only the first 2323 lines reads such a file unchanged,
// and a file of 2323 lines loads with events 23..27 left as they were.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "params/param_texts.h"

namespace korvida {

inline constexpr int kMacroFileBaseEvents = 23;
inline constexpr int kMacroFileBaseLines = kMacroFileBaseEvents * kMacroLines; // 2323
inline constexpr int kMacroFileEvents = 28;
inline constexpr int kMacroFileLines = kMacroFileEvents * kMacroLines; // 2828

// The file's bytes for the texts of `table`, compiled or not.
std::string macro_file_bytes(const MacroTable& table);

// Reads the texts of a macro file into `table`. The file is checked first:
// fewer than 2323 lines, or a macro whose texts do not compile or that fills
// line 100, refuse it with a German message naming the event and line, and
// `table` stays as it was. Lines past the layout are ignored. Codes and
// values are not touched; compile afterwards.
bool parse_macro_file(std::string_view bytes, MacroTable& table, QString& error);

bool load_macro_file(const QString& path, MacroTable& table, QString& error);
// Replaces the file only once the new one is complete.
bool save_macro_file(const QString& path, const MacroTable& table, QString& error);

} // namespace korvida
