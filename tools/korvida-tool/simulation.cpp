// korvida-tool simpath / heightgrid: the 2-D simulation's path of a drawing,
// one point a line, and the height grid of the material its paths remove,
// written to a file, as the simulation windows compute them.
#include <cstdio>

#include "params/default_params.h"
#include "simulation/height_grid.h"
#include "simulation/simulation_path.h"
#include "state/tool_layers.h"
#include "tools/korvida-tool/command.h"
#include "tools/korvida-tool/drawing_file_io.h"

namespace korvida::tool {
namespace {

// Computes the results of the 2-D simulation for a drawing file without opening its windows.
// simpath opens the drawing with its machine state and tool layers and prints the path point by
// point; heightgrid needs only model and pool and goes through a fixed order of allocate, run and
// write_file. Both end with 2 on a wrong number of words and with 1 when a step fails.
int simpath(const Args& args)
{
    if (args.size() != 1)
        return 2;
    DrawingFileContent content;
    MachineState machine;
    ToolLayers layers;
    if (!open_drawing_for_tool(args[0], content, machine, layers))
        return 1;
    const SimulationSource source {content.model, content.pool, machine, layers.tool_enabled};
    const std::vector<SimulationPoint> path = build_simulation_path(source);
    std::printf("points %zu\n", path.size());
    std::printf("index x y z tool_diameter feed move_kind\n");
    for (size_t i = 0; i < path.size(); ++i) {
        const SimulationPoint& p = path[i];
        std::printf("%zu %d %d %d %d %d %d\n", i, p.x, p.y, p.z, p.tool_diameter, p.feed, p.move_kind);
    }
    return 0;
}

int heightgrid(const Args& args)
{
    if (args.size() != 2)
        return 2;
    std::string raw;
    DrawingFileContent content;
    if (!read_drawing_for_tool(args[0], raw, content))
        return 1;
    // The grid gets its paths from model and pool alone; no tool layers are passed, unlike in
    // simpath.
    HeightGrid grid(copy_height_grid_paths(content.model, content.pool));
    QString why;
    // Has to succeed before run; on failure why holds the text for stderr.
    if (!grid.allocate(&why)) {
        std::fprintf(stderr, "%s\n", why.toUtf8().constData());
        return 1;
    }
    // Called once with the largest 64-bit value, with no loop around it, and the file is written
    // straight after.
    grid.run(INT64_MAX);
    if (!grid.write_file(QString::fromStdString(args[1]), &why)) {
        std::fprintf(stderr, "%s\n", why.toUtf8().constData());
        return 1;
    }
    std::printf("rows %d columns %d depth %d\n", grid.grid_rows(), grid.grid_columns(), grid.grid_depth());
    return 0;
}

} // namespace

// The functions above are in the unnamed namespace but can still be named here, in the same source
// file.
KORVIDA_TOOL_COMMAND("simpath", "simpath FILE.fdt", "print the 2-D simulation's path of a drawing", simpath);
KORVIDA_TOOL_COMMAND("heightgrid", "heightgrid FILE.fdt OUT",
                     "write the height grid of the material a drawing's paths remove", heightgrid);

} // namespace korvida::tool
