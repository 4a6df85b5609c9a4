// Radius compensation as the user meets it in the running program: the edit
// menu's entries on a selection, the message for an object that cannot be
// compensated, the milling paths on the canvas with "fraeswege", a changed
// cutter diameter taken up by the parameter window's OK, and the paths kept
// through Save and Open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cmath>

#include "canvas/widget/canvas_widget.h"
#include "controller/controller_link.h"
#include "document/drawing_samples.h"
#include "edit/radius_compensation.h"
#include "mainwindow/main_window.h"
#include "mainwindow/toolbar_widgets.h"
#include "params/param_texts.h"
#include "params/windows/param_window.h"
#include "platform/user_port.h"
#include "platform/wincolor.h"
#include "state/program_state.h"
#include "tests/support/default_params.h"
#include "tests/support/program_rig.h"

// Messages read as text when a check fails.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}

using namespace korvida;

namespace {

constexpr int32_t kMm = 40000;
constexpr WinRgb kToolGreen = win_rgb(0, 200, 0);

// Opens `open_path`, saves to `save_path`.
std::vector<PathVector> polyline(const std::vector<IntPoint>& pts)
{
    std::vector<PathVector> v;
    for (const IntPoint& p : pts)
        v.push_back({v.empty() ? CODE_FIRST : CODE_FOLLOWING, p.x, p.y, 0});
    return v;
}

int pixels_of(QWidget* w, WinRgb colour)
{
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb want = win_rgb_to_argb(colour) | 0xFF000000u;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) | 0xFF000000u) == want;
    return n;
}

DrawObject& program_object(Program& program, int32_t slot)
{
    return program.drawing.object_table[static_cast<size_t>(slot)];
}

std::vector<std::vector<PathVector>> program_paths(Program& program, int32_t slot)
{
    return read_compensated_contours(program.pool, program_object(program, slot));
}

struct RadiusCompensationProgram : test::ProgramTest {
    // A 10 mm square, an open line and a square too small for any cutter,
    // all with tool 1, and the program's parameters.
    void write_drawing(const QString& path)
    {
        samples::OwnedDrawing d;
        d.params->param_texts = program.params.param_texts;
        d.params->param_texts.tool_box_colors.fill(static_cast<int32_t>(kToolGreen));
        samples::draw_polyline(d, polyline({{0, 0}, {10 * kMm, 0}, {10 * kMm, 10 * kMm}, {0, 10 * kMm}, {0, 0}}), 1,
                               KIND_POLYLINE);
        samples::draw_polyline(d, polyline({{0, -5 * kMm}, {10 * kMm, -5 * kMm}}), 1, KIND_LINE);
        samples::draw_polyline(
            d, polyline({{20 * kMm, 0}, {20 * kMm + 4, 0}, {20 * kMm + 4, 4}, {20 * kMm, 4}, {20 * kMm, 0}}), 1,
            KIND_POLYLINE);
        ASSERT_TRUE(save_drawing_file(path, d.targets(), user));
    }
};

} // namespace

TEST_F(RadiusCompensationProgram, MenuCanvasParametersAndDrawingFile)
{
    ASSERT_TRUE(test::write_builtin_default_params(settings().default_params_path));
    files.open_path = dir.filePath(QStringLiteral("zeichnung.fdt"));
    files.save_path = dir.filePath(QStringLiteral("kompensiert.fdt"));
    MainWindow w(program, settings());
    write_drawing(files.open_path);
    w.resize(1100, 800);
    QCoreApplication::processEvents();
    program.link.tool_position[0] = program.link.tool_position[1] = -1e12; // the tool marker out of view
    w.open_drawing();
    ASSERT_EQ(w.windowTitle(), files.open_path);
    const double d = program.machine.tool_table[0].diameter / 2.0;
    ASSERT_GT(d, 4.0) << "tool 1 needs a cutter that does not fit the small square";
    ASSERT_LT(d, 5.0 * kMm) << "and one that fits the large square";
    user.messages.clear();

    // "Innen (links)" on everything: the small square cannot be compensated.
    w.menu(MenuItem::EditSelectAll)->trigger();
    w.menu(MenuItem::EditCompensationInside)->trigger();
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text,
              QStringLiteral("Radiuskorrektur bei Objekt 2 nicht möglich - setze auf Mittelpunktbahn!"));
    EXPECT_EQ(user.messages[0].title, QStringLiteral("Radiuskorrektur"));
    EXPECT_EQ(user.messages[0].caption1, QStringLiteral("OK"));
    EXPECT_EQ(user.messages[0].caption2, QStringLiteral("Abbrechen"));
    EXPECT_EQ(program_object(program, 2).radius_comp, COMP_NONE);
    EXPECT_EQ(program_object(program, 2).offset_count, 0);
    EXPECT_TRUE(program.document.document_modified);

    // The square: one loop d inside; the line: d to its left, start to end.
    EXPECT_EQ(program_object(program, 0).radius_comp, COMP_INSIDE);
    const auto square = program_paths(program, 0);
    ASSERT_EQ(square.size(), 1u);
    for (const PathVector& p : square[0]) {
        const double inside = std::min({double(p.x), double(p.y), 10.0 * kMm - p.x, 10.0 * kMm - p.y});
        EXPECT_NEAR(inside, d, 2.0);
    }
    const auto line = program_paths(program, 1);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_NEAR(line[0].front().x, 0, 2);
    EXPECT_NEAR(line[0].front().y, -5 * kMm + d, 2);
    EXPECT_NEAR(line[0].back().x, 10 * kMm, 2);
    EXPECT_NEAR(line[0].back().y, -5 * kMm + d, 2);

    // "fraeswege" draws the paths beside the objects in black, the objects
    // stay in their tool's colour.
    w.menu(MenuItem::EditInvertSelection)->trigger(); // clears the selection
    w.redraw_canvas();
    const int objects = pixels_of(w.canvas_area, kToolGreen);
    EXPECT_GT(objects, 500);
    const int black = pixels_of(w.canvas_area, win_rgb(0, 0, 0)); // the rulers' text
    const int fraeswege = program.toolbars.view.number_of(QStringLiteral("fraeswege"));
    ASSERT_GT(fraeswege, 0);
    w.view_toolbar->action(fraeswege)->trigger();
    ASSERT_TRUE(program.toolbars.view.pressed(fraeswege));
    EXPECT_GT(pixels_of(w.canvas_area, win_rgb(0, 0, 0)), black + objects * 3 / 4);
    EXPECT_GT(pixels_of(w.canvas_area, kToolGreen), objects * 9 / 10);

    // Save and Open: the compensated paths come back as they were saved.
    const auto saved_square = program_paths(program, 0);
    const auto saved_line = program_paths(program, 1);
    w.save_drawing_as();
    ASSERT_EQ(program.document.document_name, files.save_path);
    w.new_drawing();
    files.open_path = files.save_path;
    w.open_drawing();
    ASSERT_EQ(w.windowTitle(), files.save_path);
    EXPECT_TRUE(user.messages.size() == 1u) << user.messages.back().text.toStdString();
    EXPECT_EQ(program_object(program, 0).radius_comp, COMP_INSIDE);
    EXPECT_EQ(program_object(program, 1).radius_comp, COMP_INSIDE);
    EXPECT_EQ(program_object(program, 2).radius_comp, COMP_NONE);
    EXPECT_TRUE(program_object(program, 0).offsets_valid.is_set());
    EXPECT_EQ(program_paths(program, 0), saved_square);
    EXPECT_EQ(program_paths(program, 1), saved_line);

    // A cutter of 12 mm no longer fits the square: the parameter window's OK
    // recomputes, reports the square and puts it on its centre path.
    w.menu(MenuItem::SettingsParameters)->trigger();
    ASSERT_TRUE(w.param_window);
    QLineEdit* diameter = w.param_window->line_edit(w.param_window->model().tool_diameters[0]);
    ASSERT_TRUE(diameter);
    diameter->selectAll();
    for (QChar ch : QStringLiteral("12,00")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(diameter, &press);
    }
    ASSERT_EQ(w.param_window->model().tool_diameters[0].text, QStringLiteral("12,00"));
    w.param_window->ok_button->click();
    ASSERT_EQ(user.messages.size(), 2u);
    EXPECT_EQ(user.messages[1].text,
              QStringLiteral("Radiuskorrektur bei Objekt 0 nicht möglich - setze auf Mittelpunktbahn!"));
    EXPECT_EQ(program_object(program, 0).radius_comp, COMP_NONE);
    EXPECT_EQ(program_object(program, 1).radius_comp, COMP_INSIDE);
    ASSERT_EQ(program_paths(program, 1).size(), 1u);
    EXPECT_NEAR(program_paths(program, 1)[0].front().y, -5 * kMm + 6 * kMm, 2);
}
