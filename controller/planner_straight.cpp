// The straight-move planner: one move of the three axes becomes motor steps,
// is compensated for backlash, cut into pieces of at most 65000 lead steps,
// planned over the acceleration ramp and sent as motion records.
#include <algorithm>
#include <cmath>

#include "controller/controller_link.h"
#include "controller/motion_planner.h"
#include "controller/ramp_split.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

constexpr int32_t kInitialSegments = 51; // the table is re-created with indexes 0..50
// Below this lead rate the controller's slowest reload (65534) applies.
constexpr double kSlowestRate = double(kStepClock) / kMaxReload;

bool truncates_to_zero(double d)
{
    return std::trunc(d) == 0;
}

// The lead axis: the axis with the longest move leads (ties go to the earlier
// axis); its rate is its share of the feed in steps per second.
struct Lead {
    int axis = 0;
    double length = 0;
    double rate = 0;
};

Lead choose_lead(const std::array<double, 3>& d, const std::array<double, 3>& spu, double v)
{
    const double path = std::sqrt(d[1] * d[1] + d[0] * d[0] + d[2] * d[2]);
    Lead lead;
    for (int a = 0; a < 3; ++a) {
        const double len = std::fabs(d[static_cast<size_t>(a)]);
        if (len > lead.length) {
            lead = {a, len, round_half_even(len * v * std::fabs(spu[static_cast<size_t>(a)]) / path)};
        }
    }
    return lead;
}

} // namespace

MoveResult MotionPlanner::refuse(const QString& why)
{
    fraes.session.abort(AbortCause::PlanRefused);
    if (notices)
        notices->tell(why, QStringLiteral("Bahnplanung"));
    return {MoveResult::Status::Refused, 0, why};
}

MoveResult MotionPlanner::vector_fahren(double x0, double y0, double z0, double x1, double y1, double z1, double v)
{
    MoveRecord m;
    m.from = {x0, y0, z0};
    m.to = {x1, y1, z1};
    m.feed = v;
    return run_straight(m, StraightStyle::Stopping, *machine_sink);
}

MoveResult MotionPlanner::move(const MoveRecord& m, MoveSink& sink)
{
    return run_straight(m, StraightStyle::Stopping, sink);
}

MoveResult MotionPlanner::vector_fahren2(double x0, double y0, double z0, double x1, double y1, double z1, double v)
{
    MoveRecord m;
    m.from = {x0, y0, z0};
    m.to = {x1, y1, z1};
    m.feed = v;
    return run_straight(m, StraightStyle::Unbraked, *machine_sink);
}

double MotionPlanner::vector_fahren3(double x0, double y0, double z0, double x1, double y1, double z1, double& v_ist,
                                     double v, double& f_time)
{
    MoveRecord m;
    m.from = {x0, y0, z0};
    m.to = {x1, y1, z1};
    m.feed = v;
    // A speed below standstill is standstill: the ramp has no position for it.
    running_speed_ = std::isfinite(v_ist) && v_ist > 0 ? v_ist : 0;
    running_time_ms_ = f_time;
    const MoveResult r = run_straight(m, StraightStyle::Running, *machine_sink);
    if (r.status != MoveResult::Status::Planned)
        return 0;
    v_ist = running_speed_;
    f_time = running_time_ms_;
    return v;
}

MoveResult MotionPlanner::run_straight(const MoveRecord& m, StraightStyle style, MoveSink& sink)
{
    if (planning_) {
        // A handler that runs while a plan pumps events (or waits for room
        // on the link) must not re-create the tables the plan works on.
        return {MoveResult::Status::Refused, 0,
                QStringLiteral("Die Bahnplanung läuft noch: die Bewegung wird nicht ausgeführt.")};
    }
    planning_ = true;
    style_ = style;
    const MoveResult r = plan_straight(m, sink);
    style_ = StraightStyle::Stopping;
    planning_ = false;
    return r;
}

RampPoint running_move_exit(int32_t p, int32_t q, double length_steps)
{
    if (std::fabs(double(p) - q) <= length_steps)
        return {q, 0};
    // Which way the ramp runs is read from the two positions, not from the
    // two speeds: where the tables leave a speed without a position ({0, 0}
    // above the ramp's top) the speeds would send the exit away from q,
    // below standstill or past the ramp's end.
    const double exit = p < q ? p + length_steps : p - length_steps;
    return {static_cast<int32_t>(std::clamp(round_half_even(exit), 0.0, double(kRampTopStep))), 0};
}

MoveResult MotionPlanner::plan_straight(MoveRecord m, MoveSink& sink)
{
    const double v = m.feed;
    planned_segments.assign(kInitialSegments, PlannedSegment {});
    if (!tables.built())
        return refuse(QStringLiteral("Die Rampentabellen fehlen: die Bewegung wird nicht ausgeführt."));
    if (!std::isfinite(v) || v <= 0)
        return refuse(QStringLiteral("Ungültiger Vorschub: die Bewegung wird nicht ausgeführt."));

    const std::array<double, 3>&p0 = m.from, &p1 = m.to;
    // An axis that starts and ends at the same coordinate does not move: its
    // remainder waits for the next move of that axis. Added here it would
    // become a step of its own, since the controller steps a non-lead axis
    // at the first lead step for any ratio above 0 (a Z lift would take a
    // step in X).
    std::array<bool, 3> held {};
    std::array<double, 3> d {};
    for (size_t a = 0; a < 3; ++a) {
        held[a] = p1[a] == p0[a];
        d[a] = held[a] ? 0.0 : (p1[a] - p0[a]) * machine.steps_per_unit[a] + step_remainder[a];
    }
    PlannedMove planned {m, planned_segments};
    planned.style = style_;
    planned.held = held;
    planned.held_remainder = step_remainder;
    // The backlash is applied to a copy first, so a refused move leaves the
    // compensation the sink holds as it was.
    BacklashState after = sink.backlash();
    berechne_umkehrspiel(after, machine.backlash_steps, d);
    for (double da : d)
        if (!std::isfinite(da) || std::fabs(da) > kMaxMoveSteps)
            return refuse(QStringLiteral("Ungültige Zielkoordinaten: die Bewegung wird nicht ausgeführt."));
    sink.keep_backlash(after);

    // Less than a whole step on every axis: nothing is sent, but the link
    // keeps the fraction, so a run of such moves still adds up to the steps
    // it commands.
    if (truncates_to_zero(d[0]) && truncates_to_zero(d[1]) && truncates_to_zero(d[2])) {
        planned.steps = d;
        sink.take_move(planned);
        return {MoveResult::Status::NothingToMove, 0, {}};
    }

    const Lead lead = choose_lead(d, machine.steps_per_unit, v);
    MoveResult result;
    double rate = std::min(lead.rate, double(kMaxLeadRate));
    if (rate < 1) {
        // The slowest the controller runs is one step per 65534 clock ticks;
        // any rate below that is run at it.
        rate = 1;
        result.message = QStringLiteral("Vorschub zu klein: die Bewegung läuft mit der kleinsten Geschwindigkeit.");
    }

    if (style_ == StraightStyle::Running) {
        const double spu = std::fabs(machine.steps_per_unit[static_cast<size_t>(lead.axis)]);
        running_speed_ = std::min(running_speed_ * spu, double(kMaxLeadRate));
    }

    const int32_t count = cut_segments(d, lead.length, static_cast<int32_t>(rate), lead.axis);
    const int32_t last = count - 1;
    switch (style_) {
    case StraightStyle::Stopping:
        plan_ramp(last);
        m.time_ms = plan_time(last);
        break;
    case StraightStyle::Unbraked:
        break; // no ramp positions, no braking share, no time
    case StraightStyle::Running: {
        const int32_t p = tables.point_of_speed(static_cast<int64_t>(round_half_even(running_speed_))).ramp_index;
        const int32_t q = planned_segments[static_cast<size_t>(last)].peak.ramp_index;
        const double path = std::sqrt(d[1] * d[1] + d[0] * d[0] + d[2] * d[2]);
        plan_ramp(last, running_move_exit(p, q, path), RampPoint {p, 0});
        m.time_ms = plan_time(last, false);
        running_time_ms_ = planned_segments[static_cast<size_t>(last)].time_ms;
        break;
    }
    }
    planned.last = last;
    result.records = sink.take_move(planned);
    return result;
}

// Segments: one segment, or pieces of 65000 lead steps and the rest when any
// axis has 65535 steps or more. Returns the number of segments.
int32_t MotionPlanner::cut_segments(const std::array<double, 3>& d, double lead_length, int32_t rate, int lead_axis)
{
    const RampPoint peak = tables.point_of_speed(rate);
    auto fill = [&](int32_t k, double share, int32_t steps) {
        PlannedSegment& s = planned_segments[static_cast<size_t>(k)];
        for (int a = 0; a < 3; ++a)
            s.delta(a) = d[static_cast<size_t>(a)] * share;
        s.lead_steps = steps;
        s.peak = peak;
        s.lead_axis = static_cast<uint8_t>(lead_axis);
        s.lead_rate = rate;
    };
    if (std::fabs(d[0]) < 65535 && std::fabs(d[1]) < 65535 && std::fabs(d[2]) < 65535) {
        fill(0, 1.0, round_to_int32(lead_length));
        return 1;
    }
    const auto upper = static_cast<size_t>(round_half_even(lead_length / kSegmentPiece)) + planned_segments.size() + 1;
    planned_segments.resize(upper + 1);
    double rest = lead_length;
    int32_t k = 0;
    do {
        fill(k++, kSegmentPiece / lead_length, kSegmentPiece);
        rest -= kSegmentPiece;
    } while (rest > kSegmentPiece);
    // The rest is always a piece of its own, also when it rounds to 0 lead
    // steps: the controller makes no step for it, its fraction goes into the
    // remainder, and it has its record, its trace entry and its time.
    fill(k++, rest / lead_length, round_to_int32(rest));
    return k;
}

// Ramp positions: entry and exit ramp positions by a backward pass (how fast
// each junction may be to still stop at the end), then the braking steps by
// a forward pass (how fast it can be reached from the start).
void MotionPlanner::plan_ramp(int32_t last, RampPoint last_exit, RampPoint first_entry)
{
    auto seg = [this](int32_t i) -> PlannedSegment& { return planned_segments[static_cast<size_t>(i)]; };
    seg(last).exit = last_exit;
    seg(0).entry = {};
    for (int32_t q = last; q >= 1; --q) {
        RampPoint ex {seg(q).lead_steps + seg(q).exit.ramp_index, 0};
        if (ex.ramp_index > seg(q - 1).peak.ramp_index)
            ex = seg(q - 1).peak;
        if (ex.ramp_index > seg(q).peak.ramp_index)
            ex = seg(q).peak;
        else if (ex.half_flag == -1 && ex.ramp_index == seg(q).peak.ramp_index)
            ex.half_flag = 0;
        seg(q - 1).exit = ex;
        seg(q).entry = ex;
    }
    seg(0).entry = first_entry;
    for (int32_t i = 0; i <= last; ++i) {
        PlannedSegment& s = seg(i);
        if (s.exit.ramp_index < s.entry.ramp_index + s.lead_steps) {
            // Entry and exit further apart than the segment would give braking
            // steps outside the segment; the controller gets them within it.
            s.braking_steps = std::clamp(split_segment_ramp(s.entry, s.exit, s.peak, s.lead_steps), 0, s.lead_steps);
            seg(i + 1).entry.half_flag = 0;
        } else {
            s.braking_steps = 0;
            s.exit = {s.entry.ramp_index + s.lead_steps, 0};
            seg(i + 1).entry = s.exit;
        }
    }
}

// Times: the duration of each segment from the ramp times, added to the
// job time (unless `job_time` is false), whichever sink takes the move.
// Gives the move's duration.
double MotionPlanner::plan_time(int32_t last, bool job_time)
{
    double total = 0;
    auto T = [this](int64_t k) { return tables.time_at(k); };
    auto sp = [this](int64_t p) { return int64_t {tables.speed_at(p)}; };
    for (int32_t i = 0; i <= last; ++i) {
        PlannedSegment& s = planned_segments[static_cast<size_t>(i)];
        const int64_t b = s.braking_steps > 0 ? s.braking_steps - 1 : s.braking_steps;
        const int64_t a = int64_t {s.lead_steps} - b;
        const int64_t r = std::abs(int64_t {s.peak.ramp_index} - s.entry.ramp_index);
        double t;
        if (a > r) {
            t = std::fabs(T(sp(s.entry.ramp_index) + 40001) - T(sp(s.peak.ramp_index) + 40001));
            if (s.lead_rate < kSlowestRate)
                s.lead_rate = 36;
            t += static_cast<double>(a - r) * 1000.0 / s.lead_rate;
            t += std::fabs(T(sp(s.exit.ramp_index) + kTimeOffset) - T(sp(s.peak.ramp_index) + kTimeOffset));
        } else {
            const int64_t e = s.entry.ramp_index;
            t = std::fabs(T(sp(e) + kTimeOffset) - T(sp(e + a) + kTimeOffset)) +
                std::fabs(T(sp(e + a + 1) + kTimeOffset) - T(sp(e + a + 1 - b) + kTimeOffset));
        }
        t += T(40003) - T(40002);
        s.time_ms = t;
        if (job_time)
            fraes.fraeszeit += t;
        total += t;
    }
    return total;
}

} // namespace korvida
