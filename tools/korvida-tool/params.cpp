// korvida-tool params-default: the default parameter file a fresh installation
// writes with "Save as Default", for setting up a program folder without a window.
#include <QString>
#include <cstdio>

#include "mainwindow/document_state.h"
#include "mainwindow/tool_layers.h"
#include "params/machine_state.h"
#include "params/param_dialog.h"
#include "platform/user_port.h"
#include "tools/korvida-tool/command.h"

namespace korvida::tool {
namespace {

int params_default(const Args& args)
{
    if (args.size() != 1)
        return 2;
    ParamStore store;
    MachineState machine;
    ToolLayers layers;
    DocumentState document;
    ScriptedUserPort user; // takes the "no default file" message of the fresh start
    ConversionEnv env;
    env.user = &user;
    ParamDialog dialog(store, machine, layers, document, std::move(env));
    dialog.list_ports = [] { return QStringList{}; };
    init_maschine_param(machine);
    dialog.init_werkzeug_param();
    const QString out = QString::fromStdString(args[0]);
    dialog.load_default_params(out + QStringLiteral(".none"));
    if (!dialog.Command3_Click(out)) {
        std::fprintf(stderr, "cannot write %s\n", args[0].c_str());
        return 1;
    }
    return 0;
}

KORVIDA_TOOL_COMMAND("params-default", "params-default OUT.par",
                     "write the parameter window's built-in values as a default parameter file", params_default);

} // namespace
} // namespace korvida::tool
