// Subcommands of korvida-tool. Each file defines its commands with
// KORVIDA_TOOL_COMMAND; main() looks them up by name.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace korvida::tool {

using Args = std::vector<std::string>;
// A command returns the process exit code: 0 success, 1 failure, 2 usage.
using Handler = int (*)(const Args&);

struct Command {
    std::string usage;   // e.g. "dump FILE.fdt"
    std::string summary; // one line
    Handler run;
};

std::map<std::string, Command>& commands();

// Pulls "--NAME VALUE" out of args; false when it is not there.
inline bool take_option(Args& args, const std::string& name, std::string& value)
{
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) {
            value = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            return true;
        }
    return false;
}

// Pulls the flag "--NAME" out of args; false when it is not there.
inline bool take_flag(Args& args, const std::string& name)
{
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == name) {
            args.erase(args.begin() + static_cast<long>(i));
            return true;
        }
    return false;
}

struct Registrar {
    Registrar(const std::string& name, Command c) { commands()[name] = std::move(c); }
};

} // namespace korvida::tool

#define KORVIDA_TOOL_CONCAT2(a, b) a##b
#define KORVIDA_TOOL_CONCAT(a, b) KORVIDA_TOOL_CONCAT2(a, b)
#define KORVIDA_TOOL_COMMAND(name, usage, summary, handler)                                                            \
    static const ::korvida::tool::Registrar KORVIDA_TOOL_CONCAT(registrar_, __LINE__)(name, {usage, summary, handler})
