// Developer lines about the canvas, its selection and the object list: where
// the canvas and an object lie on the screen, what is selected, which
// object-list rows are marked, where a toolbar button is and what the
// transform prepared. A test drives the mouse itself and asks these to check.

#include <QColor>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "canvas/widget/canvas_widget.h"
#include "mainwindow/developer_lines.h"
#include "mainwindow/object_list_window.h"
#include "mainwindow/main_window.h"
#include "mainwindow/toolbar_widgets.h"
#include "platform/widgets/ext_list_view.h"
#include "sidelists/object_list.h"

namespace korvida {

namespace {

void answer(const std::string& text)
{
    std::printf("%s\n", text.c_str());
}

std::string slots_line(const char* head, const std::vector<int32_t>& list)
{
    std::string out = head;
    for (const int32_t s : list)
        out += " " + std::to_string(s);
    return out;
}

// "canvas"       -> "canvas X Y W H": the canvas in screen pixels
// "point SLOT I" -> "point X Y": vertex I of object SLOT in screen pixels
// "selected"     -> "selected S1 S2 ...": the selected objects' slots
// "yellow"       -> "yellow S1 S2 ...": the slots of the object list's yellow rows
// "objects"      -> "objects N": the objects of the drawing
// "mode"         -> "mode M press X Y last X Y": edit_mode, the last press
//                   and the last move in canvas pixels
// "button N"     -> "button X Y": the centre of CAD toolbar button N on the
//                   screen, "button none" for no such button
// "filebutton N" -> "filebutton X Y": the same for file toolbar button N
//                   (1 "Neue Datei", 2 "Datei öffnen", 3 "Datei speichern",
//                   5 "Rückgängig", 6 "Wiederholen")
// "transform"    -> "transform MX MY SX SY A": the move and scales that the
//                   transform's last release prepared, and the frame's angle
bool canvas_line(MainWindow& main, const std::string&)
{
    const QWidget* c = main.canvas_area;
    const QPoint at = c->mapToGlobal(QPoint(0, 0));
    answer("canvas " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " " + std::to_string(c->width()) + " " +
           std::to_string(c->height()));
    return true;
}

bool point_line(MainWindow& main, const std::string& line)
{
    std::istringstream in = words_after_first(line);
    int32_t slot = -1, index = 0;
    in >> slot >> index;
    CanvasView& cv = main.canvas()->renderer().cv;
    const DrawObject* o = cv.object(slot);
    std::vector<PathVector> chain;
    if (o)
        cv.read_object_vectors(*o, chain);
    if (!o || index < 0 || static_cast<size_t>(index) + 1 >= chain.size()) {
        answer("point none");
    } else {
        const PathVector& v = chain[static_cast<size_t>(index) + 1];
        const IntPoint px = cv.view.model_to_screen(cv.view.project(v));
        const QPoint at = main.canvas_area->mapToGlobal(QPoint(px.x, px.y));
        answer("point " + std::to_string(at.x()) + " " + std::to_string(at.y()));
    }
    return true;
}

bool selected_line(MainWindow& main, const std::string&)
{
    const DrawingModel& m = main.program().drawing;
    std::vector<int32_t> list;
    for (int32_t p = 0; p <= m.last_object_index; ++p)
        if (m.object_at(p).selected.is_set())
            list.push_back(m.slot_at(p));
    answer(slots_line("selected", list));
    return true;
}

bool yellow_line(MainWindow& main, const std::string&)
{
    std::vector<int32_t> list;
    const ExtListView* rows = main.object_list_window ? main.object_list_window->object_list : nullptr;
    for (int r = 1; rows && r <= rows->row_count(); ++r)
        if (rows->row_color(r) == QColor(255, 255, 0))
            list.push_back(slot_of_row_key(rows->row_key(r)));
    answer(slots_line("yellow", list));
    return true;
}

bool mode_line(MainWindow& main, const std::string&)
{
    const EditorState& e = main.program().editor;
    answer("mode " + std::to_string(edit_mode_code(e.edit_mode)) + " press " + std::to_string(e.press_pixel.x) + " " +
           std::to_string(e.press_pixel.y) + " last " + std::to_string(e.last_mouse_pixel.x) + " " +
           std::to_string(e.last_mouse_pixel.y));
    return true;
}

// The centre of a CAD or file toolbar button on the screen.
bool button_line(MainWindow& main, const std::string& line)
{
    std::istringstream in(line);
    std::string word;
    int number = 0;
    in >> word >> number;
    const BoundToolbar* bar = word == "button" ? main.cad_toolbar : main.file_toolbar;
    const QWidget* b = bar ? bar->button_widget(number) : nullptr;
    // A hidden toolbar's buttons have no place on the screen.
    if (!b || !b->isVisible()) {
        answer(word + " none");
    } else {
        const QPoint at = b->mapToGlobal(b->rect().center());
        answer(word + " " + std::to_string(at.x()) + " " + std::to_string(at.y()));
    }
    return true;
}

// What the transform's last release prepared.
bool transform_line(MainWindow& main, const std::string&)
{
    const EditorState& e = main.program().editor;
    std::ostringstream out;
    out << "transform " << e.transform_move.x << " " << e.transform_move.y << " " << e.transform_scale_x << " "
        << e.transform_scale_y << " " << std::setprecision(17) << e.rotation_angle;
    answer(out.str());
    return true;
}

// Every position of the drawing order holds a live object (a check per
// position was a pass over the order each: minutes on a large drawing).
bool objects_line(MainWindow& main, const std::string&)
{
    answer("objects " + std::to_string(main.program().drawing.object_count()));
    return true;
}

const DeveloperLines kCanvasLines {
    {"canvas", LineWords::either, canvas_line},     {"point", LineWords::either, point_line},
    {"selected", LineWords::either, selected_line}, {"yellow", LineWords::either, yellow_line},
    {"mode", LineWords::either, mode_line},         {"button", LineWords::either, button_line},
    {"filebutton", LineWords::either, button_line}, {"transform", LineWords::either, transform_line},
    {"objects", LineWords::either, objects_line},
};

} // namespace

} // namespace korvida
