// The jog test display's tick with injected ticks: the smoothed change, its
// feed and move, the widths that end a tick, a width never known, and the
// refusal while the emergency stop is latched.
#include <gtest/gtest.h>

#include "controller/jog_test_display.h"
#include "params/ramp.h"

using namespace korvida;

namespace {

struct Rig {
    MillingState fraes;
    MachineState machine;
    ControllerLink link {fraes, machine};
    MotionPlanner planner {machine, fraes};
    JogTestDisplay display {link, planner};
    std::vector<MotionRecord> records;

    Rig()
    {
        QString error;
        EXPECT_TRUE(build_ramp_tables(design_ramp().step_frequencies, planner.tables, error));
        machine.steps_per_unit = {0.01, 0.01, 0.01}; // 400 steps per mm
        fraes.controller_aktive = true;              // its moves go to a connected machine
        planner.queue_message = [this](uint8_t, const std::string& p) {
            if (auto r = parse_motion_record(p))
                records.push_back(*r);
        };
    }
    // `ticks` ticks, Xpos rising by `step` before each.
    std::optional<QString> run(int ticks, double step, const QString& width)
    {
        std::optional<QString> line;
        for (int i = 0; i < ticks; ++i) {
            display.Xpos += step;
            line = display.tick(width, i * 0.01);
        }
        return line;
    }
};

} // namespace

TEST(JogTestDisplay, SteadyChangeBecomesAMovePerTick)
{
    Rig rig;
    const std::optional<QString> line = rig.run(10, 1, QStringLiteral(" 0,1 mm "));
    EXPECT_EQ(rig.display.streckenfaktor, 10);
    EXPECT_DOUBLE_EQ(rig.display.sollpos, 1);
    EXPECT_DOUBLE_EQ(rig.display.strecke, 1);
    EXPECT_DOUBLE_EQ(rig.display.v_ist, 400000);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, QStringLiteral("10  1  1"));
    // The tenth tick's move: 4000 units (40 steps) in X, running into the next.
    rig.records.clear();
    rig.run(1, 1, QStringLiteral("0,1 mm"));
    ASSERT_EQ(rig.records.size(), 1u);
    EXPECT_EQ(rig.records[0].lead_steps, 40);
    EXPECT_EQ(rig.records[0].flags, 1 + 16);
}

TEST(JogTestDisplay, FastChangeIsHeldAtTheTopFeed)
{
    Rig rig;
    rig.run(10, 5, QStringLiteral("1 mm"));
    EXPECT_DOUBLE_EQ(rig.display.sollpos, 5);
    EXPECT_DOUBLE_EQ(rig.display.v_ist, JogTestDisplay::kMaxSpeed);
    EXPECT_DOUBLE_EQ(rig.display.strecke, 0.4);
}

TEST(JogTestDisplay, TicksThatMoveNothing)
{
    struct Case {
        const char* what;
        QString width;
        bool estop;
    };
    const Case cases[] = {
        {"endlos", QStringLiteral("endlos"), false},
        {"10 mm", QStringLiteral("  10 mm"), false},
        {"no width known yet", QStringLiteral("User"), false},
        {"emergency stop", QStringLiteral("0,1 mm"), true},
    };
    for (const Case& c : cases) {
        Rig rig;
        if (c.estop)
            rig.link.fraes.session.raise_alarm(MachineHold::EmergencyStop);
        const std::optional<QString> line = rig.run(12, 1, c.width);
        EXPECT_FALSE(line.has_value()) << c.what;
        EXPECT_TRUE(rig.records.empty()) << c.what;
        if (!c.estop) {
            EXPECT_EQ(rig.display.Xpos_last, 0) << c.what; // the tick ended at once
        }
    }
}
