// Joining the selected objects into one path.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "edit/join_split.h"
#include "edit/object_edits.h"
#include "model/drawing.h"
#include "platform/change_hub.h"
#include "sidelists/selection_manager.h"
#include "state/tool_layers.h"

namespace korvida {

namespace {

// Farther than any two ends can lie apart in a drawing of sensible size; an
// end this far from every other end counts as free.
constexpr double kFarAway = 1e9;

double distance(const PathVector& a, const PathVector& b)
{
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

struct JoinEntry {
    int32_t slot = 0;
    bool reversed = false;
};

// The order in which the objects are appended: the most isolated end first,
// then greedily the candidate whose nearer end lies closest to the chain's
// current end (a tie between a candidate's two ends takes its end).
std::vector<JoinEntry> join_order(const DrawingModel& m, const std::vector<int32_t>& sources)
{
    const auto start_of = [&](int32_t s) { return m.object_table[static_cast<size_t>(s)].first_vector; };
    const auto end_of = [&](int32_t s) { return m.object_table[static_cast<size_t>(s)].last_vector; };
    const size_t n = sources.size();
    std::vector<double> near_start(n, kFarAway), near_end(n, kFarAway);
    for (size_t a = 0; a < n; ++a)
        for (size_t b = 0; b < n; ++b) {
            if (a == b)
                continue;
            const PathVector sa = start_of(sources[a]), ea = end_of(sources[a]);
            const PathVector sb = start_of(sources[b]), eb = end_of(sources[b]);
            near_start[a] = std::min({near_start[a], distance(sa, sb), distance(sa, eb)});
            near_end[a] = std::min({near_end[a], distance(ea, sb), distance(ea, eb)});
        }
    size_t first = 0;
    bool first_reversed = false;
    double best = -1.0;
    for (size_t i = 0; i < n; ++i) {
        if (near_start[i] > best) {
            first = i;
            first_reversed = false;
            best = near_start[i];
        }
        if (near_end[i] > best) {
            first = i;
            first_reversed = true;
            best = near_end[i];
        }
    }
    std::vector<JoinEntry> order {{sources[first], first_reversed}};
    for (size_t i = 0; i < n; ++i)
        if (i != first)
            order.push_back({sources[i], false});

    for (size_t h = 0; h + 1 < n; ++h) {
        const PathVector p = order[h].reversed ? start_of(order[h].slot) : end_of(order[h].slot);
        double nearest = kFarAway;
        // A candidate that is nearer still takes the place just filled; the
        // one it displaces moves to the candidate's old place.
        for (size_t i = h + 1; i < n; ++i) {
            const double ds = distance(p, start_of(order[i].slot));
            const double de = distance(p, end_of(order[i].slot));
            if (ds >= nearest && de >= nearest)
                continue;
            std::swap(order[h + 1], order[i]);
            order[h + 1].reversed = !(ds < de);
            nearest = std::min(ds, de);
        }
    }
    return order;
}

bool fits_int32(double v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

} // namespace

QString join_objects(SelectionEditContext& ctx)
{
    DrawingModel& m = ctx.undo.model;
    VectorPool& pool = ctx.undo.pool;
    std::vector<int32_t> sources;
    for (int32_t p = 0; p <= m.last_object_index; ++p)
        if (m.object_at(p).selected.is_set())
            sources.push_back(m.slot_at(p));
    // Nothing selected: nothing to join and nothing to record.
    if (sources.empty())
        return {};

    const std::vector<JoinEntry> order = join_order(m, sources);
    std::vector<PathVector> points;
    for (const JoinEntry& e : order) {
        std::vector<PathVector> chain = read_object_chain(pool, m.object_table[static_cast<size_t>(e.slot)]);
        if (chain.size() < 2)
            continue;
        if (e.reversed)
            std::reverse(chain.begin() + 1, chain.end());
        for (size_t k = 1; k < chain.size(); ++k) {
            // The junction of two touching objects is written once.
            if (k == 1 && !points.empty() && points.back().x == chain[k].x && points.back().y == chain[k].y)
                continue;
            points.push_back(chain[k]);
        }
    }
    if (points.empty())
        return {};
    // The points are the sources' own; only a jump between two objects is
    // new, and every later step (picking, offsets, the planner) works with the
    // differences of neighbouring points.
    for (size_t k = 1; k < points.size(); ++k)
        if (!fits_int32(static_cast<double>(points[k].x) - points[k - 1].x) ||
            !fits_int32(static_cast<double>(points[k].y) - points[k - 1].y))
            return out_of_range_message();
    for (size_t k = 0; k < points.size(); ++k)
        points[k].code = k == 0 ? CODE_FIRST : CODE_FOLLOWING;

    const UndoInfo info {Flag16::no(), Flag16::no(), Flag16::no(), QStringLiteral("Objekte zusammenfügen"), 11};
    record_undo_step(ctx.undo, info);
    const uint8_t tool = m.object_table[static_cast<size_t>(order.front().slot)].tool;
    const int32_t slot = append_object(m, pool, points, tool, KIND_CONTOUR, SlotPolicy::DrawingTool);
    m.current_object = slot;
    // The sources, still selected, leave the drawing order; the new object,
    // not yet selected, stays as its last entry.
    int32_t w = 0;
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        const int32_t s = m.slot_at(p);
        if (!m.object_table[static_cast<size_t>(s)].selected.is_set())
            m.draw_order[static_cast<size_t>(w++)] = s;
    }
    m.last_object_index = w - 1;
    m.object_table[static_cast<size_t>(slot)].selected = ByteFlag::yes();
    record_undo_step(ctx.undo, info);

    // The objects changed: the canvas rebuilds its extents and pick list.
    notify(ctx.undo.hooks.changes, Change::Objects);
    ctx.layers.update_tool_buttons(m, false);
    // The new object's tool layer is switched on, so the joined path shows.
    if (tool >= 1 && tool <= 10) {
        ctx.layers.tool_used[tool] = true;
        ctx.layers.tool_enabled[tool] = true;
    }
    notify(ctx.undo.hooks.changes, Change::ToolsInUse);
    ctx.canvas.redraw_canvas(false);
    notify(ctx.undo.hooks.changes, Change::ObjectList);
    validate_tree_view(ctx.selections, m);
    notify(ctx.undo.hooks.changes, Change::SavedSelections);
    notify(ctx.undo.hooks.changes, Change::Selection);
    ctx.commands.update_edit_commands();
    ctx.commands.update_cam_commands();
    return {};
}

} // namespace korvida
