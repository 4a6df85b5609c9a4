// Long work in the main window: every reader behind Open and the drawing
// file's save and open show their progress in the status bar and keep the
// window painted while they run, a second command of the user given
// meanwhile does not run, and the drawing read is drawn once.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "canvas/render/canvas_renderer.h"
#include "mainwindow/dxf_scale_dialog.h"
#include "mainwindow/main_window.h"
#include "state/program_state.h"
#include "tests/support/default_params.h"
#include "tests/support/program_rig.h"

using namespace korvida;

namespace {

struct ChosenFiles : FilePort {
    QString open_path, save_path;
    int filter = kFilterDrawing;
    QString open_file(const QString&, const QString&, FileDialogState& state) override
    {
        state.file_name = open_path;
        state.filter_index = filter;
        return open_path;
    }
    QString save_file(const QString&, const QString&, const QString&, FileDialogState& state) override
    {
        state.file_name = save_path;
        return save_path;
    }
};

// Counts the paint events a widget gets.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

// What the window showed while a command ran.
struct Seen {
    int progress_maximum = 0; // the largest maximum the status bar's bar showed
    bool second_command_tried = false;
    int paints = 0; // of the status bar's bar while it showed
};

// Runs the menu entry as the user chooses it; meanwhile, on every pass of
// the event loop, answers the DXF unit dialog with "OK", notes the progress
// bar, and once it shows, chooses "Neu" and "Tools-Leiste" as second
// commands.
Seen run_watched(MainWindow& w, MenuItem item)
{
    Seen seen;
    PaintCounter counter;
    w.progress_bar->installEventFilter(&counter);
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (auto* dxf = qobject_cast<DXFScale*>(QApplication::activeModalWidget())) {
            dxf->OKButton->click();
            return;
        }
        if (!w.progress_bar->isVisible())
            return;
        seen.progress_maximum = std::max(seen.progress_maximum, w.progress_bar->maximum());
        if (!seen.second_command_tried) {
            seen.second_command_tried = true;
            w.menu(MenuItem::FileNew)->trigger();
            w.menu(MenuItem::ViewToolsPanel)->trigger();
        }
    });
    probe.start();
    w.menu(item)->trigger();
    probe.stop();
    seen.paints = counter.paints;
    w.progress_bar->removeEventFilter(&counter);
    return seen;
}

QString fixture(const char* name)
{
    return QStringLiteral(KORVIDA_FIXTURES "/") + QString::fromUtf8(name);
}

} // namespace

TEST(LongWork, ReadersAndTheDrawingFileShowProgressAndRefuseASecondCommand)
{
    const auto program = std::make_unique<Program>();
    QTemporaryDir dir;
    ScriptedUserPort user;
    ChosenFiles files;
    MainWindowSettings settings = test::program_settings(dir, user, &files);
    ASSERT_TRUE(test::write_builtin_default_params(settings.default_params_path));
    MainWindow w(*program, settings);
    w.show();

    struct Case {
        const char* what;
        MenuItem command;
        QString path;
        int filter;
    };
    const QString saved = dir.filePath(QStringLiteral("zeichnung.fdt"));
    const Case cases[] = {
        {"HPGL", MenuItem::FileOpen, fixture("hpgl/pens.plt"), kFilterHpgl},
        {"Excellon", MenuItem::FileOpen, fixture("excellon/board_metric_decimal.drl"), kFilterExcellon},
        {"DIN/ISO", MenuItem::FileOpen, fixture("diniso/plus_signs.nc"), kFilterDiniso},
        {"DXF", MenuItem::FileOpen, fixture("dxf/common_r12.dxf"), kFilterDxf},
        {"save", MenuItem::FileSaveAs, saved, kFilterDrawing},
        {"open", MenuItem::FileOpen, saved, kFilterDrawing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files.open_path = files.save_path = c.path;
        files.filter = c.filter;
        const bool panel_shown = w.panel_shown();
        const int64_t redraws = w.canvas_renderer().full_redraws;
        const Seen seen = run_watched(w, c.command);
        if (c.command == MenuItem::FileOpen) {
            EXPECT_EQ(w.canvas_renderer().full_redraws - redraws, 1) << "full redraws of the canvas";
        }
        EXPECT_GT(seen.progress_maximum, 0) << "no progress on the status bar";
        EXPECT_GT(seen.paints, 0) << "the window was not painted meanwhile";
        EXPECT_TRUE(seen.second_command_tried);
        EXPECT_FALSE(w.progress_bar->isVisible()) << "the bar stays after the work";
        // Neither ran: the drawing read or saved is the one shown, and the
        // side panel is still there.
        EXPECT_EQ(w.windowTitle(), c.path);
        EXPECT_GT(program->drawing.object_count(), 0);
        EXPECT_EQ(w.panel_shown(), panel_shown);
        EXPECT_FALSE(w.command_running());
    }
    EXPECT_TRUE(user.messages.empty()) << user.messages.front().text.toStdString();
}
