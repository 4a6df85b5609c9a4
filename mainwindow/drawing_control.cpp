// Developer lines for drawing on the canvas from a script.
#include "mainwindow/drawing_control.h"

#include <cstdio>
#include <sstream>

#include "canvas/widget/canvas_widget.h"
#include "document/document_commands.h"
#include "editor/command_modes.h"
#include "editor/toolbar_commands.h"
#include "mainwindow/cam_control.h"
#include "mainwindow/main_window.h"

namespace korvida {

namespace {

void answer(const std::string& text)
{
    std::printf("%s\n", text.c_str());
}

std::string mode_of(MainWindow& main)
{
    return std::to_string(edit_mode_code(main.program().editor.edit_mode));
}

} // namespace

bool run_drawing_control_line(MainWindow& main, const std::string& line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    CommandContext& c = main.commands();
    if (word == "new") {
        // As the menu's "Neu" does it, with the view fitted to the machine area.
        c.documents().new_document();
        answer(c.document.document_open ? "new ok" : "new failed");
    } else if (word == "drawtool") {
        int k = 0;
        in >> k;
        // What the flyout's release does with button k pressed.
        if (k >= 1 && k <= 9) {
            c.toolbars.cad.set_image(13, kDrawToolImageBase + k);
            release_cad_buttons(c);
            c.toolbars.cad.set_pressed(13, true);
            enter_draw_mode(c);
        }
        answer("drawtool " + mode_of(main));
    } else if (word == "cadbutton") {
        int n = 0;
        in >> n;
        if (n >= 1 && n <= c.toolbars.cad.count())
            click_cad_button(c, n);
        answer("cadbutton " + mode_of(main));
    } else if (word == "at") {
        int32_t x = 0, y = 0;
        in >> x >> y;
        CanvasView& cv = main.canvas()->renderer().cv;
        const IntPoint px = cv.view.model_to_screen({x, y});
        const QPoint at = main.canvas_area->mapToGlobal(QPoint(px.x, px.y));
        answer("at " + std::to_string(at.x()) + " " + std::to_string(at.y()));
    } else if (word == "save") {
        std::string path;
        std::getline(in >> std::ws, path);
        const bool saved =
            !path.empty() && main.documents().save_drawing(QString::fromStdString(path)) == SaveResult::Saved;
        answer(saved ? "save ok" : "save failed");
    } else {
        return run_cam_control_line(main, line);
    }
    std::fflush(stdout);
    return true;
}

} // namespace korvida
