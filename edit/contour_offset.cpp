// The contour offset tool: island map, the library calls per ring, and the
// new objects.
#include "edit/contour_offset.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "edit/object_edits.h"
#include "edit/offset_contour_points.h"
#include "model/geometry.h"
#include "platform/change_hub.h"
#include "platform/numeric.h"
#include "state/tool_layers.h"

namespace korvida {

namespace {

// An object's chain (header first) thinned as the library and the inside
// test see it; empty when the chain cannot be read.
std::vector<PathVector> thinned_chain(const VectorPool& pool, const DrawObject& o, double hpgl_glatt)
{
    std::vector<PathVector> chain = read_object_chain(pool, o);
    if (chain.empty())
        return chain;
    const int32_t n = reduce_points(chain, static_cast<int32_t>(chain.size()), hpgl_glatt);
    chain.resize(static_cast<size_t>(std::clamp<int32_t>(n, 0, static_cast<int32_t>(chain.size()))));
    return chain;
}

// Orientation of the points 1 .. last of a chain; the pad lets the sum take
// the edge into the last point as well.
bool chain_clockwise(std::vector<PathVector> chain)
{
    const auto n = static_cast<int32_t>(chain.size());
    if (n < 2)
        return false;
    chain.push_back(PathVector {});
    return is_clockwise(chain, 1, n);
}

OffsetSegment segment(const PathVector& a, const PathVector& b)
{
    return {static_cast<double>(a.x), static_cast<double>(a.y), static_cast<double>(b.x), static_cast<double>(b.y)};
}

// The segments of consecutive points, forwards (point j + 1 to j + 2) or
// backwards (point j to j - 1, from the last point down).
void append_segments(const std::vector<PathVector>& chain, bool backwards, std::vector<OffsetSegment>& out)
{
    const auto n = static_cast<int32_t>(chain.size());
    if (!backwards) {
        for (int32_t j = 0; j + 2 < n; ++j)
            out.push_back(segment(chain[static_cast<size_t>(j) + 1], chain[static_cast<size_t>(j) + 2]));
        return;
    }
    for (int32_t j = n - 1; j >= 2; --j)
        out.push_back(segment(chain[static_cast<size_t>(j)], chain[static_cast<size_t>(j) - 1]));
}

std::vector<IntPoint> points_of(const std::vector<PathVector>& chain)
{
    std::vector<IntPoint> p;
    for (size_t i = 1; i < chain.size(); ++i)
        p.push_back({chain[i].x, chain[i].y});
    return p;
}

// Appends one result contour as a new closed object; false when it had no
// points.
bool append_contour(ContourOffsetContext& ctx, std::span<const OffsetResultPoint> elements, uint8_t tool)
{
    std::vector<PathVector> points = offset_contour_points(elements, ctx.sources.arc_segment_length());
    if (points.empty())
        return false;
    // The chain carries the usual header; the thinning leaves it in place.
    std::vector<PathVector> chain {{CODE_HEADER, tool, 0, 0}};
    chain.insert(chain.end(), points.begin(), points.end());
    const int32_t n = reduce_points(chain, static_cast<int32_t>(chain.size()), ctx.sources.hpgl_glatt());
    chain.resize(static_cast<size_t>(std::clamp<int32_t>(n, 1, static_cast<int32_t>(chain.size()))));
    if (chain.size() < 2)
        return false;
    DrawingModel& m = ctx.edit.undo.model;
    const int32_t slot = append_object(m, ctx.edit.undo.pool, std::span<const PathVector>(chain).subspan(1), tool,
                                       KIND_CONTOUR, SlotPolicy::DrawingTool);
    ctx.edit.layers.update_tool_buttons(m, false);
    m.object_table[static_cast<size_t>(slot)].selected = ByteFlag::no();
    return true;
}

} // namespace

void shell_sort_edges_by_y(std::vector<EdgeRecord>& edges)
{
    const auto n = static_cast<int64_t>(edges.size());
    if (n < 1)
        return;
    int64_t gap = 1;
    while (gap <= n)
        gap = 3 * gap + 1;
    do {
        gap /= 3;
        for (int64_t i = gap; i < n; ++i) {
            const EdgeRecord e = edges[static_cast<size_t>(i)];
            int64_t j = i;
            while (j >= gap && edges[static_cast<size_t>(j - gap)].y1 > e.y1) {
                edges[static_cast<size_t>(j)] = edges[static_cast<size_t>(j - gap)];
                j -= gap;
            }
            edges[static_cast<size_t>(j)] = e;
        }
    } while (gap > 1);
}

IslandContainer::IslandContainer(const std::vector<IntPoint>& points)
{
    if (points.size() < 2)
        return;
    double lowest = points.front().y, highest = points.front().y;
    for (size_t j = 0; j + 1 < points.size(); ++j) {
        const IntPoint a = points[j], b = points[j + 1];
        // The lower end first; of two at one height, the second point.
        edges_.push_back(a.y < b.y ? EdgeRecord {a.x, a.y, b.x, b.y} : EdgeRecord {b.x, b.y, a.x, a.y});
    }
    for (const IntPoint& p : points) {
        lowest = std::min<double>(lowest, p.y);
        highest = std::max<double>(highest, p.y);
    }
    const double h = std::fabs(highest - lowest) / 1000.0;
    // A flat container has no bands to index by: it holds nothing.
    if (!(h > 0.0))
        return;
    shell_sort_edges_by_y(edges_);
    lowest_y_ = lowest;
    band_height_ = h;
    bands_.resize(kBands);
    const auto count = static_cast<int32_t>(edges_.size());
    int32_t start = 0;
    for (int32_t k = 0; k < kBands; ++k) {
        const double bottom = lowest + k * h, top = lowest + (k + 1) * h;
        const auto meets = [&](const EdgeRecord& e) { return e.y1 <= top && e.y2 >= bottom; };
        BandRange& band = bands_[static_cast<size_t>(k)];
        // An edge before the band below's first one ended below that band,
        // so below this one too.
        int32_t first = start;
        while (first < count && !meets(edges_[static_cast<size_t>(first)]))
            ++first;
        if (first == count)
            continue;
        band.first = first;
        band.last = first;
        for (int32_t i = first; i < count; ++i)
            if (meets(edges_[static_cast<size_t>(i)]))
                band.last = i;
        start = first;
    }
}

bool IslandContainer::contains(IntPoint p) const
{
    if (!(band_height_ > 0.0))
        return false;
    const double band = std::floor((p.y - lowest_y_) / band_height_);
    if (band < 0.0 || band > kBands - 1)
        return false;
    const BandRange& r = bands_[static_cast<size_t>(band)];
    bool inside = false;
    for (int32_t i = r.first; i <= r.last; ++i) {
        const EdgeRecord& e = edges_[static_cast<size_t>(i)];
        const double a = static_cast<double>(e.x1) - p.x, c = static_cast<double>(e.x2) - p.x;
        double b = static_cast<double>(e.y1) - p.y, d = static_cast<double>(e.y2) - p.y;
        // A point at an end of the edge counts that end as lying above it.
        if (a == 0.0 && b == 0.0)
            b = 1.0;
        if (c == 0.0 && d == 0.0)
            d = 1.0;
        if ((b > 0.0 && d > 0.0) || (b < 0.0 && d < 0.0))
            continue;
        bool crossed = false;
        if (a >= 0.0 && c >= 0.0) {
            crossed = true;
        } else if (a < 0.0 && c < 0.0) {
            crossed = false;
        } else {
            const double slope = (d - b) / (c - a);
            const double y0 = round_half_even(b - a * slope);
            crossed = slope != 0.0 && -y0 / slope >= 0.0;
        }
        if (crossed)
            inside = !inside;
    }
    return inside;
}

std::vector<int32_t> build_island_map(const DrawingModel& model, const VectorPool& pool, double hpgl_glatt)
{
    int32_t highest = -1;
    for (int32_t p = 0; p <= model.last_object_index; ++p)
        highest = std::max(highest, model.slot_at(p));
    std::vector<int32_t> parent(static_cast<size_t>(highest + 1), -1);

    std::vector<int32_t> selected;
    for (int32_t p = 0; p <= model.last_object_index; ++p)
        if (model.object_at(p).selected.is_set())
            selected.push_back(model.slot_at(p));
    std::vector<std::vector<IntPoint>> points;
    for (int32_t s : selected)
        points.push_back(points_of(thinned_chain(pool, model.object_table[static_cast<size_t>(s)], hpgl_glatt)));

    for (size_t ci = 0; ci < selected.size(); ++ci) {
        const IslandContainer container(points[ci]);
        const int32_t c = selected[ci];
        for (size_t di = 0; di < selected.size(); ++di) {
            if (di == ci || points[di].empty())
                continue;
            const bool inside =
                std::all_of(points[di].begin(), points[di].end(), [&](IntPoint q) { return container.contains(q); });
            if (!inside)
                continue;
            const int32_t d = selected[di];
            if (parent[static_cast<size_t>(d)] == -1)
                parent[static_cast<size_t>(d)] = c;
            for (int32_t& entry : parent)
                if (entry == d)
                    entry = c;
        }
    }
    return parent;
}

namespace {

// Why the request can't be made, or empty. A typed "Schritte" of millions
// would otherwise run the library that often, and rings growing past the
// model range would wrap round into the drawing.
QString offset_refusal(const DrawingModel& m, const VectorPool& pool, const ContourOffsetRequest& request, double glatt)
{
    if (request.steps > kMaxOffsetSteps)
        return QStringLiteral("Die Zahl der Schritte darf höchstens %1 sein.").arg(kMaxOffsetSteps);
    const bool growing = request.mode == ContourOffsetMode::Outside || request.distance < 0;
    if (!growing || request.steps < 1)
        return {};
    // Every point of a ring lies within the grown distance of its object.
    const int64_t growth = int64_t {request.steps} * std::abs(int64_t {request.distance});
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        const DrawObject& o = m.object_at(p);
        if (!o.selected.is_set() || o.kind == KIND_DRILL)
            continue;
        for (const IntPoint q : points_of(thinned_chain(pool, o, glatt))) {
            const int64_t reach = std::max(std::abs(int64_t {q.x}), std::abs(int64_t {q.y})) + growth + 2;
            if (reach > std::numeric_limits<int32_t>::max())
                return out_of_range_message();
        }
    }
    return {};
}

} // namespace

int32_t create_offset_contours(ContourOffsetContext& ctx, const ContourOffsetRequest& request, QString* refused)
{
    SelectionEditContext& edit = ctx.edit;
    DrawingModel& m = edit.undo.model;
    const VectorPool& pool = edit.undo.pool;
    const double glatt = ctx.sources.hpgl_glatt();
    const auto tool = static_cast<uint8_t>(std::clamp(request.tool, 1, 10));
    if (const QString why = offset_refusal(m, pool, request, glatt); !why.isEmpty()) {
        if (refused)
            *refused = why;
        return 0;
    }
    const UndoInfo info {Flag16::yes(), Flag16::yes(), Flag16::yes(), QStringLiteral("Kontur erzeugen"), 9};
    record_undo_step(edit.undo, info);

    std::vector<int32_t> parent;
    if (request.islands) {
        parent = build_island_map(m, pool, glatt);
    } else {
        int32_t highest = -1;
        for (int32_t p = 0; p <= m.last_object_index; ++p)
            highest = std::max(highest, m.slot_at(p));
        parent.assign(static_cast<size_t>(highest + 1), -1);
    }
    const auto parent_of = [&](int32_t slot) {
        return slot >= 0 && static_cast<size_t>(slot) < parent.size() ? parent[static_cast<size_t>(slot)] : -1;
    };

    const bool inwards = request.mode == ContourOffsetMode::Inside || request.mode == ContourOffsetMode::Pocket;
    const double pocket_step = request.mode == ContourOffsetMode::Pocket ? static_cast<double>(request.distance) : 0.0;
    // The objects made here are appended behind this bound and not visited.
    const int32_t last = m.last_object_index;
    int32_t made = 0;
    for (int32_t p = 0; p <= last; ++p) {
        const int32_t slot = m.slot_at(p);
        if (!m.object_table[static_cast<size_t>(slot)].selected.is_set() || parent_of(slot) != -1)
            continue;
        // A drill hole has no contour to offset; the objects after it still
        // get theirs.
        if (m.object_table[static_cast<size_t>(slot)].kind == KIND_DRILL || request.steps < 1)
            continue;
        const std::vector<PathVector> chain = thinned_chain(pool, m.object_table[static_cast<size_t>(slot)], glatt);
        std::vector<OffsetSegment> segments;
        append_segments(chain, false, segments);
        const bool clockwise = chain_clockwise(chain);
        if (request.islands) {
            for (int32_t q = 0; q <= last; ++q) {
                const int32_t island = m.slot_at(q);
                if (parent_of(island) != slot)
                    continue;
                const std::vector<PathVector> inner =
                    thinned_chain(pool, m.object_table[static_cast<size_t>(island)], glatt);
                // Islands run against the outer contour.
                append_segments(inner, chain_clockwise(inner) == clockwise, segments);
            }
        }
        const uint8_t side = (clockwise && inwards) || (!clockwise && request.mode == ContourOffsetMode::Outside);
        for (int32_t k = 1; k <= request.steps; ++k) {
            const LibraryResult result =
                offset_and_fetch(ctx.library, segments, static_cast<double>(k) * request.distance, pocket_step, side);
            for (const OffsetContourRange& range : result.ranges)
                made += append_contour(ctx, elements_of(result, range), tool) ? 1 : 0;
        }
    }
    edit.editor.node_edit_active = false;

    record_undo_step(edit.undo, info);
    notify(edit.undo.hooks.changes, Change::ToolsInUse);
    // The objects changed: the canvas rebuilds its extents and pick list.
    notify(edit.undo.hooks.changes, Change::Objects);
    notify(edit.undo.hooks.changes, Change::ObjectList);
    edit.canvas.redraw_canvas(false);
    return made;
}

} // namespace korvida
