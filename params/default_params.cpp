// The built-in parameter values, as a file or into a store.
#include "params/default_params.h"

#include <QFileInfo>

#include "params/machine_state.h"
#include "params/param_block.h"
#include "params/param_dialog.h"
#include "params/setup_commands.h"
#include "platform/user_port.h"
#include "state/document_state.h"
#include "state/tool_layers.h"

namespace korvida {

namespace {

// A dialog with stores of its own beside the given parameter store: the
// program's values stay untouched, messages go nowhere and set-up commands
// into a queue nobody sends. It holds the built-in values once made.
struct BuiltinDialog {
    MachineState machine;
    ToolLayers layers;
    DocumentState document;
    CapturingQueue queue;
    ScriptedUserPort user;
    ParamDialog dialog;

    explicit BuiltinDialog(ParamStore& store) : dialog(store, machine, layers, document, env_of(queue, user))
    {
        init_maschine_param(machine);
        dialog.init_werkzeug_param();
        // No default file: the start-up falls back to the built-in values.
        dialog.load_default_params(QString());
    }
    static ConversionEnv env_of(CapturingQueue& queue, ScriptedUserPort& user)
    {
        ConversionEnv env;
        env.queue = &queue;
        env.user = &user;
        return env;
    }
};

} // namespace

bool write_builtin_default_params(const QString& path)
{
    ParamStore store;
    BuiltinDialog builtin(store);
    return builtin.dialog.press_save_as_default(path);
}

void fill_builtin_default_params(ParamStore& store)
{
    BuiltinDialog builtin(store);
}

MachineState builtin_default_machine()
{
    ParamStore store;
    BuiltinDialog builtin(store);
    return builtin.machine;
}

bool read_params_converted(const QString& path, ParamStore& store, MachineState& machine)
{
    BuiltinDialog builtin(store);
    machine = builtin.machine;
    if (!QFileInfo::exists(path))
        return false;
    const size_t told = builtin.user.messages.size();
    builtin.dialog.load_default_params(path);
    // A file that cannot be read is told about and the built-in values stay.
    if (builtin.user.messages.size() != told)
        return false;
    machine = builtin.machine;
    return true;
}

bool builtin_params_with_drawing(const ParamBlock& block, int32_t layout, ParamStore& store, MachineState& machine,
                                 QString* why)
{
    BuiltinDialog builtin(store);
    const size_t told = builtin.user.messages.size();
    // The same steps as opening the drawing in the program: the drawing's
    // part of the parameters into the dialog, converted, zero point worked out.
    apply_param_block(block, kParamDrawingSubset, layout, store, builtin.machine, &builtin.dialog.follow_up());
    machine = builtin.machine;
    if (builtin.user.messages.size() == told)
        return true;
    if (why)
        *why = builtin.user.messages[told].text;
    return false;
}

} // namespace korvida
