// Developer lines for drawing on the canvas from a script.
#include "mainwindow/drawing_control.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QListView>
#include <QScreen>
#include <cstdio>
#include <sstream>

#include "canvas/widget/canvas_widget.h"
#include "document/document_commands.h"
#include "editor/command_modes.h"
#include "editor/toolbar_commands.h"
#include "mainwindow/cam_control.h"
#include "mainwindow/main_window.h"
#include "mainwindow/tool_layer_buttons.h"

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
    } else if (word == "layers") {
        // "layers on T ... pressed T ...": the tools whose layer is on and
        // the tools whose button stands pressed.
        std::string on = "layers on", pressed = " pressed";
        for (int t = 1; t <= 10; ++t) {
            if (main.program().tool_layers.layer_on(t))
                on += " " + std::to_string(t);
            if (main.tool_layer_buttons[static_cast<size_t>(t - 1)]->isChecked())
                pressed += " " + std::to_string(t);
        }
        answer(on + pressed);
    } else if (word == "files") {
        // The open file dialog's filter and the names its list shows:
        // "files FILTER|NAME NAME ..." or "files none".
        const QFileDialog* dialog = main.findChild<QFileDialog*>();
        const auto* view = dialog ? dialog->findChild<QListView*>(QStringLiteral("listView")) : nullptr;
        const auto* combo = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
        if (!dialog || !dialog->isVisible() || !view || !combo) {
            answer("files none");
        } else {
            QStringList names;
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                names << view->model()->index(r, 0, view->rootIndex()).data().toString();
            names.sort();
            answer("files " + (combo->currentText() + QLatin1Char('|') + names.join(QLatin1Char(' '))).toStdString());
        }
    } else if (word == "screenshot") {
        // The whole screen into a PNG file, as the user sees it.
        std::string path;
        std::getline(in >> std::ws, path);
        QScreen* screen = QGuiApplication::primaryScreen();
        const bool saved = screen && !path.empty() && screen->grabWindow(0).save(QString::fromStdString(path));
        answer(saved ? "screenshot ok" : "screenshot failed");
    } else {
        return run_cam_control_line(main, line);
    }
    std::fflush(stdout);
    return true;
}

} // namespace korvida
