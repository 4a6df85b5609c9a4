// The simulation path built from a drawing, the default workpiece box and
// the box's keys in the options file; and korvida-tool simpath on a saved
// drawing.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "document/drawing_file.h"
#include "document/drawing_samples.h"
#include "platform/private_profile.h"
#include "platform/user_port.h"
#include "simulation/simulation_path.h"

namespace korvida {
namespace {

// Checks the tool path built from a drawing point by point, along with the default workpiece box
// and its options keys. The rig owns a drawing with tools 1 and 3 set up. A test adds objects, may
// then change their table entries or the tools, and asks for the path, which is built anew at that
// moment from the rig's current state. The last test takes another way: it saves a drawing and
// reads the path from the output of a separate process.
struct PathRig {
    samples::OwnedDrawing d;
    PathRig()
    {
        MachineState& m = d.machine;
        m.safety_height = 200000;
        // The fraction shows that path feeds come out whole: 80000.4 appears as 80000 in the
        // expected points.
        m.rapid_speed = {80000.4, 40000};
        // Depths count from this height, so a first depth of 21000 ends at 1000 - 21000 = -20000.
        // The safety height is not shifted by it and stays 200000 in the path.
        m.zero_point = {0, 0, 1000};
        ToolEntry& t1 = m.tool_table[0];
        t1.plunge_speed = 20000, t1.feed_speed = 100000, t1.retract_speed = 60000;
        // One pass here means one on top of the first, so tool 1 cuts twice, at -20000 and -30000;
        // tool 3 with 0 passes still cuts once.
        t1.first_depth = 21000, t1.step_down = 10000, t1.passes = 1, t1.diameter = 2.5;
        ToolEntry& t3 = m.tool_table[2];
        t3 = t1;
        t3.diameter = 3.5, t3.passes = 0;
        // The layer switches are indexed by the tool number itself, the tool table by number minus
        // one: tool 3 is tool_table[2] but tool_enabled[3].
        d.tool_layers.tool_enabled[1] = d.tool_layers.tool_enabled[3] = true;
    }
    // Returns the object's slot, which the tests use to index object_table when they change an
    // object after adding it.
    int32_t add(std::vector<PathVector> points, uint8_t tool)
    {
        return append_object(d.model, d.pool, points, tool, KIND_POLYLINE, SlotPolicy::DrawingTool);
    }
    std::vector<SimulationPoint> path()
    {
        // The last four numbers are the drawing's limits; they show up in the default box, not in
        // the path points.
        return build_simulation_path({d.model, d.pool, d.machine, d.tool_layers.tool_enabled, -5, -6, 700, 800});
    }
};

TEST(SimulationPath, OneObjectOfThreePointsInTwoPasses)
{
    PathRig r;
    r.add({{0, 100, 200, 0}, {0, 300, 400, 0}, {0, 500, 600, 0}}, 1);
    // Pass depths: (1000 - 21000) - l x 10000; the diameter 2.5 rounds to 2.
    const std::vector<SimulationPoint> expected = {
        {0, 0, 0, 2, 0, 0},
        {0, 0, 200000, 2, 80000, 0},
        {100, 200, 200000, 2, 80000, 1},
        {100, 200, 0, 2, 40000, 1},
        {100, 200, -20000, 2, 20000, 1},
        {300, 400, -20000, 2, 100000, 0},
        {500, 600, -20000, 2, 100000, 0},
        {500, 600, 0, 2, 60000, 1},
        {500, 600, 200000, 2, 40000, 1},
        {100, 200, 200000, 2, 80000, 1},
        {100, 200, 0, 2, 40000, 1},
        {100, 200, -30000, 2, 20000, 1},
        {300, 400, -30000, 2, 100000, 0},
        {500, 600, -30000, 2, 100000, 0},
        {500, 600, 0, 2, 60000, 1},
        {500, 600, 200000, 2, 40000, 1},
        {0, 0, 0, 2, 80000, 1},
    };
    EXPECT_EQ(r.path(), expected);
}

TEST(SimulationPath, ToolsComeToolByToolAndOwnFeedsOverride)
{
    PathRig r;
    // Added first but with tool 3, so that drawing order and tool order differ.
    const int32_t first = r.add({{0, 1, 1, 0}, {0, 2, 2, 0}}, 3);
    const int32_t own_feed = r.add({{0, 10, 10, 0}, {0, 20, 20, 0}}, 1);
    const int32_t rapid = r.add({{0, 30, 30, 0}, {0, 40, 40, 0}}, 1);
    r.add({{0, 50, 50, 0}, {0, 60, 60, 0}}, 2); // its layer is off
    (void)first;
    r.d.model.object_table[static_cast<size_t>(own_feed)].feed = 25.0;
    r.d.model.object_table[static_cast<size_t>(rapid)].rapid = ByteFlag::yes();
    const auto path = r.path();
    // Points 0 and 1 carry the diameter of the first object's tool (3.5 -> 4)
    // though tool 1's objects are simulated first.
    EXPECT_EQ(path[0].tool_diameter, 4);
    EXPECT_EQ(path[1].tool_diameter, 4);
    // Per object and pass: approach, descend, plunge, one cut, retract, lift.
    ASSERT_EQ(path.size(), 2u + 2 * 6 + 2 * 6 + 1 * 6 + 1);
    EXPECT_EQ(path[2].x, 10);
    EXPECT_EQ(path[5].feed, 25000); // its feed of its own x 1000
    EXPECT_EQ(path[5].tool_diameter, 2);
    // Tool 1's second object starts at 2 + 2 x 6 = 14, and its first cut is three moves later, at
    // 17.
    EXPECT_EQ(path[17].x, 40);
    EXPECT_EQ(path[17].feed, 80000); // rapid moves at the XY rapid speed
    EXPECT_EQ(path[29].x, 2);        // tool 3 last, its single pass at 1000 - 21000
    EXPECT_EQ(path[29].z, -20000);
    EXPECT_EQ(path[29].tool_diameter, 4);
    // The end point keeps the diameter of the tool used last, 3.5 rounded to 4.
    EXPECT_EQ(path.back(), (SimulationPoint {0, 0, 0, 4, 80000, 1}));
}

TEST(SimulationPath, ObjectsWithoutCutsAndEmptyDrawings)
{
    PathRig empty;
    // Without objects the two opening points still have diameter 2, while the end point has 0.
    EXPECT_EQ(empty.path(),
              (std::vector<SimulationPoint> {{0, 0, 0, 2, 0, 0}, {0, 0, 200000, 2, 80000, 0}, {0, 0, 0, 0, 80000, 1}}));

    PathRig r;
    r.d.machine.tool_table[0].passes = 0;
    r.add({{0, 7, 8, 0}}, 1);
    const auto path = r.path();
    ASSERT_EQ(path.size(), 2u + 5 + 1); // no cutting point
    // A single point leaves approach, descend, plunge, retract and lift, at indexes 2 to 6, all
    // with move kind 1.
    for (size_t i = 2; i < 7; ++i) {
        EXPECT_EQ(path[i].x, 7);
        EXPECT_EQ(path[i].move_kind, 1);
    }
}

TEST(SimulationPath, DefaultBoxAndOptionsKeys)
{
    PathRig r;
    r.add({{0, 7, 8, 0}, {0, 9, 9, 0}}, 3);
    const SimulationSource source {r.d.model, r.d.pool, r.d.machine, r.d.tool_layers.tool_enabled, -5, -6, 700, 800};
    // Tool 3 reaches 1000 - 0 x 10000 - 21000.
    EXPECT_EQ(simulation_lowest_z(source), -20000.0);
    const SimulationBox defaults = default_workpiece_box(source);
    EXPECT_EQ(defaults, (SimulationBox {-5, -6, -20000, 700, 800, 0}));

    PrivateProfile options = PrivateProfile::parse("[Simulation]\r\nxmin=abc\r\nymax=1234\r\nzmax=\r\n");
    // An unreadable number and a missing key keep the default passed in, while a key present with
    // nothing after it gives 0, not the default 6.
    EXPECT_EQ(read_workpiece_box(options, {1, 2, 3, 4, 5, 6}), (SimulationBox {1, 2, 3, 4, 1234, 0}));
    store_workpiece_box(options, {-10, -20, -30, 40, 50, 60});
    const PrivateProfile back = PrivateProfile::parse(options.to_bytes());
    // The defaults are all zero here, so the six values can come only from the stored keys.
    EXPECT_EQ(read_workpiece_box(back, {}), (SimulationBox {-10, -20, -30, 40, 50, 60}));
}

TEST(SimulationPath, ToolPrintsThePathOfASavedDrawing)
{
    QTemporaryDir dir;
    samples::OwnedDrawing d;
    append_object(d.model, d.pool, std::vector<PathVector> {{0, 40000, 0, 0}, {0, 80000, 0, 0}, {0, 80000, 40000, 0}},
                  1, KIND_POLYLINE, SlotPolicy::DrawingTool);
    d.params->param_texts.tool_texts[0][6] = QStringLiteral("1");
    const QString fdt = dir.filePath(QStringLiteral("s.fdt"));
    ScriptedUserPort user;
    ASSERT_TRUE(save_drawing_file(fdt, d.targets(), user));
    QProcess tool;
    tool.start(QStringLiteral(KORVIDA_TOOL), {QStringLiteral("simpath"), fdt});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2 + 17) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("points 17"));
    // The first cut of the first pass, and the end point.
    EXPECT_TRUE(lines[2 + 5].startsWith(QStringLiteral("5 80000 0 "))) << lines[7].toStdString();
    // The last column is the move kind, 0 for a cut.
    EXPECT_TRUE(lines[2 + 5].endsWith(QStringLiteral(" 0"))) << lines[7].toStdString();
    EXPECT_TRUE(lines[2 + 16].startsWith(QStringLiteral("16 0 0 0 "))) << lines[18].toStdString();
}

} // namespace
} // namespace korvida
