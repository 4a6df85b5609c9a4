// The bars' numeric field driven by key sequences as a user types them:
// what each sequence leaves in the field, whether it is selected, and how
// often the field beeped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <functional>

#include "bars/number_field.h"

using namespace korvida;

namespace {

// A window with the field under test and a second control to leave it for.
struct FieldRig {
    // Parent of both fields, so it destroys them; the raw pointers below own nothing.
    QWidget window;
    NumberField* field;
    NumberField* other;
    int beeps = 0;

    // old_id must have a row, since the result of bar_field_row is dereferenced directly. The beep
    // callback keeps a pointer to this rig, so the rig must stay where it was built.
    explicit FieldRig(const char* old_id)
    {
        field = new NumberField(*bar_field_row(old_id), &window);
        other = new NumberField(*bar_field_row("Text47"), &window);
        other->move(0, 40);
        // A disabled widget cannot take the focus that is asked for below.
        field->setEnabled(true);
        field->set_beep([this] { ++beeps; });
        window.show();
        window.activateWindow();
        field->setFocus();
        // Lets pending show, activation and focus events arrive before the first key is sent.
        QApplication::processEvents();
    }
};

void select_all(NumberField* f)
{
    f->selectAll();
}
// Sends one character at a time, so the field's rules run on each intermediate text and not only
// on the final one.
void type(NumberField* f, const char* keys)
{
    QTest::keyClicks(f, QString::fromUtf8(keys));
}
// The clipboard is shared by the whole application, so it is set anew for each paste. Selecting
// everything first makes the pasted text replace what the field held.
void paste(NumberField* f, const char* text)
{
    QApplication::clipboard()->setText(QString::fromUtf8(text));
    f->selectAll();
    QTest::keySequence(f, QKeySequence::Paste);
}

// One row of the table: the field's id, the keys to send, and the state expected after the last
// key. `what` is printed when a check fails.
struct Case {
    const char* what;
    const char* old_id;
    std::function<void(NumberField*)> keys;
    const char* text;
    // Checked by comparing the selected text with the whole text, so an empty field would count as
    // selected too.
    bool selected; // the text stands selected whole
    int beeps;
};

} // namespace

TEST(NumberField, KeySequencesGiveTheTextsAndBeepsOfTheRules)
{
    // The id decides which rules apply. In these rows Text8 and Text13 filter keys, Text9 and
    // Text39 hold counts, and Text45 holds an angle kept between 0 and 180.
    const Case cases[] = {
        {"a minus behind digits goes", "Text1",
         [](NumberField* f) {
             // Most sequences begin by selecting everything, so the result does not depend on the
             // text the field starts with.
             select_all(f);
             type(f, "5-");
         },
         "5", false, 0},
        {"a minus among the digits is refused", "Text1",
         [](NumberField* f) {
             select_all(f);
             type(f, "12");
             // Puts the caret between 1 and 2. There the minus costs a beep, while behind the last
             // digit it is dropped silently.
             QTest::keyClick(f, Qt::Key_Left);
             type(f, "-");
         },
         "12", false, 1},
        {"a pasted grouping point goes", "Text33", [](NumberField* f) { paste(f, "1.234,5"); }, "1234,5", false, 0},
        // Select-all passes the key filter as in every other field; what is
        // typed next replaces the whole text.
        {"Ctrl+A selects the whole text of a filtered field", "Text13",
         [](NumberField* f) {
             select_all(f);
             type(f, "123");
             QTest::keySequence(f, QKeySequence::SelectAll);
         },
         "123", true, 0},
        {"after Ctrl+A a digit replaces the text", "Text13",
         [](NumberField* f) {
             select_all(f);
             type(f, "123");
             QTest::keySequence(f, QKeySequence::SelectAll);
             type(f, "4");
         },
         "4", false, 0},
        {"Ctrl+A selects the whole text of an unfiltered field", "Text44",
         [](NumberField* f) {
             select_all(f);
             type(f, "12,5");
             QTest::keySequence(f, QKeySequence::SelectAll);
         },
         "12,5", true, 0},
        {"an emptied field shows 0 selected", "Text1",
         [](NumberField* f) {
             select_all(f);
             type(f, "7");
             select_all(f);
             QTest::keyClick(f, Qt::Key_Backspace);
         },
         "0", true, 0},
        {"a comma over the selected 0 is refused", "Text8",
         [](NumberField* f) {
             // Emptying leaves a selected 0. The comma would replace it and stand alone, so it is
             // refused: one beep, with the 0 still selected.
             select_all(f);
             QTest::keyClick(f, Qt::Key_Backspace);
             type(f, ",");
         },
         "0", true, 1},
        {"behind the 0 a comma makes a fraction", "Text8",
         [](NumberField* f) {
             select_all(f);
             QTest::keyClick(f, Qt::Key_Backspace);
             // End drops the selection and sets the caret behind the 0, so the comma is appended
             // instead of replacing it.
             QTest::keyClick(f, Qt::Key_End);
             type(f, ",5");
         },
         "0,5", false, 0},
        {"letters and blanks are filtered out, a point types the comma", "Text8",
         [](NumberField* f) {
             // The 4 stays, "a", the blank and "b" vanish without a beep, the point turns into a
             // comma and the 2 follows: "4,2".
             select_all(f);
             type(f, "4a. b2");
         },
         "4,2", false, 0},
        {"a typed point is the decimal comma", "Text20",
         [](NumberField* f) {
             select_all(f);
             type(f, "12.5");
         },
         "12,5", false, 0},
        {"the number pad's point is the decimal comma", "Text3",
         [](NumberField* f) {
             select_all(f);
             type(f, "7");
             QTest::keyClick(f, Qt::Key_Period, Qt::KeypadModifier);
             type(f, "5");
         },
         "7,5", false, 0},
        {"a second point beside a comma is refused", "Text27",
         [](NumberField* f) {
             select_all(f);
             type(f, "1,5.");
         },
         "1,5", false, 1},
        {"a pasted lone point is the decimal comma", "Text33", [](NumberField* f) { paste(f, "1.5"); }, "1,5", false,
         0},
        {"pasted points that group digits go", "Text33", [](NumberField* f) { paste(f, "1.234.567"); }, "1234567",
         false, 0},
        {"the paste shortcut is filtered out", "Text8",
         [](NumberField* f) {
             select_all(f);
             type(f, "3");
             // Differs from the typed 3, so a paste that got through would show in the text.
             QApplication::clipboard()->setText(QStringLiteral("99"));
             QTest::keySequence(f, QKeySequence::Paste);
         },
         "3", false, 0},
        // A fraction waits for the bar, which refuses it in words: cut while
        // typed, "1,5" would become 15.
        {"a count keeps a pasted fraction for the bar", "Text9", [](NumberField* f) { paste(f, "2,7"); }, "2,7", false,
         0},
        {"a count typed with a comma is never ten times the value", "Text9",
         [](NumberField* f) {
             select_all(f);
             type(f, "1,5");
         },
         "1,5", false, 0},
        {"20 digits as a count stay for the bar to cut", "Text39",
         [](NumberField* f) {
             select_all(f);
             // Too large for a 64-bit integer, so the field has to keep the digits as text.
             type(f, "99999999999999999999");
         },
         "99999999999999999999", false, 0},
        {"a count of 0 becomes 1 selected", "Text9",
         [](NumberField* f) {
             select_all(f);
             // The replacement 1 is selected here, but not in the next case, where the field was
             // emptied.
             type(f, "0");
         },
         "1", true, 0},
        {"an emptied count shows 1", "Text9",
         [](NumberField* f) {
             select_all(f);
             QTest::keyClick(f, Qt::Key_Backspace);
         },
         "1", false, 0},
        {"an angle above 180 is held at 180", "Text45",
         [](NumberField* f) {
             select_all(f);
             type(f, "200");
         },
         "180", false, 0},
        {"180,5 rounds to the even 180 and stays", "Text45",
         [](NumberField* f) {
             select_all(f);
             // 180,5 lies midway between 180 and 181 and rounds to the even one. That is not above
             // 180, so the text is left as typed.
             type(f, "180,5");
         },
         "180,5", false, 0},
        {"a negative angle becomes 0", "Text45",
         [](NumberField* f) {
             select_all(f);
             type(f, "-5");
         },
         "0", false, 0},
        {"a pasted huge angle is held at once", "Text45", [](NumberField* f) { paste(f, "1E+20"); }, "180", false, 0},
        {"a lone minus becomes 0 in the offset field", "Text38",
         [](NumberField* f) {
             select_all(f);
             QTest::keyClick(f, Qt::Key_Backspace);
             // Replaced at once here, whereas Text1 keeps a lone minus until the field is left.
             type(f, "-");
         },
         "0", true, 0},
    };
    // A new rig for each case starts the text, the selection and the beep count afresh, so the
    // cases do not depend on their order.
    for (const Case& c : cases) {
        FieldRig rig(c.old_id);
        c.keys(rig.field);
        EXPECT_EQ(rig.field->text().toStdString(), c.text) << c.what;
        EXPECT_EQ(rig.field->selectedText() == rig.field->text(), c.selected) << c.what;
        EXPECT_EQ(rig.beeps, c.beeps) << c.what;
    }
}

TEST(NumberField, LeavingWithALoneMinusGivesZeroAndAppliesIt)
{
    FieldRig rig("Text1");
    QSignalSpy applied(rig.field, &NumberField::entered);
    // Starts at a value the field should not deliver, so a 0 later proves that the handler ran and
    // read 0.
    double value_applied = -1.0;
    QObject::connect(rig.field, &NumberField::entered, [&] { value_applied = rig.field->value(); });
    rig.field->selectAll();
    QTest::keyClicks(rig.field, QStringLiteral("-"));
    EXPECT_EQ(rig.field->text(), QStringLiteral("-")); // kept while typing
    EXPECT_EQ(applied.count(), 0);
    // Moving the focus makes the first field lose it, which turns the minus into 0 and applies it.
    // The handler reads the value during the signal, so the 0 must be in place before `entered` is
    // emitted.
    rig.other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(rig.field->text(), QStringLiteral("0"));
    ASSERT_EQ(applied.count(), 1);
    EXPECT_EQ(value_applied, 0.0);
    EXPECT_EQ(rig.beeps, 0);
}

TEST(NumberField, ProgramWrittenValuesPassTheTestAndBecomeTheLastValidText)
{
    FieldRig rig("Text9");
    // A count of 0 written by the program is corrected to 1, just as a typed one is.
    rig.field->setText(QStringLiteral("0"));
    EXPECT_EQ(rig.field->text(), QStringLiteral("1"));
    FieldRig plain("Text8");
    plain.field->setText(QStringLiteral("12,35"));
    EXPECT_EQ(plain.field->last_valid_text(), QStringLiteral("12,35"));
    // Enter applies on its press here, on its release in the drill fields.
    QSignalSpy on_press(plain.field, &NumberField::entered);
    // A click is a press and a release; the count of 1 shows that the release does not apply a
    // second time.
    QTest::keyClick(plain.field, Qt::Key_Return);
    EXPECT_EQ(on_press.count(), 1);
    FieldRig drill("Text29");
    QSignalSpy on_release(drill.field, &NumberField::entered);
    // Press and release are sent separately here, so the count can be checked between them: 0
    // after the press, 1 after the release.
    QTest::keyPress(drill.field, Qt::Key_Return);
    EXPECT_EQ(on_release.count(), 0);
    QTest::keyRelease(drill.field, Qt::Key_Return);
    EXPECT_EQ(on_release.count(), 1);
}
