// The developer line about measuring.
#include "mainwindow/measure_control.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "canvas/render/canvas_renderer.h"
#include "canvas/tools/measure_tool.h"
#include "canvas/tools/tool_table.h"
#include "mainwindow/main_window.h"

namespace korvida {

namespace {

void print_canvas_marks(MainWindow& main, const std::string& line)
{
    int x = 0, y = 0, w = 0, h = 0;
    std::sscanf(line.c_str(), "canvasmarks %d %d %d %d", &x, &y, &w, &h);
    const QPoint at = main.canvas_area->mapFromGlobal(QPoint(x, y));
    const QImage image = main.canvas_renderer().surface.image().copy(QRect(at, QSize(w, h)));
    std::map<QRgb, int> counts;
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i)
            ++counts[image.pixel(i, j)];
    int most = 0;
    for (const auto& [colour, n] : counts)
        most = std::max(most, n);
    std::printf("canvasmarks %d\n", image.width() * image.height() - most);
}

} // namespace

bool run_measure_control_line(MainWindow& main, const std::string& line)
{
    if (line.rfind("canvasmarks ", 0) == 0) {
        print_canvas_marks(main, line);
        return true;
    }
    if (line != "measure")
        return false;
    std::string answer = "measure " + std::to_string(edit_mode_code(main.program().editor.edit_mode));
    if (const auto* tool = dynamic_cast<const MeasureTool*>(main.canvas_events().tool(ToolId::Measure)))
        for (const QString& l : measure_readout(tool->point_a(), tool->point_b()))
            answer += "|" + l.toStdString();
    std::printf("%s\n", answer.c_str());
    return true;
}

} // namespace korvida
