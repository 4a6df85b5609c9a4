// The canvas widget shows the surface's image as drawn, follows its size and
// places the mark labels.
#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "../core/canvas_fixture.h"
#include "canvas/widget/canvas_widget.h"

using namespace korvida;

// Runs a canvas widget on the fixture's renderer and checks both directions: the widget's size
// reaches the surface and the view, and the fitted view reaches the scroll bar, the pixels and the
// mark label.
TEST(CanvasWidget, BlitsTheSurfaceFollowsItsSizeAndScrollBars)
{
    test::CanvasFixture f;
    build_demo_drawing(f.env);
    f.press("referenzpunkte");
    f.press("raster");
    CanvasWidget picture(f.r);
    QScrollBar h(Qt::Horizontal), v(Qt::Vertical);
    picture.bind_scroll_bars(&h, &v);
    picture.resize(500, 320);
    picture.show();
    f.r.zoom_to_fit();
    picture.sync_scroll_bars();
    picture.refresh();
    EXPECT_EQ(f.surface.width(), 500);
    EXPECT_EQ(f.cv.view.canvas_height, 320.0f);
    EXPECT_EQ(h.value(), f.cv.view.horizontal_scroll.position);

    // RGB32 makes pixel() return full alpha, so the comparison with the surface rests on colour.
    const QImage shown = picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(250, 5), f.surface.image().pixel(250, 5));
    EXPECT_TRUE(picture.reference_label(0)->isVisible());
    EXPECT_EQ(picture.reference_label(0)->text(), QStringLiteral("NP"));
    EXPECT_EQ(picture.reference_label(0)->pos(),
              QPoint(f.r.overlay.reference_labels[0].left, f.r.overlay.reference_labels[0].top));

    const int32_t before = f.cv.view.view_min_x;
    // setValue() clamps to the bar's range, so ten free steps must remain after the fit; they move
    // the view's left edge by 10 * 3125 = 31250 units.
    h.setValue(h.value() + 10); // the user moves the bar
    EXPECT_EQ(f.cv.view.view_min_x, before + 10 * 3125);
}
