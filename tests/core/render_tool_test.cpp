// `korvida-tool render` paints exactly what the canvas paints.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "canvas_fixture.h"

using namespace korvida;

namespace {

// Runs the tool with the command in front of its arguments and waits for its end. A crash gives
// -1, which is none of the exit codes 0, 1 and 2 the test expects, so it cannot pass for a
// refusal.
int run_tool(const QStringList& args, QString* err = nullptr, const QString& command = QStringLiteral("render"))
{
    QProcess p;
    p.start(QStringLiteral(KORVIDA_TOOL), QStringList {command} + args);
    p.waitForFinished(60000);
    if (err)
        *err = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

TEST(RenderTool, DemoImageEqualsTheCanvasAndBadArgumentsAreRefused)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("demo.png"));
    ASSERT_EQ(run_tool({QStringLiteral("--demo"), out, QStringLiteral("--plane"), QStringLiteral("xz"),
                        QStringLiteral("--size"), QStringLiteral("500x400"), QStringLiteral("--buttons"),
                        QStringLiteral("raster,richtung")}),
              0);
    test::CanvasFixture f(500, 400);
    build_demo_drawing(f.env);
    f.press("raster");
    f.press("richtung");
    // Plane 1 is the xz of the tool call. It is set before zoom_to_fit so that the fit is made for
    // that plane.
    f.cv.view.view_plane = 1;
    f.r.zoom_to_fit();
    // QImage's comparison also looks at the pixel format, so the loaded PNG is first brought to a
    // fixed one.
    EXPECT_EQ(QImage(out).convertToFormat(QImage::Format_RGB32), f.surface.image());

    // A drawing file: the tool's sample drawing is painted; a missing one is refused.
    const QString fdt = dir.filePath(QStringLiteral("sample.fdt"));
    ASSERT_EQ(run_tool({fdt}, nullptr, QStringLiteral("sample")), 0);
    const QString drawn = dir.filePath(QStringLiteral("sample.png"));
    ASSERT_EQ(run_tool({fdt, drawn, QStringLiteral("--size"), QStringLiteral("300x200")}), 0);
    const QImage sample(drawn);
    ASSERT_EQ(sample.size(), QSize(300, 200));
    int painted = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            painted += (sample.pixel(x, y) & 0xFFFFFF) != 0xBBBBBB ? 1 : 0;
    EXPECT_GT(painted, 100);
    QString err;
    // Exit code 1 stands for a file that cannot be opened, 2 for refused arguments: below, a
    // negative scale, an unknown button and a missing output path.
    EXPECT_EQ(run_tool({dir.filePath(QStringLiteral("missing.fdt")), out}, &err), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("cannot open"))) << err.toStdString();
    EXPECT_EQ(run_tool({QStringLiteral("--demo"), out, QStringLiteral("--scale"), QStringLiteral("-3")}), 2);
    EXPECT_EQ(run_tool({QStringLiteral("--demo"), out, QStringLiteral("--buttons"), QStringLiteral("nonsense")}), 2);
    EXPECT_EQ(run_tool({QStringLiteral("--demo")}), 2);
}
