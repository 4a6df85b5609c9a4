// The CAM picks in the running program: a drawing whose parameter block
// leaves tool texts empty keeps the tool values in force through Open and
// the next Save; the zero point set by a click makes the parameter window's
// "Nullpunkt in Datei" "User defined" and moves the drawing offset with it;
// the CAM toolbar's direction button reverses the selection at once.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>

#include "canvas/widget/canvas_widget.h"
#include "document/drawing_samples.h"
#include "editor/menu_commands.h"
#include "mainwindow/form1.h"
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
    Form1 w(program, settings());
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
    w.mnuOeffnen_Click();
    ASSERT_EQ(w.windowTitle(), files.open_path);
    EXPECT_EQ(program.params.param_texts.tool_texts[0][8], diameter_text);
    EXPECT_EQ(program.machine.tool_table[0].diameter, diameter);
    w.mnuSpeichernAls_Click();
    w.mnuNeu_Click();
    files.open_path = files.save_path;
    w.mnuOeffnen_Click();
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
