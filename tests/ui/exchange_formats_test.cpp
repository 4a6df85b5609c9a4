// The main window's exchange formats: Open reads HPGL (also "*.hp") and
// Excellon files by the chosen file type, and the file menu's DXF export
// writes the drawing, or nothing when its dialog is cancelled.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "canvas/render/canvas_renderer.h"
#include "mainwindow/dxf_scale_dialog.h"
#include "mainwindow/main_window.h"
#include "program/program.h"
#include "state/program_state.h"
#include "tests/support/default_params.h"
#include "tests/support/program_rig.h"

using namespace korvida;

namespace {

struct ChosenFiles : FilePort {
    QString next_open, next_save;
    int open_filter = kFilterDrawing;
    int save_calls = 0;
    QString open_file(const QString&, const QString&, FileDialogState& state) override
    {
        state.file_name = next_open;
        state.filter_index = open_filter;
        return next_open;
    }
    QString save_file(const QString&, const QString&, const QString&, FileDialogState& state) override
    {
        ++save_calls;
        state.file_name = next_save;
        return next_save;
    }
};

void write_file(const QString& path, const char* text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(ExchangeFormats, OpenReadsPlotAndDrillFilesAndExportWritesDxf)
{
    const auto owned_program = std::make_unique<Program>();
    Program& program = *owned_program;
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("korvida.ini"));
    ChosenFiles files;
    MainWindowSettings settings;
    settings.options_read_path = settings.options_write_path = ini;
    settings.files = &files;
    settings.default_params_path = dir.filePath(QStringLiteral("fraes_default.par"));
    ASSERT_TRUE(test::write_builtin_default_params(settings.default_params_path));
    MainWindow w(program, settings);

    struct Case {
        const char* name;
        int filter;
        const char* text;
        int objects;
        int tool;
    };
    const Case cases[] = {
        {"plot.plt", kFilterHpgl, "IN;SP4;PU0,0;PD100,0,100,100;", 1, 4},
        {"plot.hp", kFilterHp, "IN;SP2;PU0,0;PD100,0;PU0,50;PD100,50;", 2, 2},
        {"holes.drl", kFilterExcellon, "T3\r\nX100Y200\r\nY300\r\n", 2, 3},
    };
    for (const Case& c : cases) {
        files.next_open = dir.filePath(QString::fromLatin1(c.name));
        files.open_filter = c.filter;
        write_file(files.next_open, c.text);
        w.open_drawing();
        EXPECT_EQ(program.drawing.object_count(), c.objects) << c.name;
        EXPECT_EQ(program.drawing.object_at(0).tool, c.tool) << c.name;
        EXPECT_EQ(w.windowTitle(), files.next_open);
        EXPECT_TRUE(program.document.document_open);
    }

    // The export's dialog cancelled: nothing is written, the caption stays.
    QAction* export_dxf = w.menu(MenuItem::FileExportDxf);
    ASSERT_NE(export_dxf, nullptr);
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    files.next_save.clear();
    export_dxf->trigger();
    EXPECT_EQ(files.save_calls, 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    EXPECT_EQ(w.windowTitle(), files.next_open);

    files.next_save = dir.filePath(QStringLiteral("holes.dxf"));
    export_dxf->trigger();
    QFile out(files.next_save);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll().count("VERTEX"), 4);
    EXPECT_EQ(w.windowTitle(), files.next_save);
}

// Open from the window: a drawing far from the origin (a DXF line at
// 5000..5100 x 5000..5050 mm) opens on the canvas, and a DIN/ISO program in
// millimetres (G21) is read 140 mm wide with the options' built-in values, as
// `korvida-tool import` reads it.
TEST(ExchangeFormats, OpenShowsAFarDrawingAndReadsAProgramsMillimetres)
{
    const auto owned_program = std::make_unique<Program>();
    Program& program = *owned_program;
    QTemporaryDir dir;
    ScriptedUserPort user;
    ChosenFiles files;
    MainWindowSettings settings = test::program_settings(dir, user, &files); // no options file
    ASSERT_TRUE(test::write_builtin_default_params(settings.default_params_path));
    MainWindow w(program, settings);
    w.resize(1000, 700);
    w.show();

    files.next_open = dir.filePath(QStringLiteral("weit.dxf"));
    files.open_filter = kFilterDxf;
    write_file(files.next_open,
               "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n5000\n20\n5000\n11\n5100\n21\n"
               "5050\n0\nENDSEC\n0\nEOF\n");
    // The unit dialog asks for the DXF unit: millimetres, as it offers.
    QTimer confirm;
    confirm.setInterval(0);
    QObject::connect(&confirm, &QTimer::timeout, [] {
        if (auto* dxf = qobject_cast<DXFScale*>(QApplication::activeModalWidget()))
            dxf->OKButton->click();
    });
    confirm.start();
    w.open_drawing();
    confirm.stop();
    ASSERT_EQ(program.drawing.object_count(), 1);
    ViewState& v = program.view.view;
    const CanvasRenderer& r = w.canvas_renderer();
    constexpr int32_t kMm = 40000;
    for (const IntPoint end : {IntPoint {5000 * kMm, 5000 * kMm}, IntPoint {5100 * kMm, 5050 * kMm}}) {
        const IntPoint px = v.model_to_screen(end);
        EXPECT_GE(px.x, 0);
        EXPECT_LE(px.x, r.surface.width());
        EXPECT_GE(px.y, 0);
        EXPECT_LE(px.y, r.surface.height());
    }
    EXPECT_LT(std::abs(v.horizontal_scroll.position), kScrollLimit) << "the bar stopped short of the drawing";

    files.next_open = dir.filePath(QStringLiteral("platte.nc"));
    files.open_filter = kFilterDiniso;
    write_file(files.next_open, "%\nG21 G90\nG0 X0 Y0\nG1 X140 Y0 F300\nG1 X140 Y20\nM30\n");
    w.open_drawing();
    ASSERT_TRUE(program.document.diniso_document);
    EXPECT_EQ(drawing_extents(program.drawing).max_x, 140 * kMm); // 3 556 mm if read in inch
    EXPECT_TRUE(user.messages.empty()) << user.messages.front().text.toStdString();
}
