// The input bars' tests in the main window: a drawing the test makes, saved
// in the test's folder and opened in the shown main window, as the user
// opens one.
#pragma once

#include <QCoreApplication>
#include <initializer_list>
#include <memory>
#include <vector>

#include "document/drawing_file.h"
#include "document/drawing_samples.h"
#include "mainwindow/main_window.h"
#include "tests/support/default_params.h"
#include "tests/support/program_rig.h"

namespace korvida::test {

// A chain through points given in millimetres: the first point, then the
// following ones.
inline std::vector<PathVector> chain_mm(std::initializer_list<IntPoint> mm)
{
    constexpr int32_t kUnitsInMm = 40000;
    std::vector<PathVector> v;
    for (const IntPoint& p : mm)
        v.push_back({v.empty() ? CODE_FIRST : CODE_FOLLOWING, p.x * kUnitsInMm, p.y * kUnitsInMm, 0});
    return v;
}

struct BarWindowTest : ProgramTest {
    std::unique_ptr<MainWindow> window;

    // The drawing `draw` makes, saved as `name` and opened in the main
    // window at 1100 x 800 pixels; false where the files could not be written.
    template <typename Draw>
    bool open_drawing_of(const char* name, const Draw& draw)
    {
        if (!write_builtin_default_params(settings().default_params_path))
            return false;
        samples::OwnedDrawing d;
        d.params->param_texts = program.params.param_texts;
        draw(d);
        files.open_path = dir.filePath(QString::fromUtf8(name));
        if (!save_drawing_file(files.open_path, d.targets(), user))
            return false;
        window = std::make_unique<MainWindow>(program, settings());
        window->resize(1100, 800);
        window->show();
        QCoreApplication::processEvents();
        window->open_drawing();
        return true;
    }
};

} // namespace korvida::test
