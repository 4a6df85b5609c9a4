// The toolbars' pictures: every image number the toolbar tables use (and the
// numbers the CAD toolbar's buttons 13 and 14 take on) has a drawing that
// renders; the main window's toolbars show them; the tool-layer picture lets
// the back colour through where the mask colour asks.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include "mainwindow/main_window.h"
#include "mainwindow/toolbar_icons.h"
#include "mainwindow/toolbar_widgets.h"
#include "state/tool_layers.h"
#include "state/toolbar_state.h"
#include "tests/support/default_params.h"

using namespace korvida;

namespace {

// How many pixels of the picture are drawn at all.
int drawn_pixels(const QPixmap& pm)
{
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 0;
    return n;
}

void expect_drawn(ImageList list, int image, const char* where)
{
    SCOPED_TRACE(::testing::Message() << where << " image " << image);
    const QString file = toolbar_icon_file(list, image);
    ASSERT_FALSE(file.isEmpty());
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(QSvgRenderer(file).isValid()) << file.toStdString();
    QIcon icon = toolbar_icon(list, image);
    EXPECT_TRUE(icon.name().startsWith(file)) << "numbered fallback instead of " << file.toStdString();
    for (int px : {16, 32}) {
        const QPixmap pm = icon.pixmap(QSize(px, px), 1.0);
        ASSERT_FALSE(pm.isNull());
        EXPECT_EQ(pm.size(), QSize(px, px));
        // A drawing that Qt cannot read renders as nothing.
        EXPECT_GT(drawn_pixels(pm), px * px / 20) << file.toStdString() << " at " << px;
    }
}

struct Table {
    const char* name;
    ToolbarState state;
    ImageList list;
};

} // namespace

TEST(ToolbarIcons, EveryImageOfTheToolbarTablesIsDrawn)
{
    const Table tables[] = {
        {"CAD toolbar", make_cad_toolbar(), ImageList::Cad},
        {"snap toolbar", make_snap_toolbar(), ImageList::Snap},
        {"CAM toolbar", make_cam_toolbar(), ImageList::Cam},
        {"file toolbar", make_file_toolbar(), ImageList::File},
        {"view toolbar", make_view_toolbar(), ImageList::View},
        {"draw-tool flyout", make_draw_tool_flyout(), ImageList::Zeichnen},
    };
    for (const Table& t : tables) {
        QSet<QString> files;
        int buttons = 0;
        for (int n = 1; n <= t.state.count(); ++n) {
            const int image = t.state.image(n);
            if (image == 0)
                continue; // gaps, separators, the hidden intersection snap
            expect_drawn(t.list, image, t.name);
            files.insert(toolbar_icon_file(t.list, image));
            ++buttons;
        }
        // Two buttons of one toolbar never share a picture.
        EXPECT_EQ(files.size(), buttons) << t.name;
    }
    // The CAD toolbar's button 13 shows drawing tool k as 11 + k, button 14
    // tool t as 20 + t.
    for (int k = 1; k <= 9; ++k)
        expect_drawn(ImageList::Cad, kDrawToolImageBase + k, "draw tool");
    for (int t = 1; t <= 10; ++t)
        expect_drawn(ImageList::Cad, kColorToolImageBase + t, "tool");
}

// The undo list's step images 1..11 are drawings too, none a numbered tile.
TEST(ToolbarIcons, EveryStepImageOfTheUndoListIsDrawn)
{
    for (int n = 1; n <= 11; ++n)
        expect_drawn(ImageList::Steps, n, "undo list");
}

TEST(ToolbarIcons, UnknownImageStillShowsSomething)
{
    for (ImageList list : {ImageList::Cad, ImageList::View, ImageList::Snap}) {
        EXPECT_TRUE(toolbar_icon_file(list, 99).isEmpty());
        const QIcon icon = toolbar_icon(list, 99);
        EXPECT_GT(drawn_pixels(icon.pixmap(16)), 100);
    }
    EXPECT_TRUE(toolbar_icon_file(ImageList::File, 0).isEmpty());
}

TEST(ToolbarIcons, HighDpiPicturesAreDrawnAtDeviceResolution)
{
    const QPixmap pm = toolbar_icon(ImageList::View, 1).pixmap(QSize(16, 16), 2.0);
    EXPECT_EQ(pm.size(), QSize(32, 32));
    EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), 2.0);
}

TEST(ToolbarIcons, ToolPictureFollowsTheToolsColour)
{
    WinRgb color = win_rgb(255, 0, 0);
    const QIcon icon = tool_icon(10, [&color] { return color; });
    // The cutter's body, between two flutes.
    const QPoint body(7, 12);
    EXPECT_EQ(QColor(icon.pixmap(QSize(24, 24), 1.0).toImage().pixel(body)), QColor(255, 0, 0));
    // The parameters give the tool another colour: the same icon shows it.
    color = win_rgb(0, 0, 128);
    EXPECT_EQ(QColor(icon.pixmap(QSize(24, 24), 1.0).toImage().pixel(body)), QColor(0, 0, 128));
}

TEST(ToolbarIcons, ToolLayerPictureShowsTheBackColourWhereTheMaskColourIs)
{
    const WinRgb back = win_rgb(0, 128, 0);
    const QPoint cutter(8, 13), rim(2, 2);
    // Layer on: the mask is the cutter's colour, so the cutter shows the tool.
    const QImage on = tool_layer_picture({18, 25}, 1.0, win_rgb(207, 207, 207), back);
    EXPECT_EQ(QColor(on.pixel(cutter)), QColor(0, 128, 0));
    EXPECT_EQ(QColor(on.pixel(rim)), QColor(192, 192, 192));
    // Layer off: the rim shows the tool, the cutter stays grey.
    const QImage off = tool_layer_picture({18, 25}, 1.0, win_rgb(192, 192, 192), back);
    EXPECT_EQ(QColor(off.pixel(cutter)), QColor(207, 207, 207));
    EXPECT_EQ(QColor(off.pixel(rim)), QColor(0, 128, 0));
    // Sharp on high dpi screens: drawn at twice the pixels.
    EXPECT_EQ(tool_layer_picture({18, 25}, 2.0, win_rgb(207, 207, 207), back).size(), QSize(36, 50));
}

TEST(ToolbarIcons, MainWindowToolbarsShowTheDrawings)
{
    QTemporaryDir dir;
    const QString params = dir.filePath(QStringLiteral("fraes_default.par"));
    ASSERT_TRUE(test::write_builtin_default_params(params));
    MainWindowSettings s;
    s.options_read_path = s.options_write_path = dir.filePath(QStringLiteral("korvida.ini"));
    s.default_params_path = params;
    const auto program = std::make_unique<Program>();
    MainWindow w(*program, s);
    const QList<BoundToolbar*> bars = w.findChildren<BoundToolbar*>();
    EXPECT_EQ(bars.size(), 6);
    for (BoundToolbar* bar : bars) {
        for (int n = 1; n <= bar->state().count(); ++n) {
            if (bar->state().image(n) == 0)
                continue;
            EXPECT_FALSE(bar->action(n)->icon().name().isEmpty()) << bar->objectName().toStdString() << " " << n;
        }
    }
}
