// The transform bar in the main window, driven by keys and clicks: a width
// typed with keep-aspect on a 20 x 10 mm rectangle shows the height, OK
// leaves the rectangle 40 x 20 mm at the typed corner in one undo step that
// undoes exactly; a size beyond the model's range beeps and changes nothing;
// X after typing changes nothing and records nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "bars/transform_bar_widget.h"
#include "document/drawing_samples.h"
#include "editor/menu_commands.h"
#include "mainwindow/main_window.h"
#include "mainwindow/toolbar_widgets.h"
#include "tests/support/bar_window.h"

using namespace korvida;

namespace {

constexpr int32_t kMm = 40000;

struct TransformBarWindow : test::BarWindowTest {
    TransformBar* bar = nullptr;
    int beeps = 0;

    // The rectangle from (30 mm, 40 mm), 20 x 10 mm, opened, selected and
    // framed; false where the files could not be written.
    bool open_rectangle()
    {
        const bool opened = open_drawing_of("rechteck.fdt", [](samples::OwnedDrawing& d) {
            samples::draw_polyline(d, test::chain_mm({{30, 40}, {50, 40}, {50, 50}, {30, 50}, {30, 40}}), 1,
                                   KIND_POLYLINE);
        });
        if (!opened)
            return false;
        window->menu(MenuItem::EditSelectAll)->trigger();
        window->cad_toolbar->action(5)->trigger();
        QCoreApplication::processEvents();
        bar = window->findChild<TransformBar*>();
        if (!bar)
            return false;
        bar->beep = [this] { ++beeps; };
        return program.editor.edit_mode == EditMode::TransformFrame;
    }
    template <typename W>
    W* control(const char* name)
    {
        return window->bars.at(InputBar::Transform)->findChild<W*>(QString::fromLatin1(name));
    }
    void type_into(const char* name, const char* text)
    {
        QLineEdit* f = control<QLineEdit>(name);
        f->setFocus();
        f->selectAll();
        QTest::keyClicks(f, QString::fromUtf8(text));
        QTest::keyClick(f, Qt::Key_Return);
    }
    std::vector<PathVector> points() { return read_object_chain(program.pool, program.drawing.object_at(0)); }
};

TEST_F(TransformBarWindow, WidthWithKeepAspectAndOkLandAtTheTypedCorner)
{
    ASSERT_TRUE(open_rectangle());
    const std::vector<PathVector> before = points();
    const int16_t steps = program.undo.undo_count;
    QComboBox* reference = control<QComboBox>("Combo1");
    ASSERT_TRUE(control<QCheckBox>("Check1")->isChecked()) << "keep-aspect is on at start";
    // "unten links" chosen as the user does: the list opened by the keys.
    reference->setFocus();
    QTest::keyClick(reference, Qt::Key_End);
    QTest::keyClick(reference, Qt::Key_Up);
    ASSERT_EQ(reference->currentText(), QStringLiteral("unten links"));
    // The values stay (the centre's); the frame's bottom left moves there.
    EXPECT_EQ(control<QLineEdit>("Text1")->text(), QStringLiteral("40"));
    EXPECT_EQ(control<QLineEdit>("Text2")->text(), QStringLiteral("45"));

    type_into("Text1", "5");
    type_into("Text3", "40");
    EXPECT_EQ(control<QLineEdit>("Text4")->text(), QStringLiteral("20"));
    EXPECT_EQ(control<QLineEdit>("Text1")->text(), QStringLiteral("5"));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(points(), before) << "nothing changes before OK";

    QTest::mouseClick(control<QPushButton>("Command2"), Qt::LeftButton);
    EXPECT_FALSE(window->bars.at(InputBar::Transform)->isVisibleTo(window->client));
    const DrawObject& o = program.drawing.object_at(0);
    EXPECT_EQ(o.min_x, 5 * kMm);
    EXPECT_EQ(o.min_y, 45 * kMm);
    EXPECT_EQ(o.max_x - o.min_x, 40 * kMm);
    EXPECT_EQ(o.max_y - o.min_y, 20 * kMm);
    EXPECT_EQ(program.undo.undo_count, steps + 2);

    window->menu(MenuItem::EditUndo)->trigger();
    EXPECT_EQ(points(), before);
}

TEST_F(TransformBarWindow, OutOfRangeBeepsAndCancelLeavesTheDrawing)
{
    ASSERT_TRUE(open_rectangle());
    const std::vector<PathVector> before = points();
    const int16_t steps = program.undo.undo_count;
    type_into("Text3", "1000000");
    EXPECT_EQ(beeps, 1);
    type_into("Text5", "370");
    EXPECT_EQ(control<QLineEdit>("Text5")->text(), QStringLiteral("10"));
    QTest::mouseClick(control<QPushButton>("Command3"), Qt::LeftButton);
    EXPECT_FALSE(window->bars.at(InputBar::Transform)->isVisibleTo(window->client));
    EXPECT_EQ(points(), before);
    EXPECT_EQ(program.undo.undo_count, steps);
}

} // namespace
