// Developer lines for drawing on the canvas from a script: a new drawing, a
// drawing tool chosen as its flyout chooses it, a CAD toolbar button, where a
// model point lies on the screen, and saving under a name without a dialog.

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
#include "mainwindow/developer_lines.h"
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

// "new" -> "new ok|failed": a new, empty drawing, as the menu's "Neu" makes
// it, with the view fitted to the machine area.
bool new_line(MainWindow& main, const std::string&)
{
    CommandContext& c = main.commands();
    c.documents().new_document();
    answer(c.document.document_open ? "new ok" : "new failed");
    return true;
}

// "drawtool K" -> "drawtool M": what the flyout's release does with button K
// (1..9) pressed; M the edit_mode then.
bool drawtool_line(MainWindow& main, const std::string& line)
{
    std::istringstream in = words_after_first(line);
    int k = 0;
    in >> k;
    CommandContext& c = main.commands();
    if (k >= 1 && k <= 9) {
        c.toolbars.cad.set_image(13, kDrawToolImageBase + k);
        release_cad_buttons(c);
        c.toolbars.cad.set_pressed(13, true);
        enter_draw_mode(c);
    }
    answer("drawtool " + mode_of(main));
    return true;
}

// "cadbutton N" -> "cadbutton M": CAD toolbar button N clicked, M the edit_mode.
bool cadbutton_line(MainWindow& main, const std::string& line)
{
    std::istringstream in = words_after_first(line);
    int n = 0;
    in >> n;
    CommandContext& c = main.commands();
    if (n >= 1 && n <= c.toolbars.cad.count())
        click_cad_button(c, n);
    answer("cadbutton " + mode_of(main));
    return true;
}

// "at X Y" -> "at SX SY": model point (X, Y) in screen pixels.
bool at_line(MainWindow& main, const std::string& line)
{
    std::istringstream in = words_after_first(line);
    int32_t x = 0, y = 0;
    in >> x >> y;
    CanvasView& cv = main.canvas()->renderer().cv;
    const IntPoint px = cv.view.model_to_screen({x, y});
    const QPoint at = main.canvas_area->mapToGlobal(QPoint(px.x, px.y));
    answer("at " + std::to_string(at.x()) + " " + std::to_string(at.y()));
    return true;
}

// "save PATH" -> "save ok|failed": the drawing written under PATH.
bool save_line(MainWindow& main, const std::string& line)
{
    std::istringstream in = words_after_first(line);
    std::string path;
    std::getline(in >> std::ws, path);
    const bool saved =
        !path.empty() && main.documents().save_drawing(QString::fromStdString(path)) == SaveResult::Saved;
    answer(saved ? "save ok" : "save failed");
    return true;
}

// "layers" -> "layers on T ... pressed T ...": the tools whose layer is on
// and the tools whose button stands pressed.
bool layers_line(MainWindow& main, const std::string&)
{
    std::string on = "layers on", pressed = " pressed";
    for (int t = 1; t <= 10; ++t) {
        if (main.program().tool_layers.layer_on(t))
            on += " " + std::to_string(t);
        if (main.tool_layer_buttons[static_cast<size_t>(t - 1)]->isChecked())
            pressed += " " + std::to_string(t);
    }
    answer(on + pressed);
    return true;
}

// "files" -> "files FILTER|NAME NAME ..." or "files none": the open file
// dialog's filter and the names its list shows.
bool files_line(MainWindow& main, const std::string&)
{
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
    return true;
}

// "screenshot PATH" -> "screenshot ok|failed": the whole screen into a PNG
// file, as the user sees it.
bool screenshot_line(MainWindow&, const std::string& line)
{
    std::istringstream in = words_after_first(line);
    std::string path;
    std::getline(in >> std::ws, path);
    QScreen* screen = QGuiApplication::primaryScreen();
    const bool saved = screen && !path.empty() && screen->grabWindow(0).save(QString::fromStdString(path));
    answer(saved ? "screenshot ok" : "screenshot failed");
    return true;
}

const DeveloperLines kDrawingLines {
    {"new", LineWords::either, new_line},
    {"drawtool", LineWords::either, drawtool_line},
    {"cadbutton", LineWords::either, cadbutton_line},
    {"at", LineWords::either, at_line},
    {"save", LineWords::either, save_line},
    {"layers", LineWords::either, layers_line},
    {"files", LineWords::either, files_line},
    {"screenshot", LineWords::either, screenshot_line},
};

} // namespace

} // namespace korvida
