// The developer line about measuring.
#include "mainwindow/measure_control.h"

#include <cstdio>

#include "canvas/tools/measure_tool.h"
#include "canvas/tools/tool_table.h"
#include "mainwindow/main_window.h"

namespace korvida {

bool run_measure_control_line(MainWindow& main, const std::string& line)
{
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
