// The simulation's windows offscreen: the typed box saved to the options
// file and drawn in all three views at Start, a field that is no number,
// a run played by its timer's ticks and ended by closing the window, and
// the height grid computed, refused, or ended by closing its window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/private_profile.h"
#include "platform/user_port.h"
#include "program/program.h"
#include "simulation/windows/simulation_windows.h"

using namespace korvida;

namespace {

// Runs the simulation's windows against a program that holds one polyline, by clicking their
// buttons or calling their methods, and checks the outcome in the program, the options file, the
// drawn pictures and the recorded messages. Each test makes its SimulationRig before any window,
// so the program and the temporary folder outlive the windows that use them. Lengths are whole
// units, 40000 to the millimetre, while the box fields hold millimetres with a decimal comma.
constexpr int32_t kMm = 40000;

// Members are initialised in the order written, so dir must stay above ini, whose path lies inside
// it. The constructor body already needs program and pool filled in.
struct SimulationRig {
    QTemporaryDir dir;
    std::unique_ptr<Program> program = std::make_unique<Program>();
    ScriptedUserPort user;
    QString ini = dir.filePath(QStringLiteral("korvida.ini"));

    explicit SimulationRig(int32_t width_mm = 400)
    {
        Program& p = *program;
        p.machine.safety_height = 2 * kMm;
        p.machine.rapid_speed = {400000, 400000};
        p.machine.steps_per_unit = {1, 1, 1};
        ToolEntry& t = p.machine.tool_table[0];
        t.feed_speed = 400000, t.plunge_speed = 400000, t.retract_speed = 400000, t.first_depth = kMm;
        t.diameter = 2 * kMm;
        // The path goes along x and then up by a quarter of the width: 400 gives corners at (0,
        // 0), (400, 0) and (400, 100) mm, 10 gives a height of 2.5 mm.
        append_object(p.drawing, p.pool,
                      std::vector<PathVector> {
                          {0, 0, 0, 0}, {0, width_mm * kMm, 0, 0}, {0, width_mm * kMm, width_mm * kMm / 4, 0}},
                      1, KIND_POLYLINE, SlotPolicy::DrawingTool);
        p.tool_layers.update_tool_buttons(p.drawing, true);
    }
    SimulationEnv env() { return {*program, user, ini, ini}; }
};

// The order is xmin, ymin, zmin, xmax, ymax, zmax, and values must hold at least six texts.
void type_box(SimulationSetupWindow& w, const QStringList& values)
{
    for (int i = 0; i < 6; ++i)
        w.box_fields[static_cast<size_t>(i)]->setText(values[i]);
}

// Share of the box's screen rectangle in a picture that shows the box colour.
double box_share(const CanvasSurface& c, const SimViewTransform& t, double a0, double b0, double a1, double b1)
{
    // Screen y grows downwards, so the corner with the smaller b has the larger y; that is why the
    // rows run from hi.y to lo.y.
    const IntPoint lo = t.to_screen(a0, b0), hi = t.to_screen(a1, b1);
    int inside = 0, blue = 0;
    for (int y = std::max(hi.y, 0); y <= std::min(lo.y, c.height() - 1); ++y)
        for (int x = std::max(lo.x, 0); x <= std::min(hi.x, c.width() - 1); ++x) {
            ++inside;
            blue += c.pixel(x, y) == win_rgb(0, 0, 200);
        }
    // Only pixels on the canvas are counted, so a box partly outside is judged by its visible
    // part. One wholly outside gives 0 instead of a division by zero, and fails the 0.8 limits
    // below.
    return inside == 0 ? 0.0 : static_cast<double>(blue) / inside;
}

TEST(SimulationWindows, TypedBoxIsSavedAndDrawnInAllThreeViews)
{
    SimulationRig r;
    SimulationSetupWindow setup(r.env(), nullptr);
    setup.show();
    setup.load_box();
    // The default box from the extents, zmax 0.
    EXPECT_EQ(setup.box_fields[3]->text(), QStringLiteral("400"));
    // The rig's first_depth of 1 mm agrees with this -1, and its width of 400 mm with the field
    // above.
    EXPECT_EQ(setup.box_fields[2]->text(), QStringLiteral("-1"));

    type_box(setup, {"-10", "-20", "-50", "410", "120", "0,5"});
    setup.save_button->click();
    // The typed millimetres in units: -10 becomes -400000 and "0,5" becomes 20000.
    const SimulationBox typed {-10 * kMm, -20 * kMm, -50 * kMm, 410 * kMm, 120 * kMm, kMm / 2};
    // Read back from the file, so this checks what was stored and not what the fields still show.
    EXPECT_EQ(read_workpiece_box(PrivateProfile::read_file(r.ini), {}), typed);

    setup.start_button->click();
    // Has to be fatal, as the next line dereferences the pointer.
    ASSERT_TRUE(setup.simulation);
    SimulationWindow& w = *setup.simulation;
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(setup.isVisible());
    EXPECT_EQ(r.program->simulation.workpiece_box, typed);
    EXPECT_EQ(r.program->simulation.point_count(), 2 + 7 + 1);
    const SimulationPictures& p = w.pictures;
    EXPECT_GT(box_share(p.top, w.views.top, typed.xmin, typed.ymin, typed.xmax, typed.ymax), 0.8);
    EXPECT_GT(box_share(p.xz, w.views.xz, typed.xmin, typed.zmin, typed.xmax, typed.zmax), 0.8);
    EXPECT_GT(box_share(p.yz, w.views.yz, typed.ymin, typed.zmin, typed.ymax, typed.zmax), 0.8);
    EXPECT_GE(w.views.top.zoom, kMinSimZoom);
    w.close();
}

TEST(SimulationWindows, FieldThatIsNoNumberStartsNothing)
{
    SimulationRig r;
    SimulationSetupWindow setup(r.env(), nullptr);
    setup.show();
    type_box(setup, {"-10", "abc", "-5", "410", "120", "0"});
    setup.start_button->click();
    EXPECT_FALSE(setup.simulation);
    ASSERT_EQ(r.user.messages.size(), 1u);
    // Saving with the same bad field must not write the five good values either; the folder is
    // new, so any file here would come from this click.
    setup.save_button->click();
    EXPECT_FALSE(QFile::exists(r.ini));
}

TEST(SimulationWindows, TicksMoveTheToolAndClosingEndsTheRun)
{
    SimulationRig r;
    SimulationSetupWindow setup(r.env(), nullptr);
    setup.show();
    setup.load_box();
    setup.start_button->click();
    QPointer<SimulationWindow> w = setup.simulation;
    ASSERT_TRUE(w);
    w->run_buttons[0]->click();
    EXPECT_TRUE(w->timer.isActive());
    EXPECT_EQ(r.program->simulation.sim_play_state, kSimPlaying);
    // Ticks are called by hand, with no event loop run in between, so the count is exact: two
    // ticks of 10000 give 20000 units, shown as 0,50 mm, well short of the safety height of 80000.
    w->tick();
    w->tick();
    // Rising from 0 to the safety height at the rapid Z speed, 10000 a tick.
    EXPECT_EQ(r.program->simulation.sim_tool_z, 20000);
    EXPECT_EQ(w->position_labels[2]->text(), QStringLiteral("0,50"));
    w->run_buttons[0]->click(); // play during play: the same run goes on
    EXPECT_EQ(r.program->simulation.sim_tool_z, 20000);
    w->close();
    // Read from the program, since the window may be gone once it is closed.
    EXPECT_EQ(r.program->simulation.sim_play_state, kSimStopped);
}

TEST(SimulationWindows, HeightGridIsWrittenRefusedOrEndedByClosing)
{
    SimulationRig r(10);
    {
        HeightGridWindow w(*r.program, r.user, nullptr);
        w.file_name = r.dir.filePath(QStringLiteral("3dsim.tmp"));
        w.show();
        w.begin();
        // Waits while running the event loop, for up to two minutes, and goes on as soon as
        // finished is set.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.finished; }, 120000));
        QFile f(w.file_name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file is opened without QIODevice::Text, so the carriage return stays in the line and
        // is compared too.
        EXPECT_EQ(f.readLine(), QByteArray("100,400\r\n"));
        EXPECT_TRUE(r.user.messages.empty());
    }
    {
        // Closed while it computes: nothing is written.
        HeightGridWindow w(*r.program, r.user, nullptr);
        w.file_name = r.dir.filePath(QStringLiteral("closed.tmp"));
        // This window lives on the stack, so Qt must not delete it on close; the checks after
        // close() also still read its members.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        w.begin();
        w.close();
        EXPECT_FALSE(w.grid);
        EXPECT_FALSE(QFile::exists(w.file_name));
    }
    // Each x fits in 32 bits, but the width between them is 4000000000, above the int32_t limit of
    // 2147483647. This comes last because the object stays in the drawing.
    append_object(r.program->drawing, r.program->pool,
                  std::vector<PathVector> {{0, -2'000'000'000, 0, 0}, {0, 2'000'000'000, 2'000'000'000, 0}}, 1,
                  KIND_POLYLINE, SlotPolicy::DrawingTool);
    HeightGridWindow w(*r.program, r.user, nullptr);
    w.show();
    w.begin();
    // Refusal is complete when begin() returns, so no waiting is needed.
    EXPECT_TRUE(w.finished);
    // All three windows share one user port, so a count of one also shows that the closed window
    // gave no message.
    ASSERT_EQ(r.user.messages.size(), 1u);
    EXPECT_TRUE(r.user.messages[0].text.contains(QStringLiteral("zu groß")));
}

} // namespace
