// Start point, milling direction, lead arcs, zero and reference points.
#include "cam/cam_commands.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "cam/lead_arc_walk.h"
#include "model/drawing.h"
#include "params/param_model.h"
#include "params/zero_point.h"
#include "platform/change_hub.h"

namespace korvida {

namespace {

UndoInfo undo_info(bool vectors, bool lead_in, bool lead_out, const char* text, int32_t icon)
{
    return UndoInfo {Flag16::from(vectors), Flag16::from(lead_in), Flag16::from(lead_out), QString::fromUtf8(text),
                     icon};
}

// Null for a negative slot, one past the table or one that is not live; the range is tested first
// because is_live comes last in the condition. The pointer leads into object_table and holds only
// as long as the table is not reallocated.
DrawObject* live_object(DrawingModel& m, int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= m.object_table.size() || !m.is_live(slot))
        return nullptr;
    return &m.object_table[static_cast<size_t>(slot)];
}

bool has_arc(const DrawObject& o)
{
    return o.lead_in_on.is_set() || o.lead_out_on.is_set();
}

// An arc that goes gets a fresh one-slot chain; its count follows, so that
// nothing reads past the chain.
void drop_arcs(VectorPool& pool, DrawObject& o)
{
    if (o.lead_in_on.is_set()) {
        o.lead_in_on = ByteFlag::no();
        pool.free_vector_chain(o.lead_in_chain);
        o.lead_in_chain = pool.alloc_vector_chain(1);
        o.lead_in_count = 1;
    }
    if (o.lead_out_on.is_set()) {
        o.lead_out_on = ByteFlag::no();
        pool.free_vector_chain(o.lead_out_chain);
        o.lead_out_chain = pool.alloc_vector_chain(1);
        o.lead_out_count = 1;
    }
}

// Writes a reordered chain back over the object's own slots, so it must have as many entries as
// before and at least two: entry 0 is the header, entry 1 the first point. The codes are set anew
// because reordering carries CODE_FIRST along with its old point. The object's geometry is then
// refreshed from the same points.
void write_points(VectorPool& pool, DrawObject& o, std::vector<PathVector>& chain)
{
    chain[1].code = CODE_FIRST;
    for (size_t k = 2; k < chain.size(); ++k)
        chain[k].code = CODE_FOLLOWING;
    pool.write_vector_chain(static_cast<int32_t>(chain.size()), o.vector_chain, chain);
    refresh_object_geometry(o, chain);
}

// Points 1..count-1 in reverse order.
void reverse_points(std::vector<PathVector>& chain)
{
    // The header stays in front: H A B C becomes H C B A. The codes move with the points, so
    // write_points has to follow.
    std::reverse(chain.begin() + 1, chain.end());
}

// Adds in 64 bits and gives nothing when the sum leaves the int32_t range: 2 147 483 000 + 1 000
// is above 2 147 483 647, so there is no point rather than a wrapped one.
std::optional<IntPoint> offset_point(IntPoint p, int64_t dx, int64_t dy)
{
    const int64_t x = int64_t {p.x} + dx;
    const int64_t y = int64_t {p.y} + dy;
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    if (x < lo || x > hi || y < lo || y > hi)
        return std::nullopt;
    return IntPoint {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

// A lead-in hangs on the first point of the path, a lead-out on its last.
IntPoint anchor_of(const DrawObject& o, bool lead_in)
{
    const PathVector& v = lead_in ? o.first_vector : o.last_vector;
    return {v.x, v.y};
}

} // namespace

bool change_start_point(CamContext& ctx, int32_t slot, int32_t node)
{
    DrawingModel& m = ctx.undo.model;
    VectorPool& pool = ctx.undo.pool;
    DrawObject* o = live_object(m, slot);
    if (!o || o->kind == KIND_DRILL)
        return false;
    std::vector<PathVector> chain = read_object_chain(pool, *o);
    const auto count = static_cast<int32_t>(chain.size());
    // The header and two points are the least that has a start to choose.
    if (count < 3)
        return false;
    const bool closed = o->closed.is_set();
    // For a ring H A B C A the count is 5 and nodes 2..4 are valid; node 1 is left out because it
    // is the same place as node 4. An open path of that length takes only -1 or 4. Every refusal
    // comes before the first undo record, so none leaves a step behind.
    const bool valid = closed ? node >= 2 && node <= count - 1 : node == kFirstPointNode || node == count - 1;
    if (!valid)
        return false;

    // The object is saved with the step even when it is not selected (the
    // pick works on the current object), its arcs whenever it loses some.
    const bool leads = has_arc(*o);
    const UndoInfo info = undo_info(true, leads, leads, "Startpunkt ändern", 3);
    record_undo_step(ctx.undo, info, slot);
    // Only after the recording, which still has to see the arcs.
    drop_arcs(pool, *o);
    if (closed) {
        // The ring from the picked vertex round to it again; the repeated
        // first point (entry 1) is skipped.
        std::vector<PathVector> ring(chain.size());
        ring[0] = {CODE_HEADER, o->tool, 0, 0};
        ring[1] = chain[static_cast<size_t>(node)];
        int32_t k = node;
        for (int32_t i = 2; i < count; ++i) {
            // Entry 0 is the header and entry 1 repeats the last point, so the walk wraps to 2.
            // With H A B C A and node 3, ring[1] is C, then k runs 4, 2, 3 and gives A, B, C: the
            // ring C A B C, closed again at the picked vertex.
            if (++k >= count)
                k = 2;
            ring[static_cast<size_t>(i)] = chain[static_cast<size_t>(k)];
        }
        write_points(pool, *o, ring);
    } else if (node != kFirstPointNode) {
        // On an open path only the last point gets here. Picking the first leaves the points as
        // they are, but the arcs are dropped and the kind changes all the same.
        reverse_points(chain);
        write_points(pool, *o, chain);
    }
    o->kind = KIND_CONTOUR;
    ctx.canvas.draw_object_normal(slot);
    // The second half of the pair uses the same info and slot, and comes once points, arcs and
    // kind are final.
    record_undo_step(ctx.undo, info, slot);
    notify(ctx.undo.hooks.changes, Change::Objects);
    return true;
}

QString reverse_arcs_question()
{
    return QStringLiteral("Mindestens ein ausgewähltes Objekt besitzt An- oder Abfahrbögen. Durch diese Aktion "
                          "werden die Bögen entfernt! Trotzdem fortfahren?");
}

bool reverse_direction(CamContext& ctx)
{
    DrawingModel& m = ctx.undo.model;
    VectorPool& pool = ctx.undo.pool;
    bool arcs = false;
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        const DrawObject& o = m.object_at(p);
        arcs = arcs || (o.selected.is_set() && has_arc(o));
    }
    // The box is shown only when arcs would be lost. Any answer but 1, the first button, returns
    // before anything is recorded or changed.
    if (arcs &&
        ctx.user.message_box(reverse_arcs_question(), QStringLiteral("Änderung der Fräsrichtung"), QStringLiteral("Ja"),
                             QStringLiteral("Nein")) != 1)
        return false;
    const UndoInfo info = undo_info(true, arcs, arcs, "Fräsrichtung ändern", 4);
    record_undo_step(ctx.undo, info);
    std::vector<int32_t> reversed;
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        DrawObject& o = m.object_at(p);
        if (!o.selected.is_set() || o.kind == KIND_DRILL)
            continue;
        std::vector<PathVector> chain = read_object_chain(pool, o);
        if (chain.size() >= 2) {
            // A ring keeps its start, since its first and last points coincide: H A B C A becomes
            // H A C B A.
            reverse_points(chain);
            write_points(pool, o, chain);
        }
        drop_arcs(pool, o);
        o.kind = KIND_CONTOUR;
        // Slots are kept, not list positions, because the compensation below and object_table both
        // go by slot.
        reversed.push_back(m.slot_at(p));
    }
    record_undo_step(ctx.undo, info);
    // The recording dropped the compensated paths of the changed objects;
    // they are made anew for the new direction, and a side that falls back
    // to the centre path is said.
    if (ctx.compensation) {
        std::vector<int32_t> failed;
        for (int32_t slot : reversed) {
            DrawObject& o = m.object_table[static_cast<size_t>(slot)];
            // Read before the computation, which can reset radius_comp to COMP_NONE. Only a change
            // from a side to none counts as a failure; an object that had no side is not reported.
            const uint8_t side = o.radius_comp;
            compute_radius_compensation(*ctx.compensation, slot);
            if (side != COMP_NONE && o.radius_comp == COMP_NONE)
                failed.push_back(slot);
        }
        report_radius_compensation_failures(ctx.user, failed);
    }
    notify(ctx.undo.hooks.changes, Change::Objects);
    ctx.canvas.redraw_canvas(false);
    return true;
}

bool set_lead_arcs(CamContext& ctx, IntPoint pick, bool lead_in, double side_correction)
{
    DrawingModel& m = ctx.undo.model;
    VectorPool& pool = ctx.undo.pool;
    const int32_t current = m.current_object;
    const DrawObject* c = live_object(m, current);
    if (!c)
        return false;
    const IntPoint base = anchor_of(*c, lead_in);
    if (base.x == pick.x && base.y == pick.y)
        return false;
    // Two int32_t coordinates can lie further apart than int32_t holds, so the offset is taken in
    // 64 bits.
    const int64_t dx = int64_t {pick.x} - base.x;
    const int64_t dy = int64_t {pick.y} - base.y;

    const UndoInfo info = lead_in ? undo_info(false, true, false, "Anbogen setzen", 5)
                                  : undo_info(false, false, true, "Abbogen setzen", 6);
    record_undo_step(ctx.undo, info);
    int32_t first = 0;
    // The walk starts at the current object and goes round the list: with four objects and first =
    // 2 the positions are 2, 3, 0, 1. This way the current object comes before the question about
    // the others.
    while (first <= m.last_object_index && m.slot_at(first) != current)
        ++first;
    const int32_t n = m.last_object_index + 1;
    int handled = 0;
    bool asked = false;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t slot = m.slot_at((first + i) % n);
        DrawObject& o = m.object_table[static_cast<size_t>(slot)];
        if (!o.selected.is_set() || o.kind == KIND_DRILL)
            continue;
        // Asked once, at the second object that qualifies. A refusal ends the loop, and the arc
        // already set on the first one stays.
        if (handled > 0 && !asked) {
            asked = true;
            if (ctx.user.message_box(QStringLiteral("Bögen für alle selektierten Objekte setzen?"),
                                     QStringLiteral("Lead-In, Lead-Out"), QStringLiteral("Ja"),
                                     QStringLiteral("Nein")) != 1)
                break;
        }
        ++handled;
        const IntPoint anchor = anchor_of(o, lead_in);
        // The offset of the pick is carried over to each anchor: base (1000, 1000) and pick (1500,
        // 800) give 500, -200, so an anchor at (4000, 0) aims at (4500, -200). For the current
        // object this is the pick itself. An object whose target leaves the range is passed over.
        const std::optional<IntPoint> q = offset_point(anchor, dx, dy);
        if (!q)
            continue;
        const std::vector<PathVector> chain = read_object_chain(pool, o);
        const IntPoint direction = path_direction(chain, static_cast<int32_t>(chain.size()), lead_in);
        const std::optional<std::vector<PathVector>> arc =
            build_lead_arc(anchor, direction, *q, lead_in, side_correction);
        // Nothing of the object has been touched yet, so without a new arc it keeps the one it
        // had.
        if (!arc)
            continue;
        const auto count = static_cast<int32_t>(arc->size());
        // A reference, so that the new chain's head lands in the object itself. The old chain is
        // freed even when the arc is off, since drop_arcs leaves a one-slot chain there; count and
        // flag follow so that they match the new chain.
        int32_t& head = lead_in ? o.lead_in_chain : o.lead_out_chain;
        pool.free_vector_chain(head);
        head = pool.alloc_vector_chain(count);
        pool.write_vector_chain(count, head, *arc);
        (lead_in ? o.lead_in_count : o.lead_out_count) = count;
        (lead_in ? o.lead_in_on : o.lead_out_on) = ByteFlag::yes();
        o.kind = KIND_CONTOUR;
    }
    record_undo_step(ctx.undo, info);
    notify(ctx.undo.hooks.changes, Change::Objects);
    ctx.canvas.redraw_canvas(false);
    return true;
}

bool set_reference_point(CamContext& ctx, int choice, int view_plane, IntPoint point)
{
    MachineState& machine = ctx.undo.machine;
    const UndoInfo info = undo_info(false, false, false, "Ref.pkt setzen", 7);
    // No vectors or arcs change here, hence the three false flags. It is recorded before the
    // choice is examined, so a choice without effect still makes a step.
    record_undo_step(ctx.undo, info);
    bool zero = false;
    if (view_plane == 0) {
        switch (choice) {
        case 0:
            machine.zero_point[0] = point.x;
            machine.zero_point[1] = point.y;
            zero = true;
            break;
        case 1:
        case 2:
        case 3:
        case 4:
            // The X values lie in entries 0..3 and the Y values in 4..7: choice 3 writes entries 2
            // and 6.
            machine.ref_points[static_cast<size_t>(choice - 1)] = point.x;
            machine.ref_points[static_cast<size_t>(choice + 3)] = point.y;
            break;
        case 5:
            machine.zero_point[0] = point.x;
            zero = true;
            break;
        case 6:
            machine.zero_point[1] = point.y;
            zero = true;
            break;
        default:
            break;
        }
    } else if (choice == 0) {
        machine.zero_point[2] = point.y;
        zero = true;
    }
    if (zero) {
        if (ctx.parameters)
            ctx.parameters->set_list_text(ctx.parameters->file_zero_point, QStringLiteral("User defined"));
        // Works on the zero point just stored, so it has to follow the assignments above and
        // precede the notification. A change of R1..R4 skips this block and only repaints.
        versatz_auf_param_np(machine);
        notify(ctx.undo.hooks.changes, Change::Machine);
    }
    ctx.canvas.redraw_canvas(false);
    // Comes last so that the state after the step includes the new points and the offset.
    record_undo_step(ctx.undo, info);
    return zero;
}

} // namespace korvida
