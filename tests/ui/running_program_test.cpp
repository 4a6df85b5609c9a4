// The program as a user meets it: start-up with and without the default
// parameter file, New, Open and Undo drawn on the canvas, the parameter
// window from its menu with the macro page inside, the ramp editor, and the
// close.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include "canvas/widget/canvas_widget.h"
#include "controller/controller_link.h"
#include "document/drawing_samples.h"
#include "document/undo.h"
#include "editor/command_modes.h"
#include "mainwindow/main_window.h"
#include "params/windows/macro_window.h"
#include "params/windows/param_window.h"
#include "params/windows/ramp_window.h"
#include "platform/numeric.h"
#include "platform/user_port.h"
#include "platform/wincolor.h"
#include "state/program_state.h"
#include "tests/support/default_params.h"
#include "tests/support/program_rig.h"

using namespace korvida;

namespace {

using RunningProgram = test::ProgramTest;

// How many pixels of the widget show the colour.
int pixels_of(const QImage& image, WinRgb colour)
{
    const QRgb want = win_rgb_to_argb(colour) | 0xFF000000u;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) | 0xFF000000u) == want;
    return n;
}

QImage shown(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour the sample drawing gives its tools; nothing else is drawn in it.
constexpr WinRgb kToolGreen = win_rgb(0, 200, 0);

int tool_pixels(const QImage& image)
{
    return pixels_of(image, kToolGreen);
}

} // namespace

TEST_F(RunningProgram, WithoutDefaultFileStartUpSaysSoOnceAndGoesOn)
{
    MainWindow w(program, settings());
    int said = 0;
    for (const auto& m : user.messages)
        said += m.text == QStringLiteral("Keine Default Datei vorhanden!");
    EXPECT_EQ(said, 1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Neu"));
    // The built-in values are in force: the machine has its steps per unit.
    EXPECT_GT(program.machine.steps_per_unit[0], 0.0);
    // No document yet: the canvas is white.
    const QImage empty = shown(w.canvas_area);
    EXPECT_EQ(pixels_of(empty, win_rgb(255, 255, 255)), empty.width() * empty.height());
}

TEST_F(RunningProgram, NewAndOpenAreDrawnAndTheWindowsOpenFromTheirMenus)
{
    ASSERT_TRUE(test::write_builtin_default_params(settings().default_params_path));
    samples::OwnedDrawing sample;
    samples::make_sample(sample, 3);
    sample.params->param_texts.tool_box_colors.fill(static_cast<int32_t>(kToolGreen));
    files.open_path = dir.filePath(QStringLiteral("muster.fdt"));
    ASSERT_TRUE(save_drawing_file(files.open_path, sample.targets(), user));

    MainWindow w(program, settings());
    EXPECT_TRUE(user.messages.empty()) << user.messages.front().text.toStdString();
    w.resize(1100, 800);
    QCoreApplication::processEvents();

    // The controller would put the tool's marker at the machine's origin;
    // keep it out of the colours counted here.
    program.link.tool_position[0] = program.link.tool_position[1] = -1e12;
    // New: the grid and the machine area on the canvas' grey.
    program.toolbars.view.set_pressed(QStringLiteral("maschinenbereich"), true);
    w.new_drawing();
    const QImage fresh = shown(w.canvas_area);
    EXPECT_GT(pixels_of(fresh, win_rgb(187, 187, 187)), fresh.width() * fresh.height() / 2);
    EXPECT_GT(pixels_of(fresh, win_rgb(120, 120, 120)), 100) << "the grid's axes";
    EXPECT_GT(pixels_of(fresh, win_rgb(50, 50, 50)), 400) << "the machine area's frame";
    EXPECT_EQ(tool_pixels(fresh), 0);
    // R1..R4 lie on the corners of the machine area.
    const MachineState& m = program.machine;
    EXPECT_DOUBLE_EQ(m.ref_x(1), round_half_even(m.machine_area[0][1] / m.steps_per_unit[0]));
    EXPECT_DOUBLE_EQ(m.ref_y(0), round_half_even(m.machine_area[1][1] / m.steps_per_unit[1]));

    // Open: the drawing's objects in their tools' colours, fitted into view.
    w.open_drawing();
    ASSERT_EQ(w.windowTitle(), files.open_path);
    const QImage opened = shown(w.canvas_area);
    EXPECT_GT(tool_pixels(opened), 50);
    EXPECT_EQ(w.horizontal_scroll->value(), w.canvas()->renderer().cv.view.horizontal_scroll.position);

    // Undo of the drawing's last step draws the canvas anew.
    CanvasSurface& surface = w.canvas()->renderer().surface;
    surface.set_background(canvas_colors::kWhite);
    surface.clear();
    w.canvas()->refresh();
    ASSERT_EQ(tool_pixels(shown(w.canvas_area)), 0);
    ASSERT_GE(program.undo.undo_count, 2);
    UndoContext undo = program.undo_context();
    perform_undo(undo, false);
    EXPECT_GT(tool_pixels(shown(w.canvas_area)), 50);

    // The parameter window from its menu, with the macro page on its page.
    w.menu(MenuItem::SettingsParameters)->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.param_window);
    EXPECT_TRUE(w.param_window->isVisible());
    ASSERT_TRUE(w.macro_window);
    EXPECT_TRUE(w.param_window->macro_page->isAncestorOf(w.macro_window));
    // "OK" takes the values and redraws: the drawing is still there.
    w.param_window->ok_button->click();
    EXPECT_FALSE(w.param_window->isVisible());
    EXPECT_GT(tool_pixels(shown(w.canvas_area)), 50);

    // The ramp editor: no default ramp file here, so it says so and starts
    // from its design ramp.
    w.menu(MenuItem::SettingsRamp)->trigger();
    ASSERT_TRUE(w.ramp_window);
    EXPECT_TRUE(w.ramp_window->isVisible());

    // Closing unloads the windows it opened.
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(program.program.exit_flag);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w.ramp_window);
    EXPECT_FALSE(w.param_window->isVisible());
}

// The command layer and the canvas share one editor state: the nodes the
// node editing loads are the ones the canvas marks.
TEST_F(RunningProgram, NodeEditingMarksTheCurrentObjectsNodesOnTheCanvas)
{
    ASSERT_TRUE(test::write_builtin_default_params(settings().default_params_path));
    samples::OwnedDrawing sample;
    samples::make_sample(sample, 3);
    files.open_path = dir.filePath(QStringLiteral("knoten.fdt"));
    ASSERT_TRUE(save_drawing_file(files.open_path, sample.targets(), user));

    MainWindow w(program, settings());
    w.resize(1100, 800);
    QCoreApplication::processEvents();
    program.link.tool_position[0] = program.link.tool_position[1] = -1e12;
    w.open_drawing();
    CommandContext& c = w.commands();
    for (int32_t p = 0; p <= c.model.last_object_index; ++p)
        if (c.model.object_at(p).kind == KIND_POLYLINE)
            c.model.current_object = c.model.slot_at(p);
    ASSERT_GE(c.model.current_object, 0);
    enter_select_mode(c);
    enter_node_edit_mode(c);
    ASSERT_TRUE(c.editor.node_edit_active);
    // Each node's square has the marker colour in its centre pixel.
    CanvasRenderer& r = w.canvas()->renderer();
    const auto marked_nodes = [&] {
        int n = 0;
        for (int32_t i = 0; i <= c.editor.edit_points_last; ++i) {
            const IntPoint px = r.cv.view.model_to_screen(c.editor.edit_points[static_cast<size_t>(i)]);
            n += r.surface.pixel(px.x, px.y) == win_rgb(254, 255, 0);
        }
        return n;
    };
    EXPECT_GE(c.editor.edit_points_last, 2);
    EXPECT_GE(marked_nodes(), 2);
    // A full redraw in node editing marks them again.
    r.redraw_canvas(false);
    EXPECT_GE(marked_nodes(), 2);
}
