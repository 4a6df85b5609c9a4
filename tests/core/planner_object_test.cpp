// The object planner: machine paths of characteristic drawings, junction
// speed limits, the records of characteristic segments, refused and clamped
// input, planning that pauses for turns, and a property run over thousands of
// random contours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "controller/corner_speed.h"
#include "controller/motion_planner.h"
#include "controller/segment_listing.h"
#include "model/drawing.h"
#include "params/ramp.h"
#include "platform/numeric.h"
#include "platform/user_port.h"

using namespace korvida;

namespace {

const RampTables& design_tables()
{
    static const RampTables t = [] {
        RampTables r;
        QString error;
        EXPECT_TRUE(build_ramp_tables(design_ramp().step_frequencies, r, error));
        return r;
    }();
    return t;
}

PathPlanning default_planning()
{
    PathPlanning p;
    p.smoothing = 500;
    p.start_stop_speed = 100;
    p.segments = 3;
    p.distance = 1000;
    p.angle = 5;
    p.const_speed = 100;
    return p;
}

constexpr double kDefaultStepsPerUnit = 1600.0 / (3 * 40000);

std::vector<PathVector> chain_of(const std::vector<std::array<int32_t, 3>>& pts)
{
    std::vector<PathVector> v;
    for (const auto& p : pts)
        v.push_back(PathVector {v.empty() ? CODE_FIRST : CODE_FOLLOWING, p[0], p[1], p[2]});
    return v;
}

// The machine path of points given without header.
std::vector<PathPoint> path_of(const std::vector<std::array<int32_t, 3>>& pts,
                               const PathPlanning& pl = default_planning())
{
    std::vector<PathVector> v {PathVector {CODE_HEADER, 1, 0, 0}};
    for (const PathVector& p : chain_of(pts))
        v.push_back(p);
    std::vector<PathPoint> path(101);
    const int32_t n = build_machine_path_from(v, 1, static_cast<int32_t>(v.size()), pl, path);
    path.resize(static_cast<size_t>(n));
    return path;
}

// A drawing, a planner on it and the records it queues.
struct Rig {
    DrawingModel drawing;
    VectorPool pool;
    MachineState machine;
    MillingState fraes;
    std::unique_ptr<MotionPlanner> planner = std::make_unique<MotionPlanner>(machine, fraes);
    std::unique_ptr<EstimateSink> estimate; // while set, the planner only times its moves
    std::vector<std::string> queued;
    ScriptedUserPort user;

    explicit Rig(double steps_per_unit = kDefaultStepsPerUnit)
    {
        init_maschine_param(machine);
        machine.steps_per_unit = {steps_per_unit, steps_per_unit, steps_per_unit};
        machine.path_planning = default_planning();
        planner->tables = design_tables();
        planner->user_port = &user;
        planner->queue_message = [this](uint8_t code, const std::string& bytes) {
            EXPECT_EQ(code, 0);
            queued.push_back(bytes);
        };
    }
    // Planning into a time estimate from here on (or into the link again).
    void estimate_only(bool on = true)
    {
        estimate = on ? std::make_unique<EstimateSink>(*planner) : nullptr;
        planner->machine_sink = estimate ? static_cast<MoveSink*>(estimate.get()) : &planner->link_sink;
    }
    int32_t add(const std::vector<std::array<int32_t, 3>>& pts, uint8_t kind = KIND_POLYLINE)
    {
        return append_object(drawing, pool, chain_of(pts), 1, kind, SlotPolicy::Reader);
    }
    ObjectSource source() const { return ObjectSource {&drawing, &pool, false, 4000}; }
    ObjectPathResult plan(int32_t slot, double feed = 200000, int32_t contour = -1)
    {
        return planner->plan_object_path(source(), slot, contour, feed, *planner->machine_sink);
    }
    std::vector<MotionRecord> records() const
    {
        std::vector<MotionRecord> out;
        for (const std::string& b : queued) {
            const auto r = parse_any_motion_record(b);
            EXPECT_TRUE(r.has_value());
            if (r)
                out.push_back(*r);
        }
        return out;
    }
};

int32_t steps_made(const MotionRecord& r, int axis)
{
    return r.direction(axis) * static_cast<int32_t>(controller_steps(r.ratio(axis), r.lead_steps));
}

} // namespace

TEST(MachinePath, SquareCornersBecomeArcsOfFourPoints)
{
    const auto path = path_of({{0, 0, 0}, {400000, 0, 0}, {400000, 400000, 0}, {0, 400000, 0}, {0, 0, 0}});
    // Start, three rounded corners of 4 points, the end twice.
    ASSERT_EQ(path.size(), 15u);
    const double corner_x[] = {399000, 399500, 399866.025, 400000};
    const double corner_y[] = {0, 133.975, 500, 1000};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(path[1 + i].x, corner_x[i], 1e-3) << i;
        EXPECT_NEAR(path[1 + i].y, corner_y[i], 1e-3) << i;
    }
    for (size_t i = 1; i <= 12; ++i)
        EXPECT_NEAR(std::fabs(path[i].radius), 1000 / std::sin(kPi / 4), 1e-6) << i;
    EXPECT_NEAR(path[12].x, 0, 1e-9);
    EXPECT_NEAR(path[12].y, 399000, 1e-9);
    for (size_t i : {13u, 14u}) {
        EXPECT_EQ(path[i].x, 0);
        EXPECT_EQ(path[i].y, 0);
        EXPECT_EQ(path[i].radius, 0);
    }
}

TEST(MachinePath, CharacteristicRuns)
{
    PathPlanning two_segments = default_planning();
    two_segments.segments = 2;
    PathPlanning no_distance = default_planning();
    no_distance.distance = 0;
    struct Case {
        const char* what;
        std::vector<std::array<int32_t, 3>> pts;
        PathPlanning planning;
        size_t points;
        std::vector<double> radii; // of points 1 .. size - 3 (the inner corners); NaN: not checked
    };
    // 5 degrees stays one point with r / |sin(delta / 2)|; 6 degrees becomes an arc.
    const double turn5 = 5 * kPi / 180;
    const std::array<int32_t, 3> after5 {400000 + int32_t(std::lround(400000 * std::cos(turn5))),
                                         int32_t(std::lround(400000 * std::sin(turn5))), 0};
    const Case cases[] = {
        {"collinear legs of at least Distanz",
         {{0, 0, 0}, {4000, 0, 0}, {8000, 0, 0}, {16000, 0, 0}},
         default_planning(),
         5,
         {1e13, 1e13}},
        {"turn of 5 degrees", {{0, 0, 0}, {400000, 0, 0}, after5}, default_planning(), 4, {NAN}},
        {"Segmente 2: no rounding",
         {{0, 0, 0}, {400000, 0, 0}, {400000, 400000, 0}},
         two_segments,
         4,
         {1000 / std::sin(kPi / 4)}},
        {"Distanz 0: no rounding", {{0, 0, 0}, {400000, 0, 0}, {400000, 400000, 0}}, no_distance, 4, {NAN}},
        {"duplicate point dropped",
         {{0, 0, 0}, {400000, 0, 0}, {400000, 0, 0}, {400000, 400000, 0}},
         two_segments,
         4,
         {1000 / std::sin(kPi / 4)}},
        {"point within Distanz of the corner and the next dropped",
         {{0, 0, 0}, {400000, 0, 0}, {400500, 0, 0}, {400900, 0, 0}, {800000, 0, 0}},
         default_planning(),
         5,
         {NAN, NAN}},
        {"single point", {{5, 6, 7}}, default_planning(), 1, {}},
    };
    for (const Case& c : cases) {
        const auto path = path_of(c.pts, c.planning);
        ASSERT_EQ(path.size(), c.points) << c.what;
        if (path.size() >= 3) {
            EXPECT_EQ(path[path.size() - 1].radius, 0) << c.what;
            EXPECT_EQ(path[path.size() - 2].radius, 0) << c.what;
            EXPECT_EQ(path[path.size() - 1].x, path[path.size() - 2].x) << c.what;
        }
        for (size_t i = 0; i < c.radii.size(); ++i)
            if (!std::isnan(c.radii[i])) {
                EXPECT_NEAR(path[1 + i].radius, c.radii[i], 1e-6 * c.radii[i]) << c.what << " point " << 1 + i;
            }
    }
    // Collinear legs too short for an arc of three segments: r / cos(pi / 2).
    EXPECT_GT(path_of({{0, 0, 0}, {1500, 0, 0}, {3000, 0, 0}})[1].radius, 1e15);
    // The 5-degree corner: r = Distanz, radius r / |sin(delta / 2)|.
    const auto five = path_of({{0, 0, 0}, {400000, 0, 0}, after5});
    EXPECT_NEAR(five[1].radius, 1000 / std::sin(turn5 / 2), 0.5);
    EXPECT_EQ(path_of({{0, 0, 0}, {400000, 0, 0}, {400000 + 397809, 41811, 0}}).size(), 7u); // 6 degrees: an arc
}

TEST(MachinePath, ACornerLargerThanTheDoubledArrayStaysInside)
{
    PathPlanning many = default_planning();
    many.segments = 30000;
    const auto path = path_of({{0, 0, 0}, {400000, 0, 0}, {400000, 400000, 0}, {0, 400000, 0}}, many);
    ASSERT_EQ(path.size(), 1u + 2 * 30001 + 2);
    // The arcs end on the legs 1000 units from the corner.
    EXPECT_NEAR(path[30001].x, 400000, 1e-6);
    EXPECT_NEAR(path[30001].y, 1000, 1e-6);
}

TEST(MachinePath, LeadArcsWhenTheJobTakesThem)
{
    Rig rig(1.0);
    PathPlanning p = default_planning();
    p.segments = 2; // corners kept as they are
    rig.machine.path_planning = p;
    const int32_t slot = rig.add({{0, 0, 0}, {100000, 0, 0}, {100000, 100000, 0}});
    auto chain = [&](const std::vector<std::array<int32_t, 3>>& pts) {
        const std::vector<PathVector> v = chain_of(pts);
        const int32_t head = rig.pool.alloc_vector_chain(static_cast<int32_t>(v.size()));
        rig.pool.write_vector_chain(static_cast<int32_t>(v.size()), head, v);
        return head;
    };
    DrawObject& o = rig.drawing.object_table[static_cast<size_t>(slot)];
    o.lead_in_on = ByteFlag::yes();
    o.lead_in_chain = chain({{-50000, -50000, 0}, {-20000, -5000, 0}, {0, 0, 0}});
    o.lead_in_count = 3;
    o.lead_out_on = ByteFlag::yes();
    o.lead_out_chain = chain({{110000, 110000, 0}, {150000, 110000, 0}});
    o.lead_out_count = 2;

    auto xy = [&](int32_t n) {
        std::vector<std::array<double, 2>> out;
        for (int32_t i = 0; i < n; ++i)
            out.push_back({rig.planner->machine_path[static_cast<size_t>(i)].x,
                           rig.planner->machine_path[static_cast<size_t>(i)].y});
        return out;
    };
    // Without the job option: the object's own points.
    const ObjectPathResult own = rig.plan(slot);
    EXPECT_EQ(xy(own.path_points),
              (std::vector<std::array<double, 2>> {{0, 0}, {100000, 0}, {100000, 100000}, {100000, 100000}}));
    // With it: from the lead-in's first point, past its second last straight
    // to the object's second point, then the lead-out.
    rig.fraes.fraes_anbogen = true;
    const ObjectPathResult arcs = rig.plan(slot);
    EXPECT_EQ(xy(arcs.path_points),
              (std::vector<std::array<double, 2>> {{-50000, -50000},
                                                   {-20000, -5000},
                                                   {100000, 0},
                                                   {100000, 100000},
                                                   {110000, 110000},
                                                   {150000, 110000},
                                                   {150000, 110000}}));
}

TEST(CornerSpeedLimit, RadiusAndDirectionRules)
{
    const RampTables& t = design_tables();
    const int32_t quarter = t.corner_speed_limits[1000];
    const int32_t reversal = static_cast<int32_t>(std::lround(t.corner_speed_limits[2000] / 2.0));
    struct Case {
        const char* what;
        std::array<double, 3> in;
        double radius;
        std::array<double, 3> out;
        int32_t expected;
    };
    const Case cases[] = {
        {"radius 1e13", {300, 200, 0}, 1e13, {1, 0, 0}, 39999},
        {"radius beyond 1e13", {300, 200, 0}, 5e15, {1, 0, 0}, 39999},
        {"split junction along X", {65000, 0, 0}, 1e7, {535, 0, 0}, 4642},
        {"default 90 degree corner along X", {500, 0, 0}, 1414.2135623731, {0, 500, 0}, 13},
        {"negative radius by magnitude", {500, 0, 0}, -1414.2135623731, {0, 500, 0}, 13},
        {"straight on", {500, 0, 0}, 0, {700, 0, 0}, 39999},
        {"+X to +Y", {500, 0, 0}, 0, {0, 500, 0}, std::min(39999, quarter)},
        {"reversal along X", {500, 0, 0}, 0, {-500, 0, 0}, reversal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(corner_speed_limit(c.in, c.radius, c.out, 100, t), c.expected) << c.what;
}

TEST(ObjectRecords, FormsRatiosAndStepCounts)
{
    struct Case {
        const char* what;
        int32_t dx, dy;
        double remainder_x;
        size_t bytes;
        int32_t lead_steps;
        uint16_t y_ratio;
    };
    const Case cases[] = {
        {"255 lead steps: short", 255, 0, 0, 8, 255, 0},
        {"256 lead steps: long", 256, 0, 0, 13, 256, 0},
        {"d_Y 100, d_X 200: ratio byte 128", 200, 100, 0, 8, 200, 128 * 256},
        {"100 lead steps, delta 98.7: n' = 2", 100, 0, -1.3, 8, 98, 0},
    };
    for (const Case& c : cases) {
        Rig rig(1.0);
        rig.planner->step_remainder[0] = c.remainder_x;
        const int32_t slot = rig.add({{0, 0, 0}, {c.dx, c.dy, 0}});
        ASSERT_EQ(rig.plan(slot, 2000).status, ObjectPathResult::Status::Planned) << c.what;
        ASSERT_EQ(rig.queued.size(), 1u) << c.what;
        EXPECT_EQ(rig.queued[0].size(), c.bytes) << c.what;
        const MotionRecord r = rig.records()[0];
        EXPECT_EQ(r.lead_steps, c.lead_steps) << c.what;
        EXPECT_EQ(r.y_ratio, c.y_ratio) << c.what;
        EXPECT_EQ(r.flags & 0x7F, 1 + 8 + 16 + (c.dy > 0 ? 32 : 0)) << c.what;
        EXPECT_LE(r.braking_steps, r.lead_steps) << c.what;
    }
    // Cruise reload: the slower of the peak's ramp speed and the lead rate.
    EXPECT_EQ(object_record_reload(1000, 500), 4607);
    EXPECT_EQ(object_record_reload(1000, 2000), 2303);
    EXPECT_EQ(object_record_reload(1, 500), 65534);
}

// A ramp whose steps 49..68 all run at 5000 steps/s (reload 460, effective
// 5008 steps/s); the others climb by 100 steps/s a step, each with a reload
// of its own.
namespace {
RampTables ramp_with_a_shared_reload()
{
    std::vector<int32_t> f(32000, 0);
    for (int32_t i = 1; i < 32000; ++i)
        f[static_cast<size_t>(i)] = std::min(200 + 100 * std::min(i, 48) + 100 * std::max(0, i - 67), 39999);
    RampTables t;
    QString error;
    EXPECT_TRUE(build_ramp_tables(f, t, error)) << error.toStdString();
    return t;
}
} // namespace

// A controller may climb on through the ramp steps that share the reload it
// cruises at, so a long leg brakes from the last of them: a rate strictly
// inside the shared reload's speeds maps to the run's first step, and
// braking from there would leave the leg 19 ramp steps fast at its end. A
// rate at the run's own effective frequency already maps past it, and a
// step with a reload of its own is its own run.
TEST(ObjectPlanner, BrakesFromTheLastRampStepOfTheCruiseReload)
{
    struct Case {
        int32_t rate;
        int32_t peak_step; // of the rate
        uint16_t reload;   // the record's cruise
        uint16_t braking;  // the record's braking steps
    };
    const Case cases[] = {
        {5000, 49, 460, 68}, // in the run 49..68: brakes from 68 (+1 for the half step), less the record's 1
        {5008, 69, 460, 68}, // the run's effective frequency: step 69, after the run
        {4900, 48, 470, 48}, // step 48 alone has reload 470
    };
    for (const Case& c : cases) {
        Rig rig(1.0);
        rig.planner->tables = ramp_with_a_shared_reload();
        ASSERT_EQ(rig.planner->tables.point_of_speed(c.rate).ramp_index, c.peak_step) << c.rate;
        const int32_t slot = rig.add({{0, 0, 0}, {40000, 0, 0}});
        ASSERT_EQ(rig.plan(slot, c.rate).status, ObjectPathResult::Status::Planned) << c.rate;
        const std::vector<MotionRecord> records = rig.records();
        ASSERT_EQ(records.size(), 1u) << c.rate;
        EXPECT_EQ(records[0].timer_reload, c.reload) << c.rate;
        EXPECT_EQ(records[0].braking_steps, c.braking) << c.rate;
    }
}

TEST(ObjectPlanner, RefusesAndClampsBadValues)
{
    Rig rig(1.0);
    const int32_t slot = rig.add({{0, 0, 0}, {5000, 3000, 0}, {9000, 0, 0}});
    for (double feed : {0.0, -5.0, double(NAN)}) {
        rig.fraes.session.refusal_outside_job();
        EXPECT_EQ(rig.plan(slot, feed).status, ObjectPathResult::Status::Refused) << feed;
        EXPECT_TRUE(rig.fraes.session.fraes_abbruch());
    }
    EXPECT_TRUE(rig.queued.empty());
    rig.fraes.session.refusal_outside_job();

    // A feed too small for one step per second, and one above the ramp.
    for (double feed : {1e-4, 1e9}) {
        rig.queued.clear();
        const ObjectPathResult r = rig.plan(slot, feed);
        EXPECT_EQ(r.status, ObjectPathResult::Status::Planned) << feed;
        EXPECT_TRUE(r.message.contains(QStringLiteral("Vorschub"))) << feed;
        for (const MotionRecord& m : rig.records()) {
            EXPECT_GE(m.timer_reload, 1);
            EXPECT_LE(m.braking_steps, m.lead_steps);
        }
    }
    rig.machine.path_planning.start_stop_speed = 70000;
    const ObjectPathResult high = rig.plan(slot);
    EXPECT_EQ(high.status, ObjectPathResult::Status::Planned);
    EXPECT_TRUE(high.message.contains(QStringLiteral("V Start/Stopp")));
    for (const PlannedSegment& s : rig.planner->planned_segments)
        EXPECT_LE(s.braking_steps, s.lead_steps);
}

TEST(ObjectPlanner, ObjectsWithoutAPathAndDrillPoints)
{
    Rig rig(1.0);
    const int32_t empty = rig.add({{10, 20, 0}, {30, 40, 0}});
    rig.drawing.object_table[static_cast<size_t>(empty)].vector_count = 0;
    EXPECT_EQ(rig.plan(empty).status, ObjectPathResult::Status::NothingToPlan);
    EXPECT_EQ(rig.plan(9999).status, ObjectPathResult::Status::NothingToPlan);
    EXPECT_EQ(rig.plan(-1).status, ObjectPathResult::Status::NothingToPlan);

    rig.machine.file_unit_factor = 2;
    const int32_t drill = rig.add({{1000, 2000, -500}, {1000, 2000, -800}}, KIND_DRILL);
    const ObjectPathResult r = rig.plan(drill);
    EXPECT_EQ(r.status, ObjectPathResult::Status::NothingToPlan);
    EXPECT_EQ(r.end, (std::array<double, 3> {2000, 4000, 0}));
    EXPECT_TRUE(rig.queued.empty());
    EXPECT_EQ(rig.planner->trace.record_sequence, 0);
    EXPECT_EQ(rig.fraes.fraeszeit, 0);
}

TEST(ObjectPlanner, TraceEntriesAndTheEndOfObject)
{
    Rig rig(1.0);
    const int32_t slot = rig.add({{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}, {0, 3000, 0}});
    PathPlanning p = default_planning();
    p.segments = 2; // three legs, three segments
    rig.machine.path_planning = p;
    const ObjectPathResult r = rig.plan(slot);
    ASSERT_EQ(r.segments, 3);
    ASSERT_EQ(rig.queued.size(), 3u);
    const TraceRing& t = rig.planner->trace;
    EXPECT_EQ(t.record_sequence, 3);
    EXPECT_EQ(t.trace_ring[0].sequence, 0);
    EXPECT_EQ(t.trace_ring[1].sequence, 1);
    EXPECT_EQ(t.trace_ring[2].sequence, -2);
    EXPECT_EQ(t.trace_ring[2].x, 0);
    EXPECT_EQ(t.trace_ring[2].y, 3000);
    // Only the last record carries the end mark.
    const auto recs = rig.records();
    EXPECT_EQ(recs[0].flags & kFlagLastOfMove, 0);
    EXPECT_EQ(recs[2].flags & kFlagLastOfMove, kFlagLastOfMove);

    // A time estimate adds the same time, queues nothing and writes only the
    // end-of-object entry.
    Rig sim(1.0);
    sim.machine.path_planning = p;
    sim.estimate_only();
    const int32_t s2 = sim.add({{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}, {0, 3000, 0}});
    sim.plan(s2);
    EXPECT_EQ(sim.fraes.fraeszeit, rig.fraes.fraeszeit);
    EXPECT_TRUE(sim.queued.empty());
    EXPECT_EQ(sim.planner->trace.record_sequence, 1);
    EXPECT_EQ(sim.planner->trace.trace_ring[0].sequence, 0);
    EXPECT_EQ(sim.planner->step_remainder, (std::array<double, 3> {}));

    PlannedSegmentListing list;
    list.vectorinlistfeld(rig.planner->planned_segments, r.segments - 1);
    ASSERT_EQ(list.lines.size(), 3u);
    const PlannedSegment& s0 = rig.planner->planned_segments[0];
    EXPECT_EQ(list.lines[0],
              "va:0 vs:" + std::to_string(s0.peak.ramp_index) + " ve:" + std::to_string(s0.exit.ramp_index) +
                  " st:" + std::to_string(s0.lead_steps) + " bs:" + std::to_string(s0.braking_steps));

    // Totals over a marked range: distance from the columns 8-13 and 15-20,
    // time from 28-33, running, with their ratio. The first call only marks.
    PlannedSegmentListing totals;
    totals.lines = {"seg 0:    300    400 ......  10.5", "seg 1:     30     40 ......   1.5", "other"};
    const std::vector<std::string> unmarked = totals.lines;
    totals.selected = 0;
    totals.sum_list_range();
    EXPECT_EQ(totals.lines, unmarked);
    totals.selected = 1;
    totals.sum_list_range();
    EXPECT_EQ(totals.mark, 0);
    EXPECT_EQ(totals.lines[0], unmarked[0] + "    500  10,5  47,6");
    EXPECT_EQ(totals.lines[1], unmarked[1] + "    550  12,0  45,8");
    EXPECT_EQ(totals.lines[2], "other");
    list.vectorinlistfeld(rig.planner->planned_segments, -1);
    EXPECT_TRUE(list.lines.empty());
}

// A plan to the machine pauses for the program's turns (the red Stop must be
// handled while a big object plans); while it pauses, another plan or move
// is refused, and the records are those of a plan that never paused.
TEST(ObjectPlanner, APlanInTurnsPausesAndRefusesPlanningWhileItPauses)
{
    Rig rig(1.0);
    std::vector<std::array<int32_t, 3>> pts;
    for (int i = 0; i < 2000; ++i)
        pts.push_back(
            {static_cast<int32_t>(100000 * std::cos(i * 0.01)), static_cast<int32_t>(100000 * std::sin(i * 0.01)), 0});
    const int32_t slot = rig.add(pts);
    const int32_t other = rig.add({{0, 0, 0}, {5000, 0, 0}});
    // A clock of the day would start again at 0 after midnight; the
    // planner's clock only goes on.
    double now = 86399.5;
    rig.planner->clock = [&] { return now += 0.05; };
    MachineTasks tasks([&] { return now; });
    // The link's sink, due a turn at every look of the plan.
    struct TurnSink final : MoveSink {
        MoveSink& to;
        MachineTasks& tasks;
        TurnSink(MoveSink& t, MachineTasks& k) : to(t), tasks(k) { }
        BacklashState backlash() override { return to.backlash(); }
        void keep_backlash(const BacklashState& s) override { to.keep_backlash(s); }
        int32_t take_move(const PlannedMove& p) override { return to.take_move(p); }
        bool take_step(const MoveRecord& s) override { return to.take_step(s); }
        void stop() override { to.stop(); }
        bool turn_due() override { return true; }
        MachineTask<void> give_turn() override { co_await tasks.next_turn(); }
    } turns(rig.planner->link_sink, tasks);

    MachineTask<ObjectPathResult> plan = rig.planner->plan_object_path_in_turns(rig.source(), slot, -1, 200000, turns);
    int paused = 0;
    std::vector<ObjectPathResult::Status> nested;
    std::vector<MoveResult::Status> nested_moves;
    while (!plan.done() && paused < 100000) {
        ++paused;
        nested.push_back(rig.plan(other).status);
        nested_moves.push_back(rig.planner->vector_fahren(0, 0, 0, 100, 0, 0, 4000).status);
        tasks.drive();
    }
    ASSERT_TRUE(plan.done());
    const ObjectPathResult r = plan.result();
    EXPECT_EQ(r.status, ObjectPathResult::Status::Planned);
    EXPECT_GT(paused, 10);
    EXPECT_GT(rig.user.last_progress_maximum, 0);
    for (auto s : nested)
        EXPECT_EQ(s, ObjectPathResult::Status::Busy);
    for (auto s : nested_moves)
        EXPECT_EQ(s, MoveResult::Status::Refused);
    EXPECT_FALSE(rig.fraes.session.fraes_abbruch());
    EXPECT_EQ(static_cast<int32_t>(rig.queued.size()), r.records);

    // The same plan without pauses queues the same records.
    Rig once(1.0);
    once.add(pts);
    once.planner->clock = [&] { return now += 0.05; };
    once.plan(slot);
    EXPECT_EQ(once.queued, rig.queued);
    // Afterwards planning works again.
    EXPECT_EQ(rig.plan(other).status, ObjectPathResult::Status::Planned);
}

// An axis that a segment does not move takes no step in its record: the
// controller steps a non-lead axis at the first lead step for any ratio above
// 0, so the fraction left by the move before (a plunge leaves one on Z) must
// neither become a step of its own nor make the resting axis the lead. It
// waits for the axis' next move, so the steps still add up to the path.
TEST(ObjectPlanner, AnAxisASegmentDoesNotMoveTakesNoStep)
{
    struct Case {
        const char* what;
        std::array<double, 3> remainder;
        std::vector<std::array<int32_t, 3>> flat; // Z constant
        std::vector<std::array<int32_t, 3>> then; // moves Z
    };
    const Case cases[] = {
        {"Z fraction above the first leg's",
         {-0.7, 0, 0.45},
         {{0, 0, -50}, {1, 0, -50}, {2000, 0, -50}, {2000, 3000, -50}, {5000, 3000, -50}},
         {{5000, 3000, -50}, {5000, 3000, 750}}},
        {"Z fraction of more than a step",
         {0.2, -0.3, 1.5},
         {{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}},
         {{3000, 3000, 0}, {3000, 3000, -400}}},
        {"X fraction along a Y line",
         {0.9, -0.5, 0},
         {{0, 0, 0}, {0, 1, 0}, {0, 4000, 0}},
         {{0, 4000, 0}, {250, 4000, 0}}},
    };
    const auto resting = [](const std::vector<std::array<int32_t, 3>>& pts, size_t a) {
        return std::all_of(pts.begin(), pts.end(), [&](const auto& p) { return p[a] == pts.front()[a]; });
    };
    for (const Case& c : cases) {
        Rig rig(1.0);
        rig.planner->step_remainder = c.remainder;
        ASSERT_EQ(rig.plan(rig.add(c.flat), 2000).status, ObjectPathResult::Status::Planned) << c.what;
        const size_t flat_records = rig.queued.size();
        ASSERT_EQ(rig.plan(rig.add(c.then), 2000).status, ObjectPathResult::Status::Planned) << c.what;
        const std::vector<MotionRecord> recs = rig.records();
        std::array<int64_t, 3> made {};
        for (size_t k = 0; k < recs.size(); ++k)
            for (int a = 0; a < 3; ++a) {
                const auto ua = static_cast<size_t>(a);
                if (k < flat_records && resting(c.flat, ua)) {
                    EXPECT_EQ(steps_made(recs[k], a), 0) << c.what << " record " << k << " axis " << a;
                }
                made[ua] += steps_made(recs[k], a);
            }
        for (size_t a = 0; a < 3; ++a)
            EXPECT_NEAR(static_cast<double>(made[a]) + rig.planner->step_remainder[a] - c.remainder[a],
                        c.then.back()[a] - c.flat.front()[a], 1e-9)
                << c.what << " axis " << a;
    }
}

// Thousands of random contours, open and closed, with short and long legs,
// repeated points, bends of every size and Z moves: the controller's
// stepping of the records plus the remainder is exactly the commanded path,
// every segment's ramp positions are ordered, every record brakes within its
// steps, and a time estimate gives the same time as a real run.
TEST(ObjectPlanner, RandomContoursArriveExactly)
{
    std::mt19937 rng(20261214);
    std::uniform_real_distribution<double> unit(-1, 1);
    Rig rig, sim;
    sim.estimate_only();
    for (Rig* r : {&rig, &sim})
        r->machine.steps_per_unit = {kDefaultStepsPerUnit, kDefaultStepsPerUnit * 1.5, kDefaultStepsPerUnit / 2};
    for (int c = 0; c < 3000; ++c) {
        const int n = 2 + static_cast<int>(rng() % 40);
        const double scale = std::pow(10.0, 2 + 5 * std::fabs(unit(rng))); // 100 units .. 4 m
        std::vector<std::array<int32_t, 3>> pts;
        std::array<double, 3> p {unit(rng) * 4e6, unit(rng) * 4e6, unit(rng) * 4e5};
        for (int i = 0; i < n; ++i) {
            pts.push_back({static_cast<int32_t>(p[0]), static_cast<int32_t>(p[1]), static_cast<int32_t>(p[2])});
            const int kind = static_cast<int>(rng() % 6);
            if (kind == 0)
                continue; // repeated point
            const double len = kind == 1 ? 400 * std::fabs(unit(rng)) : scale * std::fabs(unit(rng));
            p[0] += unit(rng) * len;
            p[1] += unit(rng) * len;
            p[2] += (rng() % 4 == 0) ? unit(rng) * len : 0;
        }
        if (rng() % 2 == 0)
            pts.push_back(pts.front());
        const double feed = 4000 + 400000 * std::fabs(unit(rng));
        PathPlanning pl = default_planning();
        pl.segments = static_cast<int16_t>(rng() % 8);
        pl.smoothing = static_cast<int32_t>(rng() % 1001);
        rig.machine.path_planning = sim.machine.path_planning = pl;

        const std::array<double, 3> before = rig.planner->step_remainder;
        rig.queued.clear();
        const int32_t slot = rig.add(pts);
        const ObjectPathResult r = rig.plan(slot, feed);
        ASSERT_EQ(r.status, ObjectPathResult::Status::Planned) << c;
        const double time_real = rig.fraes.fraeszeit;
        sim.fraes.fraeszeit = 0;
        rig.fraes.fraeszeit = 0;
        sim.plan(sim.add(pts), feed);
        ASSERT_EQ(sim.fraes.fraeszeit, time_real) << c;

        std::array<int64_t, 3> made {};
        for (const MotionRecord& m : rig.records()) {
            ASSERT_LE(m.braking_steps, m.lead_steps) << c;
            for (int a = 0; a < 3; ++a)
                made[static_cast<size_t>(a)] += steps_made(m, a);
        }
        for (size_t a = 0; a < 3; ++a) {
            const double commanded = (pts.back()[a] - pts.front()[a]) * rig.machine.steps_per_unit[a];
            ASSERT_NEAR(static_cast<double>(made[a]) + rig.planner->step_remainder[a] - before[a], commanded, 1e-6)
                << "contour " << c << " axis " << a;
            ASSERT_LT(std::fabs(rig.planner->step_remainder[a]), 2.0) << c;
        }
        for (int32_t s = 0; s < r.segments; ++s) {
            const PlannedSegment& seg = rig.planner->planned_segments[static_cast<size_t>(s)];
            ASSERT_LE(seg.entry.ramp_index, seg.peak.ramp_index) << c << " segment " << s;
            ASSERT_GE(seg.peak.ramp_index, seg.exit.ramp_index) << c << " segment " << s;
        }
    }
}
