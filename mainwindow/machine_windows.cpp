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

void install_machine_windows(MainWindow& main)
{
    main.window_openers[ProgramWindow::MoveToPoint] = [&main] { open_move_to_coordinate(&main, main.program()); };
    main.window_openers[ProgramWindow::Probing] = [&main] {
        ProbingWindow* w = open_probing(&main, main.program());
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
        AlignmentWindow* w = open_alignment(&main, main.program());
        w->redraw = [&main] {
            main.canvas_renderer().redraw_canvas(false);
            if (CanvasWidget* c = main.canvas())
                c->refresh();
        };
    };
}

} // namespace korvida
