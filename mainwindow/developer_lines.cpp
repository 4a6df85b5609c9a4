// The table of developer lines every feature adds its rows to.
#include "mainwindow/developer_lines.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace korvida {

namespace {

std::vector<DeveloperLine>& rows()
{
    // A static inside the function is built on the first call. DeveloperLines tables in other
    // files can therefore add their rows during start-up, whichever file is initialised first.
    static std::vector<DeveloperLine> table;
    return table;
}

const DeveloperLine* row_of(const std::string& word)
{
    for (const DeveloperLine& r : rows())
        if (word == r.word)
            return &r;
    return nullptr;
}

bool takes(const DeveloperLine& row, bool more_words)
{
    switch (row.words) {
    case LineWords::alone:
        return !more_words;
    case LineWords::follow:
        return more_words;
    case LineWords::either:
        return true;
    }
    return false;
}

} // namespace

// Each row is stored before the next is checked, so a word repeated within one list is caught as
// well as one taken by another file. The row keeps the bare word pointer, so the text must live as
// long as the program, as a literal does.
DeveloperLines::DeveloperLines(std::initializer_list<DeveloperLine> added)
{
    for (const DeveloperLine& r : added) {
        if (row_of(r.word)) {
            std::fprintf(stderr, "developer line \"%s\" registered twice\n", r.word);
            std::abort();
        }
        rows().push_back(r);
    }
}

void run_developer_line(MainWindow& main, const std::string& line)
{
    // For "state NAME" the blank is at 5 and the word is "state". Without a blank, find gives npos
    // and substr takes the whole line.
    const size_t blank = line.find(' ');
    const DeveloperLine* row = row_of(line.substr(0, blank));
    if (!row || !takes(*row, blank != std::string::npos) || !row->answer(main, line))
        std::printf("unknown\n");
    // Output to a pipe is buffered in blocks, so a waiting script would not see its answer without
    // this.
    std::fflush(stdout);
}

std::istringstream words_after_first(const std::string& line)
{
    std::istringstream in(line);
    std::string first;
    in >> first;
    return in;
}

} // namespace korvida
