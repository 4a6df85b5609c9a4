// Main window: the frame of the readers behind Open, and the DXF export
// command.
#include "mainwindow/main_window_exchange.h"

#include <QAction>

#include "formats/dxf_writer.h"
#include "formats/import_frame.h"
#include "mainwindow/main_window.h"

namespace korvida {

int32_t read_for_open(ImportTarget& target, const std::function<int32_t()>& read)
{
    ImportState& state = target.state;
    state.keep_drawing_when_empty = true;
    state.found_nothing = false;
    const int32_t result = read();
    state.keep_drawing_when_empty = false;
    return state.found_nothing ? kReaderFoundNothing : result;
}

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
