// Subcommands of korvida-tool. Each file defines its commands with
// KORVIDA_TOOL_COMMAND; main() looks them up by name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace korvida::tool {

using Args = std::vector<std::string>;
// A command returns the process exit code: 0 success, 1 failure, 2 usage.
using Handler = std::function<int(const Args&)>;

struct Command {
    std::string usage;   // e.g. "dump FILE.fdt"
    std::string summary; // one line
    Handler run;
};

std::map<std::string, Command>& commands();

struct Registrar {
    Registrar(const std::string& name, Command c) { commands()[name] = std::move(c); }
};

} // namespace korvida::tool

#define KORVIDA_TOOL_CONCAT2(a, b) a##b
#define KORVIDA_TOOL_CONCAT(a, b) KORVIDA_TOOL_CONCAT2(a, b)
#define KORVIDA_TOOL_COMMAND(name, usage, summary, handler)                                                            \
    static const ::korvida::tool::Registrar KORVIDA_TOOL_CONCAT(registrar_, __LINE__)(name, {usage, summary, handler})
