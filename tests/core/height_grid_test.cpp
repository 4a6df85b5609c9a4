// The height grid: the file of an empty drawing, a groove's cross-section
// computed by korvida-tool heightgrid from a saved drawing, the corner cell
// of a diagonal step, the size cap and a file that cannot be written.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "document/drawing_file.h"
#include "document/drawing_samples.h"
#include "platform/user_port.h"
#include "simulation/height_grid.h"

namespace korvida {
namespace {

QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(HeightGrid, EmptyDrawingWritesOneCell)
{
    QTemporaryDir dir;
    samples::OwnedDrawing d;
    HeightGrid grid(copy_height_grid_paths(d.model, d.pool));
    ASSERT_TRUE(grid.allocate(nullptr));
    EXPECT_TRUE(grid.run(1000));
    const QString out = dir.filePath(QStringLiteral("3dsim.tmp"));
    ASSERT_TRUE(grid.write_file(out, nullptr));
    EXPECT_EQ(read_all(out), QByteArray("0,0\r\n0,6579300\r\n"));
}

// A groove plunged to -1 mm (40 cells) at (0, 0) and run 20 mm along X,
// inside a frame drawn at Z 0 from (-1, -1) to (21, 1) mm that widens the
// grid and, its points all at the top, cuts nothing. Cell (x, y) lies at
// (x - 40, y - 40) cells from the groove's start.
TEST(HeightGrid, ToolCutsAGrooveAsDeepAsItsProfile)
{
    QTemporaryDir dir;
    samples::OwnedDrawing d;
    constexpr int32_t mm = 40000;
    append_object(d.model, d.pool,
                  std::vector<PathVector> {{0, -1 * mm, -1 * mm, 0},
                                           {0, 21 * mm, -1 * mm, 0},
                                           {0, 21 * mm, 1 * mm, 0},
                                           {0, -1 * mm, 1 * mm, 0},
                                           {0, -1 * mm, -1 * mm, 0}},
                  1, KIND_POLYLINE, SlotPolicy::DrawingTool);
    append_object(d.model, d.pool, std::vector<PathVector> {{0, 0, 0, 0}, {0, 0, 0, -1 * mm}, {0, 20 * mm, 0, -1 * mm}},
                  1, KIND_POLYLINE, SlotPolicy::DrawingTool);
    const QString fdt = dir.filePath(QStringLiteral("g.fdt"));
    const QString out = dir.filePath(QStringLiteral("g.txt"));
    ScriptedUserPort user;
    ASSERT_TRUE(save_drawing_file(fdt, d.targets(), user));
    QProcess tool;
    tool.start(QStringLiteral(KORVIDA_TOOL), {QStringLiteral("heightgrid"), fdt, out});
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    const QList<QByteArray> lines = read_all(out).split('\n');
    ASSERT_EQ(lines[0], QByteArray("80,880\r"));
    constexpr int columns = 881;
    ASSERT_EQ(lines.size(), 1 + 81 * columns + 1); // the last line end leaves an empty piece
    auto cell = [&](int x, int y) { return lines[1 + y * columns + x].trimmed(); };
    const int x = 40 + 400; // 10 mm along the groove
    EXPECT_EQ(cell(x, 40), QByteArray("40,1000"));
    EXPECT_EQ(cell(x, 49), QByteArray("37,1000"));
    EXPECT_EQ(cell(x, 31), QByteArray("37,1000"));
    EXPECT_EQ(cell(x, 55), QByteArray("25,1000"));
    EXPECT_EQ(cell(x, 56), QByteArray("0,6579300"));
    EXPECT_EQ(cell(x, 24), QByteArray("0,6579300"));
    EXPECT_EQ(cell(10, 10), QByteArray("0,6579300")); // the frame's corner
}

HeightGridPaths block(int32_t max_xy)
{
    HeightGridPaths p;
    p.objects.resize(1);
    p.min_z = -10000;
    p.max_x = p.max_y = max_xy;
    return p;
}

// On a 45-degree line the centre line steps from (i, i) to (i + 1, i + 1);
// no other line passes through (i, i + 1), so only the step's gap fill
// lowers it to the full depth.
TEST(HeightGrid, DiagonalStepCutsTheCellBetween)
{
    HeightGrid grid(block(100000));
    ASSERT_TRUE(grid.allocate(nullptr));
    ASSERT_EQ(grid.grid_depth(), 10);
    grid.berechne_simbahn(20, 20, 0, 80, 80, 0);
    EXPECT_EQ(grid.depth(50, 50), 10.0);
    EXPECT_EQ(grid.depth(50, 51), 10.0);
    EXPECT_EQ(grid.cell(50, 51).color, kCutColor);
}

TEST(HeightGrid, GridAboveTheCapIsRefusedBeforeAllocating)
{
    // 4 000 001 cells a side: the count overflows 32 bits.
    HeightGrid grid(block(2'000'000'000));
    HeightGridPaths wide = block(2'000'000'000);
    wide.min_x = wide.min_y = -2'000'000'000;
    HeightGrid huge(wide);
    for (HeightGrid* g : {&grid, &huge}) {
        QString why;
        EXPECT_FALSE(g->allocate(&why));
        EXPECT_TRUE(why.contains(QStringLiteral("zu groß"))) << why.toStdString();
        EXPECT_TRUE(g->done());
    }
}

TEST(HeightGrid, FileThatCannotBeWrittenIsReported)
{
    QTemporaryDir dir;
    samples::OwnedDrawing d;
    HeightGrid grid(copy_height_grid_paths(d.model, d.pool));
    ASSERT_TRUE(grid.allocate(nullptr));
    grid.run(1);
    QString why;
    EXPECT_FALSE(grid.write_file(dir.filePath(QStringLiteral("missing/3dsim.tmp")), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("3dsim.tmp"))) << why.toStdString();
}

} // namespace
} // namespace korvida
