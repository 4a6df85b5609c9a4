// The text tool's preview on the canvas surface: drawn NOT-XOR it takes
// itself off, its lines break at carriage returns only.
#include <gtest/gtest.h>

#include "canvas/render/text_plot.h"

namespace korvida {
namespace {

const TextPlotFont kSans {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0};

CanvasSurface grey_canvas()
{
    CanvasSurface s(300, 200, win_rgb(187, 187, 187));
    s.clear();
    s.set_color(win_rgb(255, 0, 0));
    s.line({0, 0}, {299, 199}); // something under the text
    return s;
}

// Rows that differ from the untouched canvas.
std::vector<int> changed_rows(const QImage& a, const QImage& b)
{
    std::vector<int> rows;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<size_t>(a.bytesPerLine())) != 0)
            rows.push_back(y);
    return rows;
}

TEST(PlotText, DrawnTwiceTheCanvasIsAsBefore)
{
    CanvasSurface s = grey_canvas();
    const QImage before = s.image().copy();
    const WinRgb pen = s.color();
    plot_text(s, 20.4, 80.6, 0.0, kSans, 40, QStringLiteral("Abgo Text\r\nIx"), RasterOp::NotXorPen, 0);
    EXPECT_NE(s.image(), before);
    EXPECT_EQ(s.color(), pen);
    EXPECT_EQ(s.rop(), RasterOp::CopyPen);
    plot_text(s, 20.4, 80.6, 0.0, kSans, 40, QStringLiteral("Abgo Text\r\nIx"), RasterOp::NotXorPen, 0);
    EXPECT_EQ(s.image(), before);
}

TEST(PlotText, CarriageReturnsBreakLinesAndLineFeedsAreLeftOut)
{
    const CanvasSurface blank = grey_canvas();
    auto rows_of = [&](const QString& text) {
        CanvasSurface s = grey_canvas();
        plot_text(s, 10, 40, 0.0, kSans, 20, text, RasterOp::NotXorPen, 0);
        return changed_rows(blank.image(), s.image());
    };
    const std::vector<int> one = rows_of(QStringLiteral("II"));
    const std::vector<int> two = rows_of(QStringLiteral("II\r\nII"));
    ASSERT_FALSE(one.empty());
    // The second line lies a line height (the font's ascent 1901 and descent
    // 483 of 2048 units at 20 px: 19 + 5)
    // lower; its rows are the first line's moved down.
    std::vector<int> expected = one;
    for (int y : one)
        expected.push_back(y + 24);
    EXPECT_EQ(two, expected);
    // A lone line feed breaks nothing and shows nothing.
    CanvasSurface a = grey_canvas();
    CanvasSurface b = grey_canvas();
    plot_text(a, 10, 40, 0.0, kSans, 20, QStringLiteral("I\nI"), RasterOp::NotXorPen, 0);
    plot_text(b, 10, 40, 0.0, kSans, 20, QStringLiteral("II"), RasterOp::NotXorPen, 0);
    EXPECT_EQ(a.image(), b.image());
}

TEST(PlotText, ANegativeSizeDrawsNothing)
{
    CanvasSurface s = grey_canvas();
    const QImage before = s.image().copy();
    plot_text(s, 10, 40, 0.0, kSans, -12, QStringLiteral("Text"), RasterOp::NotXorPen, 0);
    EXPECT_EQ(s.image(), before);
}

TEST(PlotText, EscapementKeepsTheSignOfTheAngle)
{
    EXPECT_EQ(text_escapement(400.0), 400);
    EXPECT_EQ(text_escapement(-45.0), -450);
    EXPECT_EQ(text_escapement(0.25), 2); // 2.5 tenths, halves to even
}

} // namespace
} // namespace korvida
