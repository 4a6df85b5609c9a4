// Main window: the HPGL and Excellon readers behind Open (their progress on
// the status bar through the port they are given), and the DXF export command.
#include "mainwindow/form1_exchange.h"

#include <QAction>

#include "formats/dxf_writer.h"
#include "formats/excellon_reader.h"
#include "formats/hpgl_reader.h"
#include "mainwindow/form1.h"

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

void wire_exchange_formats(Form1& window, FilePort& files, UserPort& user)
{
    DocumentHooks& hooks = window.document_hooks();
    Program& program = window.program();
    hooks.import_hpgl = [&user, &program](const QString& path) {
        ImportTarget target = program.import_target();
        return read_for_open(target, [&] {
            import_hpgl(path, target, user);
            return int32_t {0};
        });
    };
    hooks.import_excellon = [&user, &program](const QString& path) {
        ImportTarget target = program.import_target();
        return read_for_open(target, [&] { return static_cast<int32_t>(import_excellon(path, target, user)); });
    };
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
