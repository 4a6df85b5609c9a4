// "Werkstückjustage" offscreen: the machine stands on R1, then on R2 and R3 of
// a workpiece turned by 0.05 rad and scaled 1.01 about R1 (the tool positions
// as the link reports them); the wizard shows the angle and scales, the
// correction moves the drawing onto the workpiece, and one undo
// "Werkstückjustage" puts back every object, selected or not, with R2..R4 and
// the zero point. A running job, reference points on one line and points
// the machine was never moved onto are refused with a message.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "document/undo.h"
#include "machine/alignment_window.h"
#include "machine/machine_dialogs.h"
#include "mainwindow/machine_windows.h"
#include "mainwindow/main_window.h"
#include "model/drawing.h"
#include "platform/user_port.h"
#include "program/program.h"
#include "tests/support/program_rig.h"

using namespace korvida;

namespace {

constexpr double kAngle = 0.05, kScale = 1.01;

struct Alignment : ::testing::Test {
    Program program;
    ScriptedUserPort user;
    // The refusals' texts, in the order shown.
    std::vector<QString> messages() const
    {
        std::vector<QString> texts;
        for (const ScriptedUserPort::Message& m : user.messages)
            texts.push_back(m.text);
        return texts;
    }
    AlignmentWindow* w = nullptr;

    void SetUp() override
    {
        w = new AlignmentWindow(nullptr, program);
        w->user = &user;
        program.fraes.controller_aktive = true; // the milling window is connected
    }
    void TearDown() override { delete w; }

    void set_refs(const double (&pts)[4][2])
    {
        for (size_t k = 0; k < 4; ++k) {
            program.machine.ref_points[k] = pts[k][0];
            program.machine.ref_points[k + 4] = pts[k][1];
        }
    }
    // Where the tool stands on R2 or R3 of the turned and scaled workpiece.
    void stand_on(int k)
    {
        const MachineState& m = program.machine;
        const double dx = kScale * (m.ref_x(k) - m.ref_x(0)), dy = kScale * (m.ref_y(k) - m.ref_y(0));
        program.link.tool_position[0] = m.ref_x(0) + dx * std::cos(kAngle) - dy * std::sin(kAngle);
        program.link.tool_position[1] = m.ref_y(0) + dx * std::sin(kAngle) + dy * std::cos(kAngle);
    }
    // The wizard through its four steps, the machine on R1, R2, R3 in turn.
    void measure()
    {
        w->next_buttons[0]->click();
        program.link.machine_position[0] = 7000;
        program.link.machine_position[1] = -3000;
        w->next_buttons[1]->click();
        stand_on(1);
        const Axis3 r2 {program.link.tool_position[0], program.link.tool_position[1], 0};
        w->next_buttons[2]->click();
        stand_on(2);
        w->next_buttons[3]->click();
        measured_r2 = r2;
        measured_r3 = {program.link.tool_position[0], program.link.tool_position[1], 0};
    }
    Axis3 measured_r2 {}, measured_r3 {};

    struct Picture {
        std::vector<std::vector<PathVector>> chains;
        std::vector<DrawObject> objects;
        std::array<double, 8> refs;
        Axis3 zero;
    };
    Picture picture()
    {
        Picture p {{}, {}, program.machine.ref_points, program.machine.zero_point};
        for (int32_t i = 0; i <= program.drawing.last_object_index; ++i) {
            DrawObject o = program.drawing.object_at(i);
            p.chains.push_back(read_object_chain(program.pool, o));
            o.vector_chain = o.lead_in_chain = o.lead_out_chain = o.offset_chain = 0;
            o.offsets_valid = ByteFlag::no();
            p.objects.push_back(o);
        }
        return p;
    }
};

void expect_same(const Alignment::Picture& a, const Alignment::Picture& b)
{
    EXPECT_EQ(a.refs, b.refs);
    EXPECT_EQ(a.zero, b.zero);
    ASSERT_EQ(a.chains.size(), b.chains.size());
    for (size_t i = 0; i < a.chains.size(); ++i) {
        EXPECT_EQ(a.chains[i], b.chains[i]) << "object " << i;
        const DrawObject &x = a.objects[i], &y = b.objects[i];
        EXPECT_EQ(x.kind, y.kind) << "object " << i;
        EXPECT_EQ(x.selected, y.selected) << "object " << i;
        EXPECT_EQ(x.closed, y.closed) << "object " << i;
        EXPECT_EQ(x.first_vector, y.first_vector) << "object " << i;
        EXPECT_EQ(x.last_vector, y.last_vector) << "object " << i;
        EXPECT_EQ(std::tie(x.min_x, x.max_x, x.min_y, x.max_y), std::tie(y.min_x, y.max_x, y.min_y, y.max_y))
            << "object " << i;
    }
}

} // namespace

TEST_F(Alignment, TurnedAndScaledWorkpieceIsFittedCorrectedAndUndoneInOneStep)
{
    const double refs[4][2] = {{100000, 50000}, {500000, 80000}, {120000, 350000}, {300000, 300000}};
    set_refs(refs);
    program.machine.zero_point = {20000, 10000, 5};
    // A line from R2 to R3 (selected) and a drill hole at R4 (not selected).
    const int32_t line = append_object(program.drawing, program.pool,
                                       {{CODE_FIRST, 500000, 80000, -100}, {CODE_FOLLOWING, 120000, 350000, -100}}, 1,
                                       KIND_LINE, SlotPolicy::DrawingTool);
    append_object(program.drawing, program.pool, {{CODE_FIRST, 300000, 300000, -200}}, 2, KIND_DRILL,
                  SlotPolicy::DrawingTool);
    program.drawing.object_table[static_cast<size_t>(line)].selected = ByteFlag::yes();
    const Picture before = picture();

    measure();
    // R1 is where the machine stood at step 2.
    EXPECT_EQ(program.machine.drawing_offset[0], 100000 - 7000);
    EXPECT_EQ(program.machine.drawing_offset[1], 50000 + 3000);
    ASSERT_EQ(w->mode, 5) << (messages().empty() ? "" : messages()[0].toStdString());
    EXPECT_TRUE(w->frames[4]->isVisibleTo(w));
    EXPECT_FALSE(w->frames[3]->isVisibleTo(w));
    EXPECT_EQ(w->angle_label->text(), QStringLiteral("2,86"));
    EXPECT_EQ(w->scale_x_label->text(), QStringLiteral("1,01"));
    EXPECT_EQ(w->scale_y_label->text(), QStringLiteral("1,01"));

    // Refused while a job runs: nothing changes, no undo step.
    program.fraes.session.job_begins_running();
    const int16_t steps = program.undo.undo_count;
    w->both_button->click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(program.undo.undo_count, steps);
    expect_same(picture(), before);
    program.fraes.session.job_ends_running();

    w->both_button->click();
    ASSERT_EQ(messages().size(), 1u) << messages().back().toStdString();
    EXPECT_EQ(w->mode, 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->angle_label->text(), QStringLiteral("0"));
    const MachineState& m = program.machine;
    EXPECT_EQ(m.ref_x(0), 100000);
    EXPECT_EQ(m.ref_y(0), 50000);
    EXPECT_NEAR(m.ref_x(1), measured_r2[0], 2);
    EXPECT_NEAR(m.ref_y(1), measured_r2[1], 2);
    EXPECT_NEAR(m.ref_x(2), measured_r3[0], 2);
    EXPECT_NEAR(m.ref_y(2), measured_r3[1], 2);
    // The line now runs between the measured points, Z as it was; the
    // unselected drill hole moved with R4.
    const std::vector<PathVector> moved = read_object_chain(program.pool, program.drawing.object_at(0));
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_NEAR(moved[1].x, measured_r2[0], 2);
    EXPECT_NEAR(moved[1].y, measured_r2[1], 2);
    EXPECT_NEAR(moved[2].x, measured_r3[0], 2);
    EXPECT_NEAR(moved[2].y, measured_r3[1], 2);
    EXPECT_EQ(moved[2].z, -100);
    const std::vector<PathVector> hole = read_object_chain(program.pool, program.drawing.object_at(1));
    EXPECT_EQ(hole[1].x, m.ref_x(3));
    EXPECT_EQ(hole[1].y, m.ref_y(3));
    EXPECT_EQ(program.drawing.object_at(1).kind, KIND_DRILL);
    EXPECT_EQ(program.drawing.object_at(0).kind, KIND_CONTOUR);
    EXPECT_NE(m.zero_point[0], 20000);
    EXPECT_EQ(m.zero_point[2], 5);
    // The selection is what it was.
    EXPECT_TRUE(program.drawing.object_at(0).selected.is_set());
    EXPECT_FALSE(program.drawing.object_at(1).selected.is_set());

    // One step of the undo list, named so.
    ASSERT_EQ(program.undo.undo_count, steps + 2);
    const int16_t last = static_cast<int16_t>((program.undo.undo_index + kUndoSlots - 1) % kUndoSlots);
    EXPECT_EQ(program.undo.undo_ring[static_cast<size_t>(last)].info.description, QStringLiteral("Werkstückjustage"));
    UndoContext undo = program.undo_context();
    perform_undo(undo, false);
    EXPECT_EQ(program.undo.undo_count, steps);
    expect_same(picture(), before);
}

TEST_F(Alignment, ReferencePointsOnOneLineGiveAMessage)
{
    const double refs[4][2] = {{0, 0}, {400000, 0}, {800000, 0}, {0, 0}};
    set_refs(refs);
    measure();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Die Referenzpunkte R1, R2 und R3 liegen auf einer Geraden")));
    EXPECT_EQ(w->mode, 4);
    EXPECT_EQ(w->scale_x_label->text(), QStringLiteral("1"));
    // Nothing to correct by: the correction refuses too.
    const int16_t steps = program.undo.undo_count;
    w->both_button->click();
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(program.undo.undo_count, steps);
}

// Without a controller the machine's position is unknown, and a point where
// the machine still stands on one taken before was never driven to: each is
// refused, the step stays and nothing of the drawing's zero moves.
TEST_F(Alignment, PointsTheMachineWasNotMovedOntoAreRefused)
{
    const double refs[4][2] = {{100000, 50000}, {500000, 80000}, {120000, 350000}, {300000, 300000}};
    set_refs(refs);
    const Axis3 offset = program.machine.drawing_offset;
    w->next_buttons[0]->click();
    ASSERT_EQ(w->mode, 2);

    program.fraes.controller_aktive = false;
    w->next_buttons[1]->click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("R1 kann nicht übernommen werden: die Steuerung ist nicht "
                                                        "verbunden")))
        << messages()[0].toStdString();
    EXPECT_EQ(w->mode, 2);
    EXPECT_EQ(program.machine.drawing_offset, offset);

    program.fraes.controller_aktive = true;
    w->next_buttons[1]->click();
    ASSERT_EQ(w->mode, 3);
    const Axis3 on_r1 {program.link.tool_position[0], program.link.tool_position[1], 0};
    struct Step {
        int button;            // the "weiter" of step button + 1
        const Axis3* stand_at; // where the machine stands, null: on R`on` of the workpiece
        int on;
        const char* refusal; // the message's start, empty: taken
        int mode_after;
    };
    const Step steps[] = {
        {2, &on_r1, 0, "R2 ist noch nicht angefahren: die Maschine steht noch dort, wo R1 übernommen wurde.", 3},
        {2, nullptr, 1, "", 4},
        {3, nullptr, 1, "R3 ist noch nicht angefahren: die Maschine steht noch dort, wo R2 übernommen wurde.", 4},
        {3, &on_r1, 0, "R3 ist noch nicht angefahren: die Maschine steht noch dort, wo R1 übernommen wurde.", 4},
        {3, nullptr, 2, "", 5},
    };
    for (const Step& s : steps) {
        user.messages.clear();
        if (s.stand_at) {
            program.link.tool_position[0] = (*s.stand_at)[0];
            program.link.tool_position[1] = (*s.stand_at)[1];
        } else {
            stand_on(s.on);
        }
        w->next_buttons[static_cast<size_t>(s.button)]->click();
        if (*s.refusal) {
            ASSERT_EQ(messages().size(), 1u) << s.refusal;
            EXPECT_TRUE(messages()[0].startsWith(QString::fromUtf8(s.refusal))) << messages()[0].toStdString();
        } else {
            EXPECT_TRUE(messages().empty()) << messages()[0].toStdString();
        }
        EXPECT_EQ(w->mode, s.mode_after) << s.refusal;
    }
    EXPECT_TRUE(w->fit().ok());
    EXPECT_EQ(w->angle_label->text(), QStringLiteral("2,86"));
}

namespace {
struct AlignmentMenu : test::ProgramTest { };
} // namespace

// The menu "Extras"' entry opens the wizard at its first step.
TEST_F(AlignmentMenu, ExtrasEntryOpensTheWizardAtStepOne)
{
    MainWindow main(program, settings());
    install_machine_windows(main);
    main.menu(MenuItem::ExtrasWorkpieceAdjustment)->trigger();
    AlignmentWindow* w = main.alignment_window;
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Werkstückjustage"));
    EXPECT_EQ(w->mode, 1);
    EXPECT_TRUE(w->frames[0]->isVisibleTo(w));
    EXPECT_FALSE(w->frames[1]->isVisibleTo(w));
}

// Each window of the menu "Extras" is one window while it is open: a second
// opening brings that one up, and once closed the next opening makes it anew.
TEST_F(AlignmentMenu, EachExtrasWindowIsOneWindowUntilClosed)
{
    MainWindow main(program, settings());
    install_machine_windows(main);
    const std::vector<std::tuple<MenuItem, std::function<QWidget*()>, const char*>> windows {
        {MenuItem::ExtrasMoveToPoint, [&] { return main.move_to_coordinate_window.data(); }, "frmFahrePkt"},
        {MenuItem::ExtrasProbing, [&] { return main.probing_window.data(); }, "frmAntasten"},
        {MenuItem::ExtrasWorkpieceAdjustment, [&] { return main.alignment_window.data(); }, "frmJustage"},
    };
    for (const auto& [item, open_window, name] : windows) {
        main.menu(item)->trigger();
        QWidget* first = open_window();
        ASSERT_TRUE(first) << name;
        main.menu(item)->trigger();
        EXPECT_EQ(open_window(), first) << name;
        EXPECT_EQ(main.findChildren<QWidget*>(QString::fromLatin1(name)).size(), 1) << name;
        first->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(open_window()) << name;
        main.menu(item)->trigger();
        ASSERT_TRUE(open_window()) << name;
        EXPECT_TRUE(open_window()->isVisible()) << name;
    }
}
