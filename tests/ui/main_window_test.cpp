// The main window: its state after start-up, its layout at two sizes and while
// the splitter is dragged, the document commands through its message box, and
// closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "canvas/render/canvas_renderer.h"
#include "mainwindow/about_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/object_list_window.h"
#include "mainwindow/option_dialog.h"
#include "mainwindow/saved_selections_window.h"
#include "mainwindow/tool_layer_buttons.h"
#include "mainwindow/undo_list_window.h"
#include "params/windows/param_window.h"
#include "params/windows/ramp_window.h"
#include "platform/private_profile.h"
#include "platform/widgets/msgbox2.h"
#include "platform/widgets/window_place.h"
#include "state/editor_state.h"
#include "state/program_state.h"
#include "tests/support/default_params.h"

using namespace korvida;

namespace {

struct ScriptedFiles : FilePort {
    QString next_open, next_save;
    int open_filter = kFilterDrawing; // the user picks "Fräsdaten (*.fdt)"
    int opens_asked = 0, saves_asked = 0;
    QString open_file(const QString&, const QString&, FileDialogState& state) override
    {
        ++opens_asked;
        state.file_name = next_open;
        state.filter_index = open_filter;
        return next_open;
    }
    QString save_file(const QString&, const QString&, const QString&, FileDialogState& state) override
    {
        ++saves_asked;
        state.file_name = next_save;
        return next_save;
    }
};

// A mouse event on a widget at a point of its own.
void mouse(QWidget* w, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, {});
    QCoreApplication::sendEvent(w, &e);
}

void when_waiting(std::function<void(MessageBoxDialog*)> act)
{
    QTimer::singleShot(0, [act] {
        if (MessageBoxDialog* box = waiting_message_box())
            act(box);
        else
            when_waiting(act);
    });
}

// A window whose options file lives in a temporary folder.
struct MainWindowTest : ::testing::Test {
    Program program;
    QTemporaryDir dir;
    ScriptedFiles files;
    QString ini() const { return dir.filePath(QStringLiteral("korvida.ini")); }
    QString default_params() const { return dir.filePath(QStringLiteral("fraes_default.par")); }
    void SetUp() override { ASSERT_TRUE(test::write_builtin_default_params(default_params())); }
    MainWindowSettings settings(UserPort* user = nullptr)
    {
        MainWindowSettings s;
        s.options_read_path = s.options_write_path = ini();
        s.user = user;
        s.files = &files;
        s.default_params_path = default_params();
        return s;
    }
};

// Layout checks that must hold at any size.
void expect_parts_in_place(const MainWindow& w)
{
    const QRect canvas = w.canvas_area->geometry();
    // The input bars lie in a band between the row of toolbars and the
    // canvas; none of them covers the canvas.
    const int growth = w.layout_state().top_row_growth();
    EXPECT_GT(growth, 0);
    EXPECT_EQ(canvas.topLeft(), QPoint(29, 32 + growth));
    EXPECT_EQ(canvas.height(), w.client->height() + kNonclientHeight - 116 - growth);
    for (const auto& [bar, frame] : w.bars) {
        EXPECT_FALSE(frame->geometry().intersects(canvas)) << frame->objectName().toStdString();
        EXPECT_EQ(frame->geometry().top(), 32);
        EXPECT_GE(frame->height(), frame->minimumSizeHint().height()) << frame->objectName().toStdString();
        EXPECT_GE(frame->width(), 890);
    }
    EXPECT_GT(w.cad_toolbar->geometry().top(), w.bars.begin()->second->geometry().bottom());
    EXPECT_EQ(w.horizontal_scroll->geometry().top(), canvas.bottom() + 1);
    EXPECT_EQ(w.horizontal_scroll->geometry().left(), canvas.left());
    EXPECT_EQ(w.vertical_scroll->geometry().left(), canvas.right() + 1);
    EXPECT_EQ(w.cam_toolbar->geometry().left(), w.vertical_scroll->geometry().right() + 4);
    EXPECT_EQ(w.side_panel->geometry().left(), w.side_tabs->geometry().left());
    EXPECT_LE(w.horizontal_scroll->geometry().bottom(), w.client->height()); // above the status bar
    EXPECT_LE(w.side_panel->geometry().right(), w.client->width());
    // The visible side window lies inside the side panel's frame.
    EXPECT_TRUE(w.side_panel->geometry().contains(w.object_list_window->geometry()));
    EXPECT_EQ(w.object_list_window->width(), w.side_panel->width() - 5);
}

} // namespace

TEST_F(MainWindowTest, StartsWithoutDrawing)
{
    MainWindow w(program, settings());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Neu"));
    EXPECT_FALSE(program.document.document_open);
    EXPECT_EQ(program.editor.edit_mode, EditMode::Startup);
    for (MenuItem item : {MenuItem::EditSelectAll, MenuItem::EditPaste, MenuItem::EditTransform, MenuItem::EditSpiral,
                          MenuItem::EditMultiCopyMenu, MenuItem::EditUndo})
        EXPECT_FALSE(w.menu(item)->isEnabled()) << menu_entry(item).old_id;
    EXPECT_TRUE(w.menu(MenuItem::FileNew)->isEnabled());
    for (ToolLayerButton* b : w.tool_layer_buttons) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->back_colour(), win_rgb(160, 160, 160));
    }
    ASSERT_EQ(w.side_tabs->count(), 3);
    EXPECT_EQ(w.side_tabs->tabText(1), QStringLiteral("Undo-Redo"));
    EXPECT_TRUE(w.object_list_window->isVisible());
    EXPECT_FALSE(w.undo_list_window->isVisible());
    EXPECT_FALSE(w.saved_selections_window->isVisible());
    // No options file: the splitter was asked to stand at 833.
    EXPECT_EQ(program.options.manager_posx, 833);
}

TEST_F(MainWindowTest, LayoutAtTwoSizesAndWhileTheSplitterMoves)
{
    MainWindow w(program, settings());
    for (QSize size : {QSize(900, 700), QSize(1260, 860)}) {
        w.resize(size);
        QCoreApplication::processEvents();
        expect_parts_in_place(w);
    }
    // Smaller than the minimum: the window keeps its least size.
    w.resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_GE(w.client->width(), kMinOuterWidth - kNonclientWidth);
    EXPECT_GE(w.client->height(), kMinOuterHeight - kNonclientHeight);

    w.resize(1260, 860);
    QCoreApplication::processEvents();
    // Press in the splitter's band and drag it to 150 pixels left of its place.
    const int from = w.side_panel->x();
    const int to = from - 150;
    mouse(w.side_panel, QEvent::MouseButtonPress, QPoint(1, 100));
    mouse(w.side_panel, QEvent::MouseMove, QPoint(to - from, 100));
    mouse(w.side_panel, QEvent::MouseButtonRelease, QPoint(to - from, 100));
    EXPECT_EQ(w.side_panel->x(), to);
    EXPECT_EQ(w.cam_toolbar->geometry().right(), to - 4);
    EXPECT_EQ(w.object_list_window->x(), w.side_panel->x() + 6 - kNonclientLeft);
    EXPECT_EQ(w.horizontal_scroll->width(), w.canvas_area->width());
    // The release wrote the options file with the splitter's place.
    EXPECT_EQ(GetIniString(QStringLiteral("intern"), QStringLiteral("manager_x"), {}, ini(), 256), QString::number(to));

    // Hiding the panel gives the canvas its room; showing it restores the tab's window.
    w.choose_side_tab(2);
    w.toggle_side_panel();
    EXPECT_FALSE(w.undo_list_window->isVisible());
    EXPECT_GT(w.canvas_area->width(), from);
    w.toggle_side_panel();
    EXPECT_TRUE(w.undo_list_window->isVisible());
    EXPECT_FALSE(w.object_list_window->isVisible());
    expect_parts_in_place(w);

    // In a window made larger (maximised), opening the options leaves the
    // side windows' width and the canvas as they are.
    w.resize(1600, 1000);
    QCoreApplication::processEvents();
    const int canvas_width = w.canvas_area->width(), panel_width = w.side_panel->width();
    w.show_options();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w.options_window, &activate);
    EXPECT_EQ(w.canvas_area->width(), canvas_width);
    EXPECT_EQ(w.side_panel->width(), panel_width);
    w.options_window->hide();
}

TEST_F(MainWindowTest, DocumentsThroughTheMessageBox)
{
    MainWindow w(program, settings());
    w.new_drawing();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Neu"));
    append_object(program.drawing, program.pool, {{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 9, 0, 0}}, 1, KIND_LINE,
                  SlotPolicy::DrawingTool);
    program.document.document_modified = true;

    // New asks with three answers; "Abbrechen" keeps the drawing.
    QStringList captions;
    when_waiting([&](MessageBoxDialog* box) {
        captions << box->OKButton->text() << box->MiddleButton->text() << box->CancelButton->text();
        EXPECT_FALSE(w.isEnabled());
        box->CancelButton->click();
    });
    w.new_drawing();
    EXPECT_EQ(captions,
              QStringList({QStringLiteral("Speichern"), QStringLiteral("Verwerfen"), QStringLiteral("Abbrechen")}));
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(program.drawing.object_count(), 1);
    EXPECT_TRUE(program.document.document_modified);

    // Save As writes a file; the title follows the document's name.
    files.next_save = dir.filePath(QStringLiteral("teil.fdt"));
    w.save_drawing_as();
    EXPECT_EQ(program.document.document_name, files.next_save);
    EXPECT_EQ(w.windowTitle(), files.next_save);
    EXPECT_FALSE(program.document.document_modified);

    // New, drawn once, then Open reads the file back.
    const int64_t redraws = w.canvas_renderer().full_redraws;
    w.new_drawing();
    EXPECT_EQ(w.canvas_renderer().full_redraws - redraws, 1);
    EXPECT_EQ(program.drawing.object_count(), 0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Neu"));
    files.next_open = files.next_save;
    w.open_drawing();
    EXPECT_EQ(program.drawing.object_count(), 1);
    EXPECT_EQ(w.windowTitle(), files.next_save);
    EXPECT_EQ(program.document.document_name, files.next_save);

    // Closing with unsaved changes and "Abbrechen" keeps the program running.
    program.document.document_modified = true;
    when_waiting([](MessageBoxDialog* box) { box->CancelButton->click(); });
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(program.program.exit_flag);
    when_waiting([](MessageBoxDialog* box) { box->MiddleButton->click(); });
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(program.program.exit_flag);
}

// The dialog's file type stays from its last use; a file whose ending names
// a reader goes to that reader all the same, and a file the reader finds
// nothing in is refused with a message, the open drawing kept.
TEST_F(MainWindowTest, OpenReadsByTheFileEndingAndRefusesWhatItCannotRead)
{
    ScriptedUserPort user;
    MainWindow w(program, settings(&user));
    w.new_drawing();
    append_object(program.drawing, program.pool, {{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 9, 0, 0}}, 1, KIND_LINE,
                  SlotPolicy::DrawingTool);
    const QString drawing = dir.filePath(QStringLiteral("teil.fdt"));
    files.next_save = drawing;
    w.save_drawing_as();
    w.new_drawing();
    ASSERT_EQ(program.drawing.object_count(), 0);

    files.open_filter = kFilterHpgl; // left on "HPGL (*.plt)"
    files.next_open = drawing;
    const auto messages = user.messages.size();
    w.open_drawing();
    EXPECT_EQ(user.messages.size(), messages);
    EXPECT_EQ(program.drawing.object_count(), 1);
    EXPECT_EQ(program.document.document_name, drawing);
    EXPECT_EQ(w.windowTitle(), drawing);

    const struct {
        const char* name;
        int filter;
    } unreadable[] = {
        {"notiz.txt", kFilterHpgl},     {"notiz.txt", kFilterExcellon}, {"notiz.txt", kFilterDiniso},
        {"leer.plt", kFilterDrawing},   {"leer.hpgl", kFilterDrawing},  {"leer.drl", kFilterHpgl},
        {"leer.nc", kFilterHpgl},       {"leer.ngc", kFilterExcellon},  {"notiz.txt", kFilterDrawing},
        {"punkte.xyz", kFilterDrawing},
    };
    for (const auto& f : unreadable) {
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Nur ein paar Worte, keine Zeichnung.\n");
        file.close();
        files.open_filter = f.filter;
        files.next_open = path;
        const auto asked = user.messages.size();
        w.open_drawing();
        ASSERT_EQ(user.messages.size(), asked + 1) << f.name;
        EXPECT_TRUE(user.messages.back().text.contains(QString::fromLatin1(f.name))) << f.name;
        EXPECT_TRUE(user.messages.back().text.contains(QStringLiteral("unverändert"))) << f.name;
        EXPECT_EQ(program.drawing.object_count(), 1) << f.name;
        EXPECT_TRUE(program.document.document_open) << f.name;
        EXPECT_EQ(program.document.document_name, drawing) << f.name;
        EXPECT_EQ(w.windowTitle(), drawing) << f.name;
    }
    EXPECT_TRUE(open_dialog_filter().endsWith(QStringLiteral("|DinIso (g-code) (*.iso;*.nc;*.ngc)|*.iso;*.nc;*.ngc")));
}

// A drawing opened at start (`korvida --open FILE`) opens without a dialog;
// Save As and Open ask through the dialog afterwards, and Save As writes
// the file chosen there.
TEST_F(MainWindowTest, OpenedAtStartTheDialogsStillAsk)
{
    MainWindow w(program, settings());
    w.new_drawing();
    append_object(program.drawing, program.pool, {{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 9, 0, 0}}, 1, KIND_LINE,
                  SlotPolicy::DrawingTool);
    const QString start = dir.filePath(QStringLiteral("start.fdt"));
    ASSERT_EQ(w.documents().save_drawing(start), SaveResult::Saved);
    w.new_drawing();
    ASSERT_EQ(program.drawing.object_count(), 0);

    w.open_drawing_file(start);
    EXPECT_EQ(files.opens_asked, 0);
    EXPECT_EQ(program.drawing.object_count(), 1);
    EXPECT_EQ(w.windowTitle(), start);

    files.next_save = dir.filePath(QStringLiteral("neu.fdt"));
    w.save_drawing_as();
    EXPECT_EQ(files.saves_asked, 1);
    EXPECT_TRUE(QFile::exists(files.next_save));
    EXPECT_EQ(program.document.document_name, files.next_save);

    files.next_open.clear(); // the dialog cancelled
    w.open_drawing();
    EXPECT_EQ(files.opens_asked, 1);
    EXPECT_EQ(program.document.document_name, files.next_save);
}

// A real click, routed by the window to whatever widget lies under the
// point, must reach the tool-layer button anywhere on its face: no toolbar
// may lie over it.
TEST_F(MainWindowTest, ToolLayerButtonsReactOnTheirWholeFace)
{
    MainWindow w(program, settings());
    w.new_drawing();
    append_object(program.drawing, program.pool, {{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 9, 0, 0}}, 1, KIND_LINE,
                  SlotPolicy::DrawingTool);
    program.tool_layers.update_tool_buttons(program.drawing, true);
    program.changes.notify(Change::ToolsInUse);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    ToolLayerButton* button = w.tool_layer_buttons[0];
    ASSERT_TRUE(button->isEnabled());
    // Lying on top, the buttons must not hide "Wiederholen" in turn.
    const QRect redo = w.file_toolbar->button_rect(6).translated(w.file_toolbar->pos());
    EXPECT_LT(redo.right(), button->geometry().left());
    ASSERT_TRUE(program.tool_layers.layer_on(1));
    const QRect face = button->rect();
    bool on = true;
    for (QPoint at : {QPoint(1, 1), QPoint(2, face.height() / 2), face.center(), QPoint(face.right() - 1, 1),
                      QPoint(face.right() - 1, face.bottom() - 1)}) {
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, button->mapTo(&w, at));
        on = !on;
        EXPECT_EQ(program.tool_layers.layer_on(1), on) << "click at " << at.x() << "," << at.y();
    }
}

// The layer a drawn object switched on stays on through the conversion of
// the parameters that the milling window runs when it connects: the "aktiv"
// box and its stored byte follow every switch, and the button stands pressed
// while its layer is on. A click switches it off for the conversion too.
TEST_F(MainWindowTest, LayerSwitchesSurviveTheParameterConversion)
{
    MainWindow w(program, settings());
    w.new_drawing();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ToolLayerButton* button = w.tool_layer_buttons[0];
    EXPECT_FALSE(button->isChecked());
    ASSERT_NE(program.param_follow_up, nullptr);

    struct Step {
        const char* what;
        std::function<void()> act;
        bool on;
    };
    const auto draw = [this] {
        // What every drawing tool does after it committed its object.
        append_object(program.drawing, program.pool, {{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 90000, 0, 0}}, 1,
                      KIND_LINE, SlotPolicy::DrawingTool);
        program.tool_layers.update_tool_buttons(program.drawing, false);
        program.changes.notify(Change::ToolsInUse);
    };
    const auto click = [&] { QTest::mouseClick(button, Qt::LeftButton); };
    const Step steps[] = {
        {"a line drawn with tool 1", draw, true},
        {"its button clicked", click, false},
        {"a second line of tool 1: the layer keeps its switch", draw, false},
        {"the button clicked again", click, true},
    };
    for (const Step& s : steps) {
        s.act();
        program.param_follow_up->process_param(); // as the milling window connects
        EXPECT_EQ(program.tool_layers.layer_on(1), s.on) << s.what;
        EXPECT_EQ(program.params.param_texts.tool_active[0], s.on ? 1 : 0) << s.what;
        EXPECT_EQ(button->isChecked(), s.on) << s.what;
        EXPECT_EQ(button->mask_colour(), s.on ? win_rgb(207, 207, 207) : win_rgb(192, 192, 192)) << s.what;
    }
}

TEST_F(MainWindowTest, OptionsWindowWritesAndReportsAFailedWrite)
{
    ScriptedUserPort user;
    {
        MainWindow w(program, settings(&user));
        OptionDialog& o = *w.options_window;
        o.grid_spacing_field->setText(QStringLiteral("2.5")); // the point becomes the comma
        EXPECT_EQ(o.grid_spacing_field->text(), QStringLiteral("2,5"));
        o.arc_segment_field->setText(QStringLiteral("0"));
        EXPECT_FALSE(o.SaveOptions()); // a segment length of 0 is refused
        EXPECT_TRUE(user.messages.back().text.contains(QStringLiteral("Segmentlänge")));
        o.arc_segment_field->setText(QStringLiteral("20"));
        ASSERT_TRUE(o.SaveOptions());
        EXPECT_EQ(program.options.grid_size, 100000);
        EXPECT_EQ(program.options.arc_segment_length, 8000.0);
        // Typed key by key over the whole text, a fraction stays a fraction:
        // "0" comes up selected, and the comma (or point) after it is kept.
        for (const char* keys : {"0,001", "0.001"}) {
            o.grid_spacing_field->selectAll();
            QTest::keyClicks(o.grid_spacing_field, QString::fromLatin1(keys));
            EXPECT_EQ(o.grid_spacing_field->text(), QStringLiteral("0,001")) << keys;
            ASSERT_TRUE(o.SaveOptions());
            EXPECT_EQ(program.options.grid_size, 40) << keys; // 0,001 mm
        }
        o.grid_spacing_field->setText(QStringLiteral("2,5"));
        ASSERT_TRUE(o.SaveOptions());
    }
    // A new start reads what was written.
    {
        const auto next_start = std::make_unique<Program>();
        MainWindow w(*next_start, settings(&user));
        EXPECT_EQ(w.options_window->grid_spacing_field->text(), QStringLiteral("2,5"));
        EXPECT_EQ(next_start->options.arc_segment_length, 8000.0);
    }
    // A file that cannot be written is reported.
    MainWindowSettings s = settings(&user);
    s.options_write_path = dir.filePath(QStringLiteral("fehlt/korvida.ini"));
    MainWindow w(program, s);
    const auto asked = user.messages.size();
    EXPECT_FALSE(w.options_window->SaveOptions());
    ASSERT_EQ(user.messages.size(), asked + 1);
    EXPECT_TRUE(user.messages.back().text.contains(QStringLiteral("nicht")));
}

TEST_F(MainWindowTest, AboutWindow)
{
    MainWindow w(program, settings());
    w.show_about();
    ASSERT_TRUE(w.about_window);
    EXPECT_EQ(w.about_window->windowTitle(), QStringLiteral("Korvida"));
    EXPECT_TRUE(w.about_window->Version->text().startsWith(QStringLiteral("Version ")));
    EXPECT_EQ(w.about_window->release_date->text(), QStringLiteral("21.01.2011"));
}

// Escape closes the parameter window (as "Abbrechen": the fields go back to
// the stored values) and the ramp window, as it closes "Optionen"; the ramp
// window, large as it is, opens within the screen's free area.
TEST_F(MainWindowTest, EscapeClosesTheSettingsWindowsAndTheRampWindowFitsTheScreen)
{
    ScriptedUserPort user;
    MainWindow w(program, settings(&user));
    w.show();
    const auto escape = [](QWidget* window) {
        QWidget* at = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(at, Qt::Key_Escape);
    };
    w.show_options();
    escape(w.options_window);
    EXPECT_FALSE(w.options_window->isVisible()) << "the options window, for comparison";

    w.show_parameters();
    ASSERT_TRUE(w.param_window->isVisible());
    QLineEdit* first_depth = w.param_window->line_edit(w.param_window->model().first_depths[0]);
    ASSERT_NE(first_depth, nullptr);
    const QString stored = first_depth->text();
    first_depth->setFocus();
    first_depth->setText(QStringLiteral("7,50"));
    escape(w.param_window);
    EXPECT_FALSE(w.param_window->isVisible());
    EXPECT_EQ(first_depth->text(), stored);

    w.show_ramp_editor();
    const QPointer<RampWindow> ramp = w.ramp_window;
    ASSERT_TRUE(ramp && ramp->isVisible());
    const QRect room = ramp->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(ramp->frameGeometry().topLeft()));
    if (room.width() >= ramp->frameGeometry().width() && room.height() >= ramp->frameGeometry().height()) {
        EXPECT_TRUE(room.contains(ramp->frameGeometry()));
    }
    escape(ramp);
    EXPECT_TRUE(!ramp || !ramp->isVisible());
}

// The place of a window of its own: over its owner, held within the
// screen's free area.
TEST(WindowPlace, OverTheOwnerAndWithinTheScreen)
{
    const QRect room(0, 0, 1600, 1000);
    const struct {
        const char* what;
        QRect frame, over;
        QPoint at;
    } cases[] = {
        // The ramp window over a main window low on a 1000-pixel screen.
        {"runs off below", {0, 0, 900, 620}, {250, 259, 1800, 900}, {700, 380}},
        {"fits", {0, 0, 900, 620}, {350, 190, 900, 620}, {350, 190}},
        {"runs off left and top", {0, 0, 400, 300}, {-300, -200, 200, 200}, {0, 0}},
        {"larger than the room", {0, 0, 1700, 1100}, {0, 0, 1600, 1000}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(place_within(c.frame, c.over, room), c.at) << c.what;
}

// Return answers an error box that comes up after a failed Open: the box
// holds the keyboard, on its first button.
TEST_F(MainWindowTest, ReturnAnswersTheBoxOfAFailedOpen)
{
    MainWindow w(program, settings()); // the program's own message box
    w.show();
    const QString path = dir.filePath(QStringLiteral("notiz.plt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Nur ein paar Worte, keine Zeichnung.\n");
    file.close();
    files.open_filter = kFilterHpgl;
    files.next_open = path;
    bool by_return = true;
    when_waiting([&by_return](MessageBoxDialog* box) {
        QWidget* keys = box->focusWidget();
        EXPECT_EQ(keys, box->OKButton);
        QTest::keyClick(keys ? keys : box, Qt::Key_Return);
        // Answered, the box is gone before this runs (and the timer with it);
        // still waiting, it is answered here so that the test ends.
        QTimer::singleShot(0, box, [&by_return, box] {
            by_return = false;
            box->OKButton->click();
        });
    });
    w.open_drawing();
    EXPECT_TRUE(by_return);
}

// "Hilfe" without an installed help file says so instead of doing nothing.
TEST_F(MainWindowTest, HelpWithoutTheHelpFileSaysSo)
{
    ScriptedUserPort user;
    MainWindow w(program, settings(&user));
    ASSERT_FALSE(QFile::exists(program.program.help_file));
    w.menu(MenuItem::InfoHelp)->trigger();
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].title, QStringLiteral("Hilfe"));
    EXPECT_TRUE(user.messages[0].text.contains(QStringLiteral("DokuHilfe_korvida.chm")));
    EXPECT_TRUE(user.messages[0].text.contains(QStringLiteral("nicht installiert")));
}
