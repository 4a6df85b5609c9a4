// korvida-tool resave IN OUT: load a drawing file and save it again.
#include <cstdio>

#include "document/drawing_file.h"
#include "document/drawing_samples.h"
#include "params/default_params.h"
#include "platform/user_port.h"
#include "tools/korvida-tool/command.h"
#include "tools/korvida-tool/number_args.h"

namespace korvida::tool {

namespace {

// Lines of a sample drawing: enough for any tryout, few enough to be made at once.
constexpr int64_t kMostSampleLines = 100000;

// Messages the program would show go to stderr.
int report(const ScriptedUserPort& user)
{
    for (const auto& m : user.messages)
        std::fprintf(stderr, "%s: %s\n", m.title.toUtf8().constData(), m.text.toUtf8().constData());
    return 1;
}

int resave(const Args& args)
{
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: korvida-tool resave IN.fdt OUT.fdt\n");
        return 2;
    }
    samples::OwnedDrawing d;
    ScriptedUserPort user;
    if (!load_drawing_file(QString::fromStdString(args[0]), d.targets(), user, d.hooks, nullptr)) {
        if (user.messages.empty())
            std::fprintf(stderr, "%s: cannot read\n", args[0].c_str());
        return report(user);
    }
    if (!save_drawing_file(QString::fromStdString(args[1]), d.targets(), user))
        return report(user);
    return 0;
}

// A sample drawing: the seeds of the fuzz target and a file to try the tools on.
int sample(const Args& args)
{
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "usage: korvida-tool sample OUT.fdt [LINES]\n");
        return 2;
    }
    samples::OwnedDrawing d;
    // The parameters of a first start, as the program saves them; the sample
    // then gives tool 1 its own.
    fill_builtin_default_params(*d.params);
    const auto lines =
        args.size() == 2 ? whole_arg("sample LINES", args[1], 0, kMostSampleLines) : std::optional<int64_t>(3);
    if (!lines)
        return kUsageExit;
    samples::make_sample(d, static_cast<int>(*lines));
    ScriptedUserPort user;
    return save_drawing_file(QString::fromStdString(args[0]), d.targets(), user) ? 0 : report(user);
}

KORVIDA_TOOL_COMMAND("resave", "resave IN.fdt OUT.fdt", "load a drawing file and save it again", resave);
KORVIDA_TOOL_COMMAND("sample", "sample OUT.fdt [LINES]", "write a sample drawing file", sample);

} // namespace
} // namespace korvida::tool
