// Main window: the DXF export command.
#include "mainwindow/main_window_exchange.h"

#include <QAction>

#include "formats/dxf_writer.h"
#include "mainwindow/main_window.h"

namespace korvida {

// Hooks the DXF export menu entry, where it exists, to run_command, so an export asked for while
// another command runs is skipped. The window title takes the returned path only when it is not
// empty.
void wire_dxf_export(MainWindow& window, FilePort& files, UserPort& user)
{
    Program& program = window.program();
    if (QAction* a = window.menu(MenuItem::FileExportDxf)) {
        QObject::connect(a, &QAction::triggered, &window, [&window, &files, &user, &program] {
            window.run_command([&] {
                const QString path = export_dxf(files, user, program.drawing, program.pool);
                if (!path.isEmpty())
                    window.setWindowTitle(path);
            });
        });
    }
}

} // namespace korvida
