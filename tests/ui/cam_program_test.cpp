// The CAM picks in the running program: a drawing whose parameter block
// leaves tool texts empty keeps the tool values in force through Open and
// the next Save; the zero point set by a click makes the parameter window's
// "Nullpunkt in Datei" "User defined" and moves the drawing offset with it;
// the CAM toolbar's direction button reverses the selection at once; undo
// and redo inside a pick keep the pick whole, New ends it.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>

#include "canvas/widget/canvas_widget.h"
#include "document/drawing_samples.h"
#include "editor/menu_commands.h"
#include "mainwindow/main_window.h"
#include "mainwindow/toolbar_widgets.h"
#include "params/param_model.h"
#include "tests/support/default_params.h"
#include "tests/support/program_rig.h"

using namespace korvida;

namespace {

constexpr int32_t kMm = 40000;

struct CamProgram : test::ProgramTest {
    // A 10 mm square with tool 1; the tool texts of the file's parameter
    // block as `texts` gives them.
    void write_drawing(const QString& path, const ParamTexts& texts)
    {
        samples::OwnedDrawing d;
        d.params->param_texts = texts;
        std::vector<PathVector> v;
        for (const IntPoint& p : std::vector<IntPoint> {{0, 0}, {10 * kMm, 0}, {10 * kMm, 10 * kMm}, {0, 0}})
            v.push_back({v.empty() ? CODE_FIRST : CODE_FOLLOWING, p.x, p.y, 0});
        samples::draw_polyline(d, v, 1, KIND_POLYLINE);
        ASSERT_TRUE(save_drawing_file(path, d.targets(), user));
    }
    std::vector<IntPoint> points(int32_t slot)
    {
        std::vector<IntPoint> out;
        const auto chain = read_object_chain(program.pool, program.drawing.object_table[static_cast<size_t>(slot)]);
        for (size_t k = 1; k < chain.size(); ++k)
            out.push_back({chain[k].x, chain[k].y});
        return out;
    }
};

} // namespace

TEST_F(CamProgram, EmptyToolTextsZeroPointAndDirection)
{
    ASSERT_TRUE(test::write_builtin_default_params(settings().default_params_path));
    files.open_path = dir.filePath(QStringLiteral("zeichnung.fdt"));
    files.save_path = dir.filePath(QStringLiteral("gespeichert.fdt"));
    MainWindow w(program, settings());
    w.resize(1100, 800);
    QCoreApplication::processEvents();
    const double diameter = program.machine.tool_table[0].diameter;
    const QString diameter_text = program.params.param_texts.tool_texts[0][8];
    ASSERT_GT(diameter, 0.0);
    ASSERT_FALSE(diameter_text.isEmpty());

    // The file leaves tool 1's texts empty: Open keeps the values in force,
    // and the file saved next carries them.
    ParamTexts texts = program.params.param_texts;
    for (QString& t : texts.tool_texts[0])
        t.clear();
    write_drawing(files.open_path, texts);
    w.open_drawing();
    ASSERT_EQ(w.windowTitle(), files.open_path);
    EXPECT_EQ(program.params.param_texts.tool_texts[0][8], diameter_text);
    EXPECT_EQ(program.machine.tool_table[0].diameter, diameter);
    w.save_drawing_as();
    w.new_drawing();
    files.open_path = files.save_path;
    w.open_drawing();
    ASSERT_EQ(w.windowTitle(), files.save_path);
    EXPECT_EQ(program.machine.tool_table[0].diameter, diameter);

    // "Referenzpunkte setzen", "NP" and a press: the point of the last move.
    ParamDialogModel* dialog = program.import_environment.parameters;
    ASSERT_NE(dialog, nullptr);
    dialog->set_list_text(dialog->file_zero_point, QStringLiteral("Zentrum"));
    const int reference_button = 7;
    w.cam_toolbar->action(reference_button)->trigger();
    ASSERT_EQ(program.editor.edit_mode, EditMode::ReferencePoint);
    choose_reference_point(w.commands(), 0);
    program.toolbars.snap.set_pressed(QStringLiteral("kein"), true); // the point as clicked
    CanvasView& cv = w.canvas()->renderer().cv;
    const IntPoint target = cv.view.model_to_screen({5 * kMm, 2 * kMm});
    test::mouse(w.canvas_area, QEvent::MouseMove, {target.x, target.y});
    test::mouse(w.canvas_area, QEvent::MouseButtonPress, {target.x, target.y});
    test::mouse(w.canvas_area, QEvent::MouseButtonRelease, {target.x, target.y});
    const IntPoint set = cv.snap_point(target);
    EXPECT_EQ(program.machine.zero_point[0], set.x);
    EXPECT_EQ(program.machine.zero_point[1], set.y);
    EXPECT_EQ(dialog->file_zero_point.text(), QStringLiteral("User defined"));
    const MachineState& m = program.machine;
    for (size_t a = 0; a < 2; ++a)
        EXPECT_DOUBLE_EQ(m.drawing_offset[a],
                         m.file_unit_factor * m.zero_point[a] * m.axis_scale[a] - m.workpiece_zero[a]);
    EXPECT_EQ(program.editor.edit_mode, EditMode::ReferencePoint);
    // The right button ends the pick.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(target.x, target.y), w.canvas_area->mapToGlobal(QPointF(target.x, target.y)),
                      Qt::RightButton, type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, {});
        QCoreApplication::sendEvent(w.canvas_area, &e);
    }
    ASSERT_EQ(program.editor.edit_mode, EditMode::Select);

    // The direction button reverses the selection at once and ends in
    // object selection.
    w.menu(MenuItem::EditSelectAll)->trigger();
    const std::vector<IntPoint> before = points(0);
    const int direction_button = 2;
    w.cam_toolbar->action(direction_button)->trigger();
    std::vector<IntPoint> reversed(before.rbegin(), before.rend());
    EXPECT_EQ(points(0), reversed);
    EXPECT_EQ(program.editor.edit_mode, EditMode::Select);
}

// Undo and redo inside a pick restore the drawing and leave the pick whole:
// the object and CAM commands stay off until the pick ends (a CAM command
// taken half-way would leave the reference pick's view buttons disabled),
// and the drawing offset follows the zero point back and forth. New ends
// the pick whole.
TEST_F(CamProgram, UndoKeepsAPickWholeNewEndsIt)
{
    ASSERT_TRUE(test::write_builtin_default_params(settings().default_params_path));
    files.open_path = dir.filePath(QStringLiteral("zeichnung.fdt"));
    MainWindow w(program, settings());
    w.resize(1100, 800);
    QCoreApplication::processEvents();
    write_drawing(files.open_path, program.params.param_texts);
    w.open_drawing();
    ASSERT_EQ(w.windowTitle(), files.open_path);
    w.menu(MenuItem::EditSelectAll)->trigger();
    program.toolbars.snap.set_pressed(QStringLiteral("kein"), true); // points as clicked
    CanvasView& cv = w.canvas()->renderer().cv;
    const auto click_at = [&w, &cv](IntPoint model) {
        const IntPoint p = cv.view.model_to_screen(model);
        test::mouse(w.canvas_area, QEvent::MouseMove, {p.x - 2, p.y - 2});
        test::mouse(w.canvas_area, QEvent::MouseMove, {p.x, p.y});
        test::click(w.canvas_area, {p.x, p.y});
    };
    const auto commands_off = [this] {
        const Toolbars& t = program.toolbars;
        return !t.cam.enabled(1) && !t.cam.enabled(3) && !t.cad.enabled(4);
    };
    const auto undo = [&w] { w.menu(MenuItem::EditUndo)->trigger(); };
    const auto redo = [&w] { w.menu(MenuItem::EditRedo)->trigger(); };

    // The start point on the square's corner (10, 10) mm, undone and redone.
    const std::vector<IntPoint> drawn = points(0);
    w.cam_toolbar->action(1)->trigger();
    ASSERT_EQ(program.editor.edit_mode, EditMode::StartPoint);
    click_at({10 * kMm, 10 * kMm});
    const std::vector<IntPoint> started = points(0);
    ASSERT_EQ(started.front(), (IntPoint {10 * kMm, 10 * kMm}));
    undo();
    EXPECT_EQ(points(0), drawn);
    EXPECT_EQ(program.editor.edit_mode, EditMode::StartPoint);
    EXPECT_TRUE(commands_off());
    redo();
    EXPECT_EQ(points(0), started);
    EXPECT_TRUE(commands_off());
    QKeyEvent esc(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w.canvas_area, &esc);
    ASSERT_NE(program.editor.edit_mode, EditMode::StartPoint);

    // "NP" set, undone and redone: the offset goes with the zero point.
    const MachineState& m = program.machine;
    const Axis3 zero_before = m.zero_point;
    const Axis3 offset_before = m.drawing_offset;
    w.cam_toolbar->action(7)->trigger();
    ASSERT_EQ(program.editor.edit_mode, EditMode::ReferencePoint);
    choose_reference_point(w.commands(), 0);
    click_at({5 * kMm, 2 * kMm});
    const Axis3 zero_after = m.zero_point;
    const Axis3 offset_after = m.drawing_offset;
    ASSERT_NE(zero_after, zero_before);
    ASSERT_NE(offset_after, offset_before);
    undo();
    EXPECT_EQ(m.zero_point, zero_before);
    EXPECT_EQ(m.drawing_offset, offset_before);
    EXPECT_EQ(program.editor.edit_mode, EditMode::ReferencePoint);
    EXPECT_TRUE(commands_off());
    redo();
    EXPECT_EQ(m.zero_point, zero_after);
    EXPECT_EQ(m.drawing_offset, offset_after);
    EXPECT_TRUE(commands_off());

    // New ends the pick with the drawing: the view buttons it disabled work
    // again and its label and button row go.
    w.new_drawing();
    EXPECT_NE(program.editor.edit_mode, EditMode::ReferencePoint);
    for (const char* key : {"xy", "xz", "yz", "referenzpunkte", "lupe", "vollbild"})
        EXPECT_TRUE(program.toolbars.view.enabled(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(program.command_state.cursor_label_shown);
    EXPECT_FALSE(program.command_state.frame_shown(InputBar::ReferencePoints));
}
