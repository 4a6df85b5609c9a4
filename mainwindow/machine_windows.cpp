// Opening the machine windows of the menu "Extras".
#include "mainwindow/machine_windows.h"

#include <QFileInfo>

#include "canvas/render/canvas_renderer.h"
#include "canvas/widget/canvas_widget.h"
#include "machine/alignment_window.h"
#include "machine/machine_dialogs.h"
#include "mainwindow/main_window.h"
#include "mainwindow/option_dialog.h"
#include "platform/widgets/msgbox2.h"
#include "state/options.h"

namespace korvida {

namespace {

// The main window's one window of its kind, made on first use: a second
// opening finds the one open.
template <class Window>
Window* one_window(QPointer<Window>& slot, MainWindow& main)
{
    if (!slot)
        slot = new Window(&main, main.program());
    return slot;
}

void bring_up(QWidget* window)
{
    window->show();
    window->raise();
}

} // namespace

void install_machine_windows(MainWindow& main)
{
    main.window_openers[ProgramWindow::MoveToPoint] = [&main] {
        bring_up(one_window(main.move_to_coordinate_window, main));
    };
    main.window_openers[ProgramWindow::Probing] = [&main] {
        ProbingWindow* w = one_window(main.probing_window, main);
        bring_up(w);
        // The canvas follows the new zero with the grid, or over a drawing
        // with the machine area shown.
        w->redraw = [&main] {
            const CanvasView& cv = main.canvas_renderer().cv;
            const bool area = main.program().document.document_open && cv.view_button("maschinenbereich");
            if (!(area || cv.view_button("raster")))
                return;
            main.canvas_renderer().redraw_canvas(false);
            if (CanvasWidget* c = main.canvas())
                c->refresh();
        };
        // "speichern": the options file keeps the offsets; the file is read,
        // changed and written back whole.
        w->save_options = [&main] {
            if (!main.options_window)
                return;
            const QString path = main.options_window->write_path();
            PrivateProfile file =
                PrivateProfile::read_file(QFileInfo::exists(path) ? path : main.options_window->read_path());
            write_options(main.program().options, file);
            QString why;
            if (!file.write_file(path, &why))
                MsgBox2(QStringLiteral("Die Optionen konnten nicht in \"%1\" gespeichert werden:\n%2").arg(path, why),
                        QStringLiteral("Antasten"), QStringLiteral("OK"), QString(), &main);
        };
    };
    main.window_openers[ProgramWindow::WorkpieceAdjustment] = [&main] {
        // Every opening starts the wizard at step 1.
        AlignmentWindow* w = one_window(main.alignment_window, main);
        w->mode = 1;
        w->set_frames();
        bring_up(w);
        w->redraw = [&main] {
            main.canvas_renderer().redraw_canvas(false);
            if (CanvasWidget* c = main.canvas())
                c->refresh();
        };
    };
}

} // namespace korvida
