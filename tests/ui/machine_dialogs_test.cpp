// "Koordinate anfahren" and "Werkstück antasten" offscreen, by typed keys:
// what the fields show after each key sequence, and the move or zero point a
// button makes of them. A typed point is the decimal comma, never dropped
// (12.5 must not become 125 and send the machine ten times as far), and the
// diameter refuses a minus instead of dropping it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <cmath>

#include "controller/move_sink.h"
#include "machine/machine_dialogs.h"
#include "params/default_params.h"
#include "params/machine_state.h"
#include "params/ramp.h"
#include "program/program.h"

using namespace korvida;

namespace {

// Types into the field as the operator does: all selected first, then key by
// key, then Return (which applies the field like leaving it).
void type_over(QLineEdit* field, const char* keys)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::fromUtf8(keys));
    QTest::keyClick(field, Qt::Key_Return);
}

struct MachineReady {
    Program program;
    MoveRecorder recorder {program.planner};

    MachineReady()
    {
        program.machine = builtin_default_machine(); // speeds and axes of the built-in parameters
        QString error;
        EXPECT_TRUE(build_ramp_tables(design_ramp().step_frequencies, program.planner.tables, error));
        program.fraes.controller_aktive = true;
        program.planner.machine_sink = &recorder;
    }
    ~MachineReady() { program.planner.machine_sink = &program.planner.link_sink; }
};

} // namespace

TEST(MoveToCoordinateWindow, TypedFieldsGiveTheMove)
{
    struct Case {
        const char* x;
        const char* y;
        bool relative;
        const char* x_shown;
        const char* y_shown;
        double to_x, to_y; // units, from the tool at (40000, 80000)
    };
    const Case cases[] = {
        {"10", "-2,5", false, "10", "-2,5", 400000, -100000},
        {"12.5", "0", false, "12,5", "0", 500000, 0}, // the point is the comma
        {"1.2.5", "0", false, "1,25", "0", 50000, 0}, // the second point refused, the 5 taken
        {"0", "1", true, "0", "1", 40000, 120000},    // relative: +Y only
        {"-", "2x", true, "0", "2", 40000, 160000},   // a lone minus leaves 0
    };
    for (const Case& c : cases) {
        MachineReady m;
        m.program.link.tool_position[0] = 40000;
        m.program.link.tool_position[1] = 80000;
        MoveToCoordinateWindow w(nullptr, m.program);
        w.show();
        (c.relative ? w.relative : w.absolute)->setChecked(true);
        type_over(w.x_field, c.x);
        type_over(w.y_field, c.y);
        EXPECT_EQ(w.x_field->text().toStdString(), c.x_shown) << c.x;
        EXPECT_EQ(w.y_field->text().toStdString(), c.y_shown) << c.y;
        w.go_button->click();
        ASSERT_EQ(m.recorder.records.size(), 1u) << c.x << " " << c.y;
        const MoveRecord& r = m.recorder.records[0];
        EXPECT_EQ(r.from[0], 40000) << c.x;
        EXPECT_DOUBLE_EQ(r.to[0], c.to_x) << c.x;
        EXPECT_DOUBLE_EQ(r.to[1], c.to_y) << c.y;
        EXPECT_EQ(r.to[2], r.from[2]) << "Z stays";
    }
}

TEST(ProbingWindow, TypedDiameterAndOffsetsSetTheZero)
{
    MachineReady m;
    m.program.link.machine_position[0] = 4000000; // 100 mm
    ProbingWindow w(nullptr, m.program);
    w.show();

    // A minus put in front of the diameter is refused: the field keeps 6.
    type_over(w.diameter, "6");
    QTest::keyClick(w.diameter, Qt::Key_Home);
    QTest::keyClick(w.diameter, Qt::Key_Minus);
    EXPECT_EQ(w.diameter->text(), QStringLiteral("6"));
    type_over(w.diameter, "6.5");
    EXPECT_EQ(w.diameter->text(), QStringLiteral("6,5"));
    type_over(w.diameter, "6");
    w.edge_buttons[0]->click(); // "von links"
    EXPECT_EQ(m.program.link.tool_position[0], -120000);
    w.edge_buttons[1]->click(); // "von rechts"
    EXPECT_EQ(m.program.link.tool_position[0], 120000);

    // The offset: the tool then stands at -1,5 mm, wherever the machine is.
    type_over(w.offset_x, "1.5");
    EXPECT_EQ(w.offset_x->text(), QStringLiteral("1,500"));
    type_over(w.offset_y, "0");
    w.set_zero_button->click();
    EXPECT_EQ(m.program.link.tool_position[0], -60000);
    EXPECT_EQ(m.program.link.tool_position[1], 0);
    EXPECT_TRUE(m.recorder.records.empty()) << "probing moves nothing";
}

TEST(MachineDialogs, ValuesBeyondTheModelRangeMoveAndSetNothing)
{
    struct Case {
        const char* typed;
        bool in_range;
        double units; // of a value in range
    };
    // 20 digits either way, the last whole millimetre within the 32-bit
    // units and one past it, below a unit, and 0.
    const Case cases[] = {{"99999999999999999999", false, 0},
                          {"-99999999999999999999", false, 0},
                          {"53688", false, 0},
                          {"-53688", false, 0},
                          {"53687", true, 2147480000},
                          {"-53687", true, -2147480000},
                          {"0,00000000000000000001", true, 4e-16},
                          {"0", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MachineReady m;
        m.program.link.tool_position[0] = 40000;
        m.program.link.tool_position[1] = 80000;
        const std::array<double, 3> tool = {m.program.link.tool_position[0], m.program.link.tool_position[1],
                                            m.program.link.tool_position[2]};
        {
            MoveToCoordinateWindow w(nullptr, m.program);
            w.show();
            for (QLineEdit* f : {w.x_field, w.y_field}) {
                w.x_field->setText(QStringLiteral("0"));
                w.y_field->setText(QStringLiteral("0"));
                f->setText(QString::fromLatin1(c.typed)); // pasted
                w.go_button->click();
            }
        }
        const size_t moves = c.in_range ? 2 : 0;
        ASSERT_EQ(m.recorder.records.size(), moves);
        if (c.in_range) {
            // Absolute from the zero point at 0: X, then Y, goes to the value.
            EXPECT_DOUBLE_EQ(m.recorder.records[0].to[0], c.units);
            EXPECT_DOUBLE_EQ(m.recorder.records[1].to[1], c.units);
        }
        ProbingWindow w(nullptr, m.program);
        w.show();
        w.diameter->setText(QString::fromLatin1(c.typed));
        for (QPushButton* edge : w.edge_buttons)
            edge->click();
        for (QLineEdit* f : {w.offset_x, w.offset_y}) {
            w.offset_x->setText(QStringLiteral("0"));
            w.offset_y->setText(QStringLiteral("0"));
            f->setText(QString::fromLatin1(c.typed));
            w.set_zero_button->click();
        }
        // In range the last offset, 0 in X and the value in Y, holds.
        const std::array<double, 3> now = c.in_range ? std::array<double, 3> {0, -std::round(c.units), tool[2]} : tool;
        for (size_t a = 0; a < 3; ++a)
            EXPECT_EQ(m.program.link.tool_position[a], now[a]) << a;
        EXPECT_EQ(m.recorder.records.size(), moves) << "probing moves nothing";
    }
}
