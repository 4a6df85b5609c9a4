// korvida-tool: the developers' window into the program's data (dump, import,
// render, plan ...). Not a feature of the program.
#include <QCoreApplication>
#include <cstdio>

#include "tools/korvida-tool/command.h"

namespace korvida::tool {

std::map<std::string, Command>& commands()
{
    static std::map<std::string, Command> table;
    return table;
}

namespace {

int help(const Args&)
{
    std::printf("usage: korvida-tool COMMAND [ARGS]\n\ncommands:\n");
    for (const auto& [name, c] : commands())
        std::printf("  %-40s %s\n", c.usage.c_str(), c.summary.c_str());
    return 0;
}

int version(const Args&)
{
    std::printf("korvida-tool %s\n", KORVIDA_VERSION);
    return 0;
}

KORVIDA_TOOL_COMMAND("help", "help", "list the commands", help);
KORVIDA_TOOL_COMMAND("version", "version", "print the program version", version);

} // namespace
} // namespace korvida::tool

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // for Qt's file and text classes
    using namespace korvida::tool;
    if (argc < 2) {
        commands()["help"].run({});
        return 2;
    }
    const auto it = commands().find(argv[1]);
    if (it == commands().end()) {
        std::fprintf(stderr, "korvida-tool: unknown command '%s' (try 'korvida-tool help')\n", argv[1]);
        return 2;
    }
    Args args(argv + 2, argv + argc);
    return it->second.run(args);
}
