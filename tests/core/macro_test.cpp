// Macro compilation and the macro file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "params/macro_file.h"
#include "params/macro_table.h"

using namespace korvida;

namespace {

// Sets the texts of one column, one per line from line 0.
void set_macro(MacroTable& t, int event, const QStringList& lines)
{
    for (int r = 0; r < kMacroLines; ++r)
        t.at(r, event).text = r < lines.size() ? lines[r] : QString();
}

// Cuts the bytes at each CR LF and keeps empty lines as empty strings, so an index into the result
// is the line's place in the file, counted from 0. Bytes after the last CR LF are not returned;
// they make the expectation fail, because start then lies before the end of the bytes.
std::vector<std::string> split_crlf(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0, end;
    while ((end = bytes.find("\r\n", start)) != std::string::npos) {
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, bytes.size()) << "the last line ends with CR LF";
    return lines;
}

} // namespace

TEST(MacroCompilation, LineForms)
{
    struct Case {
        const char* text;
        int code;
        double value;
    };
    // The command name decides the code and the rest gives the value, with a decimal comma:
    // "FahreX -2,5" gives code 5 and -2.5. Two blanks before the value are allowed, "ReferenzX "
    // gives 0 without one, and an empty line compiles to the end marker -1.
    const Case good[] = {
        {"Warten 500", 0, 500},
        {"SchalteAusgangEin 258", 3, 258},
        {"ReferenzX ", 15, 0},
        {"FahreXZ 5", 9, 5},
        {"FahreXZ  5", 9, 5},
        {"FahreX -2,5", 5, -2.5},
        {"WartePort<Wert 767", 22, 767},
        {"EinblendenMeldung 3", 18, 3},
        {"", -1, 0},
    };
    for (const auto& c : good) {
        // No case expects 99, so a call that returns true without writing both outputs fails here,
        // also for the empty line.
        int16_t code = 99;
        double value = 99;
        ASSERT_TRUE(compile_macro_line(QString::fromUtf8(c.text), code, value)) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Upper and lower case, a leading blank and the spelling count, and a value that is missing or
    // has other characters behind it is refused. The code keeps its 7 on failure, so a caller must
    // go by the return value.
    for (const char* bad : {"Warten", "warten 5", " Warten 5", "Wartn 5", "Warten abc", "Warten 5x", "Warten  "}) {
        int16_t code = 7;
        double value = 7;
        EXPECT_FALSE(compile_macro_line(QString::fromUtf8(bad), code, value)) << bad;
        EXPECT_EQ(code, 7) << bad;
    }
}

TEST(MacroCompilation, FailedColumnKeepsNoCodes)
{
    MacroTable t;
    set_macro(t, 2, {"Warten 500", "SchalteAusgangEin 258", "FahreZ 5"});
    set_macro(t, 3, {"Warten 100"});
    ASSERT_TRUE(verarbeite_makro(t).empty());
    // The third line's command has code 7, and the row after the last text gets the end marker.
    EXPECT_EQ(t.at(2, 2).code, 7);
    EXPECT_EQ(t.at(3, 2).code, -1);
    EXPECT_EQ(t.at(0, 0).code, -1); // an empty column: only end markers
    EXPECT_EQ(t.at(100, 0).code, -1);

    // A typo in line 3 of "Jobstart": nothing of that column may run, neither
    // the new codes of lines 1 and 2 nor the old code of line 3.
    t.at(2, 2).text = QStringLiteral("FahreZZ 5");
    // Column 3 changes too: its value 200 below, instead of the first run's 100, shows that it was
    // compiled again although column 2 failed.
    t.at(0, 3).text = QStringLiteral("Warten 200");
    const auto errors = verarbeite_makro(t);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].event, 2);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_TRUE(errors[0].message.contains(QStringLiteral("Jobstart")));
    EXPECT_TRUE(errors[0].message.contains(QStringLiteral("Zeile 3")));
    for (int r = 0; r < kMacroLines; ++r) {
        EXPECT_EQ(t.at(r, 2).code, -1) << r;
        EXPECT_EQ(t.at(r, 2).value, 0) << r;
    }
    EXPECT_EQ(t.at(2, 2).text, QStringLiteral("FahreZZ 5")); // texts stay
    EXPECT_EQ(t.at(0, 3).value, 200);                        // other columns compile

    // A column filled to line 100 has no room for its end marker.
    QStringList full;
    for (int r = 0; r < kMacroLines; ++r)
        full << QStringLiteral("Warten 1");
    set_macro(t, 2, full);
    const auto overfull = verarbeite_makro(t);
    ASSERT_EQ(overfull.size(), 1u);
    // The rows run from 0 to 100, so the error names the last one, where a command stands in the
    // end marker's place.
    EXPECT_EQ(overfull[0].line, 100);
    EXPECT_EQ(t.at(0, 2).code, -1);
}

TEST(MacroCompilation, ValuesOutsideTheStepRecordAreRefused)
{
    // The sign alone is no syntax error: compile_macro_line accepts "FahreX -2,5" above, and it is
    // verarbeite_makro that refuses negative values. The valid first line is there to show that it
    // loses its code as well.
    for (const char* bad : {"FahreX -3", "Warten 65536", "EinblendenMeldung 100000", "FahreZ -0,5"}) {
        MacroTable t;
        set_macro(t, 3, {"Warten 10", bad});
        const auto errors = verarbeite_makro(t);
        ASSERT_EQ(errors.size(), 1u) << bad;
        EXPECT_EQ(errors[0].line, 1) << bad;
        EXPECT_TRUE(errors[0].message.contains(QStringLiteral("Jobende"))) << bad;
        EXPECT_TRUE(errors[0].message.contains(QStringLiteral("Zeile 2"))) << bad;
        EXPECT_EQ(t.at(0, 3).code, -1) << bad; // nothing of the macro runs
    }
    MacroTable t;
    // Both ends of the range pass, and so does a fraction above 65535: 65535,9 is still below the
    // refused 65536.
    set_macro(t, 3, {"Warten 65535", "FahreX 0", "Warten 65535,9"});
    EXPECT_TRUE(verarbeite_makro(t).empty());
}

TEST(MacroFile, LayoutAndRoundTrip)
{
    MacroTable t;
    set_macro(t, 0, {QStringLiteral("Warten 500"), QStringLiteral("SchalteAusgangEin 258")});
    set_macro(t, 22, {QStringLiteral("FahreX 5")});
    set_macro(t, 27, {QStringLiteral("EinblendenMeldung 5")}); // "nach Eilfahrt Z"
    t.at(5, 3).text = QStringLiteral("Warten 1");              // left behind after an empty line
    t.at(0, 28).text = QStringLiteral("Warten 9");             // no entry in the event list: not stored
    const std::string bytes = macro_file_bytes(t);
    const auto lines = split_crlf(bytes);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kMacroFileLines));
    EXPECT_EQ(lines[0], "Warten 500");
    EXPECT_EQ(lines[1], "SchalteAusgangEin 258");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[101 * 3 + 5], "Warten 1");
    EXPECT_EQ(lines[101 * 22], "FahreX 5");
    EXPECT_EQ(lines[101 * 27], "EinblendenMeldung 5");

    MacroTable back;
    // The file has no place for event 28, so this text must survive the parse. The loop below
    // stops before that event, as the two tables differ there on purpose.
    back.at(0, 28).text = QStringLiteral("bleibt");
    QString error;
    ASSERT_TRUE(parse_macro_file(bytes, back, error)) << error.toStdString();
    for (int e = 0; e < kMacroFileEvents; ++e)
        for (int r = 0; r < kMacroLines; ++r)
            ASSERT_EQ(back.at(r, e).text, t.at(r, e).text) << e << "/" << r;
    EXPECT_EQ(back.at(0, 28).text, QStringLiteral("bleibt"));

    // The first 2323 lines alone are a complete file: events 23..27 keep
    // what they held.
    std::string first;
    // 2323 lines are 23 events of 101 rows, events 0 to 22. Each line gets its CR LF back, since
    // split_crlf dropped it.
    for (int i = 0; i < kMacroFileBaseLines; ++i)
        first += lines[static_cast<size_t>(i)] + "\r\n";
    MacroTable old;
    set_macro(old, 27, {QStringLiteral("Warten 7")});
    ASSERT_TRUE(parse_macro_file(first, old, error)) << error.toStdString();
    EXPECT_EQ(old.at(0, 0).text, QStringLiteral("Warten 500"));
    EXPECT_EQ(old.at(0, 27).text, QStringLiteral("Warten 7"));
}

TEST(MacroFile, TextsAreWindows1252)
{
    MacroTable t;
    t.at(0, 1).text = QStringLiteral("FahreX 5"); // every command name is ASCII; values too
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.mak"));
    QString error;
    ASSERT_TRUE(save_macro_file(path, t, error));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    // Equal counts mean that each line feed has its carriage return. The file was opened without
    // text mode, so these are the bytes as stored.
    EXPECT_EQ(data.count("\r\n"), kMacroFileLines);
    EXPECT_EQ(data.count('\n'), kMacroFileLines);

    // A byte above 127 in a line is read as its CP1252 character.
    std::string bytes = macro_file_bytes(t);
    MacroTable back;
    ASSERT_TRUE(parse_macro_file(bytes, back, error));
    EXPECT_EQ(back.at(0, 1).text, QStringLiteral("FahreX 5"));
    // The byte goes in front of the CR LF that ends the "FahreX 5" line and so becomes part of the
    // value. The refusal has to quote the decoded "5ä", which shows how the byte was read.
    bytes.insert(bytes.find("\r\n", bytes.find("FahreX 5")), "\xE4");
    EXPECT_FALSE(parse_macro_file(bytes, back, error)); // "5ä" is no number
    EXPECT_TRUE(error.contains(QStringLiteral("5ä")));
}

TEST(MacroFile, MalformedFilesAreRefused)
{
    MacroTable good;
    set_macro(good, 4, {QStringLiteral("Warten 1"), QStringLiteral("Warten 2")});
    const std::string bytes = macro_file_bytes(good);
    // Swaps one line of the valid file and joins all of them again, so the line count stays right
    // and only that line's content can cause the refusal.
    auto with_line = [&](int index, const std::string& text) {
        auto lines = split_crlf(bytes);
        lines[static_cast<size_t>(index)] = text;
        std::string out;
        for (const auto& l : lines)
            out += l + "\r\n";
        return out;
    };
    std::string short_file;
    for (int i = 0; i < kMacroFileBaseLines - 1; ++i)
        short_file += "\r\n";
    // The index gives the place to be reported: 101 * 5 + 1 is event 5, row 1, named "Zeile 2",
    // and 101 * 6 + 100 is the last row of event 6, which must stay free for the end marker.
    const std::pair<std::string, const char*> cases[] = {
        {std::string(), "unvollständig"},
        {short_file, "2322 von 2323"},
        {with_line(101 * 5 + 1, "Wartn 5"), "Zeile 2"},
        {with_line(101 * 25, "Warten"), "nach Eilfahrt X"},
        {with_line(101 * 6 + 100, "Warten 1"), "mehr als 100 Zeilen"},
    };
    for (const auto& [data, says] : cases) {
        MacroTable t;
        set_macro(t, 5, {QStringLiteral("Warten 3")});
        // A refused file must leave the whole table as it was. In the last three cases the valid
        // lines of event 4 come before the bad one, so a parser that stored texts while reading
        // would be caught.
        const MacroTable before = t;
        QString error;
        EXPECT_FALSE(parse_macro_file(data, t, error)) << says;
        EXPECT_TRUE(error.contains(QString::fromUtf8(says))) << error.toStdString();
        for (int e = 0; e < kMacroEvents; ++e)
            for (int r = 0; r < kMacroLines; ++r)
                ASSERT_EQ(t.at(r, e).text, before.at(r, e).text) << says;
    }
    MacroTable t;
    QString error;
    QTemporaryDir dir;
    EXPECT_FALSE(load_macro_file(dir.filePath(QStringLiteral("fehlt.mak")), t, error));
    EXPECT_FALSE(error.isEmpty());
}
