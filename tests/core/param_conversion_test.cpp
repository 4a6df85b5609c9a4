// The parameter conversion: machine state from the dialog's values, the
// controller's set-up commands, refusals that leave everything as it was,
// and the radius-compensation report.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <vector>

#include "model/drawing.h"
#include "params/param_conversion.h"
#include "tests/support/param_rig.h"

using namespace korvida;
using korvida::test::bytes;
using korvida::test::ParamRig;

namespace {

// 1600 steps per revolution over 3 mm of travel, with 40000 units to the millimetre: 3 * 40000 =
// 120000 units, or about 0.0133 steps per unit.
constexpr double kSpu = 1600.0 / 120000.0;

// Begins each test with a dialog started on the design values and with empty message lists.
struct Started : ::testing::Test {
    QTemporaryDir dir;
    ParamRig rig;
    void SetUp() override
    {
        // The file doesn't exist in the new temporary directory, so no stored parameters can
        // replace the design values.
        rig.start(dir.filePath(QStringLiteral("none.par")));
        // Whatever the start queued or reported is dropped. The tests count messages from here and
        // compare the queue as a whole.
        rig.queue.messages.clear();
        rig.user.messages.clear();
    }
    ParamDialogModel& m() { return rig.dialog.model; }
};

} // namespace

TEST_F(Started, DesignValuesGiveTheHandComputedMachineState)
{
    const MachineState& s = rig.machine;
    for (int a = 0; a < 3; ++a)
        EXPECT_DOUBLE_EQ(s.steps_per_unit[a], kSpu) << a;
    // The area's ends are in steps: 1000 mm are 40000000 units, which gives about 533333.3 steps.
    EXPECT_DOUBLE_EQ(s.machine_area[0][1], 1000 * 40000 * kSpu);
    EXPECT_DOUBLE_EQ(s.machine_area[1][1], 600 * 40000 * kSpu);
    EXPECT_DOUBLE_EQ(s.machine_area[2][1], 200 * 40000 * kSpu);
    // In units and not in steps: the longest of the three travels, 1000 mm * 40000.
    EXPECT_EQ(s.max_travel_units, 40000000);
    // Entry 0 serves X and Y together and entry 1 serves Z. 30 * 40000 = 1200000 units.
    EXPECT_DOUBLE_EQ(s.rapid_speed[0], 1200000);
    EXPECT_DOUBLE_EQ(s.rapid_speed[1], 1200000);
    EXPECT_DOUBLE_EQ(s.manual_speed[0][2], 1000000);
    EXPECT_DOUBLE_EQ(s.manual_speed[1][0], 400000);
    EXPECT_DOUBLE_EQ(s.ref_speed[0][1], 400000);
    EXPECT_DOUBLE_EQ(s.ref_speed[1][1], 80000);
    EXPECT_EQ(s.safety_height, 40000);
    EXPECT_EQ(s.chipbreak_retract, 40000);
    EXPECT_EQ(s.direction_flags, (std::array<int16_t, 3> {1, 1, 1}));
    // 0.010 mm are 400 units and so about 5.33 steps. The fraction is kept.
    EXPECT_DOUBLE_EQ(s.backlash_steps[0], 0.010 * 40000 * kSpu);
    EXPECT_EQ(s.path_planning, (PathPlanning {100, 500, 1000, 3, 5, 100}));
    EXPECT_DOUBLE_EQ(s.file_unit_factor, 1);
    EXPECT_EQ(s.zero_point, (Axis3 {0, 0, 0}));
    EXPECT_EQ(s.drawing_offset, (Axis3 {0, 0, 0}));
    EXPECT_EQ(s.tool_table[0].name, QStringLiteral("Werkzeug 1"));
    EXPECT_DOUBLE_EQ(s.tool_table[0].retract_speed, 200000);
    // The tenth and last tool with values: 1 mm is 40000 units. The entry behind it stays empty.
    EXPECT_DOUBLE_EQ(s.tool_table[9].diameter, 40000);
    EXPECT_TRUE(s.tool_table[10].name.isEmpty());
    EXPECT_EQ(s.tool_table[10].feed_speed, 0);
    for (int i = 0; i < 6; ++i) {
        // Five of the six switches are monitored at the design values. The sixth has to be
        // switched on by hand where a test needs all of them.
        EXPECT_EQ(s.limit_switch_config.monitored[i], i < 5) << i;
        EXPECT_EQ(s.limit_switch_config.active_high[i], true) << i;
    }
    EXPECT_EQ(s.signal_config.monitored, (std::array<bool, 4> {true, true, false, false}));
    EXPECT_EQ(s.ref_switch_config.separate_switch, (std::array<bool, 3> {}));
    EXPECT_EQ(rig.layers.tool_enabled[1], true);
}

TEST_F(Started, VariantsGiveTheHandComputedValues)
{
    // 1600 steps over 4 * 40000 units are 0.01 steps per unit, on X alone.
    m().write(m().travel_per_revolution[0], QStringLiteral("4"));
    // X and Y get different speeds on purpose: the shared entry takes the lower one, 20 * 40000 =
    // 800000.
    m().write(m().rapid_speeds[0], QStringLiteral("20"));
    m().write(m().rapid_speeds[1], QStringLiteral("25"));
    // The factor counts in steps of 1/40 mm: 0.1 mm / 0.025 mm = 4.
    m().set_list_text(m().file_unit, QStringLiteral("1/10mm"));
    m().set_list_text(m().file_zero_point, QStringLiteral("Koordinaten Ursprung"));
    m().write(m().workpiece_zero[0], QStringLiteral("10"));
    m().write(m().path_planning[0], QStringLiteral("99"));
    // The fraction doesn't reach the result: the distance comes out as 1000 and not as 1040.
    m().write(m().path_planning[3], QStringLiteral("10,4"));
    m().set_list_text(m().reference_order, QStringLiteral("ZYX"));
    m().set_list_index(m().limit_polarity[2], 1);
    // Has to give way to the zero point chosen above, the origin. Only "User defined" keeps the
    // machine's own.
    rig.machine.zero_point = {7, 8, 9};
    // One axis with negative, one with no and one with positive backlash applied, which are the
    // three cases the conversion has to tell apart.
    rig.machine.backlash_state = {-30, 0, 12};
    ASSERT_TRUE(rig.dialog.process_param().applied());

    const MachineState& s = rig.machine;
    EXPECT_DOUBLE_EQ(s.steps_per_unit[0], 0.01);
    // 1000 mm are now 40000000 * 0.01 = 400000 steps, while the longest travel below is counted in
    // units and stays the same.
    EXPECT_DOUBLE_EQ(s.machine_area[0][1], 400000);
    EXPECT_EQ(s.max_travel_units, 40000000);
    EXPECT_DOUBLE_EQ(s.rapid_speed[0], 800000);
    EXPECT_DOUBLE_EQ(s.file_unit_factor, 4);
    EXPECT_EQ(s.zero_point, (Axis3 {0, 0, 0}));
    EXPECT_DOUBLE_EQ(s.workpiece_zero[0], 400000);
    // The workpiece zero of 10 mm, or 400000 units, enters the drawing offset with its sign
    // reversed, as the zero point is 0 here.
    EXPECT_DOUBLE_EQ(s.drawing_offset[0], -400000);
    EXPECT_EQ(s.path_planning.smoothing, 10);
    EXPECT_DOUBLE_EQ(s.path_planning.distance, 1000);
    EXPECT_EQ(s.ref_switch_config.axis_order, 5);
    EXPECT_EQ(s.limit_switch_config.active_high[2], false);
    // The applied backlash keeps its sign and takes the new size.
    EXPECT_DOUBLE_EQ(s.backlash_state[0], -s.backlash_steps[0]);
    EXPECT_DOUBLE_EQ(s.backlash_state[1], 0);
    EXPECT_DOUBLE_EQ(s.backlash_state[2], s.backlash_steps[2]);
}

TEST(ParamConversion, ZeroPointFromTheExtentsAndTheDrawingUnits)
{
    ParamRig rig;
    auto& m = rig.dialog.model;
    // Three lower bounds, then three upper ones. X has an odd sum, so the centre falls on a half
    // and a whole-number division would show.
    const DrawingExtents e {100, -20, -5, 301, 80, 7};
    // Receives the result while the rig's own state stays as it is. It is used again by the later
    // conversions.
    MachineState next;
    m.set_list_text(m.file_zero_point, QStringLiteral("Zentrum"));
    ASSERT_TRUE(convert_params(m, rig.store.io_page_texts, rig.machine, e, next).applied());
    // (100 + 301) / 2 = 200.5 and (-20 + 80) / 2 = 30. Z isn't centred but takes the lower bound.
    EXPECT_EQ(next.zero_point, (Axis3 {200.5, 30, -5}));
    m.set_list_text(m.file_zero_point, QStringLiteral("Rechts oben"));
    ASSERT_TRUE(convert_params(m, rig.store.io_page_texts, rig.machine, e, next).applied());
    EXPECT_EQ(next.zero_point, (Axis3 {301, 80, -5}));
    rig.machine.zero_point = {1, 2, 3};
    m.set_list_text(m.file_zero_point, QStringLiteral("User defined"));
    ASSERT_TRUE(convert_params(m, rig.store.io_page_texts, rig.machine, e, next).applied());
    // Taken over from the current machine state: the conversion before had left 301, 80, -5 in the
    // result.
    EXPECT_EQ(next.zero_point, (Axis3 {1, 2, 3}));

    // 25.4 / 72 mm divided by 1/40 mm. The comparison is exact, so the function has to return just
    // this rounded constant and not a quotient computed anew.
    EXPECT_EQ(file_unit_factor_of(QStringLiteral("1/72inch")), 14.111111111111);
    // 0.0254 mm / 0.025 mm = 1.016.
    EXPECT_EQ(file_unit_factor_of(QStringLiteral("1mil")), 254.0 / 250);
}

TEST_F(Started, MessageStreamOfAConversion)
{
    // Clears the lowest of the three direction bits, so the first command carries 6 instead of 7.
    m().set_check(m().invert_direction[0], 1); // X inverted
    m().set_check(m().limit_monitored[5], 1);  // all six limit switches
    ASSERT_TRUE(rig.dialog.process_param().applied());
    // All four entries are first set to 0 and only then is the mask armed. 127 is 63 for the six
    // limit switches plus 64 for the first signal.
    const std::vector<SetupMessage> expected = {{4, bytes({6})},     {35, bytes({0, 0})}, {35, bytes({1, 0})},
                                                {35, bytes({2, 0})}, {35, bytes({3, 0})}, {35, bytes({0, 127})},
                                                {36, bytes({0})},    {36, bytes({1})},    {36, bytes({2})},
                                                {36, bytes({3})},    {40, bytes({1})}};
    // Compares the whole queue, so an additional, missing or reordered command fails as well as a
    // wrong byte.
    EXPECT_EQ(rig.queue.messages, expected);

    // Arming masks.
    MachineState s;
    // Starts from an empty state, so that the signal's bit is seen alone: 64, the bit above the
    // six limit switches.
    s.signal_config.monitored[0] = true;
    EXPECT_EQ(arming_mask(s), 64);
    s.limit_switch_config.monitored.fill(true);
    s.signal_config.monitored[0] = false;
    // 1 + 2 + 4 + 8 + 16 + 32, without the signal.
    EXPECT_EQ(arming_mask(s), 63);

    // Without a controller the same values change and nothing is queued.
    rig.queue.messages.clear();
    rig.queue.connected = false;
    m().write(m().rapid_speeds[2], QStringLiteral("12"));
    ASSERT_TRUE(rig.dialog.process_param().applied());
    // Index 2 of the dialog is Z and lands in entry 1: 12 * 40000 = 480000.
    EXPECT_DOUBLE_EQ(rig.machine.rapid_speed[1], 480000);
    EXPECT_TRUE(rig.queue.messages.empty());
}

// A value that does not convert is named and nothing changes: neither the
// machine state nor the tool layers nor the controller.
TEST_F(Started, AValueThatDoesNotConvertChangesNothing)
{
    struct Case {
        TextControl* field;
        const char* text;
        const char* named;
    };
    // Some values lie just past a limit: 53688 * 40000 = 2147520000 exceeds 2147483647, while
    // 53687 would still fit, and 32768 is one more than a signed 16-bit number holds.
    const Case cases[] = {
        {&m().travel_per_revolution[1], "0", "Weg pro Umdrehung Y"},
        {&m().travel_per_revolution[0], "-99999999999999999999", "Weg pro Umdrehung X"},
        // A travel so small (or a resolution so large) that the machine
        // area's ends leave the controller's 32-bit step count: 1000 mm at
        // 1600 steps per 0,0001 mm are 16E+9 steps.
        {&m().travel_per_revolution[0], "0,00000000000000000001", "Achsauflösung X / Weg pro Umdrehung X"},
        {&m().travel_per_revolution[0], "0,0001", "Achsauflösung X / Weg pro Umdrehung X"},
        {&m().axis_resolutions[1], "99999999999999999999", "Achsauflösung Y"},
        // Steps per revolution are a 16-bit whole number: beyond, the field
        // is named rather than the value cut to 32767.
        {&m().axis_resolutions[0], "51200", "Achsauflösung X"},
        {&m().axis_resolutions[2], "32768", "Achsauflösung Z"},
        {&m().axis_resolutions[2], "-1600", "Achsauflösung Z"},
        {&m().path_planning[2], "3a", "Segmente"},
        {&m().path_planning[2], "40000", "Segmente"},
        {&m().path_planning[0], "", "Glättung"},
        {&m().pass_counts[4], "70000", "Werkzeug 5: Anzahl"},
        {&m().safety_height, "99999999", "Sicherheitsabstand"},
        // Lengths and speeds whose units leave the 32-bit range.
        {&m().rapid_speeds[0], "99999999999999999999", "Eilgeschwindigkeit X"},
        {&m().manual_slow_speeds[1], "-99999999999999999999", "Manuell langsam Y"},
        {&m().feed_speeds[2], "99999999999999999999", "Werkzeug 3: Vorschub"},
        {&m().workpiece_zero[0], "53688", "Werkstück-Nullpunkt X"},
        {&m().park_position[2], "-99999999999999999999", "Parkposition Z"},
        {&m().backlash[1], "99999999999999999999", "Umkehrspiel Y"},
        {&m().machine_area_from[0], "-99999999999999999999", "Maschinenbereich von X"},
        // A scale that shows as 0: every shown coordinate is divided by it.
        {&m().axis_scale[0], "0", "Skalierungsfaktor X"},
        {&m().axis_scale[1], "-0,0004", "Skalierungsfaktor Y"},
        {&m().axis_scale[2], "0,00000000000000000001", "Skalierungsfaktor Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // A full copy, so the comparison after the refusal covers the whole machine state and not
        // only the field at fault.
        const MachineState before = rig.machine;
        const QString old = c.field->text;
        c.field->text = QString::fromUtf8(c.text); // past the field's own check, as a parameter file brings it
        // Two valid changes next to the bad value. They must not get through either, since a
        // conversion is taken as a whole or not at all.
        m().tool_names[0].text = QStringLiteral("neuer Name");
        m().tool_colours[0] = 0x123456;
        rig.user.messages.clear();
        const ConversionOutcome r = rig.dialog.process_param();
        EXPECT_EQ(r.result, ConversionResult::Invalid);
        // Has to stop the test on failure, because the next line reads the first message.
        ASSERT_EQ(rig.user.messages.size(), 1u);
        EXPECT_TRUE(rig.user.messages[0].text.contains(QString::fromUtf8(c.named)))
            << rig.user.messages[0].text.toStdString();
        EXPECT_TRUE(rig.machine == before);
        EXPECT_EQ(rig.machine.tool_table[0].name, QStringLiteral("Werkzeug 1"));
        EXPECT_NE(rig.layers.tool_colors[0], 0x123456u);
        EXPECT_TRUE(rig.queue.messages.empty());
        // Without this the next case would start with two bad fields and might be refused for the
        // wrong one.
        c.field->text = old;
    }
    // The number behind COM is checked for its range: 300 is refused, 12 further down is taken.
    m().set_list_text(m().com_port, QStringLiteral("COM300"));
    EXPECT_EQ(rig.dialog.process_param().result, ConversionResult::Invalid);
    m().set_list_text(m().com_port, QStringLiteral("ttyUSB0"));
    ASSERT_TRUE(rig.dialog.process_param().applied());
    EXPECT_EQ(rig.machine.com_port_name, QStringLiteral("ttyUSB0"));
    // A name without a COM number is valid too. It is kept as text and the number stays 0.
    EXPECT_EQ(rig.machine.com_port_number, 0);
    m().set_list_text(m().com_port, QStringLiteral("COM12"));
    ASSERT_TRUE(rig.dialog.process_param().applied());
    EXPECT_EQ(rig.machine.com_port_number, 12);
}

// The machine area's ends (1000 mm on X) counted in 32-bit steps bound the
// travel per revolution from below; above, any size converts.
TEST_F(Started, TravelPerRevolutionDownToWhereTheAreaStillCountsIn32BitSteps)
{
    struct Case {
        const char* typed;
        bool taken;
        double steps_per_unit;
    };
    // 0,0008 mm are 32 units, so 50 steps per unit, and 40000000 units give 2000000000 steps, just
    // within 32 bits. 0,0007 mm are 28 units and about 2285714286 steps, which is too many. The
    // last case is 1600 / 4E+24.
    const Case cases[] = {{"0,0008", true, 50}, {"0,0007", false, 0}, {"99999999999999999999", true, 4e-22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m().write(m().travel_per_revolution[0], QString::fromLatin1(c.typed));
        EXPECT_EQ(rig.dialog.process_param().applied(), c.taken);
        // After a refusal the machine still holds the value of the case before, so there is
        // nothing to compare.
        if (c.taken) {
            EXPECT_DOUBLE_EQ(rig.machine.steps_per_unit[0], c.steps_per_unit);
        }
    }
    // Still the state of the last case: the area is tiny but not refused.
    EXPECT_DOUBLE_EQ(rig.machine.machine_area[0][1], 1000 * 40000 * 4e-22);
}

// OK with a value that does not convert keeps the dialog open and the stored
// texts as they were.
TEST_F(Started, OkWithAnInvalidValueStoresNothing)
{
    m().path_planning[2].text = QStringLiteral("viele");
    EXPECT_FALSE(rig.dialog.press_ok());
    EXPECT_EQ(rig.store.param_texts.planning_texts[2], QStringLiteral("3"));
    // Cancel fetches the stored text back into the field, which works only because the refused OK
    // left the store alone.
    rig.dialog.press_cancel();
    EXPECT_EQ(m().path_planning[2].text, QStringLiteral("3"));
}

TEST_F(Started, WhileAJobRunsChangesThatAffectItAreRefused)
{
    // From here on the dialog is told that a job is running.
    rig.job = true;
    const MachineState before = rig.machine;
    m().write(m().manual_fast_speeds[0], QStringLiteral("40"));
    EXPECT_EQ(rig.dialog.process_param().result, ConversionResult::JobRefused);
    EXPECT_DOUBLE_EQ(rig.machine.manual_speed[0][0], before.manual_speed[0][0]);
    ASSERT_EQ(rig.user.messages.size(), 1u);
    EXPECT_FALSE(rig.dialog.press_ok());
    // Row 1 of the speed texts is the fast manual speed. The refused OK must not have stored the
    // 40.
    EXPECT_EQ(rig.store.param_texts.speed_texts[1][0], QStringLiteral("25,00"));

    // A change the job does not use is taken, and the triggers are left
    // armed: no set-up command goes out during the job.
    m().write(m().manual_fast_speeds[0], QStringLiteral("25,00"));
    m().write(m().tool_names[3], QStringLiteral("Fräser 3mm"));
    EXPECT_TRUE(rig.dialog.press_ok());
    EXPECT_EQ(rig.machine.tool_table[3].name, QStringLiteral("Fräser 3mm"));
    EXPECT_TRUE(rig.queue.messages.empty());
}

namespace {

// The drawing's compensation recomputed by the test's rule.
struct RuleLinks final : ConversionDrawingLinks {
    // Must be set before the conversion runs, and each test step can replace it.
    std::function<void(int32_t)> rule;
    // All bounds zero: the extents play no part in the compensation report.
    DrawingExtents extents() override { return {}; }
    void compute_radius_compensation(int32_t slot) override { rule(slot); }
};

} // namespace

TEST(ParamConversion, RadiusCompensationFailuresAreReported)
{
    ParamRig rig;
    DrawingModel drawing;
    // Large enough for slot 12, the highest one used below.
    drawing.object_table.resize(13);
    // The draw order lists slots and is not sorted: slot 5 comes behind slot 12. The last index is
    // a position in this list, so 4 takes in all five entries.
    drawing.draw_order = {0, 4, 7, 12, 5};
    drawing.last_object_index = 4;
    for (int32_t s : {4, 7, 12, 5})
        drawing.object_table[static_cast<size_t>(s)].radius_comp = COMP_OUTSIDE;
    std::vector<int32_t> recomputed;
    rig.dialog.env.drawing = &drawing;
    RuleLinks links;
    rig.dialog.env.links = &links;
    links.rule = [&](int32_t slot) {
        recomputed.push_back(slot);
        // Failure shows in the object itself: its compensation is back at COMP_NONE after the
        // call. Slot 5 keeps its setting and counts as a success.
        if (slot != 5)
            drawing.object_table[static_cast<size_t>(slot)].radius_comp = COMP_NONE;
    };
    ASSERT_TRUE(rig.dialog.process_param().applied());
    // In draw order, not by number. Slot 0 is missing because no compensation was set for it.
    EXPECT_EQ(recomputed, (std::vector<int32_t> {4, 7, 12, 5}));
    ASSERT_EQ(rig.user.messages.size(), 1u);
    EXPECT_EQ(rig.user.messages[0].text,
              QStringLiteral("Radiuskorrektur bei Objekten 4, 7, 12 nicht möglich - setze auf Mittelpunktbahn!"));
    EXPECT_EQ(rig.user.messages[0].title, QStringLiteral("Radiuskorrektur"));
    EXPECT_EQ(rig.user.redraw_requests, 1);

    rig.user.messages.clear();
    // Only slot 5 still has a compensation, as the first run reset the others. One failure
    // therefore remains, and the message uses its singular form.
    links.rule = [&](int32_t slot) { drawing.object_table[static_cast<size_t>(slot)].radius_comp = COMP_NONE; };
    ASSERT_TRUE(rig.dialog.process_param().applied());
    ASSERT_EQ(rig.user.messages.size(), 1u);
    EXPECT_EQ(rig.user.messages[0].text,
              QStringLiteral("Radiuskorrektur bei Objekt 5 nicht möglich - setze auf Mittelpunktbahn!"));

    // An empty drawing: no message, no redraw.
    drawing.last_object_index = -1;
    rig.user.messages.clear();
    ASSERT_TRUE(rig.dialog.process_param().applied());
    EXPECT_TRUE(rig.user.messages.empty());
    // The counter was never cleared: one redraw from each of the two runs with failures and none
    // from this one.
    EXPECT_EQ(rig.user.redraw_requests, 2);
}

// With several bad values the first in the conversion's order is reported:
// tool by tool (each tool's speeds and depths, then its diameter and
// passes), the scale, the heights, the speeds axis by axis, the positions
// axis by axis. The steps of the page tables keep that order.
TEST_F(Started, OfSeveralBadValuesTheFirstInConversionOrderIsNamed)
{
    struct Case {
        std::vector<TextControl*> bad;
        const char* named;
    };
    // Each pair sets one rule of the order against another. The passes of tool 1 come before the
    // plunge speed of tool 2, so one tool is finished before the next. The rapid speed of Z comes
    // before the manual speed of X, so the rapid speeds are done for all axes first. The park
    // position of Z comes before the backlash of X.
    const Case cases[] = {
        {{&m().tool_diameters[0], &m().plunge_speeds[0]}, "Werkzeug 1: Einstechen"},
        {{&m().pass_counts[0], &m().step_downs[0]}, "Werkzeug 1: Zustellung"},
        {{&m().tool_diameters[0], &m().pass_counts[0]}, "Werkzeug 1: Durchmesser"},
        {{&m().plunge_speeds[1], &m().pass_counts[0]}, "Werkzeug 1: Anzahl"},
        {{&m().safety_height, &m().axis_scale[2]}, "Skalierungsfaktor Z"},
        {{&m().chipbreak_retract, &m().safety_height}, "Sicherheitsabstand"},
        {{&m().manual_fast_speeds[1], &m().reference_speeds_2[0]}, "Referenz 2 X"},
        {{&m().manual_fast_speeds[0], &m().rapid_speeds[2]}, "Eilgeschwindigkeit Z"},
        {{&m().workpiece_zero[1], &m().park_position[0]}, "Parkposition X"},
        {{&m().park_position[2], &m().backlash[0]}, "Parkposition Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // Runs parallel to the list of bad fields: entry k belongs to field k when the texts are
        // put back.
        std::vector<QString> old;
        for (TextControl* f : c.bad) {
            old.push_back(f->text);
            f->text = QStringLiteral("x"); // past the field's own check, as a parameter file brings it
        }
        rig.user.messages.clear();
        EXPECT_EQ(rig.dialog.process_param().result, ConversionResult::Invalid);
        ASSERT_EQ(rig.user.messages.size(), 1u);
        // The closing quotation mark is part of the search, so the name has to match to its end
        // and not only as the start of a longer one.
        EXPECT_TRUE(rig.user.messages[0].text.contains(QStringLiteral("in \"%1\"").arg(QString::fromUtf8(c.named))))
            << rig.user.messages[0].text.toStdString();
        // Both fields have to be valid again, or they would be reported in the cases that follow.
        for (size_t k = 0; k < c.bad.size(); ++k)
            c.bad[k]->text = old[k];
    }
}
