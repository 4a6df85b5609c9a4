// The millimetre fields of "Koordinate anfahren" and "Werkstück antasten",
// the target of a move to a typed coordinate, and the zero point probing
// puts on the workpiece: a typed point never vanishes (12.5 must not become
// 125 and move the machine ten times as far), a minus never becomes a plus.
#include <gtest/gtest.h>

#include "controller/move_to_coordinate.h"
#include "controller/probing.h"
#include "link_fixture.h"

using namespace korvida;
using korvida::test::LinkFixture;

TEST(MillimetreField, TypedTextsAndWhatTheyLeave)
{
    struct Case {
        const char* before; // the last accepted text
        const char* typed;
        bool allow_minus;
        const char* left;
        bool select_all, beep;
    };
    const Case cases[] = {
        {"12", "12.5", true, "12,5", false, false}, // the point is the decimal comma
        {"1,5", "1,5.", true, "1,5", false, true},  // a second separator is refused, not dropped
        {"5", "5-", true, "5", false, false},       // a minus only in front
        {"", "-", true, "-", false, false},
        {"7", "7x", true, "7", false, true},
        {"7", "", true, "0", true, false},
        {"5", "-5", false, "5", false, true}, // the diameter refuses a minus, it does not drop it
        {"6", "6.5", false, "6,5", false, false},
    };
    for (const Case& c : cases) {
        QString last = QString::fromUtf8(c.before);
        const MillimetreEdit e = millimetre_field_changed(QString::fromUtf8(c.typed), last, c.allow_minus);
        EXPECT_EQ(e.text.toStdString(), c.left) << c.typed;
        EXPECT_EQ(e.select_all, c.select_all) << c.typed;
        EXPECT_EQ(e.beep, c.beep) << c.typed;
    }
    EXPECT_EQ(millimetre_field_left(QStringLiteral("-")), QStringLiteral("0"));

    QString last = QStringLiteral("1,000");
    EXPECT_EQ(probe_offset_changed(QStringLiteral("1.5"), 3, last).text, QStringLiteral("1,5"));
    EXPECT_EQ(probe_offset_changed(QStringLiteral("1,5x"), 4, last).text, QStringLiteral("1,5"));
    EXPECT_EQ(probe_offset_changed(QStringLiteral("x"), 0, last).text, QStringLiteral("0"));
}

TEST(CoordinateMove, TargetOfAbsoluteAndRelative)
{
    LinkFixture f;
    MotionPlanner planner {f.machine, f.fraes};
    CoordinateMove m {f.link, planner, f.machine};
    f.link.tool_position[0] = 120000;
    f.link.tool_position[1] = 80000;
    f.link.tool_position[2] = 5000;
    const std::optional<Axis3> abs = m.target(QStringLiteral("10"), QStringLiteral("-2,5"));
    ASSERT_TRUE(abs);
    EXPECT_EQ(*abs, (Axis3 {400000, -100000, 5000}));
    // The zero point is scaled, the typed millimetres are not.
    f.machine.zero_point = {10, 0, 0};
    f.machine.file_unit_factor = 400;
    f.machine.axis_scale = {2, 1, 1};
    EXPECT_EQ((*m.target(QStringLiteral("1"), QStringLiteral("0")))[0], 40000 + 8000);
    m.absolute = false;
    EXPECT_EQ(*m.target(QStringLiteral("0"), QStringLiteral("1")), (Axis3 {120000, 120000, 5000}));
    EXPECT_FALSE(m.target(QStringLiteral("1,5,"), QStringLiteral("0")));
}

TEST(Probing, ZeroFromTheEdgeAndFromTheOffset)
{
    struct Case {
        const char* name;
        Probing::Edge edge;
        size_t axis;
        double tool_at;
    };
    // Diameter 6 mm: the tool's centre 3 mm beside the edge.
    const Case cases[] = {{"von links", Probing::Edge::FromLeft, 0, -120000},
                          {"von rechts", Probing::Edge::FromRight, 0, 120000},
                          {"von oben", Probing::Edge::FromTop, 1, 120000},
                          {"von unten", Probing::Edge::FromBottom, 1, -120000}};
    for (const Case& c : cases) {
        LinkFixture f;
        ParamTexts texts;
        Probing p {f.link, f.machine, texts};
        f.link.machine_position[c.axis] = 4000000; // 100 mm
        ASSERT_TRUE(p.set_zero_at_edge(c.edge, QStringLiteral("6")));
        EXPECT_EQ(f.link.tool_position[c.axis], c.tool_at) << c.name;
        EXPECT_EQ(f.machine.drawing_offset[c.axis], c.tool_at - 4000000) << c.name;
    }
    LinkFixture f;
    ParamTexts texts;
    Probing p {f.link, f.machine, texts};
    EXPECT_FALSE(p.set_zero_at_edge(Probing::Edge::FromLeft, QStringLiteral("-5")));
    ASSERT_TRUE(p.set_zero_at_edge(Probing::Edge::FromLeft, QStringLiteral("0,001")));
    EXPECT_EQ(f.link.tool_position[0], -20); // d 40 units, r 20
    for (const double machine_x : {4000000.0, -123456.0}) {
        f.link.machine_position[0] = machine_x;
        ASSERT_TRUE(p.set_zero_by_offset(QStringLiteral("1,5"), QStringLiteral("0")));
        EXPECT_EQ(f.link.tool_position[0], -60000);
        EXPECT_EQ(f.link.tool_position[1], 0);
        EXPECT_EQ(f.machine.drawing_offset[0], -60000 - machine_x);
    }
}
