// The text tool in the running main window, by mouse events on the canvas
// and the dialog's controls: the box opens the dialog with one preview at
// its top left corner, the preview follows font, text and size as they are
// typed, OK makes the outlines under one undo step, the size field filters
// what is typed, and a cubic font is offered and taken.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "canvas/render/canvas_renderer.h"
#include "canvas/render/text_plot.h"
#include "canvas/widget/canvas_widget.h"
#include "editor/command_modes.h"
#include "mainwindow/main_window.h"
#include "mainwindow/text_dialog.h"
#include "tests/support/default_params.h"
#include "tests/support/program_rig.h"

using namespace korvida;

namespace {

void send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

struct TextTool : test::ProgramTest {
    std::unique_ptr<MainWindow> w;
    QWidget* canvas = nullptr;
    QImage blank;

    void SetUp() override
    {
        const MainWindowSettings s = settings();
        ASSERT_TRUE(test::write_builtin_default_params(s.default_params_path));
        w = std::make_unique<MainWindow>(program, s);
        w->resize(1100, 800);
        w->show();
        QCoreApplication::processEvents();
        program.link.tool_position[0] = program.link.tool_position[1] = -1e12;
        w->new_drawing();
        canvas = w->canvas_area;
        w->canvas()->renderer().cv.view.view_scale = 1000.0;
        w->redraw_canvas();
    }
    void TearDown() override { w.reset(); }

    CanvasSurface& surface() { return w->canvas_renderer().surface; }
    void choose_text_tool()
    {
        CommandContext& c = w->commands();
        c.toolbars.cad.set_image(13, kDrawToolImageBase + 9);
        release_cad_buttons(c);
        c.toolbars.cad.set_pressed(13, true);
        enter_draw_mode(c);
        ASSERT_EQ(program.editor.edit_mode, EditMode::TextBox);
        blank = surface().image().copy();
    }
    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        send(canvas, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        send(canvas, QEvent::MouseButtonPress, from, button, button);
        for (int k = 1; k <= 4; ++k)
            send(canvas, QEvent::MouseMove, from + (to - from) * k / 4, Qt::NoButton, button);
        send(canvas, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }
    TextDialog* dialog() { return w->findChild<TextDialog*>(); }
    // The blank canvas with exactly one preview of the current values.
    QImage one_preview()
    {
        CanvasSurface s(blank.width(), blank.height());
        s.copy_image(blank, 0, 0);
        draw_text_preview(s, program.text_placement);
        return s.image();
    }
    void choose_font(const QString& name)
    {
        QComboBox* box = dialog()->font_box;
        const int i = box->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        box->setCurrentIndex(i);
    }
};

TEST_F(TextTool, ABoxDraggedEitherWayOpensTheDialogWithOnePreviewAtItsCorner)
{
    for (const bool up_left : {false, true}) {
        choose_text_tool();
        if (up_left)
            drag({320, 260}, {200, 150});
        else
            drag({200, 150}, {320, 260});
        ASSERT_TRUE(dialog());
        EXPECT_TRUE(dialog()->isVisible());
        EXPECT_EQ(program.editor.edit_mode, EditMode::TextBox);
        EXPECT_EQ(program.text_placement.hx, 200);
        EXPECT_EQ(program.text_placement.hy, 150);
        EXPECT_FALSE(program.text_placement.file.empty());
        EXPECT_EQ(surface().image(), one_preview()) << "up_left " << up_left;

        // Another font: its preview replaces the old one.
        choose_font(QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(program.text_placement.face, QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(surface().image(), one_preview());
        choose_font(QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(surface().image(), one_preview());
        EXPECT_NE(surface().image(), blank);

        // Abbrechen, or Esc in the dialog, takes the preview off and ends
        // the tool: the select button pressed, the draw tool's released.
        if (up_left)
            QTest::keyClick(dialog()->text_field, Qt::Key_Escape);
        else
            dialog()->cancel_button->click();
        EXPECT_FALSE(dialog()->isVisible());
        EXPECT_EQ(program.editor.edit_mode, EditMode::Select) << "up_left " << up_left;
        EXPECT_TRUE(program.toolbars.cad.pressed(1));
        EXPECT_FALSE(program.toolbars.cad.pressed(13));
        EXPECT_EQ(surface().image(), blank);
        w->redraw_canvas();
        EXPECT_EQ(surface().image(), blank) << "a redraw draws no preview";
    }
}

TEST_F(TextTool, AMiddleClickOpensTheDialogAtTheClickPoint)
{
    choose_text_tool();
    drag({230, 170}, {230, 170}, Qt::MiddleButton);
    ASSERT_TRUE(dialog());
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(program.editor.edit_mode, EditMode::TextBox);
    EXPECT_EQ(program.text_placement.hx, 230);
    EXPECT_EQ(program.text_placement.hy, 170);
    EXPECT_EQ(surface().image(), one_preview());
    dialog()->cancel_button->click();
}

TEST_F(TextTool, OkMakesTheOutlinesUnderOneUndoStep)
{
    choose_text_tool();
    drag({100, 100}, {300, 300});
    choose_font(QStringLiteral("DejaVu Sans"));
    dialog()->size_field->setText(QStringLiteral("30"));
    QTest::keyClick(dialog()->size_field, Qt::Key_Return);
    EXPECT_EQ(program.text_placement.font_size, 30);
    dialog()->text_field->setPlainText(QStringLiteral("AB\nC o"));
    EXPECT_EQ(program.text_placement.text, QStringLiteral("AB\r\nC o"));
    EXPECT_EQ(surface().image(), one_preview());
    const int16_t steps = program.undo.undo_count;

    dialog()->ok_button->click();
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(program.editor.edit_mode, EditMode::Select);
    // A 2, B 3, C 1, the space none, o 2.
    EXPECT_EQ(program.drawing.last_object_index, 7);
    EXPECT_EQ(program.undo.undo_count, steps + 2);
    const auto last = static_cast<size_t>((program.undo.undo_index + kUndoSlots - 1) % kUndoSlots);
    EXPECT_EQ(program.undo.undo_ring[last].info.description, QStringLiteral("Text einfügen"));
    // C stands one line lower than A, at the same left edge as A's origin.
    const DrawObject& a = program.drawing.object_at(0);
    const DrawObject& c = program.drawing.object_at(5);
    EXPECT_LT(c.max_y, a.min_y);
    const QImage shown = surface().image().copy();
    w->redraw_canvas();
    EXPECT_EQ(surface().image(), shown) << "the canvas is what a redraw draws";

    UndoContext undo = program.undo_context();
    perform_undo(undo, false);
    EXPECT_EQ(program.drawing.last_object_index, -1);
}

TEST_F(TextTool, ASizeOutsideTheRangeKeepsTheDialogOpen)
{
    choose_text_tool();
    drag({100, 100}, {300, 300});
    dialog()->size_field->setText(QStringLiteral("2500"));
    user.message_answers.push_back(1);
    dialog()->ok_button->click();
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(program.drawing.last_object_index, -1);
    ASSERT_FALSE(user.messages.empty());
    EXPECT_EQ(user.messages.back().text, QStringLiteral("Die Schriftgröße muss zwischen 1 und 2000 liegen."));
    dialog()->cancel_button->click();
}

TEST_F(TextTool, TheSizeFieldFiltersWhatIsTyped)
{
    choose_text_tool();
    drag({100, 100}, {300, 300});
    QLineEdit* f = dialog()->size_field;
    struct Case {
        const char* typed;
        const char* shown;
        bool selected;
    };
    for (const Case& k : {Case {"12.5", "12,5", false}, Case {"0", "1", true}, Case {"5-", "5", false},
                          Case {"0.5", "0,5", false}, Case {"0,9", "0,9", false}, Case {"1,5", "1,5", false}}) {
        f->setFocus();
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
        EXPECT_EQ(f->text(), QStringLiteral("1")) << "emptied";
        f->selectAll();
        QTest::keyClicks(f, QString::fromUtf8(k.typed));
        EXPECT_EQ(f->text(), QString::fromUtf8(k.shown)) << k.typed;
        EXPECT_EQ(f->selectedText().size(), k.selected ? 1 : 0) << k.typed;
    }
    // Sizes are whole points: OK refuses the fraction in words and inserts nothing.
    const size_t messages = user.messages.size();
    dialog()->ok_button->click();
    EXPECT_EQ(user.messages.size(), messages + 1);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(program.drawing.object_count(), 0);
    dialog()->cancel_button->click();
}

// The preview follows the size key by key, as it follows the text and the
// font: no Return, no change of focus. Each step leaves exactly one preview,
// at the size the field shows.
TEST_F(TextTool, ThePreviewFollowsTheSizeAsItIsTyped)
{
    choose_text_tool();
    drag({100, 100}, {300, 300});
    choose_font(QStringLiteral("DejaVu Sans"));
    QLineEdit* f = dialog()->size_field;
    f->setFocus();
    f->selectAll();
    struct Key {
        QChar key;
        const char* text;
        int32_t size; // what the preview shows after it: a fraction's whole part
    };
    for (const Key k : {Key {u'6', "6", 6}, Key {u'0', "60", 60}, Key {u'.', "60,", 60}, Key {u'5', "60,5", 60}}) {
        QTest::keyClicks(f, QString(k.key));
        ASSERT_EQ(f->text(), QString::fromUtf8(k.text)) << "after " << k.key.toLatin1();
        EXPECT_EQ(program.text_placement.font_size, k.size) << "after " << k.key.toLatin1();
        EXPECT_EQ(surface().image(), one_preview()) << "after " << k.key.toLatin1();
    }
    QTest::keyClick(f, Qt::Key_Backspace);
    EXPECT_EQ(program.text_placement.font_size, 60);
    EXPECT_EQ(surface().image(), one_preview());
    // Typing the text after it keeps the one preview.
    dialog()->text_field->setPlainText(QStringLiteral("oI"));
    EXPECT_EQ(surface().image(), one_preview());
    dialog()->cancel_button->click();
    EXPECT_EQ(surface().image(), blank);
}

// A size beyond the range OK takes, typed key by key up to twenty digits,
// shows no preview (its outline's values would overflow) and OK refuses it;
// back within the range the preview returns.
TEST_F(TextTool, ASizeBeyondTheRangeShowsNoPreview)
{
    choose_text_tool();
    drag({100, 100}, {300, 300});
    choose_font(QStringLiteral("DejaVu Sans"));
    QLineEdit* f = dialog()->size_field;
    f->setFocus();
    f->selectAll();
    QTest::keyClicks(f, QStringLiteral("2000"));
    EXPECT_EQ(surface().image(), one_preview());
    EXPECT_NE(surface().image(), blank);
    for (int digits = 5; digits <= 20; ++digits) {
        QTest::keyClicks(f, QStringLiteral("9"));
        ASSERT_EQ(f->text().size(), digits);
        EXPECT_EQ(surface().image(), blank) << digits << " digits";
    }
    user.message_answers.push_back(1);
    dialog()->ok_button->click();
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(program.drawing.object_count(), 0);
    f->setText(QStringLiteral("40"));
    EXPECT_EQ(surface().image(), one_preview());
    EXPECT_NE(surface().image(), blank);
    dialog()->cancel_button->click();
}

// A font with cubic outlines, its name typed into the font box, is taken:
// OK makes the outlines of its characters.
TEST_F(TextTool, ACubicFontTypedByNameMakesItsOutlines)
{
    new TextDialog(*w, scan_fonts({KORVIDA_FIXTURES "/text"})); // the window owns it
    choose_text_tool();
    drag({100, 100}, {300, 300});
    QComboBox* box = dialog()->font_box;
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("Korvida Cubic"));
    EXPECT_EQ(program.text_placement.face, QStringLiteral("Korvida Cubic"));
    EXPECT_FALSE(program.text_placement.file.empty());
    dialog()->text_field->setPlainText(QStringLiteral("oI"));
    dialog()->size_field->setText(QStringLiteral("30"));
    EXPECT_EQ(surface().image(), one_preview());
    dialog()->ok_button->click();
    EXPECT_TRUE(user.messages.empty()) << user.messages.front().text.toStdString();
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(program.drawing.object_count(), 3); // o two rings, I one
}

} // namespace
