// korvida-tool params-default: the default parameter file a fresh installation
// writes with "Save as Default", for setting up a program folder without a window.
#include <QString>
#include <cstdio>

#include "params/default_params.h"
#include "tools/korvida-tool/command.h"

namespace korvida::tool {
namespace {

int params_default(const Args& args)
{
    if (args.size() != 1)
        return 2;
    const QString out = QString::fromStdString(args[0]);
    if (!write_builtin_default_params(out)) {
        std::fprintf(stderr, "cannot write %s\n", args[0].c_str());
        return 1;
    }
    return 0;
}

KORVIDA_TOOL_COMMAND("params-default", "params-default OUT.par",
                     "write the parameter window's built-in values as a default parameter file", params_default);

} // namespace
} // namespace korvida::tool
