// korvida-tool macro-dump: show the macros of a macro file as they compile.
#include <cstdio>

#include "params/macro_file.h"
#include "params/macro_table.h"
#include "tools/korvida-tool/command.h"

namespace korvida::tool {
namespace {

int macro_dump(const Args& args)
{
    if (args.size() != 1)
        return 2;
    MacroTable table;
    QString error;
    if (!load_macro_file(QString::fromStdString(args[0]), table, error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    verarbeite_makro(table); // the file was checked: its macros compile
    for (int e = 0; e < kMacroFileEvents; ++e)
        for (int r = 0; r < kMacroLines && table.at(r, e).code >= 0; ++r)
            std::printf("%s\t%d\t%d\t%g\t%s\n", macro_event_names()[e].toUtf8().constData(), r + 1, table.at(r, e).code,
                        table.at(r, e).value, table.at(r, e).text.toUtf8().constData());
    return 0;
}

KORVIDA_TOOL_COMMAND("macro-dump", "macro-dump FILE.mak", "list a macro file's lines with code and value", macro_dump);

} // namespace
} // namespace korvida::tool
