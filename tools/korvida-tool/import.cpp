// korvida-tool import: reads a DXF or DIN/ISO file as the Open command does,
// with the units given on the command line instead of the unit dialog and the
// options, and prints the drawing it makes or saves it as a drawing file.
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "formats/diniso_reader.h"
#include "formats/dxf_reader.h"
#include "model/drawing_file.h"
#include "tests/support/drawing_samples.h"
#include "tools/korvida-tool/command.h"

namespace korvida::tool {

namespace {

// The drawing as plain text: objects in drawing order with their entries,
// then the circle records.
void print_drawing(const DrawingModel& drawing, const VectorPool& pool, const MachineState& machine)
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
}

struct ReadSettings {
    DxfUnitChoice unit;
    DinIsoUnits diniso;
};

// The readers by format name and file ending (lower case).
struct Format {
    const char* name;
    std::vector<std::string> endings;
    int (*read)(const QString& path, const ReadSettings& s, ImportTarget& target, UserPort& port);
};

const std::vector<Format>& formats()
{
    static const std::vector<Format> table{
        {"dxf", {".dxf"},
         [](const QString& p, const ReadSettings& s, ImportTarget& t, UserPort& u) { return import_dxf(p, s.unit, t, u); }},
        {"diniso", {".iso", ".nc", ".ngc"},
         [](const QString& p, const ReadSettings& s, ImportTarget& t, UserPort& u) {
             return import_din_iso(p, s.diniso, t, u);
         }},
    };
    return table;
}

const Format* format_for(const std::string& name, const QString& path)
{
    for (const Format& f : formats()) {
        if (!name.empty() ? name == f.name
                          : std::any_of(f.endings.begin(), f.endings.end(), [&](const std::string& e) {
                                return path.endsWith(QString::fromStdString(e), Qt::CaseInsensitive);
                            }))
            return &f;
    }
    return nullptr;
}

int import_command(const Args& args)
{
    QString path, output;
    std::string format;
    ReadSettings settings;
    DxfUnitChoice& unit = settings.unit;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool has_value = i + 1 < args.size();
        if (a == "--unit" && has_value)
            unit.unit_text = QString::fromUtf8(args[++i]);
        else if (a == "--user" && has_value)
            unit.user_value = QString::fromUtf8(args[++i]);
        else if (a == "--format" && has_value)
            format = args[++i];
        else if (a == "--scale-mode" && has_value)
            settings.diniso.scale_mode = std::atoi(args[++i].c_str());
        else if (a == "--speed-mode" && has_value)
            settings.diniso.speed_mode = std::atoi(args[++i].c_str());
        else if (a == "-o" && has_value)
            output = QString::fromUtf8(args[++i]);
        else if (path.isEmpty() && !a.starts_with("-"))
            path = QString::fromUtf8(a);
        else {
            std::fprintf(stderr, "import: unexpected argument '%s'\n", a.c_str());
            return 2;
        }
    }
    const Format* reader = format_for(format, path);
    if (path.isEmpty() || !reader) {
        std::fprintf(stderr, "usage: korvida-tool import FILE.dxf|FILE.iso|FILE.nc|FILE.ngc [--format dxf|diniso] "
                             "[--unit UNIT] [--user UNITS_PER_INCH] [--scale-mode N] [--speed-mode N]\n");
        return 2;
    }
    samples::OwnedDrawing d;
    ImportState state;
    ImportEnvironment environment;
    ImportTarget target{d.model, d.pool, d.tool_layers, d.document, state, environment,
                        d.undo,  d.machine, d.selections, d.hooks};
    ScriptedUserPort port;
    const int result = reader->read(path, settings, target, port);
    for (const auto& m : port.messages)
        std::fprintf(stderr, "%s\n", m.text.toUtf8().constData());
    if (result != 0)
        return 1;
    if (output.isEmpty()) {
        print_drawing(d.model, d.pool, d.machine);
        return 0;
    }
    ScriptedUserPort save_port;
    if (!save_drawing_file(output, d.targets(), save_port, d.hooks)) {
        for (const auto& m : save_port.messages)
            std::fprintf(stderr, "%s\n", m.text.toUtf8().constData());
        return 1;
    }
    return 0;
}

KORVIDA_TOOL_COMMAND("import", "import FILE [--format dxf|diniso] [--unit UNIT] [--user N] [--scale-mode N] "
                     "[--speed-mode N] [-o OUT.fdt]",
                     "read a DXF or DIN/ISO file as Open does (units as in the unit dialog and the options); print it "
                     "or save it",
                     import_command);

} // namespace
} // namespace korvida::tool
