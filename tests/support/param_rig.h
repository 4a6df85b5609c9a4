// A parameter dialog with its own stores, a capturing controller queue and a
// scripted user, as the parameter tests use it.
#pragma once

#include <QString>
#include <string>

#include "params/machine_state.h"
#include "params/param_dialog.h"
#include "params/setup_commands.h"
#include "platform/user_port.h"
#include "state/document_state.h"
#include "state/tool_layers.h"

namespace korvida::test {

struct ParamRig {
    ParamStore store;
    MachineState machine;
    ToolLayers layers;
    DocumentState document;
    CapturingQueue queue;
    ScriptedUserPort user;
    bool job = false;
    ParamDialog dialog {store, machine, layers, document, make_env()};

    ParamRig()
    {
        queue.connected = true;
        dialog.list_ports = [] { return QStringList {QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")}; };
    }

    ConversionEnv make_env()
    {
        ConversionEnv env;
        env.queue = &queue;
        env.user = &user;
        env.job_runs = [this] { return job; };
        return env;
    }

    // Start-up as the main window runs it.
    void start(const QString& default_file)
    {
        init_maschine_param(machine);
        dialog.init_werkzeug_param();
        dialog.load_default_params(default_file);
    }
};

inline std::string bytes(std::initializer_list<int> v)
{
    std::string s;
    for (int b : v)
        s.push_back(static_cast<char>(static_cast<uint8_t>(b)));
    return s;
}

} // namespace korvida::test
