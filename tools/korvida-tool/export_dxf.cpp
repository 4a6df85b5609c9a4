// korvida-tool export-dxf: reads a drawing file or a foreign file as Open
// does and writes it as the DXF export of the file menu writes it.
#include <QString>
#include <cstdio>

#include "formats/dxf_writer.h"
#include "tools/korvida-tool/import_input.h"

namespace korvida::tool {

namespace {

// Sorts the words into import options and two paths, has read_input_file fill a drawing from the
// first path and write_dxf_file write its model and pool to the second. Nothing is read until all
// the words have been taken, and nothing is written unless the reading succeeded.
int export_dxf_command(const Args& args)
{
    QString in, out;
    ImportOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        // Options go first because a match also moves i past the value, which would otherwise be
        // taken for a path. An option without a value as the last word is not matched and ends as
        // unexpected.
        if (take_import_option(args, i, options))
            continue;
        const QString a = QString::fromUtf8(args[i]);
        if (in.isEmpty() && !a.startsWith(QLatin1Char('-')))
            in = a;
        else if (out.isEmpty() && !a.startsWith(QLatin1Char('-')))
            out = a;
        else {
            std::fprintf(stderr, "export-dxf: unexpected argument '%s'\n", args[i].c_str());
            return 2;
        }
    }
    if (in.isEmpty() || out.isEmpty()) {
        std::fprintf(stderr, "usage: korvida-tool export-dxf IN OUT.dxf %s\n", IMPORT_OPTIONS_USAGE);
        return 2;
    }
    samples::OwnedDrawing d;
    if (const int result = read_input_file(in, options, d); result != 0)
        return result;
    ScriptedUserPort port;
    if (!write_dxf_file(out, d.model, d.pool, port)) {
        for (const auto& m : port.messages)
            std::fprintf(stderr, "%s\n", m.text.toUtf8().constData());
        return 1;
    }
    return 0;
}

KORVIDA_TOOL_COMMAND("export-dxf", "export-dxf IN.fdt|.dxf|.plt|.drl OUT.dxf [import options]",
                     "write a drawing (or a file Open reads) as the DXF export writes it", export_dxf_command);

} // namespace
} // namespace korvida::tool
