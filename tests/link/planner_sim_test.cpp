// The straight-move planner's records, queued on the real link and executed
// step by step by the simulated controller, bring the machine to the
// commanded position: per axis, the controller's steps equal the commanded
// steps plus the backlash compensation held, less the remainder the planner
// carries.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "controller/motion_planner.h"
#include "link_rig.h"
#include "params/ramp.h"

using namespace korvida;
using korvida::sim::LinkRig;
using korvida::sim::SimOptions;

TEST(PlannerOnTheSimulatedController, RandomMovesEndAtTheCommandedPosition)
{
    SimOptions o;
    o.time_scale = 0; // records execute as they arrive
    LinkRig rig(o);
    QString error;
    ASSERT_TRUE(rig.connect(&error)) << error.toStdString();

    MachineState machine;
    init_maschine_param(machine);
    machine.backlash_steps = {4, 0, 7};
    MotionPlanner planner(machine, rig.fraes);
    ASSERT_TRUE(build_ramp_tables(design_ramp().step_frequencies, planner.tables, error));
    int64_t queued = 0;
    planner.queue_message = [&](uint8_t code, const std::string& payload) {
        rig.link.queue_message(LinkMessage {code, payload});
        ++queued;
    };

    std::mt19937 rng(99);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::array<double, 3> pos {};
    for (int i = 0; i < 400; ++i) {
        std::array<double, 3> to {};
        const double scale = std::pow(10.0, 1 + 6 * std::fabs(unit(rng))); // 10 units .. 400 mm
        for (size_t a = 0; a < 3; ++a)
            to[a] = std::clamp(pos[a] + (rng() % 3 == 0 ? 0 : unit(rng) * scale), -4e7, 4e7);
        planner.vector_fahren(pos[0], pos[1], pos[2], to[0], to[1], to[2], 20000 + 200000 * std::fabs(unit(rng)));
        pos = to;
    }
    ASSERT_GT(queued, 200);
    ASSERT_TRUE(LinkRig::wait_until([&] { return rig.sim.executed_count() == queued; }, 120000))
        << rig.sim.executed_count() << " of " << queued;
    for (int a = 0; a < 3; ++a) {
        const auto ua = static_cast<size_t>(a);
        const double expected =
            pos[ua] * machine.steps_per_unit[ua] + machine.backlash_state[ua] - planner.step_remainder[ua];
        EXPECT_NEAR(rig.sim.position(a), expected, 1e-6) << "axis " << a;
        EXPECT_LT(std::fabs(planner.step_remainder[ua]), 2.0);
    }
    EXPECT_TRUE(rig.sim.violations().empty()) << rig.sim.violations().front();
}
