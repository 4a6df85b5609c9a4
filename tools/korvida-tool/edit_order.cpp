// korvida-tool edit ... order auto: the milling-order window's "Start" and
// "Übernehmen" without a window.
#include "tools/korvida-tool/edit_order.h"

#include <algorithm>
#include <string>

#include "edit/milling_order.h"

namespace korvida::tool {

std::optional<QString> order_command(samples::OwnedDrawing& d, const Args& args)
{
    if (args.empty() || args.size() > 2 || args[0] != "auto")
        return std::nullopt;
    const DrawingModel& m = d.model;
    int tool = 11;
    if (args.size() == 2) {
        try {
            size_t used = 0;
            tool = std::stoi(args[1], &used);
            if (used != args[1].size() || tool < 1 || tool > 10)
                return std::nullopt;
        } catch (...) {
            return std::nullopt;
        }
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
