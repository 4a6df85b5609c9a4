// Cutting the current object into pieces: at its crossings with the other
// objects' pick segments, or at the nodes selected in node editing.
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "edit/join_split.h"
#include "model/drawing.h"
#include "platform/change_hub.h"
#include "platform/numeric.h"
#include "sidelists/selection_manager.h"
#include "state/tool_layers.h"

namespace korvida {

namespace {

// The search reports its progress at least this often (pairs tested), so
// that Esc ends it soon even within one long object segment.
constexpr int64_t kPairsPerReport = 4096;
// A list segment whose box covers more grid cells than this is tested
// against every object segment instead of being filed in its cells.
constexpr int64_t kMostCellsPerSegment = 16;
constexpr int64_t kLargestGridSide = 1024;
// segment_intersection tests its result against the segments' ranges
// exactly, except along an axis where a segment has no extent; there the
// rounding of the line crossing stays far below this margin.
constexpr int64_t kBoxMargin = 2;

struct Box {
    int64_t min_x, min_y, max_x, max_y;
};

Box box_of(IntPoint a, IntPoint b)
{
    return {std::min<int64_t>(a.x, b.x) - kBoxMargin, std::min<int64_t>(a.y, b.y) - kBoxMargin,
            std::max<int64_t>(a.x, b.x) + kBoxMargin, std::max<int64_t>(a.y, b.y) + kBoxMargin};
}

bool boxes_meet(const Box& a, const Box& b)
{
    return a.min_x <= b.max_x && b.min_x <= a.max_x && a.min_y <= b.max_y && b.min_y <= a.max_y;
}

IntPoint point_of(const PathVector& v)
{
    return {v.x, v.y};
}

// What one tested pair adds to the crossing list: a crossing found by the
// full cross test, unless it is an end of a two-point object or a point the
// list already holds.
class CrossingCollector {
public:
    explicit CrossingCollector(std::span<const PathVector> chain) : chain_(chain) { }

    void test(int32_t l, const PickSegment& s)
    {
        const PathVector& a = chain_[static_cast<size_t>(l) + 1];
        const PathVector& b = chain_[static_cast<size_t>(l) + 2];
        DPoint p;
        if (!segment_intersection(point_of(a), point_of(b), {s.x1, s.y1}, {s.x2, s.y2}, p, true))
            return;
        if (chain_.size() == 3 && ((p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y)))
            return;
        // Only a crossing at whole units can equal a stored (rounded) one.
        if (p.x == std::floor(p.x) && p.y == std::floor(p.y) && stored_.contains(key(p.x, p.y)))
            return;
        const PathCrossing c {l,
                              {static_cast<int32_t>(round_half_even(p.x)), static_cast<int32_t>(round_half_even(p.y))}};
        found.push_back(c);
        stored_.insert(key(c.point.x, c.point.y));
    }

    std::vector<PathCrossing> found;

private:
    static uint64_t key(double x, double y)
    {
        return (static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int32_t>(x))) << 32) |
            static_cast<uint32_t>(static_cast<int32_t>(y));
    }

    std::span<const PathVector> chain_;
    std::unordered_set<uint64_t> stored_;
};

// The list segments filed by the grid cells their boxes cover.
class SegmentGrid {
public:
    SegmentGrid(std::span<const PickSegment> list, int32_t slot)
    {
        std::vector<int32_t> others;
        for (size_t m = 0; m < list.size(); ++m)
            if (list[m].object != slot)
                others.push_back(static_cast<int32_t>(m));
        if (others.empty())
            return;
        Box all = box_of({list[static_cast<size_t>(others[0])].x1, list[static_cast<size_t>(others[0])].y1},
                         {list[static_cast<size_t>(others[0])].x2, list[static_cast<size_t>(others[0])].y2});
        for (int32_t m : others) {
            const Box b = segment_box(list[static_cast<size_t>(m)]);
            all = {std::min(all.min_x, b.min_x), std::min(all.min_y, b.min_y), std::max(all.max_x, b.max_x),
                   std::max(all.max_y, b.max_y)};
        }
        origin_x_ = all.min_x;
        origin_y_ = all.min_y;
        side_ = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(others.size())))), 1,
                                    kLargestGridSide);
        cell_w_ = std::max<int64_t>(1, (all.max_x - all.min_x) / side_ + 1);
        cell_h_ = std::max<int64_t>(1, (all.max_y - all.min_y) / side_ + 1);
        cells_.resize(static_cast<size_t>(side_ * side_));
        for (int32_t m : others) {
            const Range r = cells_of(segment_box(list[static_cast<size_t>(m)]));
            if (r.count() > kMostCellsPerSegment) {
                everywhere_.push_back(m);
                continue;
            }
            for (int64_t y = r.y0; y <= r.y1; ++y)
                for (int64_t x = r.x0; x <= r.x1; ++x)
                    cells_[static_cast<size_t>(y * side_ + x)].push_back(m);
        }
        all_ = std::move(others);
    }

    // The list segments whose boxes may meet `box`, in list order.
    void candidates(const Box& box, std::vector<int32_t>& out) const
    {
        out.clear();
        if (all_.empty())
            return;
        const Range r = cells_of(box);
        if (r.count() * 2 > side_ * side_) {
            out = all_;
            return;
        }
        for (int64_t y = r.y0; y <= r.y1; ++y)
            for (int64_t x = r.x0; x <= r.x1; ++x) {
                const auto& cell = cells_[static_cast<size_t>(y * side_ + x)];
                out.insert(out.end(), cell.begin(), cell.end());
            }
        out.insert(out.end(), everywhere_.begin(), everywhere_.end());
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

    static Box segment_box(const PickSegment& s) { return box_of({s.x1, s.y1}, {s.x2, s.y2}); }

private:
    struct Range {
        int64_t x0, y0, x1, y1;
        int64_t count() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
    };

    Range cells_of(const Box& b) const
    {
        const auto cell = [&](int64_t v, int64_t origin, int64_t size) {
            return std::clamp<int64_t>((v - origin) / size, 0, side_ - 1);
        };
        // Beyond the grid's origin the division would round towards it.
        const auto below = [](int64_t v, int64_t origin) { return v < origin ? origin : v; };
        return {
            cell(below(b.min_x, origin_x_), origin_x_, cell_w_), cell(below(b.min_y, origin_y_), origin_y_, cell_h_),
            cell(below(b.max_x, origin_x_), origin_x_, cell_w_), cell(below(b.max_y, origin_y_), origin_y_, cell_h_)};
    }

    int64_t origin_x_ = 0, origin_y_ = 0, cell_w_ = 1, cell_h_ = 1, side_ = 1;
    std::vector<std::vector<int32_t>> cells_;
    std::vector<int32_t> everywhere_;
    std::vector<int32_t> all_;
};

// Along each object segment the crossings run from its start point on; the
// segments keep their order.
void sort_along_path(std::span<const PathVector> chain, std::vector<PathCrossing>& crossings)
{
    const auto key = [&](const PathCrossing& c) {
        const PathVector& a = chain[static_cast<size_t>(c.segment) + 1];
        return std::hypot(static_cast<double>(c.point.x) - a.x, static_cast<double>(c.point.y) - a.y);
    };
    std::stable_sort(crossings.begin(), crossings.end(), [&](const PathCrossing& p, const PathCrossing& q) {
        return p.segment != q.segment ? p.segment < q.segment : key(p) < key(q);
    });
}

// The crossing as a point of a piece: its z between the segment's ends.
PathVector crossing_point(std::span<const PathVector> chain, const PathCrossing& c)
{
    const PathVector& a = chain[static_cast<size_t>(c.segment) + 1];
    const PathVector& b = chain[static_cast<size_t>(c.segment) + 2];
    const double length = std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
    const double t = length > 0
        ? std::hypot(static_cast<double>(c.point.x) - a.x, static_cast<double>(c.point.y) - a.y) / length
        : 0.0;
    const double z = a.z + (static_cast<double>(b.z) - a.z) * std::clamp(t, 0.0, 1.0);
    return {CODE_FOLLOWING, c.point.x, c.point.y, static_cast<int32_t>(round_half_even(z))};
}

using Piece = std::vector<PathVector>;

void append_points(Piece& piece, std::span<const PathVector> chain, int64_t from, int64_t to)
{
    for (int64_t k = from; k <= to; ++k)
        piece.push_back(chain[static_cast<size_t>(k)]);
}

// The pieces between the crossings, in path order; a closed object's piece
// across its start comes last.
std::vector<Piece> pieces_between(std::span<const PathVector> chain, bool closed,
                                  const std::vector<PathCrossing>& crossings)
{
    const auto count = static_cast<int64_t>(chain.size());
    const size_t k = crossings.size();
    const auto s = [&](size_t i) { return static_cast<int64_t>(crossings[i].segment); };
    const auto c = [&](size_t i) { return crossing_point(chain, crossings[i]); };
    std::vector<Piece> out;
    if (!closed) {
        Piece first;
        append_points(first, chain, 1, s(0) + 1);
        first.push_back(c(0));
        out.push_back(std::move(first));
    }
    for (size_t m = 1; m < k; ++m) {
        Piece p {c(m - 1)};
        append_points(p, chain, s(m - 1) + 2, s(m) + 1);
        p.push_back(c(m));
        out.push_back(std::move(p));
    }
    Piece last {c(k - 1)};
    if (closed) {
        // Across the start, whose point count-1 repeats point 1.
        append_points(last, chain, s(k - 1) + 2, count - 2);
        append_points(last, chain, 1, s(0) + 1);
        last.push_back(c(0));
    } else {
        append_points(last, chain, s(k - 1) + 2, count - 1);
    }
    out.push_back(std::move(last));
    return out;
}

// A piece that stays at one place would be a one-point "closed" object.
bool has_two_distinct_points(const Piece& p)
{
    return std::any_of(p.begin(), p.end(), [&](const PathVector& v) { return v.x != p[0].x || v.y != p[0].y; });
}

// Replaces the current object by the pieces, with the undo step pair `text`.
// False (nothing changed, nothing recorded) when no piece has two distinct
// points.
bool replace_by_pieces(SelectionEditContext& ctx, std::vector<Piece> pieces, const char* text)
{
    std::erase_if(pieces, [](const Piece& p) { return !has_two_distinct_points(p); });
    if (pieces.empty())
        return false;
    DrawingModel& m = ctx.undo.model;
    const int32_t source = m.current_object;
    const uint8_t tool = m.object_table[static_cast<size_t>(source)].tool;
    const UndoInfo info {Flag16::no(), Flag16::no(), Flag16::no(), QString::fromUtf8(text), 11};
    record_undo_step(ctx.undo, info);
    for (Piece& p : pieces) {
        for (size_t k = 0; k < p.size(); ++k)
            p[k].code = k == 0 ? CODE_FIRST : CODE_FOLLOWING;
        append_object(m, ctx.undo.pool, p, tool, KIND_CONTOUR, SlotPolicy::DrawingTool);
    }
    int32_t w = 0;
    for (int32_t p = 0; p <= m.last_object_index; ++p)
        if (m.slot_at(p) != source)
            m.draw_order[static_cast<size_t>(w++)] = m.slot_at(p);
    m.last_object_index = w - 1;
    m.current_object = -1;
    EditorState& ed = ctx.editor;
    ed.node_edit_active = false;
    ed.property_bar_open = false;
    std::fill(ed.node_selected.begin(), ed.node_selected.end(), uint8_t {0});
    record_undo_step(ctx.undo, info);

    // The bars close and the editor returns to selection.
    ctx.commands.enter_select_mode();
    ed.edit_mode = EditMode::Select;
    // The objects changed: the canvas rebuilds its extents, pick list and
    // snap points.
    notify(ctx.undo.hooks.changes, Change::Objects);
    ctx.canvas.redraw_canvas(false);
    notify(ctx.undo.hooks.changes, Change::ObjectList);
    validate_tree_view(ctx.selections, m);
    notify(ctx.undo.hooks.changes, Change::SavedSelections);
    notify(ctx.undo.hooks.changes, Change::Selection);
    ctx.commands.update_edit_commands();
    ctx.commands.update_cam_commands();
    return true;
}

const DrawObject* current_object(const DrawingModel& m)
{
    const int32_t s = m.current_object;
    if (s < 0 || static_cast<size_t>(s) >= m.object_table.size() || !m.is_live(s))
        return nullptr;
    return &m.object_table[static_cast<size_t>(s)];
}

} // namespace

std::optional<std::vector<PathCrossing>> find_path_crossings(std::span<const PathVector> chain, int32_t slot,
                                                             std::span<const PickSegment> list, UserPort& progress)
{
    CrossingCollector collect(chain);
    const int64_t segments = static_cast<int64_t>(chain.size()) - 2;
    const int64_t pairs = std::max<int64_t>(1, segments * static_cast<int64_t>(list.size()));
    int shown = -1;
    int64_t since_report = 0;
    const auto report = [&](int64_t done) {
        const int value = static_cast<int>(std::min<int64_t>(100, done * 100 / pairs));
        if (value == shown && since_report < kPairsPerReport)
            return true;
        shown = value;
        since_report = 0;
        return progress.cancellable_progress(value, 100);
    };
    struct Hide {
        UserPort& port;
        ~Hide() { port.cancellable_progress(0, 0); }
    } hide {progress};
    if (!report(0))
        return std::nullopt;
    const SegmentGrid grid(list, slot);
    std::vector<int32_t> candidates;
    for (int64_t l = 0; l < segments; ++l) {
        const Box box =
            box_of(point_of(chain[static_cast<size_t>(l) + 1]), point_of(chain[static_cast<size_t>(l) + 2]));
        grid.candidates(box, candidates);
        for (int32_t m : candidates) {
            const PickSegment& s = list[static_cast<size_t>(m)];
            if (boxes_meet(box, SegmentGrid::segment_box(s)))
                collect.test(static_cast<int32_t>(l), s);
            ++since_report;
            if (!report(l * static_cast<int64_t>(list.size()) + m))
                return std::nullopt;
        }
        if (!report((l + 1) * static_cast<int64_t>(list.size())))
            return std::nullopt;
    }
    return std::move(collect.found);
}

std::vector<PathCrossing> find_path_crossings_all_pairs(std::span<const PathVector> chain, int32_t slot,
                                                        std::span<const PickSegment> list)
{
    CrossingCollector collect(chain);
    for (int64_t l = 0; l + 2 < static_cast<int64_t>(chain.size()); ++l)
        for (const PickSegment& s : list)
            if (s.object != slot)
                collect.test(static_cast<int32_t>(l), s);
    return std::move(collect.found);
}

SplitOutcome split_at_intersections(SelectionEditContext& ctx, std::span<const PickSegment> list, UserPort& progress)
{
    DrawingModel& m = ctx.undo.model;
    const DrawObject* o = current_object(m);
    if (!o || o->kind == KIND_DRILL)
        return SplitOutcome::Nothing;
    const std::vector<PathVector> chain = read_object_chain(ctx.undo.pool, *o);
    if (chain.size() < 3)
        return SplitOutcome::Nothing;
    std::optional<std::vector<PathCrossing>> crossings = find_path_crossings(chain, m.current_object, list, progress);
    if (!crossings)
        return SplitOutcome::Cancelled;
    if (crossings->empty())
        return SplitOutcome::Nothing;
    sort_along_path(chain, *crossings);
    return replace_by_pieces(ctx, pieces_between(chain, o->closed.is_set(), *crossings), "Objekt trennen")
        ? SplitOutcome::Split
        : SplitOutcome::Nothing;
}

bool split_at_nodes(SelectionEditContext& ctx)
{
    DrawingModel& m = ctx.undo.model;
    const DrawObject* o = current_object(m);
    if (!o)
        return false;
    const std::vector<PathVector> chain = read_object_chain(ctx.undo.pool, *o);
    const auto nodes = static_cast<int64_t>(chain.size()) - 1; // node i is point i+1
    if (nodes < 2)
        return false;
    const std::vector<uint8_t>& marks = ctx.editor.node_selected;
    const auto selected = [&](int64_t i) {
        return static_cast<size_t>(i) < marks.size() && marks[static_cast<size_t>(i)] == 1;
    };
    std::vector<int64_t> chosen;
    for (int64_t i = 0; i < nodes; ++i)
        if (selected(i))
            chosen.push_back(i);
    const int64_t last = nodes - 1;
    if (chosen.empty() || (chosen.size() == 1 && (chosen[0] == 0 || chosen[0] == last)) ||
        (chosen.size() == 2 && chosen[0] == 0 && chosen[1] == last))
        return false;

    const bool closed = o->closed.is_set();
    // A closed object is walked once round from its highest selected node;
    // after the closing point (which stands for node 0) it goes on at node 1.
    const int64_t start = closed ? chosen.back() : 0;
    const auto point = [&](int64_t node) { return chain[static_cast<size_t>(node) + 1]; };
    std::vector<Piece> pieces;
    Piece piece {point(start)};
    int64_t node = start;
    while (true) {
        node = node == last ? (closed ? 1 : -1) : node + 1;
        if (node < 0)
            break;
        piece.push_back(point(node));
        if (selected(node) || node == start) {
            pieces.push_back(piece);
            piece = {point(node)};
            if (node == start)
                break;
        }
    }
    if (!closed)
        pieces.push_back(piece);
    return replace_by_pieces(ctx, std::move(pieces), "an Knoten trennen");
}

} // namespace korvida
