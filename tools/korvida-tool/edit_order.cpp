// korvida-tool edit ... order auto: the milling-order window's "Start" and
// "Übernehmen" without a window.
#include "tools/korvida-tool/edit_order.h"

#include <algorithm>
#include <string>

#include "edit/milling_order.h"
#include "tools/korvida-tool/number_args.h"

namespace korvida::tool {

// Picks the tool from the words or from the drawing, has its objects sorted, then applies the
// order through the drawing's undo context. Each return before apply_tool_order leaves the drawing
// as it was.
std::optional<QString> order_command(samples::OwnedDrawing& d, const Args& args)
{
    if (args.empty() || args.size() > 2 || args[0] != "auto")
        return std::nullopt;
    const DrawingModel& m = d.model;
    // 11 is one above the highest tool number the argument may give, so any object's tool from 1
    // to 10 replaces it: objects of tools 7, 3 and 5 give 3.
    int tool = 11;
    if (args.size() == 2) {
        const std::optional<int64_t> n = whole_arg("order auto TOOL", args[1], 1, 10);
        if (!n)
            return std::nullopt;
        tool = static_cast<int>(*n);
    } else {
        for (int32_t p = 0; p <= m.last_object_index; ++p)
            tool = std::min<int>(tool, m.object_at(p).tool);
    }
    const std::vector<int32_t> order = nearest_neighbour_order(m, tool);
    if (order.empty())
        return args.size() == 2 ? QStringLiteral("the drawing has no object of tool %1").arg(tool)
                                : QStringLiteral("the drawing has no objects");
    UndoContext undo = d.undo_context();
    if (!apply_tool_order(undo, tool, order))
        return QStringLiteral("the order was not applied");
    return QString();
}

} // namespace korvida::tool
