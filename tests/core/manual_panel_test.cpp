// The manual operation's plain parts: dropping unsent records behind a stop,
// a jog held back on the PC counting as motion, the user distance and
// set-output value fields, and the I/O panel's rows and texts.
#include <gtest/gtest.h>

#include "controller/command_catalogue.h"
#include "controller/io_panel_state.h"
#include "controller/link_bytes.h"
#include "controller/manual_moves.h"
#include "controller/motion_planner.h"
#include "link_fixture.h"
#include "params/ramp.h"

using namespace korvida;

TEST(ManualPanel, DroppingRecordsKeepsEveryFrame)
{
    const std::string record13 = std::string(1, '\x01') + std::string(12, '\x7F'); // lead X, long form
    const std::string record8 = std::string(1, '\x82') + std::string(7, '\x0F');   // short form
    std::string stream = frame_bytes(cmd::jog_mode, std::string(1, '\x03')) + record13 + frame_bytes(cmd::moving) +
        record8 + record13 + frame_bytes(cmd::output_on, std::string {'\x02', '\x03'});
    drop_record_bytes(stream);
    EXPECT_EQ(stream,
              frame_bytes(cmd::jog_mode, std::string(1, '\x03')) + frame_bytes(cmd::moving) +
                  frame_bytes(cmd::output_on, std::string {'\x02', '\x03'}));
}

// Manual moves on a link whose controller the test plays: 400 steps per mm,
// jogs of 1 mm, credit enough for every record.
struct JogRig {
    korvida::test::LinkFixture f;
    MachineState& m = f.machine;
    MotionPlanner planner {m, f.fraes};
    ParamStore params;
    ManualMoves moves {f.link, planner, m, params};

    JogRig()
    {
        m.steps_per_unit = {0.01, 0.01, 0.01};
        for (size_t a = 0; a < 3; ++a)
            m.machine_area[a] = {0, 120000};
        m.max_travel_units = 12000000;
        m.manual_speed = {{{400000, 400000, 200000}, {40000, 40000, 40000}}};
        m.path_planning = PathPlanning {500, 100, 1000, 3, 5, 100};
        QString error;
        EXPECT_TRUE(build_ramp_tables(design_ramp().step_frequencies, planner.tables, error));
        planner.queue_message = [this](uint8_t code, const std::string& payload) {
            f.link.queue_message(LinkMessage {code, payload});
        };
        moves.distance = QStringLiteral("1 mm");
        f.link.data_credit = 100;
        f.receive(msg::command_credit, korvida::test::bytes({0}));
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            f.link.transmit_tick();
        f.sent();
    }
    // One status poll as the program asks it, positions first, answered with
    // the machine at x_steps on X.
    void poll(int32_t x_steps, bool moving)
    {
        f.link.queue_message(command(cmd::positions, std::string(1, '\xFF')));
        f.link.queue_message(command(cmd::moving));
        ticks(1);
        f.receive(6, long_to_bytes(x_steps));
        f.receive(7, std::string(4, '\0'));
        f.receive(8, std::string(4, '\0'));
        f.receive(msg::moving, korvida::test::bytes({moving ? 1 : 0}));
    }
};

// A jog pressed while the controller still holds the end of a limit stop
// waits on the PC; the motion poll only asks, passes it and is answered
// "standing". Once the record has left, the jog still counts as motion
// until a report asked after it is in: a second jog is refused meanwhile.
TEST(ManualPanel, AJogHeldBehindTheEndOfALimitStopCountsAsMotionUntilReported)
{
    using korvida::test::bytes;
    JogRig r;
    korvida::test::LinkFixture& f = r.f;
    ManualMoves& moves = r.moves;
    const auto ticks = [&](int n) { r.ticks(n); };
    const auto motion_report = [&] { r.poll(0, false); };

    // The limit stop's end goes out and is not yet known to be worked off.
    f.link.queue_message(command(cmd::end_limit_stop));
    ticks(1);
    ASSERT_TRUE(f.link.limit_stop_lifting());
    ASSERT_TRUE(moves.jog_press(3));
    const int32_t records = f.link.data_queue.count;
    ASSERT_GT(records, 0);
    motion_report();
    ticks(5);
    EXPECT_EQ(f.link.records_sent(), 0) << "a record sent while the stop is still on is dropped";
    EXPECT_TRUE(moves.moves_refused());

    // The controller reports the end worked off: the jog leaves.
    f.receive(msg::command_credit, bytes({0}));
    ticks(records);
    ASSERT_EQ(f.link.records_sent(), records);
    EXPECT_TRUE(moves.moves_refused()) << "the report came before the jog left";
    EXPECT_FALSE(moves.jog_press(3));
    EXPECT_EQ(f.link.data_queue.count, 0);
    motion_report();
    EXPECT_TRUE(moves.moves_refused()) << "its positions were asked before it reported the rest";
    motion_report();
    EXPECT_FALSE(moves.moves_refused());
}

// The poll asks the positions before the motion state: the answer that
// says the machine came to rest can come with positions from just before
// the end. A jog reckoned from those would run past the machine area's end.
TEST(ManualPanel, AJogAfterAMoveWaitsForAPositionAskedAtRest)
{
    JogRig r;
    korvida::test::LinkFixture& f = r.f;
    ManualMoves& moves = r.moves;
    r.m.machine_area[0] = {0, 600}; // X 0..1,5 mm
    const auto ticks = [&](int n) { r.ticks(n); };
    const auto poll = [&](int32_t x_steps, bool moving) { r.poll(x_steps, moving); };
    poll(0, false);
    ASSERT_FALSE(moves.moves_refused());
    ASSERT_TRUE(moves.jog_press(3)); // X+ 1 mm
    ticks(f.link.data_queue.count + 1);
    ASSERT_EQ(f.link.data_queue.count, 0);
    // The positions were read half-way, the motion state once it had ended.
    poll(200, false);
    ASSERT_EQ(f.link.machine_position[0], 0.5 * 40000);
    EXPECT_TRUE(moves.moves_refused()) << "a jog of 1 mm from 0,5 mm would be let through, the machine being at 1 mm";
    EXPECT_FALSE(moves.jog_press(3));
    // The next poll's positions were asked at rest: the jog takes the room left.
    poll(400, false);
    EXPECT_FALSE(moves.moves_refused());
    EXPECT_DOUBLE_EQ(moves.jog_distance(0, 1), 0.5 * 40000);
}

TEST(ManualPanel, SetOutputValueField)
{
    struct Case {
        const char* typed;
        const char* kept;
        bool refused;
    };
    const Case cases[] = {
        {"1.5", "1,5", false}, // a point is the decimal separator, never a group separator
        {"1.000", "1,000", false}, {"12,5", "12,5", false}, {"", "0", false},
        {"-3", "7", true}, // negative values are refused
        {"7-", "7", true},         {"1,2,3", "7", true},    {"1a", "7", true},
        {"03", "3", false},        {"0,5", "0,5", false},
    };
    for (const Case& c : cases) {
        const ValueFieldEdit e = set_output_value_changed(QString::fromLatin1(c.typed), QStringLiteral("7"));
        EXPECT_EQ(e.text, QString::fromLatin1(c.kept)) << c.typed;
        EXPECT_EQ(e.refused, c.refused) << c.typed;
        // Only an emptied field's "0" is selected for the next key to replace.
        EXPECT_EQ(e.select_all, c.typed[0] == 0) << c.typed;
    }
}

TEST(ManualPanel, UserDistanceField)
{
    QString last;
    EXPECT_EQ(user_distance_changed(QStringLiteral("x"), 1, last).text, QStringLiteral("2,50"));
    EXPECT_EQ(user_distance_changed(QStringLiteral("3,5"), 3, last).text, QStringLiteral("3,5"));
    const FieldEdit minus = user_distance_changed(QStringLiteral("-3,5"), 1, last);
    EXPECT_EQ(minus.text, QStringLiteral("3,5"));
    EXPECT_EQ(minus.caret, 0);
    EXPECT_EQ(user_distance_changed(QStringLiteral("a3,5"), 0, last).text, QStringLiteral("0"));
    // A point is the decimal separator: "12.5" is 12,5 mm, never 125 mm.
    const FieldEdit point = user_distance_changed(QStringLiteral("12.5"), 4, last);
    EXPECT_EQ(point.text, QStringLiteral("12,5"));
    EXPECT_EQ(point.caret, 4);
    EXPECT_EQ(user_distance_changed(QStringLiteral("1,2,3"), 5, last).text, QStringLiteral("12,5"));
    EXPECT_EQ(user_distance_left(QStringLiteral("0")), QStringLiteral("2,50"));
    EXPECT_EQ(user_distance_left(QStringLiteral("1,5")), QStringLiteral("1,50"));
}

struct PanelWorld {
    MillingState fraes;
    MachineState machine;
    ControllerLink link {fraes, machine};
    IoPanelState io {link, machine};
};

TEST(ManualPanel, EightRowsAtMostInPortOrder)
{
    PanelWorld w;
    w.machine.port_config[0].input_shown.fill(true);
    w.machine.port_config[0].output_shown[1] = true;
    w.machine.port_config[1].input_shown[0] = true;
    // A port shown as one value but not marked for the panel gives no row.
    w.machine.port_config[2].input_whole_port = true;
    w.io.layout();
    ASSERT_EQ(w.io.row_count, 8);
    EXPECT_EQ(w.io.input_lines().size(), 8u);
    EXPECT_TRUE(w.io.output_lines().empty());
    EXPECT_EQ(w.io.input_lines()[7].port_pin, QStringLiteral("0/7"));
}

TEST(ManualPanel, OutputsAreJudgedByTheirOwnPortAndLogic)
{
    PanelWorld w;
    PortConfig& p3 = w.machine.port_config[3];
    p3.output_shown[5] = p3.output_manual[5] = true;
    p3.output_logic[5] = true; // "EIN = LOW"
    p3.output_names[5] = QStringLiteral("Kühlung");
    w.machine.port_config[0].output_shown[0] = true; // not switchable by hand
    w.io.layout();
    w.link.output_ports[0] = 0xFF; // port 0 all set: must not caption port 3
    w.io.refresh();
    ASSERT_EQ(w.io.output_lines().size(), 2u);
    EXPECT_EQ(w.io.output_lines()[1].state, QStringLiteral("EIN"));
    EXPECT_FALSE(w.io.output_click(0));
    const std::optional<SetOutputDialog> d = w.io.output_click(1);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->caption, QStringLiteral("(3/5) Kühlung setzen"));
    EXPECT_EQ(d->button, QStringLiteral("AUS"));
    EXPECT_EQ(w.fraes.curPort, 3);
    EXPECT_EQ(w.fraes.curPin, 5);
}

// The set operations write the machine state and the stored texts at once,
// without the controller.
struct PointWorld {
    MillingState fraes;
    MachineState machine;
    ParamStore params;
    ControllerLink link {fraes, machine};
    MotionPlanner planner {machine, fraes};
    ManualMoves moves {link, planner, machine, params};
    struct FollowUp final : ParamFollowUp {
        void update_param() override { }
        void process_param() override { }
        void verarbeite_makro() override { }
        void berechne_param_np() override { ++workpiece_zero; }
        void show_park_position() override { ++park_fields; }
        int workpiece_zero = 0, park_fields = 0;
    } follow_up;
    PointWorld()
    {
        moves.follow_up = &follow_up;
        link.machine_position[0] = 400000;
        link.machine_position[1] = -80000;
        link.machine_position[2] = 20000;
        machine.tool_length_z = 1000;
    }
};

TEST(ManualPanel, SettingTheZeroPointAndTheParkPosition)
{
    PointWorld w;
    ASSERT_TRUE(w.moves.set_zero(0));
    EXPECT_EQ(w.machine.drawing_offset, (Axis3 {-400000, 80000, -19000}));
    EXPECT_EQ(w.link.tool_position[0], 0);
    EXPECT_EQ(w.link.tool_position[2], 0);
    EXPECT_EQ(w.machine.workpiece_zero, (Axis3 {400000, -80000, 19000}));
    EXPECT_EQ(w.params.param_texts.coord_texts[0][0], QStringLiteral("10,00"));
    EXPECT_EQ(w.follow_up.workpiece_zero, 1);

    // Z alone leaves X and Y.
    w.machine.zero_point = {0, 0, 5};
    ASSERT_TRUE(w.moves.set_zero(2));
    EXPECT_EQ(w.machine.drawing_offset, (Axis3 {-400000, 80000, -18995}));

    ASSERT_TRUE(w.moves.set_park());
    EXPECT_EQ(w.machine.park_position, (Axis3 {400000, -80000, 20000}));
    EXPECT_EQ(w.params.param_texts.coord_texts[1][0], QStringLiteral("10,00"));
    EXPECT_EQ(w.params.param_texts.coord_texts[1][1], QStringLiteral("-2,00"));
    EXPECT_EQ(w.follow_up.park_fields, 1);

    w.fraes.session.job_becomes_active(); // from the start click on
    EXPECT_FALSE(w.moves.set_park());
    EXPECT_FALSE(w.moves.set_reference(0));
}
