// Node deletion, lead arcs, closing, drill holes at centres, the clipboard and
// the transform of the selection.
#include "edit/object_edits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "model/drawing.h"
#include "platform/change_hub.h"
#include "platform/numeric.h"
#include "sidelists/selection_manager.h"
#include "state/tool_layers.h"

namespace korvida {

namespace {

// Used to turn degrees into radians in PointTransform; the digits it lacks vanish when the results
// are rounded to whole model units.
constexpr double kPi = 3.14159265358979;

// The three flags say which chains the step keeps: the object's own vectors, its lead-in and its
// lead-out. The edits here build one such record and pass it to record_undo_step twice, before the
// first change and after the last.
UndoInfo undo_info(bool vectors, bool lead_in, bool lead_out, const char* text, int32_t icon)
{
    return UndoInfo {Flag16::from(vectors), Flag16::from(lead_in), Flag16::from(lead_out), QString::fromUtf8(text),
                     icon};
}

// Takes 64 bits so that a sum can be formed first and tested afterwards: 2147483647 + 1 is still
// exact here and is refused, where a 32-bit addition would already have overflowed.
bool fits_int32(int64_t v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Rounds half to even into 64 bits; nullopt beyond the 32-bit model range.
std::optional<int32_t> model_coordinate(double v)
{
    // NaN would slip through the range test below, since both comparisons are false for it, and
    // casting it to an integer is undefined.
    if (!std::isfinite(v))
        return std::nullopt;
    // Rounding comes before the range test, so the value tested is the one that is cast:
    // 2147483647.4 becomes 2147483647 and is accepted, 2147483647.6 becomes 2147483648 and is
    // refused.
    const double r = round_half_even(v);
    if (r < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
        r > static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return static_cast<int32_t>(r);
}

// A count of 0 or less and a failed read both give an empty vector, never a partly filled one.
// Callers that need a count take it from the returned size, not from n.
std::vector<PathVector> read_chain(VectorPool& pool, int32_t head, int32_t n)
{
    std::vector<PathVector> out(static_cast<size_t>(std::max(n, 0)));
    if (n > 0 && pool.read_vector_chain(n, head, out) < 0)
        out.clear();
    return out;
}

// A fresh chain of data.size() slots (at least one) holding data.
int32_t new_chain(VectorPool& pool, const std::vector<PathVector>& data, int32_t extra = 0)
{
    // The extra slots are reserved behind the data but not written here. With empty data and no
    // extra, one slot is still allocated, so the object owns a chain it can later free.
    const auto n = static_cast<int32_t>(data.size()) + extra;
    const int32_t head = pool.alloc_vector_chain(std::max(n, 1));
    if (!data.empty())
        pool.write_vector_chain(static_cast<int32_t>(data.size()), head, data);
    return head;
}

// The old chain is freed before the new one is allocated, so head must belong to this object alone
// and data must be a copy, not a view into the pool. The object's count is not touched; callers
// set vector_count themselves.
void replace_chain(VectorPool& pool, int32_t& head, const std::vector<PathVector>& data)
{
    pool.free_vector_chain(head);
    head = new_chain(pool, data);
}

// Both arcs off, each a fresh one-slot chain whose count says so.
void drop_lead_arcs(VectorPool& pool, DrawObject& o)
{
    // The old chains are freed here, so callers first record an undo step whose lead flags are
    // set.
    o.lead_in_on = ByteFlag::no();
    pool.free_vector_chain(o.lead_in_chain);
    o.lead_in_chain = pool.alloc_vector_chain(1);
    o.lead_in_count = 1;
    o.lead_out_on = ByteFlag::no();
    pool.free_vector_chain(o.lead_out_chain);
    o.lead_out_chain = pool.alloc_vector_chain(1);
    o.lead_out_count = 1;
}

// Returns positions in the drawing order, ascending, not slots of the object table. The list is a
// snapshot and goes stale once the order is compacted.
std::vector<int32_t> selected_positions(const DrawingModel& m)
{
    std::vector<int32_t> out;
    for (int32_t p = 0; p <= m.last_object_index; ++p)
        if (m.object_at(p).selected.is_set())
            out.push_back(p);
    return out;
}

// The slot and number a new object gets: one above the highest named in the
// drawing order, both counted from 0.
struct NextObject {
    int32_t slot = 1;
    int32_t number = 1;
};
// Looks at the drawing order alone, so a slot that is still in the table but no longer in the
// order can be given out again. An order naming slots 1, 4 and 2 gives 5; an empty drawing runs no
// loop and gives slot 1, number 1.
NextObject next_object(const DrawingModel& m)
{
    int32_t slot = 0;
    int32_t number = 0;
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        slot = std::max(slot, m.slot_at(p));
        number = std::max(number, m.object_at(p).number);
    }
    return {slot + 1, number + 1};
}

// Makes both indices valid to write; last_object_index stays as it is and is the caller's to
// raise. Resizing may move the records, so no reference into either table may be held across the
// call.
void grow_tables_for(DrawingModel& m, int32_t highest_slot, int32_t last_position)
{
    // The object table never shrinks: slots above keep deleted objects'
    // records for the undo steps.
    if (static_cast<size_t>(highest_slot) + 1 > m.object_table.size())
        m.object_table.resize(static_cast<size_t>(highest_slot) + 1);
    // Grows to about twice the need so that repeated insertions seldom resize: a last position of
    // 10 gives 21 entries, the new ones 0.
    if (static_cast<size_t>(last_position) + 1 > m.draw_order.size())
        m.draw_order.resize(static_cast<size_t>(2 * last_position) + 1, 0);
}

// Compacts the drawing order in place and leaves the records and their chains in the object table.
// With slots 7, 8 and 9 and 8 selected, the order becomes 7, 9 and the last index 1. The write
// index never overtakes the read index, so no entry is lost.
void take_out_of_drawing(DrawingModel& m)
{
    int32_t w = 0;
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        const int32_t s = m.slot_at(p);
        if (!m.object_table[static_cast<size_t>(s)].selected.is_set())
            m.draw_order[static_cast<size_t>(w++)] = s;
    }
    m.last_object_index = w - 1;
    // Asked after the order and its last index are updated, so that the answer reflects the
    // drawing without the removed objects.
    if (m.current_object >= 0 && !m.is_live(m.current_object))
        m.current_object = -1;
}

} // namespace

// Shared by the edits that refuse as a whole. They return it before recording an undo step, so the
// text's promise that nothing was carried out holds.
QString out_of_range_message()
{
    return QStringLiteral("Das Ergebnis läge außerhalb des Zeichenbereichs. Der Befehl wurde nicht ausgeführt.");
}

// Rebuilds the current object's chain from the editor's point list, leaving out the marked nodes.
// A return of false means that nothing was changed and no undo step was recorded.
bool delete_selected_nodes(SelectionEditContext& ctx)
{
    DrawingModel& m = ctx.undo.model;
    VectorPool& pool = ctx.undo.pool;
    EditorState& ed = ctx.editor;
    const int32_t slot = m.current_object;
    if (slot < 0 || static_cast<size_t>(slot) >= m.object_table.size())
        return false;
    DrawObject& o = m.object_table[static_cast<size_t>(slot)];
    const int32_t nodes = ed.edit_points_last + 1;
    // The point list must mirror the chain without its header: a vector_count of 5 needs exactly 4
    // nodes. Fewer than three points are refused outright, and both editor arrays must be long
    // enough for the loop below.
    if (o.vector_count < 4 || nodes != o.vector_count - 1 || static_cast<size_t>(nodes) > ed.edit_points.size() ||
        static_cast<size_t>(nodes) > ed.node_selected.size())
        return false;
    std::vector<IntPoint> kept;
    for (int32_t k = 0; k < nodes; ++k)
        if (ed.node_selected[static_cast<size_t>(k)] == 0)
            kept.push_back(ed.edit_points[static_cast<size_t>(k)]);
    // A contour needs two points; a one-point "closed" object is refused.
    if (kept.size() == static_cast<size_t>(nodes) || kept.size() < 2)
        return false;

    // The lead arcs go with the nodes, so the step keeps them for undo.
    const UndoInfo info = undo_info(true, true, true, "Knoten löschen", 0);
    // Must come before the chains are replaced, because the old ones are freed further down.
    record_undo_step(ctx.undo, info);
    // The header entry carries the tool in its x field, which is why code that moves points has to
    // leave headers alone.
    std::vector<PathVector> chain {{CODE_HEADER, o.tool, 0, 0}};
    // A size of 1 means that only the header is in place, so the first kept point opens the
    // contour. With nodes A, B, C, D and B marked, the chain becomes header, A as first, then C
    // and D as following.
    for (const IntPoint& q : kept)
        chain.push_back({chain.size() == 1 ? CODE_FIRST : CODE_FOLLOWING, q.x, q.y, 0});
    // The marks go by index, and the kept points move to the front, so old marks would now sit on
    // other nodes. The point array keeps its length; edit_points_last says how much of it counts.
    std::fill(ed.node_selected.begin(), ed.node_selected.end(), uint8_t {0});
    std::copy(kept.begin(), kept.end(), ed.edit_points.begin());
    ed.edit_points_last = static_cast<int32_t>(kept.size()) - 1;

    // Without all its nodes, a circle or rectangle no longer matches its shape record, so it goes
    // on as a plain contour.
    o.kind = KIND_CONTOUR;
    drop_lead_arcs(pool, o);
    o.vector_count = static_cast<int32_t>(chain.size());
    replace_chain(pool, o.vector_chain, chain);
    refresh_object_geometry(o, chain);
    record_undo_step(ctx.undo, info);
    ctx.canvas.draw_object_normal(slot);
    // The objects changed: the canvas rebuilds its extents and pick list.
    notify(ctx.undo.hooks.changes, Change::Objects);
    ctx.commands.update_edit_commands();
    return true;
}

// Works on every selected object, whether or not its arcs are switched on, and records the step
// even when nothing is selected. The vectors flag is off because the contours themselves stay as
// they are.
void remove_lead_arcs(SelectionEditContext& ctx)
{
    DrawingModel& m = ctx.undo.model;
    const UndoInfo info = undo_info(false, true, true, "", 0);
    record_undo_step(ctx.undo, info);
    for (int32_t p : selected_positions(m))
        drop_lead_arcs(ctx.undo.pool, m.object_at(p));
    record_undo_step(ctx.undo, info);
    ctx.canvas.redraw_canvas(false);
}

// Closes one object by slot, selected or not. A slot that is out of range or not live, or a chain
// without a single point after its header, returns before an undo step is recorded.
void close_object(SelectionEditContext& ctx, int32_t slot)
{
    DrawingModel& m = ctx.undo.model;
    VectorPool& pool = ctx.undo.pool;
    if (slot < 0 || static_cast<size_t>(slot) >= m.object_table.size() || !m.is_live(slot))
        return;
    DrawObject& o = m.object_table[static_cast<size_t>(slot)];
    std::vector<PathVector> chain = read_object_chain(pool, o);
    if (chain.size() < 2)
        return;
    const UndoInfo info = undo_info(true, true, true, "Objekt schliessen", 0);
    record_undo_step(ctx.undo, info);
    // When the ends already meet, setting the flag is enough; the chain and the lead arcs are
    // kept.
    if (o.first_vector.x == o.last_vector.x && o.first_vector.y == o.last_vector.y) {
        o.closed = ByteFlag::yes();
    } else {
        // Repeats the first point at the end as a following one. The open contour (0,0), (100,0),
        // (100,50) gets a fourth point (0,0), and vector_count goes from 4 to 5 with the header.
        PathVector again = chain[1];
        again.code = CODE_FOLLOWING;
        chain.push_back(again);
        o.vector_count = static_cast<int32_t>(chain.size());
        replace_chain(pool, o.vector_chain, chain);
        o.closed = ByteFlag::yes();
        // Set by hand, as the geometry is not refreshed here. The added point repeats an existing
        // one, so the object's extents do not change.
        o.last_vector = again;
        drop_lead_arcs(pool, o);
    }
    record_undo_step(ctx.undo, info);
    notify(ctx.undo.hooks.changes, Change::Objects);
    ctx.canvas.redraw_canvas(false);
}

// Adds a drill hole at the centre of each selected object and keeps the objects themselves. The
// current object only decides whether the command runs: there must be one, and it must not be a
// drill hole already.
void centre_to_drill_hole(SelectionEditContext& ctx)
{
    DrawingModel& m = ctx.undo.model;
    VectorPool& pool = ctx.undo.pool;
    const int32_t current = m.current_object;
    if (current < 0 || static_cast<size_t>(current) >= m.object_table.size() ||
        m.object_table[static_cast<size_t>(current)].kind == KIND_DRILL)
        return;
    const UndoInfo info = undo_info(true, true, true, "MP zu Bohrloch", 0);
    record_undo_step(ctx.undo, info);
    // Fixed before the loop, because append_object adds to the drawing and the new holes must not
    // be visited as sources.
    const int32_t last = m.last_object_index;
    for (int32_t p = 0; p <= last; ++p) {
        const DrawObject& src = m.object_at(p);
        if (!src.selected.is_set())
            continue;
        const std::vector<PathVector> chain = read_object_chain(pool, src);
        // The mean of every point but the last: the distinct corners of a
        // closed contour.
        const int64_t n = static_cast<int64_t>(chain.size()) - 2;
        double mx = 0;
        double my = 0;
        // Index 0 is the header and the last point is left out. A closed square has 6 entries, so
        // n is 4, and the corners (0,0), (100,0), (100,100), (0,100) average to (50,50); counting
        // the repeated start would pull the centre towards it.
        for (int64_t k = 1; k <= n; ++k) {
            mx += chain[static_cast<size_t>(k)].x / static_cast<double>(n);
            my += chain[static_cast<size_t>(k)].y / static_cast<double>(n);
        }
        const int32_t x = model_coordinate(mx).value_or(0);
        const int32_t y = model_coordinate(my).value_or(0);
        // Copied out before append_object, since src refers into the object table that the call
        // adds to.
        const uint8_t tool = src.tool;
        // A drill hole is two vectors at the same place. No header is given here; the tool is
        // passed on its own.
        const std::vector<PathVector> hole {{CODE_FIRST, x, y, 0}, {CODE_DRILL_SECOND, x, y, 0}};
        // One slot above the highest in the drawing, numbered likewise.
        append_object(m, pool, hole, tool, KIND_DRILL, SlotPolicy::DrawingTool);
    }
    m.current_object = -1;
    record_undo_step(ctx.undo, info);
    // The objects changed: the canvas rebuilds its extents and pick list.
    notify(ctx.undo.hooks.changes, Change::Objects);
    ctx.layers.update_tool_buttons(m, false);
    notify(ctx.undo.hooks.changes, Change::ToolsInUse);
    ctx.canvas.redraw_canvas(false);
}

// Fills the clipboard with point lists and shape records held by value, so later edits of the
// drawing do not reach them. The copied object record still names the original's chains and shape
// index; paste_clipboard replaces these. An empty selection empties the clipboard.
void copy_selection(SelectionEditContext& ctx)
{
    DrawingModel& m = ctx.undo.model;
    VectorPool& pool = ctx.undo.pool;
    std::vector<ClipboardEntry>& clip = ctx.editor.clipboard_objects;
    clip.clear();
    for (int32_t p : selected_positions(m)) {
        const DrawObject& o = m.object_at(p);
        ClipboardEntry e;
        e.object = o;
        e.points = read_object_chain(pool, o);
        if (e.points.size() < 2)
            continue; // a broken chain has nothing to paste
        e.lead_in = read_chain(pool, o.lead_in_chain, o.lead_in_count);
        e.lead_out = read_chain(pool, o.lead_out_chain, o.lead_out_count);
        // The counts follow what was really read: a lead chain that could not be read is stored as
        // empty with count 0.
        e.object.lead_in_count = static_cast<int32_t>(e.lead_in.size());
        e.object.lead_out_count = static_cast<int32_t>(e.lead_out.size());
        // A negative index turns into a huge number here, so shape may be used only behind the
        // range checks that follow.
        const auto shape = static_cast<size_t>(o.shape_index);
        if (o.kind == KIND_CIRCLE && o.shape_index >= 0 && o.shape_index < m.circle_shape_last)
            e.circle = m.circle_shapes[shape];
        else if (o.kind == KIND_RECT && o.shape_index >= 0 && o.shape_index < m.rect_shape_last)
            e.rect = m.rect_shapes[shape];
        else if (o.kind == KIND_CIRCLE || o.kind == KIND_RECT)
            e.object.kind = KIND_CONTOUR; // its shape record is gone
        clip.push_back(std::move(e));
    }
    ctx.editor.clipboard_count = static_cast<int32_t>(clip.size());
    ctx.commands.update_edit_commands();
}

// No points change and no chain is freed, so all three flags of the undo step are off; the objects
// merely leave the drawing order.
void cut_selection(SelectionEditContext& ctx)
{
    DrawingModel& m = ctx.undo.model;
    const UndoInfo info = undo_info(false, false, false, "Objekt ausschneiden", 10);
    record_undo_step(ctx.undo, info);
    // Has to run before the objects are taken out, as it finds them through the drawing order.
    copy_selection(ctx);
    take_out_of_drawing(m);
    record_undo_step(ctx.undo, info);
    ctx.layers.update_tool_buttons(m, false);
    notify(ctx.undo.hooks.changes, Change::ToolsInUse);
    ctx.canvas.redraw_canvas(false);
    // The objects changed: the canvas rebuilds its extents and pick list.
    notify(ctx.undo.hooks.changes, Change::Objects);
    notify(ctx.undo.hooks.changes, Change::ObjectList);
    validate_tree_view(ctx.selections, m);
    notify(ctx.undo.hooks.changes, Change::SavedSelections);
    ctx.commands.update_edit_commands();
    ctx.commands.update_cam_commands();
}

// Gives one whole-number shift for all entries, measured from the centre of their joint box, so
// the objects keep their shapes and their places relative to one another. No entries give no
// shift.
DPoint centre_shift(std::span<const ClipboardEntry> entries, IntPoint target)
{
    if (entries.empty())
        return {0, 0};
    int64_t min_x = entries[0].object.min_x, max_x = entries[0].object.max_x;
    int64_t min_y = entries[0].object.min_y, max_y = entries[0].object.max_y;
    for (const ClipboardEntry& e : entries) {
        min_x = std::min<int64_t>(min_x, e.object.min_x);
        max_x = std::max<int64_t>(max_x, e.object.max_x);
        min_y = std::min<int64_t>(min_y, e.object.min_y);
        max_y = std::max<int64_t>(max_y, e.object.max_y);
    }
    // The sums are 64-bit, so extents near the limits do not overflow. A box from 0 to 5 has its
    // centre at 2.5: target 10 gives 7.5, rounded to 8, and target 9 gives 6.5, rounded to the
    // even 6.
    return {round_half_even(target.x - static_cast<double>(min_x + max_x) / 2),
            round_half_even(target.y - static_cast<double>(min_y + max_y) / 2)};
}

// Checks every entry first and changes the drawing only after that, so a refusal leaves it
// untouched. An empty clipboard returns an empty result as well, without an undo step.
QString paste_clipboard(SelectionEditContext& ctx, IntPoint target)
{
    DrawingModel& m = ctx.undo.model;
    VectorPool& pool = ctx.undo.pool;
    const std::vector<ClipboardEntry>& clip = ctx.editor.clipboard_objects;
    // The stored count is limited to the entries that exist, so neither a negative nor a too large
    // count can index outside the list.
    const auto n =
        static_cast<size_t>(std::clamp<int32_t>(ctx.editor.clipboard_count, 0, static_cast<int32_t>(clip.size())));
    if (n == 0)
        return {};

    const DPoint centre = centre_shift(std::span<const ClipboardEntry>(clip).first(n), target);
    const auto dx = static_cast<int64_t>(centre.x);
    const auto dy = static_cast<int64_t>(centre.y);
    // Headers are skipped because their x field is no coordinate. The same test guards the
    // shifting further down, so exactly the points checked here are the ones cast to 32 bits
    // there.
    const auto moved = [&](const std::vector<PathVector>& v) {
        return std::all_of(v.begin(), v.end(), [&](const PathVector& q) {
            return q.code == CODE_HEADER || (fits_int32(q.x + dx) && fits_int32(q.y + dy));
        });
    };
    for (size_t i = 0; i < n; ++i) {
        const ClipboardEntry& e = clip[i];
        bool ok = moved(e.points) && moved(e.lead_in) && moved(e.lead_out);
        // The shape records are moved as well, so their points must fit too, independently of the
        // contour's.
        if (e.object.kind == KIND_CIRCLE)
            ok = ok && fits_int32(e.circle.centre.x + dx) && fits_int32(e.circle.centre.y + dy);
        if (e.object.kind == KIND_RECT)
            ok = ok && fits_int32(e.rect.corner1.x + dx) && fits_int32(e.rect.corner1.y + dy) &&
                fits_int32(e.rect.corner2.x + dx) && fits_int32(e.rect.corner2.y + dy);
        if (!ok)
            return out_of_range_message();
    }

    ctx.commands.enter_select_mode();
    const UndoInfo info = undo_info(false, false, false, "Objekt einfügen", 11);
    record_undo_step(ctx.undo, info);
    // Clears the old selection, so that afterwards the pasted objects alone are selected.
    for (int32_t p = 0; p <= m.last_object_index; ++p)
        m.object_at(p).selected = ByteFlag::no();
    // Slots and numbers are taken once for the whole batch, and the tables grow once before the
    // loop. With a last index of 4 and three entries, the copies go to positions 5, 6 and 7 and to
    // three consecutive slots.
    const NextObject next = next_object(m);
    const int32_t count = static_cast<int32_t>(n);
    grow_tables_for(m, next.slot + count - 1, m.last_object_index + count);
    const auto shift = [&](std::vector<PathVector> v) {
        for (PathVector& q : v)
            if (q.code != CODE_HEADER) {
                q.x = static_cast<int32_t>(q.x + dx);
                q.y = static_cast<int32_t>(q.y + dy);
            }
        return v;
    };
    for (int32_t i = 0; i < count; ++i) {
        const ClipboardEntry& e = clip[static_cast<size_t>(i)];
        const int32_t s = next.slot + i;
        // The copy still holds the original's chain heads. Each has to be replaced by a fresh
        // chain, or two objects would share one and freeing it for one would break the other.
        DrawObject o = e.object;
        const std::vector<PathVector> points = shift(e.points);
        o.vector_count = static_cast<int32_t>(points.size());
        o.vector_chain = new_chain(pool, points);
        // Lead chains keep a spare zero slot after their entries.
        o.lead_in_chain = new_chain(pool, shift(e.lead_in), 1);
        o.lead_out_chain = new_chain(pool, shift(e.lead_out), 1);
        o.number = next.number + i;
        // The compensated path is computed again when it is needed.
        o.offset_chain = pool.alloc_vector_chain(1);
        o.offset_count = 0;
        o.offsets_valid = ByteFlag::no();
        // Every pasted circle or rectangle gets a record of its own; with a shared one, moving one
        // object would also move the other's shape.
        if (o.kind == KIND_CIRCLE) {
            CircleShape c = e.circle;
            c.centre = {static_cast<int32_t>(c.centre.x + dx), static_cast<int32_t>(c.centre.y + dy)};
            o.shape_index = add_circle_shape(m, c);
        } else if (o.kind == KIND_RECT) {
            RectShape r = e.rect;
            r.corner1 = {static_cast<int32_t>(r.corner1.x + dx), static_cast<int32_t>(r.corner1.y + dy)};
            r.corner2 = {static_cast<int32_t>(r.corner2.x + dx), static_cast<int32_t>(r.corner2.y + dy)};
            o.shape_index = add_rect_shape(m, r);
        }
        // Saved around the refresh, so that a pasted object keeps the closed flag it was copied
        // with.
        const ByteFlag closed = o.closed;
        refresh_object_geometry(o, points);
        o.closed = closed;
        o.selected = ByteFlag::yes();
        m.object_table[static_cast<size_t>(s)] = o;
        // last_object_index keeps its old value until the loop is done, which is why i + 1 is
        // added here. Raising it inside the loop would leave gaps in the order.
        m.draw_order[static_cast<size_t>(m.last_object_index + i + 1)] = s;
        m.current_object = s;
    }
    m.last_object_index += count;
    record_undo_step(ctx.undo, info);
    notify(ctx.undo.hooks.changes, Change::ObjectList);
    ctx.layers.update_tool_buttons(m, false);
    notify(ctx.undo.hooks.changes, Change::ToolsInUse);
    // The objects changed: the canvas rebuilds its extents and pick list.
    notify(ctx.undo.hooks.changes, Change::Objects);
    ctx.canvas.redraw_canvas(false);
    ctx.commands.press_select_tool();
    ctx.editor.edit_mode = EditMode::Select;
    ctx.commands.update_edit_commands();
    ctx.commands.update_cam_commands();
    return {};
}

namespace {

// The two rounded stages of the point transform, in 64 bits.
struct PointTransform {
    // A reference, so the parameters must outlive this object.
    const TransformParams& t;
    double c;
    double s;
    int64_t cx;
    int64_t cy;

    // The centre of rotation is the reference point after the move, summed in 64 bits because it
    // may lie outside the model range. The angle is negated: with 90 degrees, c is 0 and s is -1,
    // so apply turns an offset of (10,0) into (0,10).
    explicit PointTransform(const TransformParams& params)
        : t(params), c(std::cos(-params.angle * kPi / 180)), s(std::sin(-params.angle * kPi / 180)),
          cx(int64_t {params.ref_x} + params.move_x), cy(int64_t {params.ref_y} + params.move_y)
    { }

    // false when the result leaves the model range.
    bool apply(PathVector& v) const
    {
        const double ox = static_cast<double>(v.x) - t.ref_x;
        const double oy = static_cast<double>(v.y) - t.ref_y;
        const double x1 =
            round_half_even(t.mirror_x ? t.move_x + (t.ref_x - ox * t.scale_x) : ox * t.scale_x + t.ref_x + t.move_x);
        // Unmirrored, y subtracts the scaled offset, so a scale_y of -1 leaves it unchanged. With
        // ref_y 100, no move and v.y 130, the offset is 30: factor -1 gives 130, factor 1 gives
        // 70. In x the neutral factor is 1.
        const double y1 =
            round_half_even(t.mirror_y ? t.move_y + (t.ref_y + t.scale_y * oy) : t.ref_y - t.scale_y * oy + t.move_y);
        const double rx = x1 - static_cast<double>(cx);
        const double ry = y1 - static_cast<double>(cy);
        const std::optional<int32_t> x2 = model_coordinate(ry * s + rx * c + static_cast<double>(cx));
        const std::optional<int32_t> y2 = model_coordinate(-rx * s + ry * c + static_cast<double>(cy));
        // Tested before either field is written, so a refused point keeps both its old
        // coordinates.
        if (!x2 || !y2)
            return false;
        v.x = *x2;
        v.y = *y2;
        return true;
    }
};

bool pure_move(const TransformParams& t)
{
    // Looks at the size of the factors, not their sign, so it also accepts factors that flip an
    // axis; shape_keeping_move pins the signs. The angle must be exactly 0: a full turn of 360
    // does not count.
    return std::fabs(t.scale_x) == 1 && std::fabs(t.scale_y) == 1 && t.angle == 0 && !t.mirror_x && !t.mirror_y;
}

// A pure move that also keeps the shape records: the factors are exactly
// those of the identity; a factor of -1 mirrors.
bool shape_keeping_move(const TransformParams& t)
{
    return pure_move(t) && t.scale_x == 1 && t.scale_y == -1;
}

// A result waiting to be written back. It names the slot in the object table, and an empty lead
// list means that this lead chain is left as it is.
struct Transformed {
    int32_t slot;
    std::vector<PathVector> points;
    std::vector<PathVector> lead_in;
    std::vector<PathVector> lead_out;
};

// Contours start at 1 to spare the header, lead arcs at 0. A failure leaves v half transformed, so
// it may be run only on copies that are then thrown away.
bool transform_all(const PointTransform& f, std::vector<PathVector>& v, size_t from)
{
    for (size_t i = from; i < v.size(); ++i)
        if (!f.apply(v[i]))
            return false;
    return true;
}

} // namespace

// Runs in three stages: range checks for the shape records, transformed copies of all chains, then
// the undo step and the writing back. Both kinds of refusal happen before the undo step.
QString transform_selection(SelectionEditContext& ctx, const TransformParams& params)
{
    DrawingModel& m = ctx.undo.model;
    VectorPool& pool = ctx.undo.pool;
    const PointTransform f(params);
    const bool keep_shapes = shape_keeping_move(params);
    // The shape records are later moved by plain 32-bit additions; this check makes sure that
    // those cannot overflow.
    if (keep_shapes) {
        for (int32_t p : selected_positions(m)) {
            const DrawObject& o = m.object_at(p);
            const auto shape = static_cast<size_t>(o.shape_index);
            const auto fits = [&](IntPoint q) {
                return fits_int32(int64_t {q.x} + params.move_x) && fits_int32(int64_t {q.y} + params.move_y);
            };
            if (o.kind == KIND_CIRCLE && o.shape_index >= 0 && o.shape_index < m.circle_shape_last &&
                !fits(m.circle_shapes[shape].centre))
                return out_of_range_message();
            if (o.kind == KIND_RECT && o.shape_index >= 0 && o.shape_index < m.rect_shape_last &&
                (!fits(m.rect_shapes[shape].corner1) || !fits(m.rect_shapes[shape].corner2)))
                return out_of_range_message();
        }
    }
    // Everything is computed first, so a refusal leaves the drawing as it was.
    std::vector<Transformed> work;
    for (int32_t p : selected_positions(m)) {
        const DrawObject& o = m.object_at(p);
        Transformed w {m.slot_at(p), read_object_chain(pool, o), {}, {}};
        if (w.points.size() < 2)
            continue;
        // Arcs that are switched off are neither transformed nor able to cause a refusal.
        if (o.lead_in_on.is_set())
            w.lead_in = read_chain(pool, o.lead_in_chain, o.lead_in_count);
        if (o.lead_out_on.is_set())
            w.lead_out = read_chain(pool, o.lead_out_chain, o.lead_out_count);
        if (!transform_all(f, w.points, 1) || !transform_all(f, w.lead_in, 0) || !transform_all(f, w.lead_out, 0))
            return out_of_range_message();
        work.push_back(std::move(w));
    }

    const UndoInfo info = undo_info(true, true, true, "Objekt transformieren", 2);
    record_undo_step(ctx.undo, info);
    for (const Transformed& w : work) {
        DrawObject& o = m.object_table[static_cast<size_t>(w.slot)];
        const auto shape = static_cast<size_t>(o.shape_index);
        // A drill hole keeps its kind under any transform. A circle or rectangle keeps its own
        // only under a pure move, where adding the move to its record is enough; otherwise it
        // becomes a contour.
        if (o.kind != KIND_DRILL) {
            if (!keep_shapes) {
                o.kind = KIND_CONTOUR;
            } else if (o.kind == KIND_CIRCLE && o.shape_index >= 0 && o.shape_index < m.circle_shape_last) {
                m.circle_shapes[shape].centre.x += params.move_x;
                m.circle_shapes[shape].centre.y += params.move_y;
            } else if (o.kind == KIND_RECT && o.shape_index >= 0 && o.shape_index < m.rect_shape_last) {
                for (IntPoint* q : {&m.rect_shapes[shape].corner1, &m.rect_shapes[shape].corner2}) {
                    q->x += params.move_x;
                    q->y += params.move_y;
                }
            }
        }
        // Written over the existing chain: the transform changes coordinates but not the number of
        // entries, so head and count stay valid.
        pool.write_vector_chain(static_cast<int32_t>(w.points.size()), o.vector_chain, w.points);
        if (!w.lead_in.empty())
            pool.write_vector_chain(static_cast<int32_t>(w.lead_in.size()), o.lead_in_chain, w.lead_in);
        if (!w.lead_out.empty())
            pool.write_vector_chain(static_cast<int32_t>(w.lead_out.size()), o.lead_out_chain, w.lead_out);
        // The closed flag is the object's own, not recomputed from the ends.
        const ByteFlag closed = o.closed;
        refresh_object_geometry(o, w.points);
        o.closed = closed;
    }
    // The objects changed: the canvas rebuilds its extents and pick list.
    notify(ctx.undo.hooks.changes, Change::Objects);
    record_undo_step(ctx.undo, info);
    return {};
}

} // namespace korvida
