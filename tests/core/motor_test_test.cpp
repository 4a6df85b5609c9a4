// The motor test's state machine on a link whose queues are read directly:
// the circle test's chords, the "V konst" of the circle fields, the feed
// buttons, the refusals that queue nothing and the fields' number check.
#include <gtest/gtest.h>

#include <cmath>

#include "controller/motor_test.h"
#include "params/ramp.h"

using namespace korvida;

namespace {

// Drives the motor test without hardware: a rig wires planner, link and test to one shared machine
// and milling state, and what the planner emits lands in the link's queues, where the cases count
// or parse it. A start either begins a run, which ticks then feed with records, or is turned down
// and leaves the queues empty. The remaining cases work on the text fields alone, whose numbers
// are written with a decimal comma.
struct Rig {
    MillingState fraes;
    MachineState machine;
    ControllerLink link {fraes, machine};
    MotionPlanner planner {machine, fraes};
    MotorTest test {link, planner, machine};

    Rig()
    {
        QString error;
        EXPECT_TRUE(build_ramp_tables(design_ramp().step_frequencies, planner.tables, error));
        machine.steps_per_unit = {0.01, 0.01, 0.01}; // 400 steps per mm
        // The planner reaches the link only through this hook; without it no record would arrive
        // in the queues read below. It captures this, so a Rig must stay where it was built and
        // not be copied or moved.
        planner.queue_message = [this](uint8_t code, const std::string& p) { link.queue_message({code, p}); };
        // With this flag off, start() answers NoLink, as the last row of the refusal table shows.
        fraes.controller_aktive = true;
    }
    // Empties the data queue while reading it, so a second call finds nothing. Payloads that do
    // not parse as motion records are dropped, and the command queue is left alone.
    std::vector<MotionRecord> records()
    {
        std::vector<MotionRecord> out;
        while (link.data_queue.count > 0) {
            if (auto r = parse_motion_record(link.data_queue.front().payload))
                out.push_back(*r);
            link.data_queue.pop();
        }
        return out;
    }
    int64_t queued() const { return link.data_queue.count + link.command_queue.count; }
};

} // namespace

TEST(MotorTest, CircleChordsAreUnbrakedAndRunAtTheirOwnRatesReload)
{
    Rig rig;
    ASSERT_EQ(rig.test.start(MotorTest::Mode::Circle), MotorTest::Start::Started);
    // 2.8648 degrees is 0.05 rad. On the radius of 400000 units (10 mm) that is an arc of 20000
    // units, or 200 steps.
    EXPECT_NEAR(rig.test.circle_step, 2.8648, 1e-4);
    EXPECT_EQ(rig.test.circle_point, (std::array<int32_t, 2> {0, 400000}));
    rig.test.clock = [] { return 0.0; }; // a tick of all its passes, however slow the machine
    rig.test.tick();
    const std::vector<MotionRecord> recs = rig.records();
    ASSERT_EQ(recs.size(), size_t {MotorTest::kPassesPerTick});
    // Each chord's steps: its share of the circle plus what the controller
    // left of the chord before.
    std::array<double, 2> from {0, 400000};
    std::array<double, 2> rest {0, 0};
    for (size_t i = 0; i < recs.size(); ++i) {
        // The angle is counted from the start point on the Y axis, hence sine for X and cosine for
        // Y. The first chord ends at (19992, 399500), which is 199.92 steps in X and -5 in Y.
        const double a = static_cast<double>(i + 1) * rig.test.circle_step * 3.14159265358979 / 180;
        const std::array<double, 2> to {std::round(std::sin(a) * 400000), std::round(std::cos(a) * 400000)};
        const double dx = (to[0] - from[0]) * 0.01 + rest[0], dy = (to[1] - from[1]) * 0.01 + rest[1];
        // 30 * 40000 * 0.01 is 12000 steps along the path, scaled by the longer axis's share of
        // the chord. The first chord gives 12000 * 199.92 / 199.98, rounded to 11996, and so a
        // reload of floor(2303750 / 11996) = 192.
        const double rate = std::round(std::max(std::fabs(dx), std::fabs(dy)) * 30 * 40000 * 0.01 / std::hypot(dx, dy));
        EXPECT_EQ(recs[i].flags & 8, 0) << i;
        EXPECT_EQ(recs[i].braking_steps, 0) << i;
        EXPECT_EQ(recs[i].timer_reload, std::floor(2303750 / rate)) << i;
        // controller_steps gives a count without a sign, so the sign of the wanted move is put
        // back before subtracting. Were 200 steps made for 199.92, the next chord would start with
        // -0.08.
        const double made_x = static_cast<double>(controller_steps(recs[i].x_ratio, recs[i].lead_steps));
        const double made_y = static_cast<double>(controller_steps(recs[i].y_ratio, recs[i].lead_steps));
        rest = {dx - (dx < 0 ? -made_x : made_x), dy - (dy < 0 ? -made_y : made_y)};
        // The next chord starts from the ideal point, not from the one reached: the difference is
        // already in rest and would otherwise count twice.
        from = to;
    }
    EXPECT_EQ(rig.fraes.fraeszeit, 0);
}

TEST(MotorTest, VkonstOfTheCircleFieldsAndItsTaking)
{
    Rig rig;
    EXPECT_EQ(rig.test.vkonst_text(), QStringLiteral("2210"));
    ParamStore params;
    ASSERT_TRUE(rig.test.take_vkonst(params));
    EXPECT_EQ(rig.machine.path_planning.const_speed, 2210);
    EXPECT_EQ(params.param_texts.planning_texts[5], QStringLiteral("2210"));
    // A radius that gives no circle divides by zero in the formula: no
    // constant is shown and none taken.
    for (const char* radius : {"0", "-3", "abc"}) {
        rig.test.radius_text = QString::fromLatin1(radius);
        EXPECT_TRUE(rig.test.vkonst_text().isEmpty()) << radius;
        EXPECT_FALSE(rig.test.take_vkonst(params)) << radius;
    }
    // The refused takings left the constant from the first, successful one in place.
    EXPECT_EQ(rig.machine.path_planning.const_speed, 2210);
}

TEST(MotorTest, FeedButtonsOfTheCircleTest)
{
    Rig rig;
    struct Case {
        const char* before;
        bool raise;
        const char* after;
    };
    // The lower limit is checked before the step is taken: 2,00 stays, while 2,5 is still above 2
    // and drops to 1,50. Results are written with two decimals whatever was typed.
    const Case cases[] = {
        {"30,00", true, "31,00"}, {"2,00", false, "2,00"}, {"2,5", false, "1,50"}, {"3", false, "2,00"}};
    for (const Case& c : cases) {
        rig.test.circle_feed_text = QString::fromLatin1(c.before);
        c.raise ? rig.test.raise_circle_feed() : rig.test.lower_circle_feed();
        EXPECT_EQ(rig.test.circle_feed_text, QString::fromLatin1(c.after)) << c.before;
    }
}

// Fields that would give the planners nonsense and a machine that is not
// free to move: the start is refused and nothing is queued.
TEST(MotorTest, RefusedStartsQueueNothing)
{
    struct Case {
        const char* what;
        // Spoils one thing in a rig that could otherwise start, so the row's result comes from
        // that alone.
        std::function<void(Rig&)> set;
        MotorTest::Mode mode = MotorTest::Mode::Continuous;
        MotorTest::Start result = MotorTest::Start::Refused;
    };
    // The limits are tried just past their edge: 53688 mm * 40000 is 2147520000, above the 32-bit
    // maximum of 2147483647, while 53687 mm would still fit. A pause of 65536 is one more than 16
    // bits hold. The 20-digit values exceed even 64 bits, so they also cover the conversion from
    // text.
    const Case cases[] = {
        {"emergency stop", [](Rig& r) { r.fraes.session.raise_alarm(MachineHold::EmergencyStop); }},
        {"limit switch", [](Rig& r) { r.fraes.session.limit_switch_reported(); }},
        {"job", [](Rig& r) { r.fraes.session.job_becomes_active(); }},
        {"moving", [](Rig& r) { r.fraes.fahrflag = true; }},
        {"feed 0", [](Rig& r) { r.test.feed_text = QStringLiteral("0"); }},
        {"feed negative", [](Rig& r) { r.test.feed_text = QStringLiteral("-5"); }},
        {"pause too long", [](Rig& r) { r.test.pause_text = QStringLiteral("65536"); }},
        {"pause negative", [](Rig& r) { r.test.pause_text = QStringLiteral("-1"); }},
        {"radius 0", [](Rig& r) { r.test.radius_text = QStringLiteral("0"); }, MotorTest::Mode::Circle},
        {"circle feed 0", [](Rig& r) { r.test.circle_feed_text = QStringLiteral("0,00"); }, MotorTest::Mode::Circle},
        // Lengths beyond the 32-bit units the test counts them in: a circle
        // of them would be cut to a straight run.
        {"distance 20 digits", [](Rig& r) { r.test.distance_text = QStringLiteral("99999999999999999999"); }},
        {"distance -20 digits", [](Rig& r) { r.test.distance_text = QStringLiteral("-99999999999999999999"); }},
        {"distance 53688", [](Rig& r) { r.test.distance_text = QStringLiteral("53688"); }},
        {"distance -53688", [](Rig& r) { r.test.distance_text = QStringLiteral("-53688"); }},
        {"radius 20 digits", [](Rig& r) { r.test.radius_text = QStringLiteral("99999999999999999999"); },
         MotorTest::Mode::Circle},
        {"radius -20 digits", [](Rig& r) { r.test.radius_text = QStringLiteral("-99999999999999999999"); },
         MotorTest::Mode::Circle},
        {"radius 53688", [](Rig& r) { r.test.radius_text = QStringLiteral("53688"); }, MotorTest::Mode::Circle},
        {"feed -20 digits", [](Rig& r) { r.test.feed_text = QStringLiteral("-99999999999999999999"); }},
        {"circle feed -20 digits", [](Rig& r) { r.test.circle_feed_text = QStringLiteral("-99999999999999999999"); },
         MotorTest::Mode::Circle},
        {"pause 20 digits", [](Rig& r) { r.test.pause_text = QStringLiteral("99999999999999999999"); }},
        {"pause -20 digits", [](Rig& r) { r.test.pause_text = QStringLiteral("-99999999999999999999"); }},
        {"no link", [](Rig& r) { r.fraes.controller_aktive = false; }, MotorTest::Mode::Continuous,
         MotorTest::Start::NoLink},
    };
    for (const Case& c : cases) {
        // A new rig for each row, since alarms, flags and field texts would otherwise carry over
        // into the next.
        Rig rig;
        c.set(rig);
        QString why;
        EXPECT_EQ(rig.test.start(c.mode, &why), c.result) << c.what;
        // A reason is given exactly when the start is Refused; NoLink leaves the text empty.
        EXPECT_EQ(c.result == MotorTest::Start::Refused, !why.isEmpty()) << c.what;
        // A tick after the failed start must not set a half-prepared run going.
        rig.test.tick();
        EXPECT_EQ(rig.queued(), 0) << c.what;
        EXPECT_EQ(rig.test.phase(), MotorTest::Phase::Idle) << c.what;
    }
}

TEST(MotorTest, FieldNumberCheck)
{
    struct Case {
        const char* typed;
        int caret;
        const char* last_before;
        const char* text;
        int caret_after;
    };
    // A valid text stays as typed. A bad character brings back the last good text with the caret
    // one place left, an emptied field becomes 0, and with no last text the default steps in with
    // the caret at its end.
    const Case cases[] = {
        {"5,5", 3, "5,00", "5,5", 3},
        {"5,x", 3, "5,00", "5,00", 2},
        {"", 0, "5,00", "0", 1},
        {"x", 1, "", "1,00", 4},
    };
    for (const Case& c : cases) {
        QString last = QString::fromLatin1(c.last_before);
        const MotorFieldEdit e =
            motor_field_changed(QString::fromLatin1(c.typed), c.caret, last, QStringLiteral("1,00"));
        EXPECT_EQ(e.text, QString::fromLatin1(c.text)) << c.typed;
        EXPECT_EQ(e.caret, c.caret_after) << c.typed;
    }
    // Leaving is stricter than typing: the 0 that an emptied field shows is replaced by 1,00, and
    // a pause loses its fraction.
    EXPECT_EQ(motor_length_field_left(QStringLiteral("0")), QStringLiteral("1,00"));
    EXPECT_EQ(motor_pause_field_left(QStringLiteral("100,5")), QStringLiteral("100"));
}
