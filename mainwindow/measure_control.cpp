// The developer lines about measuring (KORVIDA_DEV_CONTROL=1): the stage and
// the read-out that the measurement on the canvas shows, for scripts that
// measure with the real mouse.
#include <algorithm>
#include <cstdio>
#include <map>

#include "canvas/render/canvas_renderer.h"
#include "canvas/tools/measure_tool.h"
#include "canvas/tools/tool_table.h"
#include "mainwindow/developer_lines.h"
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

// "measure" -> "measure M|LINE1|LINE2|LINE3": edit_mode and the read-out's
// three lines of the points measured last
bool measure_line(MainWindow& main, const std::string&)
{
    std::string answer = "measure " + std::to_string(edit_mode_code(main.program().editor.edit_mode));
    if (const auto* tool = dynamic_cast<const MeasureTool*>(main.canvas_events().tool(ToolId::Measure)))
        for (const QString& l : measure_readout(tool->point_a(), tool->point_b()))
            answer += "|" + l.toStdString();
    std::printf("%s\n", answer.c_str());
    return true;
}

const DeveloperLines kMeasureLines {
    // "canvasmarks X Y W H" -> "canvasmarks N": how many pixels of the canvas
    // in that screen rectangle differ from its most frequent colour (what a
    // measurement or a preview draws there)
    {"canvasmarks", LineWords::follow,
     [](MainWindow& main, const std::string& line) {
         print_canvas_marks(main, line);
         return true;
     }},
    {"measure", LineWords::alone, measure_line},
};

} // namespace

} // namespace korvida
