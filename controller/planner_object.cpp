// The object planner: the machine path of one drawing object becomes one
// continuous motion. Every leg of the path becomes motor steps (long legs are
// cut into pieces of 65000 lead steps), each junction gets a speed from the
// path's curvature, a backward pass bounds every junction by what the rest of
// the path can still brake from, a forward pass by what can be reached from
// the start, and each segment gets its braking steps and its duration.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "controller/corner_speed.h"
#include "controller/motion_planner.h"
#include "controller/ramp_split.h"
#include "model/drawing.h"
#include "platform/numeric.h"
#include "platform/user_port.h"

namespace korvida {

namespace {

constexpr int32_t kLookEvery = 100;           // passes of a loop between looks at the clock
constexpr double kProgressInterval = 0.1;     // seconds between two progress reports
constexpr double kShortLegRadius = 160000000; // radius of a short leg that keeps its direction
constexpr double kSplitJunctionRadius = 1e7;  // between the pieces of a split leg

bool truncates_to_zero(double d)
{
    return std::trunc(d) == 0;
}

// Clears a flag when the scope ends, however it ends.
struct BusyGuard {
    explicit BusyGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyGuard() { flag_ = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& flag_;
};

} // namespace

double steady_clock_seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// One look of a loop at the clock: every 101st pass; when more than 0.1 s
// has gone by since the last time, the progress is shown. The clock is
// monotonic, so a plan that runs across midnight keeps showing it. True at
// each look: there a plan in turns may pause.
bool MotionPlanner::progress_tick(int32_t& counter, int32_t done, int32_t total)
{
    if (++counter <= kLookEvery)
        return false;
    counter = 0;
    const double now = clock ? clock() : 0.0;
    if (now - progress_time_mark > kProgressInterval) {
        progress_time_mark = now;
        if (user_port)
            user_port->progress(done, total);
    }
    return true;
}

// The highest speed the ramp positions cover: every speed up to 39999 and,
// above it, up to the ramp's highest effective frequency.
int32_t MotionPlanner::top_planned_speed() const
{
    const auto& pts = tables.ramp_point_of_speed;
    for (auto s = static_cast<int32_t>(pts.size()) - 1; s > kTopJunctionSpeed; --s)
        if (pts[static_cast<size_t>(s)].ramp_index != 0)
            return s;
    return kTopJunctionSpeed;
}

ObjectPathResult MotionPlanner::refuse_object(const QString& why)
{
    fraes.session.abort(AbortCause::PlanRefused);
    if (notices)
        notices->tell(why, QStringLiteral("Bahnplanung"));
    ObjectPathResult r;
    r.status = ObjectPathResult::Status::Refused;
    r.message = why;
    return r;
}

ObjectPathResult MotionPlanner::plan_object_path(const ObjectSource& src, int32_t object, int32_t contour, double feed,
                                                 MoveSink& sink)
{
    // Without turns the plan never pauses: its task has ended here.
    const MachineTask<ObjectPathResult> plan = plan_object(src, object, contour, feed, sink, nullptr);
    return plan.result();
}

MachineTask<ObjectPathResult> MotionPlanner::plan_object_path_in_turns(ObjectSource src, int32_t object,
                                                                       int32_t contour, double feed, MoveSink& sink)
{
    co_return co_await plan_object(src, object, contour, feed, sink, &sink);
}

MachineTask<ObjectPathResult> MotionPlanner::plan_object(ObjectSource src, int32_t object, int32_t contour, double feed,
                                                         MoveSink& sink, MoveSink* turns)
{
    ObjectPathResult res;
    if (planning_) {
        // A key or timer handler that runs while a plan pauses for a turn
        // must not re-create the tables the paused plan works on.
        res.status = ObjectPathResult::Status::Busy;
        res.message = QStringLiteral("Die Bahnplanung läuft noch: das Objekt wird nicht geplant.");
        co_return res;
    }
    const BusyGuard guard(planning_);
    if (!tables.built())
        co_return refuse_object(QStringLiteral("Die Rampentabellen fehlen: das Objekt wird nicht gefräst."));
    if (!std::isfinite(feed) || feed <= 0)
        co_return refuse_object(QStringLiteral("Ungültiger Vorschub: das Objekt wird nicht gefräst."));

    const int32_t top = top_planned_speed();
    int32_t start_stop = machine.path_planning.start_stop_speed;
    if (start_stop > top) {
        start_stop = top;
        res.message =
            QStringLiteral("\"V Start/Stopp\" liegt über der Rampe: es wird die höchste Rampengeschwindigkeit "
                           "genommen.");
    }
    start_stop = std::max(start_stop, 0);

    int32_t counter = 0;
    ObjectSource with_arcs = src; // the job option decides whether lead arcs are milled
    with_arcs.fraes_anbogen = fraes.fraes_anbogen;
    const int32_t n =
        build_machine_path(with_arcs, object, contour, machine.path_planning, object_vectors, machine_path,
                           [&](int32_t done, int32_t total) { progress_tick(counter, done, total); });
    res.path_points = n;
    if (n <= 0) {
        // No path points: nothing to plan and no end point to report.
        res.status = ObjectPathResult::Status::NothingToPlan;
        co_return res;
    }
    auto scaled = [&](int32_t k) {
        const PathPoint& p = machine_path[static_cast<size_t>(k)];
        const double c[3] = {p.x, p.y, p.z};
        Axis3 at {};
        for (size_t a = 0; a < 3; ++a)
            at[a] = c[a] * machine.file_unit_factor * machine.axis_scale[a];
        return at;
    };
    auto scaled_end = [&](bool with_z) {
        res.end = scaled(n - 1);
        if (!with_z)
            res.end[2] = 0;
    };
    if (src.drawing->object_table[static_cast<size_t>(object)].kind == KIND_DRILL) {
        res.status = ObjectPathResult::Status::NothingToPlan;
        scaled_end(false);
        co_return res;
    }

    arc_segment_length_ = src.arc_segment_length;
    planned_segments.assign(static_cast<size_t>(n) + 3, PlannedSegment {});
    int32_t count = 0;
    if (!co_await make_legs(src, n, feed, top, res, count, sink, turns))
        co_return res;
    res.segments = count;
    scaled_end(true);
    MoveRecord cut = MoveRecord::cut(scaled(0), res.end, feed, object, contour);
    int32_t last_segment = -1;
    if (count > 0) {
        const int32_t last = count - 1;
        planned_segments[static_cast<size_t>(last)].trace_speed = 0;
        planned_segments[static_cast<size_t>(last)].exit = {};
        planned_segments[0].entry = {};
        junction_limits.assign(static_cast<size_t>(count), kTopJunctionSpeed);
        co_await backward_pass(last, start_stop, turns);
        co_await forward_pass(last, turns);
        cut.time_ms = co_await object_times(last, turns);
        const double first_ramp_step = tables.time_at(kTimeOffset + 1) - tables.time_at(kTimeOffset);
        fraes.fraeszeit += first_ramp_step;
        cut.time_ms += first_ramp_step;
        last_segment = last;
    }
    PlannedMove planned {cut, planned_segments, last_segment, true};
    planned.tail = tail_;
    res.records = sink.take_move(planned);
    if (count > 0)
        end_of_object_entry(n);
    co_return res;
}

// The legs from point to point as segments; false when a leg was refused.
MachineTask<bool> MotionPlanner::make_legs(ObjectSource src, int32_t n, double feed, int32_t top, ObjectPathResult& res,
                                           int32_t& count, MoveSink& sink, MoveSink* turns)
{
    auto seg = [this](int32_t i) -> PlannedSegment& { return planned_segments[static_cast<size_t>(i)]; };
    const std::array<double, 3>& spu = machine.steps_per_unit;
    int32_t i = 0, skipped = 0, counter = 0;
    std::array<double, 3> prev_dir {};
    tail_ = {};
    bool noted_rate = false;
    for (int32_t k = 0; k < n; ++k) {
        if (progress_tick(counter, k, n) && turns && turns->turn_due())
            co_await turns->give_turn();
        const PathPoint& to = machine_path[static_cast<size_t>(k)];
        const PathPoint& from = machine_path[static_cast<size_t>(i > 0 ? k - skipped - 1 : 0)];
        const double delta[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
        double r = to.radius;
        std::array<double, 3> d {};
        for (size_t a = 0; a < 3; ++a)
            d[a] = spu[a] * delta[a] * machine.axis_scale[a] * machine.file_unit_factor;
        BacklashState after = sink.backlash();
        berechne_umkehrspiel(after, machine.backlash_steps, d);
        for (double da : d)
            if (!std::isfinite(da) || std::fabs(da) > kMaxMoveSteps) {
                res = refuse_object(QStringLiteral("Ungültige Koordinaten: das Objekt wird nicht gefräst."));
                co_return false;
            }
        sink.keep_backlash(after);
        if (truncates_to_zero(d[0]) && truncates_to_zero(d[1]) && truncates_to_zero(d[2])) {
            ++skipped;
            tail_ = d;
            continue;
        }
        tail_ = {};
        const double L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        int lead = 0;
        double lead_length = 0, rate = 0;
        for (int a = 0; a < 3; ++a) {
            const auto ua = static_cast<size_t>(a);
            if (std::fabs(d[ua]) > lead_length) {
                lead = a;
                lead_length = std::fabs(d[ua]);
                rate = round_half_even(lead_length * feed * std::fabs(spu[ua]) / L);
            }
        }
        // The ramp positions cover speeds 1 .. top: a slower rate runs at the
        // slowest, a faster one at the top of the ramp.
        if (rate < 1 || rate > top) {
            rate = std::clamp(rate, 1.0, double(top));
            if (!noted_rate)
                res.message += (res.message.isEmpty() ? QString() : QStringLiteral("\n")) +
                    (rate == 1 ? QStringLiteral("Vorschub zu klein: das Objekt läuft mit der kleinsten "
                                                "Geschwindigkeit.")
                               : QStringLiteral("Vorschub zu groß: das Objekt läuft mit der höchsten "
                                                "Rampengeschwindigkeit."));
            noted_rate = true;
        }
        const auto lead_rate = static_cast<int32_t>(rate);

        // The bend against the previous leg, in 1/100000 of the direction.
        double m = 1;
        std::array<double, 3> dir {};
        for (size_t a = 0; a < 3; ++a) {
            dir[a] = d[a] / L * 100000;
            m = std::max(m, std::fabs(round_half_even(dir[a] - prev_dir[a])));
        }
        prev_dir = dir;
        const double lead_spu = std::fabs(spu[static_cast<size_t>(lead)]);
        if (lead_spu > 0 && L / lead_spu < 2 * src.arc_segment_length)
            r = kShortLegRadius / m;

        const RampPoint peak = tables.point_of_speed(lead_rate);
        auto fill = [&](int32_t s, double share, int32_t steps) {
            PlannedSegment& p = seg(s);
            for (int a = 0; a < 3; ++a)
                p.delta(a) = d[static_cast<size_t>(a)] * share;
            p.lead_steps = steps;
            p.lead_axis = static_cast<uint8_t>(lead);
            p.lead_rate = lead_rate;
            p.peak = peak;
        };
        if (std::fabs(d[0]) < 65535 && std::fabs(d[1]) < 65535 && std::fabs(d[2]) < 65535) {
            fill(i, 1.0, round_to_int32(lead_length));
            seg(std::max(i - 1, 0)).junction_radius = r;
            ++i;
        } else {
            const double N = round_half_even(lead_length);
            const auto pieces = static_cast<size_t>(N / kSegmentPiece) + 2;
            const auto upper = static_cast<size_t>(round_half_even(N / kSegmentPiece)) + planned_segments.size() + 1;
            planned_segments.resize(std::max(upper + 1, static_cast<size_t>(i) + pieces + 2));
            double rest = N;
            do {
                fill(i, kSegmentPiece / N, kSegmentPiece);
                seg(i).junction_radius = kSplitJunctionRadius;
                rest -= kSegmentPiece;
                ++i;
            } while (rest > kSegmentPiece);
            fill(i, rest / N, static_cast<int32_t>(rest));
            seg(i - 1).junction_radius = r;
            ++i;
        }
        skipped = 0;
        if (fraes.session.fraes_abbruch())
            break;
    }
    count = i;
    co_return true;
}

// Backward: each junction takes the lower of what the following segment can
// still brake from and what the corner allows, never below "V Start/Stopp"
// and never above what either segment may run at; a segment's peak follows
// its exit ("Glättung" for long segments, no speeding up for short ones).
MachineTask<void> MotionPlanner::backward_pass(int32_t last, int32_t start_stop, MoveSink* turns)
{
    auto seg = [this](int32_t i) -> PlannedSegment& { return planned_segments[static_cast<size_t>(i)]; };
    const int32_t start_stop_index = tables.point_of_speed(start_stop).ramp_index;
    // 1000 - 10 x "Glättung" (0..99 %): 10..1000; a value outside 0..1000
    // would cap a peak below its own exit.
    const int64_t smoothing = std::clamp<int64_t>(machine.path_planning.smoothing, 0, 1000);
    int32_t counter = 0;
    for (int32_t s = last; s >= 1; --s) {
        if (progress_tick(counter, last - s, last) && turns && turns->turn_due())
            co_await turns->give_turn();
        PlannedSegment& cur = seg(s);
        PlannedSegment& prev = seg(s - 1);
        const RampPoint b {cur.lead_steps + cur.exit.ramp_index, 0};
        const int32_t limit = corner_speed_limit(
            {prev.step_delta_x, prev.step_delta_y, prev.step_delta_z}, prev.junction_radius,
            {cur.step_delta_x, cur.step_delta_y, cur.step_delta_z}, machine.path_planning.const_speed, tables);
        junction_limits[static_cast<size_t>(s - 1)] = limit;
        const RampPoint c = tables.point_of_speed(limit);
        RampPoint ex = (b.ramp_index < c.ramp_index || (b.ramp_index == c.ramp_index && c.half_flag == -1)) ? b : c;
        if (ex.ramp_index < start_stop_index)
            ex.ramp_index = start_stop_index;
        const double spu = std::fabs(machine.steps_per_unit[prev.lead_axis]);
        const bool is_short = spu > 0 && prev.lead_steps / spu < 2 * arc_segment_length_;
        if (is_short) {
            if (ex.ramp_index < prev.peak.ramp_index)
                prev.peak.ramp_index = ex.ramp_index;
        } else {
            const int64_t cap = ex.ramp_index + (int64_t {prev.lead_steps} * smoothing) / 1000 + 1;
            if (prev.peak.ramp_index > cap)
                prev.peak.ramp_index = static_cast<int32_t>(cap);
        }
        // A segment cannot be left faster than it may run: the controller
        // never runs a record above its cruise, so an exit above the peak
        // comes down to it. (Raising the peak instead would plan a climb the
        // record never makes and braking steps that run the machine down to
        // the bottom of the ramp and crawl there.)
        if (prev.peak.ramp_index < ex.ramp_index)
            ex = prev.peak;
        if (cur.peak.ramp_index < ex.ramp_index)
            ex = cur.peak;
        else if (ex.half_flag == -1 && ex.ramp_index == cur.peak.ramp_index)
            ex.half_flag = 0;
        prev.exit = ex;
        cur.entry.ramp_index = ex.ramp_index;
        if (fraes.session.fraes_abbruch())
            break;
    }
}

// Forward: where a segment cannot reach its exit from its entry, the exit
// (and the next entry) come down to what it can reach; otherwise the
// segment's braking steps are split from its ramp positions.
//
// The controller climbs its ramp until a step reaches the record's cruise
// reload, and may climb on through the steps that share that reload (its
// uploaded ramp holds them as one run) before it holds: its ramp position
// at cruise is anywhere in that run. A segment therefore brakes from the
// run's last step; a controller that holds at the first one arrives slower,
// never faster. Below the speeds where ramp steps share a reload the run is
// the peak's step alone and nothing changes.
MachineTask<void> MotionPlanner::forward_pass(int32_t last, MoveSink* turns)
{
    int32_t counter = 0;
    for (int32_t j = 0; j <= last; ++j) {
        if (progress_tick(counter, j, last + 1) && turns && turns->turn_due())
            co_await turns->give_turn();
        PlannedSegment& s = planned_segments[static_cast<size_t>(j)];
        PlannedSegment& next = planned_segments[static_cast<size_t>(j) + 1];
        const int32_t cruise_reload = object_record_reload(tables.speed_at(s.peak.ramp_index), s.lead_rate);
        s.peak.ramp_index = tables.last_step_of_reload(s.peak.ramp_index, cruise_reload);
        if (s.exit.ramp_index < int64_t {s.entry.ramp_index} + s.lead_steps) {
            // Entry and exit further apart than the segment is long would
            // give braking steps outside it; the controller gets them within.
            s.braking_steps = std::clamp(split_segment_ramp(s.entry, s.exit, s.peak, s.lead_steps), 0, s.lead_steps);
            next.entry.half_flag = 0;
        } else {
            s.braking_steps = 0;
            s.exit = {s.entry.ramp_index + s.lead_steps, 0};
            next.entry = s.exit;
        }
        if (fraes.session.fraes_abbruch())
            break;
    }
}

// Durations from the ramp times: up the ramp to the peak (or as far as the
// steps before braking go), the cruise at the peak's ramp speed, and the
// braking steps down from the exit. Ramp steps beyond the table read its end.
// Gives the object's duration.
MachineTask<double> MotionPlanner::object_times(int32_t last, MoveSink* turns)
{
    double total = 0;
    auto T = [this](int64_t speed) { return tables.time_at(speed + kTimeOffset); };
    auto sp = [this](int64_t p) { return int64_t {tables.speed_at(p)}; };
    int32_t counter = 0;
    for (int32_t j = 0; j <= last; ++j) {
        if (progress_tick(counter, j, last + 1) && turns && turns->turn_due())
            co_await turns->give_turn();
        PlannedSegment& s = planned_segments[static_cast<size_t>(j)];
        const int64_t e = s.entry.ramp_index, x = s.exit.ramp_index, p = s.peak.ramp_index;
        const int64_t a = int64_t {s.lead_steps} - s.braking_steps;
        const int64_t r = std::abs(p - e);
        double t;
        if (a > r)
            t = std::fabs(T(sp(e)) - T(sp(p))) + static_cast<double>(a - r) * 1000.0 / static_cast<double>(sp(p));
        else
            t = std::fabs(T(sp(e)) - T(sp(e + a)));
        t += std::fabs(T(sp(x)) - T(sp(x + s.braking_steps)));
        s.time_ms = t;
        fraes.fraeszeit += t;
        total += t;
        if (fraes.session.fraes_abbruch())
            break;
    }
    co_return total;
}

// The object's end point as an absolute trace entry: the canvas trace jumps
// there once the controller reports the object's last record executed.
void MotionPlanner::end_of_object_entry(int32_t n)
{
    const PathPoint& p = machine_path[static_cast<size_t>(n - 1)];
    const double c[3] = {p.x, p.y, p.z};
    int32_t v[3];
    for (size_t a = 0; a < 3; ++a)
        v[a] = round_to_int32(machine.file_unit_factor * c[a] * machine.axis_scale[a]);
    trace.append_absolute(v[0], v[1], v[2], 0);
}

} // namespace korvida
