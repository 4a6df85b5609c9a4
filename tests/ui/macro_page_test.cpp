// The macro page, offscreen: building lines from command and fields, the
// line edits in macro_table, the messages list and the macro files.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "params/macro_file.h"
#include "params/macro_table.h"
#include "params/windows/macro_window.h"
#include "platform/user_port.h"

using namespace korvida;

namespace {

// Drives a macro page that is never shown through its own widgets and checks what lands in the
// table, the message list and the files. The page works on the fixture's table and messages, so a
// test reads the result of a click straight from them. A test selects an event first, then sets
// command and fields, then clicks a button; table.at(line, event) holds the line made, and
// verarbeite_makro turns its text into code and value.
struct MacroPageFixture : ::testing::Test {
    QTemporaryDir dir;
    ScriptedUserPort user;
    MacroTable table;
    QStringList messages = ParamStore::default_message_list();
    // The file name the page's file dialog answers with. The lambda reads it at each call, so a
    // test sets it just before clicking Load or Save; empty stands for a cancelled dialog.
    QString chosen;
    // Declared last because it is built from the members above, and so it is also destroyed before
    // them.
    MacroWindow page {
        user,     table,
        messages, dir.path(),
        nullptr,  [this](const QString&, const QString&, const QString&, const QString&, bool) { return chosen; }};

    // The command row has to come first: it decides how many entries the pin list has, so an index
    // set earlier would apply to the previous command's list. The pin is a list index from 0, not
    // a pin number.
    void command(int c, const QString& value, int pin = 0)
    {
        page.command_list()->setCurrentRow(c);
        page.value_field()->setText(value);
        page.pin_list()->setCurrentIndex(pin);
    }
    void click(MacroWindow::Button b) { page.button(b)->click(); }
};

} // namespace

// "SetzePort" on port 2 at the value field's extremes: the line names a byte
// of port 2 or is not made at all; the field shows the byte taken.
TEST_F(MacroPageFixture, PortValueStaysWithinItsPort)
{
    // A port line carries port * 256 + byte, so port 2 spans 512 to 767. -1 and 256 are pulled to
    // the nearest byte, while the 20-digit numbers insert nothing and stay in the field.
    const struct {
        const char* typed;
        const char* line; // empty: nothing inserted
        const char* shown;
    } cases[] = {
        {"99999999999999999999", "", "99999999999999999999"},
        {"-99999999999999999999", "", "-99999999999999999999"},
        {"0", "SetzePort 512", "0"},
        {"-1", "SetzePort 512", "0"},
        {"255", "SetzePort 767", "255"},
        {"256", "SetzePort 767", "255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        table = MacroTable {};
        // The table was replaced behind the page's back. Selecting a row that is already current
        // changes nothing, so the detour over event 1 makes the page take up event 2 afresh.
        page.event_list()->setCurrentRow(1);
        page.event_list()->setCurrentRow(2);
        command(20, QString::fromLatin1(c.typed), 2);
        click(MacroWindow::Insert);
        EXPECT_EQ(table.at(0, 2).text, QString::fromLatin1(c.line));
        EXPECT_EQ(page.value_field()->text(), QString::fromLatin1(c.shown));
    }
}

TEST_F(MacroPageFixture, LinesFromCommandAndFields)
{
    page.event_list()->setCurrentRow(2); // "Jobstart"
    // Entry 10 is 1 * 8 + 2 in the list of eight pins per port; the line encodes the same pin as 1
    // * 256 + 2 = 258.
    command(3, QString(), 10);           // port 1, pin 2
    click(MacroWindow::Insert);
    EXPECT_EQ(table.at(0, 2).text, QStringLiteral("SchalteAusgangEin 258"));
    EXPECT_TRUE(table.at(1, 2).text.isEmpty());

    // 300 is limited to 255, which gives 2 * 256 + 255 = 767.
    command(20, QStringLiteral("300"), 2); // "SetzePort", port 2
    click(MacroWindow::Insert);
    EXPECT_EQ(page.value_field()->text(), QStringLiteral("255"));
    EXPECT_EQ(table.at(1, 2).text, QStringLiteral("SetzePort 767"));

    command(5, QString()); // "FahreX" without value: nothing
    click(MacroWindow::Insert);
    EXPECT_EQ(page.line_list()->count(), 2);
    command(5, QStringLiteral("5"));
    page.line_list()->setCurrentRow(0);
    click(MacroWindow::Insert); // after the selected line
    EXPECT_EQ(table.at(1, 2).text, QStringLiteral("FahreX 5"));
    EXPECT_EQ(table.at(2, 2).text, QStringLiteral("SetzePort 767"));

    command(0, QStringLiteral("70000")); // stored as typed; the compiler checks the range
    page.line_list()->setCurrentRow(1);
    click(MacroWindow::Replace);
    EXPECT_EQ(table.at(1, 2).text, QStringLiteral("Warten 70000"));

    page.line_list()->setCurrentRow(2);
    click(MacroWindow::Delete); // the last line: the new last one is selected
    EXPECT_EQ(page.line_list()->currentRow(), 1);
    EXPECT_TRUE(table.at(2, 2).text.isEmpty());
    // The editor keeps the text as typed; the compiler refuses a wait the
    // step record cannot carry, and nothing of that macro runs.
    const auto errors = verarbeite_makro(table);
    // Event and line count from 0, so this points at "Warten 70000", which exceeds 65535.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].event, 2);
    EXPECT_EQ(errors[0].line, 1);
    EXPECT_EQ(table.at(0, 2).code, -1);
    // Written straight into the table, past the page: 65535 is the largest wait accepted.
    table.at(1, 2).text = QStringLiteral("Warten 65535");
    EXPECT_TRUE(verarbeite_makro(table).empty());
    EXPECT_EQ(table.at(0, 2).code, 3);
    EXPECT_EQ(table.at(0, 2).value, 258);
    EXPECT_EQ(table.at(1, 2).value, 65535);
    // -1 also marks the empty line behind the last command.
    EXPECT_EQ(table.at(2, 2).code, -1);
}

TEST_F(MacroPageFixture, FieldsFollowTheCommand)
{
    struct Case {
        int command;
        bool pins, value, unit;
        const char* unit_text;
        int entries;
    };
    // Pin commands offer 32 entries, four ports of eight pins; port commands offer 4. Row 16 shows
    // its unit label although the text is empty.
    const Case cases[] = {
        {0, false, true, true, "ms (0 - 65535)", 0},
        {1, true, false, false, "", 32},
        {4, true, false, false, "", 32},
        {7, false, true, true, "mm", 0},
        {16, false, false, true, "", 0},
        {18, false, true, false, "", 0},
        {20, true, true, false, "", 4},
        {22, true, true, false, "", 4},
    };
    MacroPinNames names;
    // Port 1, pin 2 appears as entry 1 * 8 + 2 = 10 of the output list.
    names.output_names[1][2] = QStringLiteral("Spindel");
    names.input_scale_name[3] = QStringLiteral("Sensoren");
    page.set_pin_names(names);
    for (const auto& c : cases) {
        page.command_list()->setCurrentRow(c.command);
        // The page is never shown, so isVisible() would be false throughout; isVisibleTo() tells
        // whether the widget would appear along with the page.
        EXPECT_EQ(page.pin_list()->isVisibleTo(&page), c.pins) << c.command;
        EXPECT_EQ(page.value_field()->isVisibleTo(&page), c.value) << c.command;
        EXPECT_EQ(page.unit_label()->isVisibleTo(&page), c.unit) << c.command;
        EXPECT_EQ(page.unit_label()->text(), QString::fromUtf8(c.unit_text)) << c.command;
        EXPECT_EQ(page.pin_list()->count(), c.entries) << c.command;
    }
    page.command_list()->setCurrentRow(3);
    // Names are padded with trailing blanks, which belong to the expected text.
    EXPECT_EQ(page.pin_list()->itemText(10), QStringLiteral("P1/P2 Spindel        "));
    page.command_list()->setCurrentRow(21);
    EXPECT_EQ(page.pin_list()->itemText(3), QStringLiteral("P3 Sensoren       "));
}

TEST_F(MacroPageFixture, AHundredLinesIsTheMost)
{
    page.event_list()->setCurrentRow(0);
    command(0, QStringLiteral("1"));
    for (int i = 0; i < 100; ++i)
        click(MacroWindow::Insert);
    EXPECT_TRUE(user.messages.empty());
    // The 101st insert gives one message and leaves the table as it was.
    click(MacroWindow::Insert);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(page.line_list()->count(), 100);
    EXPECT_TRUE(table.at(100, 0).text.isEmpty());
    EXPECT_TRUE(verarbeite_makro(table).empty());
}

TEST_F(MacroPageFixture, MessagesAreNumberedByPosition)
{
    // The default list already holds five messages, so the first one added is number 6. The page
    // puts the two-digit number in front of the typed text.
    for (int i = 6; i <= 9; ++i) {
        page.new_message_field()->setText(QStringLiteral("Meldung %1").arg(i));
        click(MacroWindow::AddMessage);
    }
    EXPECT_EQ(messages[8], QStringLiteral("09: Meldung 9"));
    page.new_message_field()->setText(QStringLiteral("Zehn"));
    click(MacroWindow::AddMessage);
    EXPECT_EQ(messages[9], QStringLiteral("10: Zehn"));
    page.new_message_field()->setText(QStringLiteral("Elf"));
    click(MacroWindow::AddMessage);
    page.new_message_field()->setText(QStringLiteral("Zwölf"));
    click(MacroWindow::AddMessage);
    ASSERT_EQ(messages.size(), 12);

    // Index 2 is message 03. Those behind it move up and get new numbers, so "Elf" goes from 11 to
    // 10.
    page.message_list()->item(2)->setSelected(true);
    click(MacroWindow::DeleteMessages);
    ASSERT_EQ(messages.size(), 11);
    EXPECT_EQ(messages[2], QStringLiteral("03: Vor EilfahrtY"));
    EXPECT_EQ(messages[9], QStringLiteral("10: Elf"));
    EXPECT_EQ(messages[10], QStringLiteral("11: Zwölf"));
    EXPECT_EQ(page.message_list()->count(), 11);
}

TEST_F(MacroPageFixture, MacroFilesThroughTheDialogs)
{
    page.event_list()->setCurrentRow(27); // "nach Eilfahrt Z": kept by the file too
    command(0, QStringLiteral("500"));
    click(MacroWindow::Insert);
    page.event_list()->setCurrentRow(0);
    command(3, QString(), 10);
    click(MacroWindow::Insert);

    chosen = dir.filePath(QStringLiteral("Neu"));
    click(MacroWindow::Save);
    EXPECT_TRUE(QFile::exists(chosen)); // no extension added

    // A second page with an empty table of its own, so whatever appears there came from the file.
    MacroTable other;
    MacroWindow second(user, other, messages, dir.path(), nullptr,
                       [this](const QString&, const QString&, const QString&, const QString&, bool) { return chosen; });
    second.button(MacroWindow::Load)->click();
    EXPECT_EQ(other.at(0, 27).text, QStringLiteral("Warten 500"));
    EXPECT_EQ(other.at(0, 0).code, 3); // compiled after loading
    EXPECT_EQ(other.at(0, 0).value, 258);
    EXPECT_EQ(second.line_list()->count(), 1); // the chosen event shown again

    // A broken file is refused with a message and changes nothing.
    QFile broken(dir.filePath(QStringLiteral("kaputt.mak")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("Warten 5\r\n");
    broken.close();
    chosen = broken.fileName();
    // Cleared so that the count below covers this load alone.
    user.messages.clear();
    second.button(MacroWindow::Load)->click();
    EXPECT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(other.at(0, 0).text, QStringLiteral("SchalteAusgangEin 258"));

    chosen.clear(); // cancelled
    second.button(MacroWindow::Load)->click();
    second.button(MacroWindow::Save)->click();
    // Still the one message from the broken file: cancelling either dialog reports nothing.
    EXPECT_EQ(user.messages.size(), 1u);
}
