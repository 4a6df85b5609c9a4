// The machine parameters in the running program: the default parameter file
// from a first start without one to a restart that reads it, the parameter
// window while a job runs, "SET AUTARK" into the controller link, and the
// macro page and the ramp editor as the main window opens them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include "controller/controller_link.h"
#include "controller/milling_state.h"
#include "mainwindow/main_window.h"
#include "params/default_params.h"
#include "params/machine_state.h"
#include "params/param_block.h"
#include "params/param_texts.h"
#include "params/windows/macro_window.h"
#include "params/windows/param_window.h"
#include "params/windows/ramp_window.h"
#include "platform/user_port.h"
#include "state/program_state.h"
#include "state/tool_layers.h"
#include "tests/support/param_rig.h"
#include "tests/support/program_rig.h"

using namespace korvida;
using korvida::test::bytes;

namespace {

struct ParamsInTheProgram : ::testing::Test {
    Program program;
    QTemporaryDir dir;
    ScriptedUserPort user;

    MainWindowSettings settings() { return test::program_settings(dir, user, nullptr); }
    QString par_path() const { return dir.filePath(QStringLiteral("fraes_default.par")); }

    int said(const QString& text) const
    {
        int n = 0;
        for (const auto& m : user.messages)
            n += m.text == text;
        return n;
    }

    // Typing as the user does: everything selected, then the keys.
    static void retype(QLineEdit* e, const QString& text)
    {
        ASSERT_TRUE(e);
        e->selectAll();
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(e, &press);
        }
    }
    static void activate(QWidget* w)
    {
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(w, &e);
    }
};

QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The messages the link holds in its command queue, oldest first.
std::vector<LinkMessage> queued_commands(const Program& program)
{
    const MessageRing& q = program.link.command_queue;
    std::vector<LinkMessage> out;
    for (int32_t i = 0; i < q.count; ++i)
        out.push_back(q.entries[static_cast<size_t>((q.read_index + i) % MessageRing::kCapacity)]);
    return out;
}

} // namespace

TEST_F(ParamsInTheProgram, DefaultFileIsWrittenReadAtTheNextStartAndSavedAgainUnchanged)
{
    const QString missing = QStringLiteral("Keine Default Datei vorhanden!");
    QByteArray saved;
    {
        MainWindow w(program, settings());
        EXPECT_EQ(said(missing), 1);
        EXPECT_EQ(program.machine.tool_table[0].name, QStringLiteral("Werkzeug 1"));
        EXPECT_DOUBLE_EQ(program.machine.steps_per_unit[0], 1600.0 / 120000.0);

        // A tool name, an axis resolution and a macro line, through the windows.
        w.menu(MenuItem::SettingsParameters)->trigger();
        ParamWindow& p = *w.param_window;
        retype(p.line_edit(p.model().tool_names[0]), QStringLiteral("Fräser 2mm"));
        retype(p.line_edit(p.model().axis_resolutions[1]), QStringLiteral("3200"));
        w.macro_window->event_list()->setCurrentRow(2);   // "Jobstart"
        w.macro_window->command_list()->setCurrentRow(0); // "Warten"
        w.macro_window->value_field()->setText(QStringLiteral("500"));
        w.macro_window->button(MacroWindow::Insert)->click();
        p.save_default_button->click(); // "Save as Default"
        EXPECT_TRUE(p.isVisible()) << "the window stays open";
        saved = file_bytes(par_path());
        ASSERT_FALSE(saved.isEmpty());
        EXPECT_EQ(program.machine.steps_per_unit[1], 3200.0 / 120000.0) << "applied at once";

        // A later "OK" changes the program but not the file.
        retype(p.line_edit(p.model().tool_names[0]), QStringLiteral("anders"));
        p.ok_button->click();
        EXPECT_EQ(program.machine.tool_table[0].name, QStringLiteral("anders"));
        EXPECT_TRUE(w.close());
    }
    EXPECT_EQ(file_bytes(par_path()), saved);

    // The next start: a program of its own, nothing of the previous run.
    const auto next_start = std::make_unique<Program>();
    user.messages.clear();
    MainWindow w(*next_start, settings());
    EXPECT_EQ(said(missing), 0);
    EXPECT_TRUE(user.messages.empty()) << user.messages.front().text.toStdString();
    const MachineState& m = next_start->machine;
    EXPECT_EQ(m.tool_table[0].name, QStringLiteral("Fräser 2mm"));
    EXPECT_DOUBLE_EQ(m.steps_per_unit[1], 3200.0 / 120000.0);
    EXPECT_EQ(w.param_window->line_edit(w.param_window->model().tool_names[0])->text(), QStringLiteral("Fräser 2mm"));
    const MacroCell& wait = next_start->params.macro_table.at(0, 2);
    EXPECT_EQ(wait.text, QStringLiteral("Warten 500"));
    EXPECT_EQ(wait.code, 0);
    EXPECT_DOUBLE_EQ(wait.value, 500.0);
    EXPECT_EQ(next_start->params.macro_table.at(1, 2).code, -1);

    w.menu(MenuItem::SettingsParameters)->trigger();
    w.param_window->save_default_button->click();
    EXPECT_TRUE(file_bytes(par_path()) == saved) << "a second save is byte-identical";
    EXPECT_TRUE(user.messages.empty());
}

// The developer tool's default file is the one a first start saves from the
// built-in values, to the byte: macro cells, tool colours and all.
TEST_F(ParamsInTheProgram, BuiltInDefaultFileIsWhatAFirstStartSaves)
{
    QByteArray saved;
    {
        MainWindow w(program, settings());
        w.menu(MenuItem::SettingsParameters)->trigger();
        w.param_window->save_default_button->click(); // "Save as Default"
        saved = file_bytes(par_path());
        ASSERT_FALSE(saved.isEmpty());
        EXPECT_TRUE(w.close());
    }
    const QString tool_file = dir.filePath(QStringLiteral("tool.par"));
    ASSERT_TRUE(write_builtin_default_params(tool_file));
    const QByteArray written = file_bytes(tool_file);
    ASSERT_EQ(written.size(), saved.size());
    for (qsizetype i = 0; i < saved.size(); ++i)
        ASSERT_EQ(written[i], saved[i]) << "first difference at byte " << i;
}

// The tools keep their start colours (navy, green, teal, maroon, ...) in the
// running program, with the built-in default file and without any: in the
// tool table the canvas draws with, in the parameter window's colour boxes,
// and in a default file saved again.
TEST_F(ParamsInTheProgram, ToolsKeepTheirStartColours)
{
    ToolLayers start;
    start.reset_startup();
    for (const bool with_file : {true, false}) {
        SCOPED_TRACE(with_file ? "with the built-in default file" : "without a default file");
        QFile::remove(par_path());
        if (with_file) {
            ASSERT_TRUE(write_builtin_default_params(par_path()));
        }
        Program fresh;
        MainWindow w(fresh, settings());
        w.menu(MenuItem::FileNew)->trigger();
        EXPECT_EQ(fresh.tool_layers.tool_colors, start.tool_colors);
        for (size_t i = 0; i < 10; ++i)
            EXPECT_EQ(static_cast<WinRgb>(fresh.params.param_texts.tool_box_colors[i]), start.tool_colors[i])
                << "tool " << i + 1;
        w.menu(MenuItem::SettingsParameters)->trigger();
        w.param_window->save_default_button->click();
        ParamStore saved;
        MachineState machine;
        ASSERT_TRUE(read_param_file(par_path(), saved, machine, nullptr));
        for (size_t i = 0; i < 10; ++i)
            EXPECT_EQ(static_cast<WinRgb>(saved.param_texts.tool_box_colors[i]), start.tool_colors[i])
                << "saved, tool " << i + 1;
        EXPECT_TRUE(w.close());
    }
}

TEST_F(ParamsInTheProgram, WhileAJobRunsMachineValuesAreRefusedWithAMessage)
{
    MainWindow w(program, settings());
    user.messages.clear();
    w.menu(MenuItem::SettingsParameters)->trigger();
    ParamWindow& p = *w.param_window;
    const MachineState before = program.machine;

    program.fraes.session.job_begins_running();
    retype(p.line_edit(p.model().manual_fast_speeds[0]), QStringLiteral("40"));
    retype(p.line_edit(p.model().axis_resolutions[2]), QStringLiteral("800"));
    p.ok_button->click();
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(p.isVisible()) << "the values were not taken";
    EXPECT_DOUBLE_EQ(program.machine.manual_speed[0][0], before.manual_speed[0][0]);
    EXPECT_DOUBLE_EQ(program.machine.steps_per_unit[2], before.steps_per_unit[2]);
    EXPECT_EQ(program.params.param_texts.axis_texts[0][2], QStringLiteral("1600"));
    p.save_default_button->click(); // "Save as Default" is refused the same way
    EXPECT_EQ(user.messages.size(), 2u);
    EXPECT_FALSE(QFile::exists(par_path()));

    // Once the job has ended the same values are taken.
    program.fraes.session.job_ends_running();
    p.ok_button->click();
    EXPECT_FALSE(p.isVisible());
    EXPECT_DOUBLE_EQ(program.machine.manual_speed[0][0], 40.0 * 40000);
    EXPECT_DOUBLE_EQ(program.machine.steps_per_unit[2], 800.0 / 120000.0);
}

TEST_F(ParamsInTheProgram, SetAutarkQueuesTheConfirmedValuesOnTheLink)
{
    MainWindow w(program, settings());
    w.menu(MenuItem::SettingsParameters)->trigger();
    ParamWindow& p = *w.param_window;
    activate(&p);
    EXPECT_EQ(p.autark_button->text(), QStringLiteral("OFFLINE"));
    EXPECT_FALSE(p.autark_button->isEnabled());

    // A controller has announced itself.
    program.fraes.controller_aktive = true;
    activate(&p);
    EXPECT_EQ(p.autark_button->text(), QStringLiteral("SET AUTARK"));
    ASSERT_TRUE(p.autark_button->isEnabled());

    retype(p.line_edit(p.model().travel_per_revolution[1]), QStringLiteral("2,5"));
    p.ok_button->click();
    // The conversion's set-up sequence went onto the link.
    const std::vector<LinkMessage> setup = queued_commands(program);
    ASSERT_EQ(setup.size(), 11u);
    EXPECT_EQ(setup[0].code, 4);
    EXPECT_EQ(setup[0].payload, bytes({7})); // no axis inverted
    EXPECT_EQ(setup.back().code, 40);
    program.link.command_queue.clear();

    w.menu(MenuItem::SettingsParameters)->trigger();
    retype(p.line_edit(p.model().travel_per_revolution[0]), QStringLiteral("7")); // not confirmed
    p.autark_button->click();
    const std::vector<std::string> expected = {
        bytes({0, 20}),
        bytes({1, 30, 0, 25, 0, 30, 0}),
        bytes({2, 64, 6, 64, 6, 64, 6}),
        bytes({3, 250, 0, 250, 0, 250, 0}),
        bytes({4, 100, 0, 100, 0, 100, 0}),
        bytes({5, 31, 0}),
    };
    const std::vector<LinkMessage> blocks = queued_commands(program);
    ASSERT_EQ(blocks.size(), expected.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].code, 41);
        EXPECT_EQ(blocks[i].payload, expected[i]) << "block " << i;
    }

    // A value out of its range: named, and nothing goes out.
    program.link.command_queue.clear();
    user.messages.clear();
    retype(p.line_edit(p.model().autark_acceleration), QStringLiteral("300"));
    p.autark_button->click();
    EXPECT_TRUE(queued_commands(program).empty());
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.contains(QStringLiteral("Beschleunigung AUTARK")));
    p.cancel_button->click();
}

TEST_F(ParamsInTheProgram, MacroPageAndRampEditorWorkFromTheirMenus)
{
    MainWindow w(program, settings());
    user.messages.clear();

    // A macro line on the page is compiled by "OK"; a line that does not
    // compile is reported by event and line and leaves no codes behind.
    w.menu(MenuItem::SettingsParameters)->trigger();
    activate(w.param_window);
    MacroWindow& page = *w.macro_window;
    EXPECT_EQ(page.event_list()->currentRow(), 0);
    EXPECT_EQ(page.command_list()->currentRow(), 0);
    page.event_list()->setCurrentRow(3);   // "Jobende"
    page.command_list()->setCurrentRow(3); // "SchalteAusgangEin"
    page.pin_list()->setCurrentIndex(10);  // port 1, pin 2
    page.button(MacroWindow::Insert)->click();
    w.param_window->ok_button->click();
    const MacroTable& table = program.params.macro_table;
    EXPECT_EQ(table.at(0, 3).text, QStringLiteral("SchalteAusgangEin 258"));
    EXPECT_EQ(table.at(0, 3).code, 3);
    EXPECT_DOUBLE_EQ(table.at(0, 3).value, 258.0);
    EXPECT_TRUE(user.messages.empty());

    program.params.macro_table.at(1, 3).text = QStringLiteral("Springe 5");
    w.menu(MenuItem::SettingsParameters)->trigger();
    w.param_window->ok_button->click();
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.contains(QStringLiteral("\"Jobende\", Zeile 2")))
        << user.messages[0].text.toStdString();
    EXPECT_EQ(table.at(0, 3).code, -1) << "nothing of the failed macro runs";

    // The ramp editor: a moved bar changes its fixed point, "Berechne Rampe"
    // the table and the diagram.
    w.menu(MenuItem::SettingsRamp)->trigger();
    ASSERT_TRUE(w.ramp_window);
    RampWindow& ramp = *w.ramp_window;
    const auto table_before = ramp.model().ramp.step_frequencies;
    const QImage diagram_before = ramp.ramp_picture();
    EXPECT_EQ(table_before[1], 332);
    ramp.fixpoint_bars()[1]->setValue(40);
    EXPECT_EQ(ramp.model().ramp.fixpoint_values[1], 40);
    EXPECT_EQ(ramp.model().ramp.step_frequencies, table_before);
    ramp.button(2)->click();
    EXPECT_NE(ramp.model().ramp.step_frequencies, table_before);
    EXPECT_NE(ramp.ramp_picture(), diagram_before);
    EXPECT_TRUE(w.close());
}
