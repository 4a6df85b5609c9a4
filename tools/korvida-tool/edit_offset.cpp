// korvida-tool edit offset: the bar's values converted as the bar converts
// them, then the contour offset with the built-in tool table's settings.
#include "tools/korvida-tool/edit_offset.h"

#include <cstdio>

#include "edit/contour_offset.h"
#include "editor/contour_offset_bar.h"
#include "editor/field_rules.h"
#include "tools/korvida-tool/builtin_machine.h"

namespace korvida::tool {

bool edit_offset(SelectionEditContext& ctx, const std::vector<std::string>& args)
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
    // The fields' own reading: a decimal comma; a point is taken as one too.
    const auto text = [](std::string s) {
        for (char& ch : s)
            if (ch == '.')
                ch = ',';
        return QString::fromStdString(s);
    };
    bar.steps = text(args[1]);
    bar.distance = text(args[2]);
    if (!field_text_to_number(bar.steps) || !field_text_to_number(bar.distance))
        return false;
    bar.tool_index = 0;
    for (size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "islands") {
            bar.islands = true;
        } else if (args[i] == "--tool" && i + 1 < args.size()) {
            const auto n = field_text_to_number(QString::fromStdString(args[++i]));
            if (!n || *n < 1 || *n > 10 || *n != static_cast<int>(*n))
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
    QString refused;
    create_offset_contours(ctx_offset, contour_offset_request(bar), &refused);
    if (!refused.isEmpty())
        std::fprintf(stderr, "%s\n", refused.toUtf8().constData());
    return true;
}

} // namespace korvida::tool
