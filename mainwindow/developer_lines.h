// Developer lines: with KORVIDA_DEV_CONTROL=1 a script drives the program on
// standard input and reads the answers on standard output (see
// milling_button.h). Each feature answers its own lines: it lists them in a
// file-scope DeveloperLines table of its own file, keyed by the line's first
// word, and the reader of standard input finds the row here.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>

namespace korvida {

class MainWindow;

// Answers the whole `line` on standard output; false for a line of this word
// that it does not know after all (answered "unknown").
using DeveloperLineAnswer = bool (*)(MainWindow& main, const std::string& line);

// Whether a line is the word alone, the word and more words after a blank, or
// either.
enum class LineWords { alone, follow, either };

struct DeveloperLine {
    const char* word;
    LineWords words;
    DeveloperLineAnswer answer;
};

// A feature's rows, added as the program starts. A word taken twice stops
// the program at its start: the second row would never be asked.
class DeveloperLines {
public:
    DeveloperLines(std::initializer_list<DeveloperLine> rows);
};

// Answers one line through the row of its first word, "unknown" when no row
// takes it, and flushes standard output.
void run_developer_line(MainWindow& main, const std::string& line);

// The words after the first one, for reading with >>.
std::istringstream words_after_first(const std::string& line);

} // namespace korvida
