// korvida-tool edit offset: the bar's values converted as the bar converts
// them, then the contour offset with the built-in tool table's settings.
#include "tools/korvida-tool/edit_offset.h"

#include <limits>

#include "edit/contour_offset.h"
#include "editor/contour_offset_bar.h"
#include "tools/korvida-tool/builtin_machine.h"
#include "tools/korvida-tool/number_args.h"

namespace korvida::tool {

bool edit_offset(SelectionEditContext& ctx, const std::vector<std::string>& args, QString& refused)
{
    if (args.size() < 3)
        return false;
    ContourOffsetBarState bar;
    if (args[0] == "outside")
        bar.mode = ContourOffsetMode::Outside;
    else if (args[0] == "inside")
        bar.mode = ContourOffsetMode::Inside;
    else if (args[0] == "centre")
        bar.mode = ContourOffsetMode::Pocket;
    else
        return false;
    // The fields' own reading; their range is the bar's to judge, and it
    // refuses what it cannot make.
    constexpr double kAny = std::numeric_limits<double>::max();
    if (!field_arg("offset STEPS", args[1], -kAny, kAny) || !field_arg("offset MM", args[2], -kAny, kAny))
        return false;
    bar.steps = field_text(args[1]);
    bar.distance = field_text(args[2]);
    bar.tool_index = 0;
    for (size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "islands") {
            bar.islands = true;
        } else if (args[i] == "--tool" && i + 1 < args.size()) {
            const auto n = whole_arg("offset --tool", args[++i], 1, 10);
            if (!n)
                return false;
            bar.tool_index = static_cast<int>(*n) - 1;
        } else {
            return false;
        }
    }
    const MachineState machine = builtin_machine();
    const CompensationSources sources {&machine, nullptr};
    OffsetLibrary library;
    ContourOffsetContext ctx_offset {ctx, library, sources};
    create_offset_contours(ctx_offset, contour_offset_request(bar), &refused);
    return true;
}

} // namespace korvida::tool
