// korvida-tool import: reads a DXF, HPGL, Excellon or DIN/ISO file as the Open command
// does (the reader by the extension or --format; the unit dialog's and the
// options' values on the command line) and prints the drawing it makes, only
// its counts (so that the reading alone can be timed from outside), or saves
// it as a drawing file.
#include <QString>
#include <algorithm>
#include <cstdio>

#include "document/drawing_file.h"
#include "params/default_params.h"
#include "tools/korvida-tool/import_input.h"

namespace korvida::tool {

namespace {

// The drawing as plain text: objects in drawing order with their entries,
// then the circle records.
void print_drawing(const DrawingModel& drawing, const VectorPool& pool, const MachineState& machine,
                   const ToolLayers& layers)
{
    std::printf("objects %d\n", drawing.object_count());
    for (int32_t p = 0; p <= drawing.last_object_index; ++p) {
        const DrawObject& o = drawing.object_at(p);
        std::printf("object %d slot %d kind %d tool %d closed %d active %d shape %d entries %d box %d %d %d %d\n",
                    o.number, drawing.slot_at(p), o.kind, o.tool, o.closed.raw, o.active.raw, o.shape_index,
                    o.vector_count, o.min_x, o.min_y, o.max_x, o.max_y);
        const std::vector<PathVector> chain = read_object_chain(pool, o);
        for (size_t i = 0; i < chain.size(); ++i)
            std::printf("  %zu code %d x %d y %d z %d\n", i, chain[i].code, chain[i].x, chain[i].y, chain[i].z);
    }
    std::printf("circle_shapes %d\n", drawing.circle_shape_last);
    for (int32_t i = 0; i < drawing.circle_shape_last; ++i) {
        const CircleShape& c = drawing.circle_shapes[static_cast<size_t>(i)];
        std::printf("shape %d centre %d %d radius %d %d angles %.15g %.15g tool %d\n", i, c.centre.x, c.centre.y,
                    c.radius_a, c.radius_b, c.start_angle, c.end_angle, c.tool);
    }
    std::printf("ref_points");
    for (double r : machine.ref_points)
        std::printf(" %.15g", r);
    std::printf("\nzero_point %.15g %.15g\n", machine.zero_point[0], machine.zero_point[1]);
    std::printf("layers_on");
    for (int t = 1; t <= 10; ++t)
        if (layers.layer_on(t))
            std::printf(" %d", t);
    std::printf("\n");
}

// Objects in the drawing order and the path points of their chains (the
// header entries not counted).
void print_counts(const DrawingModel& drawing)
{
    int64_t points = 0;
    for (int32_t p = 0; p <= drawing.last_object_index; ++p)
        points += std::max(drawing.object_at(p).vector_count - 1, 0);
    std::printf("objects %d\npoints %lld\n", drawing.object_count(), static_cast<long long>(points));
}

int import_command(const Args& args)
{
    QString path, output;
    bool count_only = false;
    ImportOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (take_import_option(args, i, options))
            continue;
        if (a == "-o" && i + 1 < args.size())
            output = QString::fromUtf8(args[++i]);
        else if (a == "--count")
            count_only = true;
        else if (path.isEmpty() && !a.starts_with("-"))
            path = QString::fromUtf8(a);
        else {
            std::fprintf(stderr, "import: unexpected argument '%s'\n", a.c_str());
            return 2;
        }
    }
    if (path.isEmpty()) {
        std::fprintf(stderr, "usage: korvida-tool import FILE %s [--count | -o OUT.fdt]\n", IMPORT_OPTIONS_USAGE);
        return 2;
    }
    samples::OwnedDrawing d;
    if (const int result = read_input_file(path, options, d); result != 0)
        return result;
    if (count_only && output.isEmpty()) {
        print_counts(d.model);
        return 0;
    }
    if (output.isEmpty()) {
        print_drawing(d.model, d.pool, d.machine, d.tool_layers);
        return 0;
    }
    // Saved as the program saves it after a first start: with the built-in
    // parameters, so that the program opening it keeps its tool colours and
    // tool values instead of taking blank ones from the file.
    fill_builtin_default_params(*d.params);
    ScriptedUserPort save_port;
    if (!save_drawing_file(output, d.targets(), save_port)) {
        for (const auto& m : save_port.messages)
            std::fprintf(stderr, "%s\n", m.text.toUtf8().constData());
        return 1;
    }
    return 0;
}

KORVIDA_TOOL_COMMAND(
    "import",
    "import FILE.dxf|.plt|.hp|.drl|.exc|.iso|.nc|.ngc|.fdt [--format F] [--unit UNIT] [--user N] [--glatt N] "
    "[--file-unit UNIT] [--count | -o OUT.fdt]",
    "read a DXF, HPGL, Excellon or DIN/ISO file (any other ending: a drawing file) as Open does; print the "
    "drawing, only its object and point counts (--count), or save it",
    import_command);

} // namespace
} // namespace korvida::tool
