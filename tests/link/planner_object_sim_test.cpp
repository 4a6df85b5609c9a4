// Objects planned by the object planner, queued on the real link and executed
// step by step on the uploaded ramp by the simulated controller: contours end
// where they are drawn to end (closed ones at their start), the executed path keeps to the drawn
// one, no junction is passed faster than its speed limit allows, the planned
// time matches the executed time, and the live trace ends on the object's
// end point.
#include <gtest/gtest.h>

#include <cmath>

#include "connect_rig.h"
#include "task_wait.h"
#include "controller/corner_speed.h"
#include "model/drawing.h"
#include "platform/numeric.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimOptions;
using korvida::test::ConnectRig;

namespace {

using Points = std::vector<std::array<int32_t, 3>>;

Points circle_points(double radius, double chord)
{
    Points pts;
    const int n = static_cast<int>(std::ceil(2 * kPi * radius / chord));
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * kPi * (i % n) / n;
        pts.push_back({static_cast<int32_t>(std::lround(radius * std::cos(a))),
                       static_cast<int32_t>(std::lround(radius * std::sin(a))), 0});
    }
    return pts;
}

// A five-pointed star drawn in one line, back to its first point.
Points star_points(double radius)
{
    Points pts;
    for (int i = 0; i <= 5; ++i) {
        const double a = kPi / 2 + (i % 5) * 4 * kPi / 5;
        pts.push_back({static_cast<int32_t>(std::lround(radius * std::cos(a))) + 2000000,
                       static_cast<int32_t>(std::lround(radius * std::sin(a))) + 1000000, 0});
    }
    return pts;
}

// Distance of a point to the segment a-b (model units, in the plane).
double distance_to_segment(double px, double py, const std::array<int32_t, 3>& a, const std::array<int32_t, 3>& b)
{
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - a[0]) * dx + (py - a[1]) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a[0] + t * dx), py - (a[1] + t * dy));
}

} // namespace

TEST(ObjectPlannerOnTheSimulatedController, ContoursRunAsPlanned)
{
    SimOptions o;
    o.time_scale = 0; // records execute as they arrive
    ConnectRig rig(o);
    ASSERT_TRUE(test::run_on_events(rig.conn->load()));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.conn->link_running(); }, 30000));

    const double spu = 1600.0 / (3 * 40000);
    rig.machine.steps_per_unit = {spu, spu, spu};
    rig.machine.backlash_steps = {0, 0, 0};
    rig.machine.path_planning = PathPlanning {500, 100, 1000, 3, 5, 100};
    DrawingModel drawing;
    VectorPool pool;
    std::vector<std::array<int32_t, 3>> positions;
    rig.sim.step_observer = [&](const int32_t p[3]) { positions.push_back({p[0], p[1], p[2]}); };
    int64_t queued = 0;
    rig.planner.queue_message = [&](uint8_t code, const std::string& payload) {
        rig.link.queue_message(LinkMessage {code, payload});
        ++queued;
    };

    const double step_units = 1 / spu;
    const std::pair<const char*, Points> objects[] = {
        {"circle of 50 mm", circle_points(1000000, 4000)},
        {"star", star_points(1200000)},
        // Two long legs with a turn of 4 degrees (a corner kept as one point)
        // and the star's end as the start: open, not back at the start.
        {"slight turn", Points {{0, 1000000, 0}, {400000, 1000000, 0}, {799000, 1028000, 0}}},
    };
    for (const auto& [what, pts] : objects) {
        std::vector<PathVector> chain;
        for (const auto& p : pts)
            chain.push_back(PathVector {chain.empty() ? CODE_FIRST : CODE_FOLLOWING, p[0], p[1], p[2]});
        const int32_t slot = append_object(drawing, pool, chain, 1, KIND_POLYLINE, SlotPolicy::Reader);
        positions.clear();
        rig.sim.clear_record_runs();
        rig.fraes.fraeszeit = 0;
        const double seconds_before = rig.sim.motion_seconds();
        const int32_t start[3] = {rig.sim.position(0), rig.sim.position(1), rig.sim.position(2)};
        const int64_t queued_before = queued;

        const ObjectPathResult r = rig.planner.plan_object_path(ObjectSource {&drawing, &pool, false, 4000}, slot, -1,
                                                                400000, rig.planner.link_sink);
        ASSERT_EQ(r.status, ObjectPathResult::Status::Planned) << what;
        ASSERT_EQ(r.records, queued - queued_before) << what;
        ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.records_executed() == queued; }, 60000)) << what;
        const auto& runs = rig.sim.record_runs();
        ASSERT_EQ(static_cast<int64_t>(runs.size()), r.records) << what;

        // Closed contours are back at their start, open ones at their end,
        // within one step per axis.
        for (size_t a = 0; a < 3; ++a) {
            const double to = (pts.back()[a] - pts.front()[a]) * spu;
            EXPECT_LE(std::fabs(rig.sim.position(static_cast<int>(a)) - start[a] - to), 1) << what << " axis " << a;
        }

        // Every step within "Distanz" + 1 step of the drawn lines.
        double worst = 0;
        size_t seg = 0;
        for (const auto& p : positions) {
            const double x = pts[0][0] + (p[0] - start[0]) * step_units;
            const double y = pts[0][1] + (p[1] - start[1]) * step_units;
            double best = 1e300;
            size_t best_seg = seg;
            // The drawn lines near the last one found (the star's cross).
            for (size_t k = seg >= 8 ? seg - 8 : 0; k < std::min(seg + 40, pts.size() - 1); ++k) {
                const double d = distance_to_segment(x, y, pts[k], pts[k + 1]);
                if (d < best) {
                    best = d;
                    best_seg = k;
                }
            }
            seg = best_seg;
            worst = std::max(worst, best);
        }
        EXPECT_LE(worst, 1000 + step_units) << what;

        // No junction faster than its limit: the lead rate of a record's last
        // step is at most the controller's rate one ramp step above the
        // limit's ramp position (or that of "V Start/Stopp", below which no
        // junction is planned): the record brakes one step less than planned.
        const RampTables& t = rig.planner.tables;
        for (size_t j = 0; j + 1 < runs.size(); ++j) {
            const int32_t limit = std::max(rig.planner.junction_limits[j], rig.machine.path_planning.start_stop_speed);
            const int32_t allowed = t.effective_frequency(t.point_of_speed(limit).ramp_index + 1);
            ASSERT_LE(runs[j].exit_rate, allowed + 1) << what << " junction " << j << " limit " << limit;
        }
        EXPECT_TRUE(runs.back().last_of_move);

        // The planned time against the executed time.
        const double executed_ms = (rig.sim.motion_seconds() - seconds_before) * 1000;
        EXPECT_NEAR(rig.fraes.fraeszeit, executed_ms, 0.05 * executed_ms)
            << what << ": planned " << rig.fraes.fraeszeit << " ms, executed " << executed_ms << " ms";

        // The trace: its relative entries are the steps of every record but
        // the last, and the object ends on an absolute entry at its end point.
        const TraceRing& trace = rig.planner.trace;
        const int32_t end_slot = (trace.trace_write_index + kTraceSlots - 1) % kTraceSlots;
        const TraceEntry& end = trace.trace_ring[static_cast<size_t>(end_slot)];
        EXPECT_EQ(end.sequence, -(trace.record_sequence - 1)) << what;
        EXPECT_EQ(end.x, pts.back()[0]) << what;
        EXPECT_EQ(end.y, pts.back()[1]) << what;
        std::array<int64_t, 3> traced {};
        for (int64_t k = 1; k < r.records; ++k) {
            const TraceEntry& e = trace.trace_ring[static_cast<size_t>((end_slot - k + kTraceSlots) % kTraceSlots)];
            ASSERT_GE(e.sequence, 0) << what;
            traced[0] += e.x;
            traced[1] += e.y;
            traced[2] += e.z;
        }
        const auto& before_last = positions[positions.size() - static_cast<size_t>(runs.back().lead_steps) - 1];
        for (size_t a = 0; a < 3; ++a)
            EXPECT_EQ(traced[a], before_last[a] - start[a]) << what << " axis " << a;
    }
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}

// A zigzag of 40 mm legs with sharp turns, at 20 and 50 mm/s. There the
// design ramp has runs of steps that share the cruise reload, and the
// controller climbs on through them (or, in the other model, holds at the
// first): either way every sharp corner is passed within its limit and the
// object's last record ends at the foot of the ramp, at rest.
TEST(ObjectPlannerOnTheSimulatedController, SharpCornersAtHighFeedsKeepTheirLimits)
{
    for (const bool climb_through : {true, false}) {
        SimOptions o;
        o.time_scale = 0;
        o.climb_through_cruise_reload = climb_through;
        ConnectRig rig(o);
        ASSERT_TRUE(test::run_on_events(rig.conn->load()));
        ASSERT_TRUE(LinkRig::wait_until([&] { return rig.conn->link_running(); }, 30000));
        const double spu = 1600.0 / (3 * 40000);
        rig.machine.steps_per_unit = {spu, spu, spu};
        rig.machine.backlash_steps = {0, 0, 0};
        rig.machine.path_planning = PathPlanning {0, 1000, 1000, 3, 5, 100};
        int64_t queued = 0;
        rig.planner.queue_message = [&](uint8_t code, const std::string& payload) {
            rig.link.queue_message(LinkMessage {code, payload});
            ++queued;
        };
        DrawingModel drawing;
        VectorPool pool;
        std::vector<PathVector> chain;
        for (const auto& p : Points {{0, 0, 0},
                                     {1600000, 0, 0},
                                     {0, 400000, 0},
                                     {1600000, 800000, 0},
                                     {0, 1200000, 0},
                                     {1600000, 1600000, 0}})
            chain.push_back(PathVector {chain.empty() ? CODE_FIRST : CODE_FOLLOWING, p[0], p[1], p[2]});
        const int32_t slot = append_object(drawing, pool, chain, 1, KIND_POLYLINE, SlotPolicy::Reader);
        const RampTables& t = rig.planner.tables;
        for (const double feed : {800000.0, 2000000.0}) {
            const std::string what = std::string(climb_through ? "climbing through, " : "holding, ") +
                std::to_string(static_cast<int>(feed / 40000)) + " mm/s";
            rig.sim.clear_record_runs();
            const int64_t queued_before = queued;
            const ObjectPathResult r = rig.planner.plan_object_path(ObjectSource {&drawing, &pool, false, 4000}, slot,
                                                                    -1, feed, rig.planner.link_sink);
            ASSERT_EQ(r.status, ObjectPathResult::Status::Planned) << what;
            ASSERT_EQ(r.records, queued - queued_before) << what;
            ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.records_executed() == queued; }, 60000)) << what;
            const auto& runs = rig.sim.record_runs();
            ASSERT_EQ(static_cast<int64_t>(runs.size()), r.records) << what;
            // As in the contours above: at most one ramp step above the
            // junction's ramp position; the object's end at standstill's.
            for (size_t j = 0; j < runs.size(); ++j) {
                const int32_t limit = j + 1 < runs.size() ? rig.planner.junction_limits[j] : 0;
                const int32_t allowed = t.effective_frequency(t.point_of_speed(limit).ramp_index + 1);
                EXPECT_LE(runs[j].exit_rate, allowed + 1)
                    << what << ", record " << j << " of " << runs.size() << ", limit " << limit;
            }
            EXPECT_TRUE(runs.back().last_of_move) << what;
        }
        EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
    }
}

// The approach to a contour leaves a fraction of a step on X (a move led by
// Y), the plunge one on Z; the contour starts with a leg of 1.01 steps in X. Z
// stays put all along the flat contour, and the lift brings Z back exactly:
// the fraction waited for Z's next move.
TEST(ObjectPlannerOnTheSimulatedController, AFlatContourAfterAPlungeMovesNoZ)
{
    SimOptions o;
    o.time_scale = 0;
    ConnectRig rig(o);
    ASSERT_TRUE(test::run_on_events(rig.conn->load()));
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.conn->link_running(); }, 30000));

    const double spu = 1600.0 / (3 * 40000);
    const double step = 1 / spu; // 75 units
    rig.machine.steps_per_unit = {spu, spu, spu};
    rig.machine.backlash_steps = {0, 0, 0};
    rig.machine.path_planning = PathPlanning {500, 100, 1000, 3, 5, 100};
    int64_t queued = 0;
    rig.planner.queue_message = [&](uint8_t code, const std::string& payload) {
        rig.link.queue_message(LinkMessage {code, payload});
        ++queued;
    };
    const auto done = [&] { return LinkRig::wait_until([&] { return rig.sim.records_executed() == queued; }, 60000); };

    // 10.2 steps in X under 50 in Y: X makes 11 and keeps -0.8; the plunge
    // of 100.45 steps makes 100 and keeps -0.45.
    const double x0 = 10.2 * step, y0 = 50 * step, depth = -100.45 * step;
    rig.planner.vector_fahren(0, 0, 0, x0, y0, 0, 400000);
    rig.planner.vector_fahren(x0, y0, 0, x0, y0, depth, 400000);
    ASSERT_TRUE(done());
    ASSERT_NEAR(rig.planner.step_remainder[0], -0.8, 1e-6);
    ASSERT_NEAR(rig.planner.step_remainder[2], -0.45, 1e-6);
    const int32_t z_in_the_cut = rig.sim.position(2);
    ASSERT_EQ(z_in_the_cut, -100);

    DrawingModel drawing;
    VectorPool pool;
    const auto x = static_cast<int32_t>(std::lround(x0)), y = static_cast<int32_t>(std::lround(y0));
    std::vector<PathVector> chain;
    for (const auto& p : Points {{x, y, 0}, {x + 76, y, 0}, {x + 300000, y, 0}, {x + 300000, y + 300000, 0}})
        chain.push_back(PathVector {chain.empty() ? CODE_FIRST : CODE_FOLLOWING, p[0], p[1], p[2]});
    const int32_t slot = append_object(drawing, pool, chain, 1, KIND_POLYLINE, SlotPolicy::Reader);
    std::vector<int32_t> z_seen;
    rig.sim.step_observer = [&](const int32_t p[3]) { z_seen.push_back(p[2]); };
    const ObjectPathResult r = rig.planner.plan_object_path(ObjectSource {&drawing, &pool, false, 4000}, slot, -1,
                                                            400000, rig.planner.link_sink);
    ASSERT_EQ(r.status, ObjectPathResult::Status::Planned);
    ASSERT_TRUE(done());
    ASSERT_FALSE(z_seen.empty());
    for (size_t i = 0; i < z_seen.size(); ++i)
        ASSERT_EQ(z_seen[i], z_in_the_cut) << "step " << i;

    rig.sim.step_observer = nullptr;
    rig.planner.vector_fahren(0, 0, depth, 0, 0, 0, 400000);
    ASSERT_TRUE(done());
    EXPECT_EQ(rig.sim.position(2), 0);
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}
