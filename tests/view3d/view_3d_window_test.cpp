// The 3-D view on a virtual display: the opening picture read back from the
// GL framebuffer against the world-to-window formula, the mouse and keys
// given as events to the window, and opening and closing many times.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>
#include <cmath>

#include "platform/numeric.h"
#include "platform/user_port.h"
#include "program/program.h"
#include "tests/support/event_wait.h"
#include "view3d/view_3d_host.h"

using namespace korvida;

namespace {

constexpr int32_t kWidth = 4000000, kHeight = 2000000; // 100 x 50 mm

struct View3DTest : ::testing::Test {
    Program program;
    ScriptedUserPort user;
    View3DHost host {program, user, nullptr};

    void SetUp() override
    {
        append_object(program.drawing, program.pool,
                      {{CODE_FIRST, 0, 0, 0},
                       {CODE_FOLLOWING, kWidth, 0, 0},
                       {CODE_FOLLOWING, kWidth, kHeight, 0},
                       {CODE_FOLLOWING, 0, kHeight, 0},
                       {CODE_FOLLOWING, 0, 0, 0}},
                      1, KIND_RECT, SlotPolicy::DrawingTool);
        program.tool_layers.update_tool_buttons(program.drawing, true);
        program.document.document_open = true;
        program.view.compute_extents();
    }
    View3DWindow& open()
    {
        host.build_3d_scene();
        host.open_3d_view();
        View3DWindow* w = host.window();
        EXPECT_TRUE(w && w->has_device()) << "no OpenGL context on this display";
        return *w;
    }
    bool closed()
    {
        return wait_until([&] { return host.window() == nullptr; }, 10000);
    }
};

void move(QWidget& w, QPointF at, Qt::MouseButtons held)
{
    QMouseEvent e(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, held, {});
    QCoreApplication::sendEvent(&w, &e);
}

void press(QWidget& w, QEvent::Type type, QPointF at, Qt::MouseButton button)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent e(type, at, w.mapToGlobal(at), button, held, {});
    QCoreApplication::sendEvent(&w, &e);
}

bool near_colour(QRgb p, int r, int g, int b, int tolerance)
{
    return std::abs(qRed(p) - r) <= tolerance && std::abs(qGreen(p) - g) <= tolerance &&
        std::abs(qBlue(p) - b) <= tolerance;
}

} // namespace

// The opening picture: grey background, the rectangle's long edges in the
// tool colour on the rows the world-to-window formula gives, its short edges
// beyond the view's sides, and the cube brightening the grey to about red.
TEST_F(View3DTest, OpeningPictureMatchesTheWorldToWindowFormula)
{
    program.machine_inputs.tool_position = {1000000.0, 500000.0, 0.0};
    program.link.tool_position[0] = 1000000.0;
    program.link.tool_position[1] = 500000.0;
    View3DWindow& w = open();
    const QImage img = w.grabFramebuffer();
    ASSERT_FALSE(img.isNull());
    const int width = img.width(), height = img.height();
    EXPECT_TRUE(near_colour(img.pixel(3, 3), 187, 187, 187, 0));

    const double eye = kWidth / 2 / std::atan(0.001) * 2, s = 1 / std::tan(0.0005);
    auto row_of = [&](double y) { return (1 - (y - kHeight / 2.0) * s / eye) / 2 * height; };
    auto column_of = [&](double x) { return (1 + (x - kWidth / 2.0) * s / 0.6793 / eye) / 2 * width; };
    const QRgb tool = qRgb(0, 0, 128); // tool 1's colour
    for (const double y : {0.0, double {kHeight}}) {
        const int r = static_cast<int>(std::floor(row_of(y)));
        for (const int x : {width / 5, width / 2, width * 4 / 5}) {
            bool found = false;
            for (int dy = -1; dy <= 1; ++dy)
                found = found || (img.pixel(x, std::clamp(r + dy, 0, height - 1)) & 0xFFFFFF) == (tool & 0xFFFFFF);
            EXPECT_TRUE(found) << "edge y " << y << " not near row " << r << " at column " << x;
        }
    }
    EXPECT_LT(column_of(0), 0.0);
    EXPECT_GT(column_of(kWidth), width);
    for (int x = 0; x < width; ++x)
        EXPECT_NE(img.pixel(x, height * 3 / 8) & 0xFFFFFF, tool & 0xFFFFFF) << "a short edge inside the view at " << x;

    const QPoint old_place(static_cast<int>(column_of(1000000)), static_cast<int>(row_of(500000)));
    EXPECT_TRUE(near_colour(img.pixel(old_place), 255, 187, 187, 8)) << std::hex << img.pixel(old_place);

    // The marker's request moves the cube after the frame that serves it.
    program.machine_inputs.tool_position[0] = program.link.tool_position[0] = 3000000.0;
    program.editor.view_3d_rebuild = 2;
    const QImage serving = w.grabFramebuffer();
    EXPECT_EQ(program.editor.view_3d_rebuild, 0);
    EXPECT_TRUE(near_colour(serving.pixel(old_place), 255, 187, 187, 8));
    const QImage next = w.grabFramebuffer();
    EXPECT_TRUE(near_colour(next.pixel(old_place), 187, 187, 187, 0));
    const QPoint new_place(static_cast<int>(column_of(3000000)), old_place.y());
    EXPECT_TRUE(near_colour(next.pixel(new_place), 255, 187, 187, 8)) << std::hex << next.pixel(new_place);
}

// A left drag of 10000 twips upwards raises the tilt by π, both buttons do
// nothing; "+" before any mouse move zooms towards the top left corner; the
// width follows the height, 4 : 3.
TEST_F(View3DTest, MouseAndKeysTurnZoomAndSize)
{
    View3DWindow& w = open();
    View3DCamera& c = program.view_3d.camera;
    const View3DCamera before = c;
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    QCoreApplication::sendEvent(&w, &plus);
    const double f = before.view_3d_eye_distance / 70000000;
    EXPECT_NEAR(c.view_3d_centre_x, before.view_3d_centre_x + w.width() * 15 / 2.0 * f, 1e-3);
    EXPECT_NEAR(c.view_3d_centre_y, before.view_3d_centre_y + w.height() * 15 / 2.0 * f, 1e-3);
    EXPECT_NEAR(c.view_3d_eye_distance, before.view_3d_eye_distance / 1.1, 1e-3);

    const QPointF start(300, 700);
    move(w, start, Qt::NoButton);
    press(w, QEvent::MouseButtonPress, start, Qt::LeftButton);
    const double tilt = c.view_3d_tilt, spin = c.view_3d_spin;
    const QPointF up(300, 700 - 10000.0 / 15);
    move(w, up, Qt::LeftButton);
    EXPECT_NEAR(c.view_3d_tilt, tilt + kPi, 1e-4);
    EXPECT_NEAR(c.view_3d_spin, spin, 1e-9);
    press(w, QEvent::MouseButtonRelease, up, Qt::LeftButton);

    press(w, QEvent::MouseButtonPress, up, Qt::LeftButton);
    const View3DCamera held = c;
    move(w, QPointF(500, 100), Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(c.view_3d_tilt, held.view_3d_tilt);
    EXPECT_EQ(c.view_3d_spin, held.view_3d_spin);
    EXPECT_EQ(c.view_3d_centre_x, held.view_3d_centre_x);
    press(w, QEvent::MouseButtonRelease, QPointF(500, 100), Qt::LeftButton);

    w.resize(500, 450);
    EXPECT_TRUE(wait_until([&] { return w.height() == 450 && w.width() == 600; }, 5000))
        << w.width() << " x " << w.height();
}

// Fifty openings and closings: each window lets go of its GL objects when it
// stops and is gone afterwards; no window stays behind.
TEST_F(View3DTest, OpeningAndClosingManyTimesReleasesEverything)
{
    const auto windows_before = QApplication::topLevelWidgets().size();
    for (int i = 0; i < 50; ++i) {
        open();
        ASSERT_TRUE(wait_until([&] { return host.window() && host.window()->isVisible(); }, 10000));
        host.close_3d_view();
        ASSERT_TRUE(closed()) << "cycle " << i;
    }
    EXPECT_EQ(host.windows_made(), 50);
    EXPECT_EQ(host.windows_released(), 50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows_before);
    EXPECT_TRUE(user.messages.empty());
}

// Closing the window while it draws: it goes at the next tick, the device
// released first.
TEST_F(View3DTest, ClosingTheWindowStopsAtTheNextTick)
{
    View3DWindow& w = open();
    ASSERT_TRUE(wait_until([&] { return w.isVisible(); }, 10000));
    w.close();
    EXPECT_FALSE(program.view_3d.view_3d_running);
    ASSERT_TRUE(closed());
    EXPECT_EQ(host.windows_released(), 1);
    EXPECT_TRUE(user.messages.empty());
}

// A GL error during a frame stops the view: it closes at the next tick with
// a short message, and the program goes on.
TEST_F(View3DTest, GlErrorDuringAFrameClosesWithAMessage)
{
    View3DWindow& w = open();
    ASSERT_TRUE(wait_until([&] { return w.isVisible(); }, 10000));
    w.makeCurrent();
    w.context()->functions()->glEnable(0x7FFF); // not a capability: GL_INVALID_ENUM, left pending
    w.doneCurrent();
    w.update();
    ASSERT_TRUE(closed());
    EXPECT_FALSE(program.view_3d.view_3d_running);
    ASSERT_TRUE(wait_until([&] { return !user.messages.empty(); }, 10000));
    EXPECT_TRUE(user.messages[0].text.contains(QStringLiteral("OpenGL-Fehler"))) << user.messages[0].text.toStdString();
    EXPECT_EQ(host.windows_released(), 1);
}
