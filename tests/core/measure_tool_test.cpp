// Measuring on a canvas of its own: two clicks and a drag give the same
// fixed measurement and read-out, the read-out's numbers, a new press takes
// the old display off first, a zoom redraws it at the new scale, and a right
// click in any stage leaves the canvas as a redraw draws it.
#include <gtest/gtest.h>

#include "canvas/tools/measure_tool.h"
#include "drawing_tool_world.h"

using namespace korvida;
using namespace korvida::test;

namespace {

constexpr int32_t kMm = 40000;
constexpr int kLeft = PointerEvent::kLeft;
constexpr int kRight = PointerEvent::kRight;

struct MeasureWorld : DrawingToolWorld {
    MeasureWorld()
    {
        // 1000 units a pixel, the model origin 40 pixels in from the bottom left.
        set_view(1000.0, -kMm, -kMm);
        links.preview = [this] { ev.draw_mode_preview(); };
        r.redraw_canvas(true);
        mode(EditMode::MeasureFirst);
    }
    IntPoint px(IntPoint model_point) { return cv.view.model_to_screen(model_point); }
    MeasureTool& tool() { return *static_cast<MeasureTool*>(ev.tool(ToolId::Measure)); }
    // The canvas as a redraw leaves it with the display of a and b on it.
    QImage redraw_with_display(IntPoint a, IntPoint b, IntPoint middle)
    {
        r.redraw_canvas(true);
        port.take_effect(MeasurementOverlay {px(a), px(b), px(middle), measure_readout(a, b)});
        return image();
    }
};

} // namespace

TEST(MeasureTool, TwoClicksAndADragFixTheSameMeasurement)
{
    const IntPoint a {0, 0}, b {3 * kMm, 4 * kMm};
    for (bool by_drag : {false, true}) {
        MeasureWorld w;
        ASSERT_EQ(w.model(w.px(a)), a);
        ASSERT_EQ(w.model(w.px(b)), b);
        if (by_drag) {
            w.drag(w.px(a), w.px(b));
        } else {
            w.click(w.px(a));
            EXPECT_EQ(w.mode(), EditMode::MeasureFollow) << "a click fixes the first point only";
            w.move({300, 20});
            w.move(w.px(b));
            w.click(w.px(b));
        }
        EXPECT_EQ(w.mode(), EditMode::MeasureShown) << by_drag;
        EXPECT_EQ(w.tool().point_a(), a);
        EXPECT_EQ(w.tool().point_b(), b);
        EXPECT_EQ(measure_readout(a, b),
                  (QStringList {QStringLiteral("Abstand: 5 mm"), QStringLiteral("  dx: 3 mm"),
                                QStringLiteral("  dy: 4 mm")}));
        // What stays on the canvas is exactly that display over the drawing.
        const QImage shown = w.image();
        EXPECT_NE(shown, (w.r.redraw_canvas(true), w.image())) << "the display is on the canvas";
        EXPECT_EQ(shown, w.redraw_with_display(a, b, {3 * kMm / 2, 2 * kMm})) << by_drag;
        EXPECT_EQ(w.ev.nopopup, true);
        EXPECT_EQ(w.port.popups, 0);
    }
}

TEST(MeasureTool, ReadOutKeepsSignsAndTwoDecimals)
{
    const struct {
        IntPoint a, b;
        const char *distance, *dx, *dy;
    } cases[] = {
        {{3 * kMm, 0}, {0, 4 * kMm}, "Abstand: 5 mm", "  dx: -3 mm", "  dy: 4 mm"},
        {{0, 0}, {500000, -130000}, "Abstand: 12,92 mm", "  dx: 12,5 mm", "  dy: -3,25 mm"},
        {{7, 7}, {7, 7}, "Abstand: 0 mm", "  dx: 0 mm", "  dy: 0 mm"},
        // Below half a hundredth, and no "-0".
        {{0, 0}, {100, -100}, "Abstand: 0 mm", "  dx: 0 mm", "  dy: 0 mm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(measure_readout(c.a, c.b),
                  (QStringList {QString::fromUtf8(c.distance), QString::fromUtf8(c.dx), QString::fromUtf8(c.dy)}));
}

TEST(MeasureTool, ANewPressTakesTheOldMeasurementOffFirst)
{
    MeasureWorld w;
    w.drag(w.px({0, 0}), w.px({3 * kMm, 4 * kMm}));
    ASSERT_EQ(w.mode(), EditMode::MeasureShown);
    const IntPoint p {5 * kMm, kMm};
    w.move(w.px(p));
    w.down(kLeft, w.px(p));
    EXPECT_EQ(w.mode(), EditMode::MeasureFollow);
    EXPECT_EQ(w.image(), w.redraw_with_display(p, p, p)) << "no trace of the old read-out";
}

TEST(MeasureTool, AZoomRedrawsTheMeasurementAtTheNewScale)
{
    MeasureWorld w;
    const IntPoint a {0, 0}, b {3 * kMm, 4 * kMm};
    w.drag(w.px(a), w.px(b));
    w.set_view(500.0, -kMm, -kMm);
    w.r.redraw_canvas(false);
    const QImage shown = w.image();
    EXPECT_EQ(w.mode(), EditMode::MeasureShown);
    EXPECT_EQ(shown, w.redraw_with_display(a, b, {3 * kMm / 2, 2 * kMm}));
}

TEST(MeasureTool, ARightClickInEveryStageEndsInSelectionWithACleanCanvas)
{
    // Waiting, following the cursor, fixed.
    using enum EditMode;
    for (EditMode stage : {MeasureFirst, MeasureFollow, MeasureShown}) {
        MeasureWorld w;
        if (stage != MeasureFirst)
            w.click(w.px({kMm, kMm}));
        w.move(w.px({4 * kMm, 2 * kMm}));
        if (stage == MeasureShown)
            w.click(w.px({4 * kMm, 2 * kMm}));
        ASSERT_EQ(w.mode(), stage);
        w.down(kRight, w.px({4 * kMm, 2 * kMm}));
        w.up(kRight, w.px({4 * kMm, 2 * kMm}));
        EXPECT_EQ(w.mode(), EditMode::Select) << ::testing::PrintToString(stage);
        EXPECT_EQ(w.port.popups, 0) << ::testing::PrintToString(stage);
        EXPECT_EQ(w.residue(), 0) << ::testing::PrintToString(stage) << " at " << w.first_difference.x << ","
                                  << w.first_difference.y;
    }
}
