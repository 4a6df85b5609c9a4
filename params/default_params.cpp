#include "params/default_params.h"

#include "params/machine_state.h"
#include "params/param_dialog.h"
#include "params/setup_commands.h"
#include "platform/user_port.h"
#include "state/document_state.h"
#include "state/tool_layers.h"

namespace korvida {

bool write_builtin_default_params(const QString& path)
{
    // A dialog with stores of its own: the program's values stay untouched,
    // messages go nowhere and set-up commands into a queue nobody sends.
    ParamStore store;
    MachineState machine;
    ToolLayers layers;
    DocumentState document;
    CapturingQueue queue;
    ScriptedUserPort user;
    ConversionEnv env;
    env.queue = &queue;
    env.user = &user;
    ParamDialog dialog {store, machine, layers, document, env};
    init_maschine_param(machine);
    dialog.init_werkzeug_param();
    // No file at the path taken: the start-up falls back to the built-in values.
    dialog.load_default_params(path + QStringLiteral(".missing"));
    return dialog.press_save_as_default(path);
}

} // namespace korvida
