// The depth passes of one object: approach over its start point, plunge to
// each pass depth, the path, retract and lift. Open contours are lifted
// between passes; closed ones (closed drill points among them) are plunged
// deeper after each round, with chip breaking or a manual infeed for drill
// points.
#include <cmath>

#include "controller/milling_job.h"
#include "edit/radius_compensation.h"
#include "model/drawing.h"
#include "params/pass_depth.h"

namespace korvida {

namespace {

// Element n of a chain, or nothing when the chain is broken before it.
bool chain_element(const VectorPool& pool, int32_t head, int32_t n, PathVector& out)
{
    const auto& cells = pool.vector_pool();
    const auto& links = pool.vector_links();
    int32_t slot = head;
    for (int32_t i = 0;; ++i) {
        if (slot < 0 || static_cast<size_t>(slot) >= cells.size())
            return false;
        if (i == n) {
            out = cells[static_cast<size_t>(slot)];
            return true;
        }
        slot = links[static_cast<size_t>(slot)];
    }
}

bool has_lead_in(const DrawObject& o)
{
    return o.lead_in_on.raw == 255;
}
bool has_lead_out(const DrawObject& o)
{
    return o.lead_out_on.raw == 255;
}

} // namespace

// Both lead arcs taken and meeting: the object is milled as closed.
bool MillingJob::closed_pair(const DrawObject& o) const
{
    if (!fraes.fraes_anbogen || !has_lead_in(o) || !has_lead_out(o))
        return false;
    PathVector a, b;
    if (!chain_element(*source.pool, o.lead_in_chain, 0, a) ||
        !chain_element(*source.pool, o.lead_out_chain, std::max(o.lead_out_count - 1, 0), b))
        return false;
    return a.x == b.x && a.y == b.y;
}

Axis3 MillingJob::pass_start(const DrawObject& o, int32_t contour) const
{
    PathVector p = o.first_vector;
    if (has_lead_in(o) && fraes.fraes_anbogen) {
        chain_element(*source.pool, o.lead_in_chain, 0, p);
    } else if (o.radius_comp != 0 && o.offsets_valid.is_set() && contour >= 0) {
        const auto contours = read_compensated_contours(*source.pool, o);
        if (static_cast<size_t>(contour) < contours.size() && !contours[static_cast<size_t>(contour)].empty())
            p = contours[static_cast<size_t>(contour)].front();
    }
    return drawing_point(p.x, p.y, 0);
}

// A relative Z move of the pass at a feed.
void MillingJob::z_move(double dz, double speed)
{
    MoveRecord m;
    m.kind = MoveKind::Plunge;
    m.from = {last_[0], last_[1], 0};
    m.to = {last_[0], last_[1], dz};
    m.feed = speed;
    if (on_move)
        on_move(m);
    const MoveResult r = planner.move(m, *sink_);
    if (r.status == MoveResult::Status::Refused)
        refuse(r.message);
}

MachineTask<void> MillingJob::path(int32_t slot, int32_t contour, double feed)
{
    // The queued data shrinks below its mark before the next plan adds to it.
    co_await sink_->make_room();
    const ObjectPathResult r =
        co_await planner.plan_object_path_in_turns(source, slot, contour, std::nearbyint(feed), *sink_);
    if (r.status == ObjectPathResult::Status::Refused) {
        refuse(r.message);
        co_return;
    }
    if (r.status == ObjectPathResult::Status::Planned) {
        if (on_move)
            on_move(MoveRecord::cut(last_, r.end, std::nearbyint(feed), slot, contour));
        last_ = r.end;
    }
}

MachineTask<void> MillingJob::mill_object(int32_t slot, int32_t contour, int tool)
{
    const DrawObject& o = source.drawing->object_table[static_cast<size_t>(slot)];
    if (o.tool != tool || (fraes.sel_fraes_flag && !o.selected.is_set()) || !o.active.is_set() || aborted())
        co_return;
    port.note(QStringLiteral("Objekt %1").arg(o.number));
    ++objects_milled_;
    const ToolEntry& t = machine.tool_table[static_cast<size_t>(tool - 1)];
    double feed = t.feed_speed;
    if (o.kind == KIND_DINISO && o.rapid.is_set())
        feed = machine.rapid_speed[0];
    else if (o.feed != 0)
        feed = o.feed * 1000;
    const Axis3 start = pass_start(o, contour);
    const bool arcs = has_lead_in(o) || has_lead_out(o);
    const bool open =
        !o.closed.is_set() || (arcs && fraes.fraes_anbogen && !closed_pair(o)) || (arcs && !fraes.fraes_anbogen);
    if (open)
        co_await open_passes(slot, contour, o, t, start, feed);
    else
        co_await closed_passes(slot, contour, o, t, start, feed);
}

// XY rapid to the start point, then Z down to the drawing's Z zero: from the
// real height when it is not known, else from the safe height.
MachineTask<void> MillingJob::approach(Axis3 start, bool z_too)
{
    if (lift_from_measured_) {
        // The hand-fed tool may still be in the hole: up to the safe height
        // from where it really is before any XY move.
        lift_from_measured_ = false;
        const bool still = co_await standstill();
        if (still)
            z_rapid(height_now(), machine.safety_height);
    }
    rapid(last_, Axis3 {start[0], start[1], last_[2]}, machine.rapid_speed[0]);
    last_ = Axis3 {start[0], start[1], last_[2]};
    if (!z_too)
        co_return;
    if (height_unknown_) {
        z_rapid(height_now(), 0);
        height_unknown_ = false;
    } else {
        z_rapid(machine.safety_height, 0);
    }
}

void MillingJob::lift()
{
    z_rapid(0, machine.safety_height);
}

MachineTask<void> MillingJob::open_passes(int32_t slot, int32_t contour, DrawObject o, ToolEntry t, Axis3 start,
                                          double feed)
{
    (void)o;
    // Once aborted nothing of the later passes could go out any more.
    for (int32_t p = 0; p <= std::max(t.passes, 0) && (p == 0 || !aborted()); ++p) {
        const double depth = pass_depth(t, p);
        co_await approach(start, true);
        macro(MACRO_PEN_DOWN_BEFORE);
        z_move(-depth, t.plunge_speed);
        macro(MACRO_PEN_DOWN_AFTER);
        co_await path(slot, contour, feed);
        macro(MACRO_PEN_UP_BEFORE);
        z_move(depth, t.retract_speed);
        macro(MACRO_PEN_UP_AFTER);
        lift();
    }
}

MachineTask<void> MillingJob::closed_passes(int32_t slot, int32_t contour, DrawObject o, ToolEntry t, Axis3 start,
                                            double feed)
{
    const bool drill = o.kind == KIND_DRILL;
    if (drill && fraes.bohrloch_anfahren) {
        co_await approach(start, false);
        // The operator feeds by hand; the next rapid starts from the
        // measured height, lifted to the safe height first.
        bool fed_by_hand = false;
        if (co_await standstill() && !aborted())
            fed_by_hand = co_await sink_->wait(MoveRecord::waiting(WaitFor::ManualInfeed));
        co_await path(slot, contour, feed);
        lift_from_measured_ = fed_by_hand;
        co_return;
    }
    co_await approach(start, true);
    const int32_t n = std::max(t.passes, 0);
    const double r = machine.chipbreak_retract;
    const auto breaking = [&] { return drill && n > 0 && settings.chip_breaking; };
    macro(MACRO_PEN_DOWN_BEFORE);
    z_move(-t.first_depth, t.plunge_speed);
    macro(MACRO_PEN_DOWN_AFTER);
    if (breaking())
        z_move(r, t.retract_speed);
    co_await path(slot, contour, feed);
    for (int32_t p = 0; p < n && !aborted(); ++p) {
        const bool b = breaking();
        z_move(-(t.step_down + (b ? r : 0)), t.plunge_speed);
        if (b && p < n - 1)
            z_move(r, t.retract_speed);
        co_await path(slot, contour, feed);
    }
    macro(MACRO_PEN_UP_BEFORE);
    z_move(t.first_depth + n * t.step_down, t.retract_speed);
    macro(MACRO_PEN_UP_AFTER);
    lift();
}

} // namespace korvida
