// Recording undo steps, and undo and redo putting a recorded slot back.
#include "document/undo.h"

#include <algorithm>

#include "params/zero_point.h"
#include "platform/numeric.h"
#include "state/document_state.h"
#include "state/tool_layers.h"

namespace korvida {

// Keeps drawing states in a ring of slots and moves one index, undo_index, through it. A command
// calls record_undo_step before and after its change, so each command takes a pair of neighbouring
// slots. Undo goes back two slots and restores the earlier one; redo goes forward one, restores
// the later one and stops just past it. For a first command in slots 0 and 1 the index runs 2,
// then 0 after undo, then 2 again after redo. Point and lead chains live in the shared pool, so
// slots and live objects hold separate copies wherever the step's flags ask for them.
void UndoRing::reset_startup()
{
    undo_ring.assign(2, UndoStep {});
    undo_index = undo_count = redo_count = 0;
}

void UndoRing::reset_new()
{
    // Slots 20 and 21 lie outside the 0..19 that recording uses; the loop below leaves slot 21
    // with empty arrays.
    undo_ring.assign(22, UndoStep {});
    for (int s = 0; s <= 20; ++s) {
        undo_ring[static_cast<size_t>(s)].snapshots.assign(2, ObjectSnapshot {});
        undo_ring[static_cast<size_t>(s)].order.assign(2, 0);
    }
    undo_index = undo_count = redo_count = 0;
}

void UndoRing::reset_import(int32_t last_object_index)
{
    reset_new();
    for (int s = 0; s <= 20; ++s) {
        UndoStep& step = undo_ring[static_cast<size_t>(s)];
        step.snapshots.assign(1, ObjectSnapshot {});
        step.order.assign(1, 0);
        // One entry is held and the rest only counted: for last_object_index 5, 1 + 5 gives the
        // six entries 0..5.
        step.unheld_snapshots = step.unheld_order = std::max(last_object_index, 0);
    }
}

namespace {

// Grows an array (keeping its contents) to upper bound 2 x i when its upper
// bound is below i: the rule that shapes the arrays in the file.
template <typename T>
void ensure_index(std::vector<T>& v, int32_t i)
{
    if (static_cast<int64_t>(v.size()) - 1 < i)
        v.resize(static_cast<size_t>(2 * static_cast<int64_t>(i)) + 1);
}

// A private copy of n records of a chain, in a new chain of `alloc` slots.
int32_t copy_chain(VectorPool& pool, int32_t head, int32_t n, int32_t alloc)
{
    std::vector<PathVector> scratch(static_cast<size_t>(std::max(n, 0)) + 1);
    pool.read_vector_chain(n, head, scratch);
    // At least one slot is allocated, so an object without points still gets a chain head of its
    // own.
    const int32_t copy = pool.alloc_vector_chain(std::max(alloc, 1));
    pool.write_vector_chain(n, copy, scratch);
    return copy;
}

// Drops an object's computed compensation contours: every contour chain the
// directory names, the directory itself; a fresh one-entry directory.
void discard_offsets(VectorPool& pool, DrawObject& o)
{
    // The directory is read into memory first, because its cells are the only place that names the
    // contour chains freed below.
    std::vector<PathVector> dir(static_cast<size_t>(std::max(o.offset_count, 0)) + 1);
    const int32_t n = pool.read_vector_chain(o.offset_count, o.offset_chain, dir);
    for (int32_t k = 0; k < n; ++k)
        pool.free_vector_chain(CompensatedContourEntry::from_cell(dir[static_cast<size_t>(k)]).contour_chain);
    pool.free_vector_chain(o.offset_chain);
    // The object keeps a valid directory head even with no contours, so a later discard or free
    // has a chain to work on.
    o.offset_chain = pool.alloc_vector_chain(1);
    o.offset_count = 0;
    o.offsets_valid = ByteFlag::no();
}

int16_t step_forward(int16_t index)
{
    return static_cast<int16_t>(index + 1 >= kUndoSlots ? 0 : index + 1);
}

} // namespace

void record_undo_step(UndoContext& ctx, const UndoInfo& info, int32_t changed_slot)
{
    DrawingModel& m = ctx.model;
    ctx.document.document_modified = true;
    ctx.hooks.undo_commands.enable_undo(true);
    ctx.hooks.undo_commands.enable_redo(false);
    // A new recording overwrites the slots redo would read, so the undone commands are given up
    // here.
    ctx.ring.redo_count = 0;

    if (ctx.ring.undo_index < 0 || ctx.ring.undo_index >= kUndoSlots)
        ctx.ring.undo_index = 0;
    // The start-up ring has only two slots and grows as the index reaches 2, 3 and so on. This
    // must come before the reference s is taken, since resizing can move the slots.
    if (static_cast<size_t>(ctx.ring.undo_index) >= ctx.ring.undo_ring.size())
        ctx.ring.undo_ring.resize(static_cast<size_t>(ctx.ring.undo_index) + 1);
    UndoStep& s = ctx.ring.undo_ring[static_cast<size_t>(ctx.ring.undo_index)];
    // Turns the counted zero entries into real ones; the counts are then cleared so that the next
    // recording here does not append them again.
    s.snapshots.resize(s.snapshots.size() + static_cast<size_t>(std::max(s.unheld_snapshots, 0)));
    s.order.resize(s.order.size() + static_cast<size_t>(std::max(s.unheld_order, 0)));
    s.unheld_snapshots = s.unheld_order = 0;

    const MachineState& ms = ctx.machine;
    s.zero_x = round_to_int32(ms.zero_point[0]);
    s.zero_y = round_to_int32(ms.zero_point[1]);
    s.zero_z = round_to_int32(ms.zero_point[2]);
    for (int r = 0; r < 4; ++r) {
        s.ref_x[static_cast<size_t>(r)] = round_to_int32(ms.ref_x(r));
        s.ref_y[static_cast<size_t>(r)] = round_to_int32(ms.ref_y(r));
    }
    s.last_object_index = m.last_object_index;
    s.current_object = m.current_object;
    s.info = info;
    s.circle_count = m.circle_shape_last;
    s.rect_count = m.rect_shape_last;

    // circles: 0..count+1 keeping the top two; rects: 0..count cleared.
    const auto circles = static_cast<size_t>(std::max(m.circle_shape_last, 0));
    const auto rects = static_cast<size_t>(std::max(m.rect_shape_last, 0));
    s.circles.resize(circles + 2);
    std::copy_n(m.circle_shapes.begin(), std::min(circles, m.circle_shapes.size()), s.circles.begin());
    // With a count of 3 this makes four entries: 0..2 are copied from the model and entry 3 stays
    // zero.
    s.rects.assign(rects + 1, RectShape {});
    std::copy_n(m.rect_shapes.begin(), std::min(rects, m.rect_shapes.size()), s.rects.begin());

    int32_t n = 0;
    for (int32_t i = 0; i <= m.last_object_index; ++i) {
        // n never exceeds i, so making room for i also makes room for the write at n.
        ensure_index(s.snapshots, i);
        const int32_t o = m.slot_at(i);
        DrawObject& live = m.object_table[static_cast<size_t>(o)];
        if (!live.selected.is_set() && o != changed_slot)
            continue;
        // Must happen before the copy below, otherwise the snapshot would keep the head of a
        // directory that has just been freed.
        if (live.offsets_valid.is_set() && info.copy_vectors.is_set())
            discard_offsets(ctx.pool, live);
        // Stores the table slot, not the position in the drawing order, so the object is found
        // again after reordering. The chain heads copied here are still the live ones until the
        // loop further down replaces them.
        s.snapshots[static_cast<size_t>(n)] = ObjectSnapshot {live, o};
        ++n;
    }
    s.last_snapshot = n - 1;

    for (int32_t i = 0; i <= m.last_object_index; ++i) {
        ensure_index(s.order, i);
        s.order[static_cast<size_t>(i)] = m.draw_order[static_cast<size_t>(i)];
    }

    // Each flag swaps a shared head for a private copy, so later edits of the live chain can't
    // change the step. Without the flag the head stays the live object's, and restore_slot ignores
    // it.
    for (int32_t k = 0; k < n; ++k) {
        ObjectSnapshot& snap = s.snapshots[static_cast<size_t>(k)];
        DrawObject& a = snap.object;
        const DrawObject& live = m.object_table[static_cast<size_t>(snap.slot)];
        if (info.copy_vectors.is_set())
            a.vector_chain = copy_chain(ctx.pool, live.vector_chain, a.vector_count, a.vector_count);
        if (info.copy_lead_in.is_set())
            a.lead_in_chain = copy_chain(ctx.pool, live.lead_in_chain, a.lead_in_count, a.lead_in_count + 1);
        if (info.copy_lead_out.is_set())
            a.lead_out_chain = copy_chain(ctx.pool, live.lead_out_chain, a.lead_out_count, a.lead_out_count + 1);
    }

    ctx.ring.undo_index = step_forward(ctx.ring.undo_index);
    // Once the ring is full the count stays at 20 while the index goes on, so the newest command
    // replaces the oldest.
    if (ctx.ring.undo_count < kUndoSlots)
        ++ctx.ring.undo_count;
    // An even index means the second slot of a pair was just filled, so listeners hear once per
    // command, not after its first half.
    if (ctx.ring.undo_index % 2 == 0)
        notify(ctx.hooks.changes, Change::Undo);
}

namespace {

// Puts a slot back. Safe on any slot content: arrays shorter than their
// counts give zero records, chains are copied through the pool's checked
// walk, and slots outside the object table grow it only within what the
// ring's loader accepted.
void restore_slot(UndoContext& ctx, const UndoStep& s)
{
    DrawingModel& m = ctx.model;
    MachineState& ms = ctx.machine;
    const Axis3 zero {double(s.zero_x), double(s.zero_y), double(s.zero_z)};
    if (zero != ms.zero_point) {
        // The drawing offset follows the zero point, as setting it does:
        // the machine would otherwise work at the undone zero point.
        ms.zero_point = zero;
        versatz_auf_param_np(ms);
        notify(ctx.hooks.changes, Change::Machine);
    }
    // ref_points holds the four x values in 0..3 and the four y values in 4..7.
    for (size_t r = 0; r < 4; ++r) {
        ms.ref_points[r] = s.ref_x[r];
        ms.ref_points[r + 4] = s.ref_y[r];
    }
    // Runs over the current drawing, so it must precede the change of last_object_index. Objects
    // without a snapshot end up unselected; the others get their recorded flag back below.
    for (int32_t i = 0; i <= m.last_object_index; ++i)
        m.object_at(i).selected = ByteFlag::no();

    m.current_object = s.current_object;
    // Limited by the entries order really holds, so the copy loop below can't read past it: a
    // recorded 7 with five entries gives 4, and no entries give -1.
    m.last_object_index =
        std::max(-1, std::min<int32_t>(s.last_object_index, static_cast<int32_t>(s.order.size()) - 1));

    m.circle_shape_last = std::max(s.circle_count, 0);
    m.rect_shape_last = std::max(s.rect_count, 0);
    m.circle_shapes.assign(static_cast<size_t>(m.circle_shape_last) + 1, CircleShape {});
    m.rect_shapes.assign(static_cast<size_t>(m.rect_shape_last) + 1, RectShape {});
    std::copy_n(s.circles.begin(), std::min(s.circles.size(), m.circle_shapes.size()), m.circle_shapes.begin());
    std::copy_n(s.rects.begin(), std::min(s.rects.size(), m.rect_shapes.size()), m.rect_shapes.begin());

    for (int32_t i = 0; i <= m.last_object_index; ++i) {
        ensure_index(m.draw_order, i);
        m.draw_order[static_cast<size_t>(i)] = s.order[static_cast<size_t>(i)];
    }

    const int32_t last = std::min<int32_t>(s.last_snapshot, static_cast<int32_t>(s.snapshots.size()) - 1);
    for (int32_t k = 0; k <= last; ++k) {
        const ObjectSnapshot& snap = s.snapshots[static_cast<size_t>(k)];
        const int32_t o = snap.slot;
        if (o < 0)
            continue;
        const DrawObject& a = snap.object;
        // An entry just added by the resize has no chains of its own yet, so nothing may be freed
        // for it.
        bool is_new = false;
        if (static_cast<size_t>(o) >= m.object_table.size()) {
            m.object_table.resize(static_cast<size_t>(o) + 1);
            is_new = true;
        }
        DrawObject& live = m.object_table[static_cast<size_t>(o)];
        // The live heads are the default, because a snapshot's head is only its own where the flag
        // is set; elsewhere that chain may have been freed or changed since.
        int32_t points = live.vector_chain;
        int32_t lead_in = live.lead_in_chain;
        int32_t lead_out = live.lead_out_chain;
        if (s.info.copy_vectors.is_set()) {
            if (!is_new)
                ctx.pool.free_vector_chain(live.vector_chain);
            // Copies the snapshot's chain again instead of handing it over, so the same slot can
            // be restored any number of times.
            points = copy_chain(ctx.pool, a.vector_chain, a.vector_count, a.vector_count);
        }
        if (s.info.copy_lead_in.is_set()) {
            if (!is_new)
                ctx.pool.free_vector_chain(live.lead_in_chain);
            lead_in = copy_chain(ctx.pool, a.lead_in_chain, a.lead_in_count, a.lead_in_count + 1);
        }
        if (s.info.copy_lead_out.is_set()) {
            if (!is_new)
                ctx.pool.free_vector_chain(live.lead_out_chain);
            lead_out = copy_chain(ctx.pool, a.lead_out_chain, a.lead_out_count, a.lead_out_count + 1);
        }
        // Overwrites the chain heads too, which is why they were worked out beforehand and are put
        // back next.
        live = a;
        live.vector_chain = points;
        live.lead_in_chain = lead_in;
        live.lead_out_chain = lead_out;
        // Compensated contours are recomputed on demand; the old directory
        // is left to the pool's next reset.
        live.offset_chain = ctx.pool.alloc_vector_chain(1);
        live.offset_count = 0;
        live.offsets_valid = ByteFlag::no();
    }
}

void after_restore(UndoContext& ctx)
{
    if (ctx.tool_layers)
        ctx.tool_layers->update_tool_buttons(ctx.model, false);
    notify(ctx.hooks.changes, Change::Objects);
    notify(ctx.hooks.changes, Change::Selection);
}

void refresh(UndoContext& ctx, bool quiet)
{
    // Quiet only drops these two notices; after_restore still reports objects and selection.
    if (quiet)
        return;
    notify(ctx.hooks.changes, Change::Undo);
    notify(ctx.hooks.changes, Change::View);
}

const UndoStep* slot_at(const UndoRing& ring, int16_t index)
{
    // The ring can be shorter than 20 slots, so an index valid for recording may have no slot;
    // callers then skip the restore.
    if (index < 0 || static_cast<size_t>(index) >= ring.undo_ring.size())
        return nullptr;
    return &ring.undo_ring[static_cast<size_t>(index)];
}

} // namespace

void perform_undo(UndoContext& ctx, bool quiet)
{
    UndoRing& r = ctx.ring;
    // Fewer than two slots cannot hold a command's before and after.
    if (r.undo_count < 2) {
        ctx.hooks.undo_commands.enable_undo(false);
        return;
    }
    ctx.hooks.undo_commands.enable_redo(true);
    r.undo_count = static_cast<int16_t>(r.undo_count - 2);
    if (r.undo_count == 0)
        ctx.hooks.undo_commands.enable_undo(false);
    ++r.redo_count;
    // Steps back over the after and before slots, wrapping at the start: from 0 it goes to -2 and
    // then 18. The index stays on the before slot, where a new recording would overwrite the
    // undone pair.
    r.undo_index = static_cast<int16_t>(r.undo_index - 2);
    if (r.undo_index < 0)
        r.undo_index = static_cast<int16_t>(r.undo_index + kUndoSlots);
    if (const UndoStep* s = slot_at(r, r.undo_index))
        restore_slot(ctx, *s);
    after_restore(ctx);
    refresh(ctx, quiet);
}

void perform_redo(UndoContext& ctx, bool quiet)
{
    UndoRing& r = ctx.ring;
    if (r.redo_count <= 0)
        return;
    if (r.undo_count < kUndoSlots)
        r.undo_count = static_cast<int16_t>(r.undo_count + 2);
    ctx.hooks.undo_commands.enable_undo(true);
    --r.redo_count;
    if (r.redo_count == 0)
        ctx.hooks.undo_commands.enable_redo(false);
    // Undo left the index on the before slot; with that at 4, slot 5 is restored and the second
    // step forward below ends at 6.
    r.undo_index = step_forward(r.undo_index);
    if (const UndoStep* s = slot_at(r, r.undo_index))
        restore_slot(ctx, *s);
    DrawingModel& m = ctx.model;
    if (m.last_object_index >= 0) {
        bool any_selected = false;
        for (int32_t i = 0; i <= m.last_object_index && !any_selected; ++i)
            any_selected = m.object_at(i).selected.is_set();
        // With nothing selected after the redo there is no object to edit, so the recorded current
        // object is dropped. This comes before after_restore, so the buttons and listeners see the
        // final state.
        if (!any_selected) {
            m.current_object = -1;
            end_node_edit(ctx.hooks);
        }
    }
    r.undo_index = step_forward(r.undo_index);
    after_restore(ctx);
    refresh(ctx, quiet);
}

} // namespace korvida
