// The window "Parameter" driven through its widgets: typing, leaving and
// Enter in the numeric fields, the I/O page's port list, and the buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "params/windows/param_window.h"
#include "tests/support/param_rig.h"

using namespace korvida;
using korvida::test::ParamRig;

namespace {

struct Window : ::testing::Test {
    QTemporaryDir dir;
    ParamRig rig;
    std::unique_ptr<ParamWindow> window;
    void SetUp() override
    {
        rig.start(dir.filePath(QStringLiteral("none.par")));
        window = std::make_unique<ParamWindow>(rig.dialog, dir.filePath(QStringLiteral("fraes_default.par")));
    }
    ParamDialogModel& m() { return rig.dialog.model; }
    QLineEdit* w(const TextControl& c) { return window->line_edit(c); }

    void key(QLineEdit* e, int k, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(e, &press);
    }
    void type(QLineEdit* e, const QString& text)
    {
        for (QChar ch : text)
            key(e, ch.unicode() >= 'a' && ch.unicode() <= 'z' ? Qt::Key_A + (ch.unicode() - 'a') : 0, QString(ch));
    }
    // Everything selected, then the keys typed over it.
    void retype(QLineEdit* e, const QString& text)
    {
        e->selectAll();
        type(e, text);
    }
    void leave(QLineEdit* e)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(e, &out);
    }
};

} // namespace

TEST_F(Window, FieldsCheckEveryKeystrokeAndFormatWhenLeft)
{
    struct Case {
        TextControl* field;
        const char* typed;
        const char* after_typing;
        const char* after_leaving;
    };
    const Case cases[] = {
        {&m().axis_resolutions[0], "1600,4", "1600,4", "1600"},
        {&m().axis_resolutions[1], "2,5", "2,5", "2"},
        {&m().axis_resolutions[2], "0", "0", "200"},
        {&m().axis_resolutions[0], "51200", "51200", "51200"}, // beyond 16 bits: kept for OK to name
        {&m().pass_counts[0], "40000,4", "40000,4", "40000"},
        {&m().axis_scale[0], "0", "0", "1,000"},
        {&m().travel_per_revolution[0], "0", "0", "0,000"},
        {&m().plunge_speeds[1], "-", "1,00", "1,00"}, // a lone "-" is refused, the old text comes back
        {&m().input_scale, "1.5", "15", "15"},        // the point is dropped
        {&m().input_scale, "5-", "5", "5"},
        {&m().input_scale, "-", "-", "0"},
        {&m().path_planning[0], "150", "150", "99"},
        {&m().path_planning[0], "-5", "-5", "0"},
        {&m().path_planning[0], "12,5", "12,5", "12,5"},
        {&m().macro_parameter, "12,7", "13", "13"},
    };
    m().set_check(m().input_whole_port, 1); // enables the input-scaling field
    window->refresh();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* e = w(*c.field);
        if (!e) { // the macro page's field is not on this window
            m().edit(*c.field, QString::fromUtf8(c.typed), static_cast<int>(strlen(c.typed)));
            EXPECT_EQ(c.field->text, QString::fromUtf8(c.after_typing));
            continue;
        }
        retype(e, QString::fromUtf8(c.typed));
        EXPECT_EQ(e->text(), QString::fromUtf8(c.after_typing));
        leave(e);
        EXPECT_EQ(e->text(), QString::fromUtf8(c.after_leaving));
    }
}

TEST_F(Window, RefusedKeystrokesAreTakenBack)
{
    // Backspace on the only digit of a tool speed.
    QLineEdit* speed = w(m().plunge_speeds[0]);
    retype(speed, QStringLiteral("5"));
    key(speed, Qt::Key_Backspace);
    EXPECT_EQ(speed->text(), QStringLiteral("0"));
    EXPECT_EQ(speed->cursorPosition(), 1);
    leave(speed);
    EXPECT_EQ(speed->text(), QStringLiteral("1,00"));

    QLineEdit* zero = w(m().workpiece_zero[0]);
    retype(zero, QStringLiteral("5"));
    key(zero, Qt::Key_Backspace);
    leave(zero);
    EXPECT_EQ(zero->text(), QStringLiteral("0,00"));

    // "-" typed in front of 5 is accepted.
    QLineEdit* plunge = w(m().plunge_speeds[5]);
    retype(plunge, QStringLiteral("5"));
    plunge->setCursorPosition(0);
    type(plunge, QStringLiteral("-"));
    EXPECT_EQ(plunge->text(), QStringLiteral("-5"));
    leave(plunge);
    EXPECT_EQ(plunge->text(), QStringLiteral("-5,00"));

    // A letter in the middle vanishes and the caret stays where it was.
    QLineEdit* feed = w(m().feed_speeds[2]);
    retype(feed, QStringLiteral("12,50"));
    feed->setCursorPosition(2);
    type(feed, QStringLiteral("x"));
    EXPECT_EQ(feed->text(), QStringLiteral("12,50"));
    EXPECT_EQ(feed->cursorPosition(), 2);

    // The input-scaling field beeps and keeps its last accepted text; emptied
    // it shows "0" selected.
    m().set_check(m().input_whole_port, 1);
    window->refresh();
    QLineEdit* scale = w(m().input_scale);
    retype(scale, QStringLiteral("7"));
    const int beeps = m().beep_count;
    type(scale, QStringLiteral("q"));
    EXPECT_EQ(scale->text(), QStringLiteral("7"));
    EXPECT_EQ(m().beep_count, beeps + 1);
    key(scale, Qt::Key_Backspace);
    EXPECT_EQ(scale->text(), QStringLiteral("0"));
    EXPECT_EQ(scale->selectedText(), QStringLiteral("0"));

    // Emptied before it ever held an accepted text, a field shows its
    // fallback selected: the next key replaces it.
    QLineEdit* travel = w(m().travel_per_revolution[1]);
    travel->selectAll();
    key(travel, Qt::Key_Backspace);
    EXPECT_EQ(travel->text(), QStringLiteral("0,000"));
    EXPECT_EQ(travel->selectedText(), QStringLiteral("0,000"));
    type(travel, QStringLiteral("5"));
    EXPECT_EQ(travel->text(), QStringLiteral("5"));

    // A change refused in a field that never held an accepted text writes
    // the fallback.
    ParamDialogModel fresh;
    fresh.write(fresh.max_speeds[0], QStringLiteral("abc"));
    EXPECT_EQ(fresh.max_speeds[0].text, QStringLiteral("20,00"));
    fresh.write(fresh.axis_resolutions[0], QStringLiteral("abc"));
    EXPECT_EQ(fresh.axis_resolutions[0].text, QStringLiteral("200"));
}

TEST_F(Window, EnterFormatsOnlyItsOwnFieldWhereEnterApplies)
{
    QLineEdit* d3 = w(m().tool_diameters[3]);
    QLineEdit* d4 = w(m().tool_diameters[4]);
    retype(d3, QStringLiteral("2,5"));
    retype(d4, QStringLiteral("3"));
    key(d3, Qt::Key_Return);
    EXPECT_EQ(d3->text(), QStringLiteral("2,50"));
    EXPECT_EQ(d4->text(), QStringLiteral("3"));
    QLineEdit* travel = w(m().travel_per_revolution[0]);
    retype(travel, QStringLiteral("4"));
    key(travel, Qt::Key_Return);
    EXPECT_EQ(travel->text(), QStringLiteral("4"));
    EXPECT_TRUE(window->isHidden()); // Enter does not close the window

    // The total depth follows every keystroke of its row.
    window->select_page(PAGE_WERKZEUGE);
    retype(w(m().step_downs[0]), QStringLiteral("0,50"));
    retype(w(m().pass_counts[0]), QStringLiteral("4"));
    EXPECT_EQ(m().total_depths[0].caption, QStringLiteral("2,00mm"));
}

TEST_F(Window, PortListKeepsEachPortAndCancelRestoresEveryPage)
{
    window->show();
    window->select_page(PAGE_EIN_AUSGAENGE);
    auto pick = [&](int port) {
        m().open_port_list(rig.store.io_page_texts); // what opening the list does
        window->io_port->setCurrentIndex(port);
        emit window->io_port->activated(port);
    };
    for (int p = 0; p < 4; ++p) {
        pick(p);
        retype(w(m().input_names[0]), QStringLiteral("Pin %1").arg(p));
        retype(w(m().output_names[7]), QStringLiteral("Aus %1").arg(p));
    }
    // Another page and back: the shown port and the others are kept.
    window->select_page(PAGE_WERKZEUGE);
    window->select_page(PAGE_EIN_AUSGAENGE);
    EXPECT_EQ(w(m().output_names[7])->text(), QStringLiteral("Aus 3"));
    pick(1);
    EXPECT_EQ(w(m().input_names[0])->text(), QStringLiteral("Pin 1"));
    EXPECT_EQ(w(m().output_names[7])->text(), QStringLiteral("Aus 1"));
    pick(3);
    EXPECT_EQ(w(m().input_names[0])->text(), QStringLiteral("Pin 3"));
    window->ok_button->click();
    EXPECT_TRUE(window->isHidden());
    for (size_t p = 0; p < 4; ++p) {
        EXPECT_EQ(rig.store.param_texts.input_pin_texts[p][0][0], QStringLiteral("Pin %1").arg(p));
        EXPECT_EQ(rig.store.param_texts.output_pin_texts[p][7][0], QStringLiteral("Aus %1").arg(p));
        EXPECT_EQ(rig.machine.port_config[p].output_names[7], QStringLiteral("Aus %1").arg(p).leftJustified(15));
    }

    window->show();
    retype(w(m().input_names[0]), QStringLiteral("verworfen"));
    retype(w(m().rapid_speeds[0]), QStringLiteral("99"));
    window->cancel_button->click();
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(w(m().input_names[0])->text(), QStringLiteral("Pin 3"));
    EXPECT_EQ(w(m().rapid_speeds[0])->text(), QStringLiteral("30,00"));
    pick(0);
    EXPECT_EQ(w(m().input_names[0])->text(), QStringLiteral("Pin 0"));
}
