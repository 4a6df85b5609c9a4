// Developer lines about the canvas, its selection and the object list.
#include "mainwindow/canvas_control.h"

#include <QColor>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "canvas/widget/canvas_widget.h"
#include "mainwindow/drawing_control.h"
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

} // namespace

bool run_canvas_control_line(MainWindow& main, const std::string& line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    const DrawingModel& m = main.program().drawing;
    if (word == "canvas") {
        const QWidget* c = main.canvas_area;
        const QPoint at = c->mapToGlobal(QPoint(0, 0));
        answer("canvas " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " " + std::to_string(c->width()) +
               " " + std::to_string(c->height()));
    } else if (word == "point") {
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
    } else if (word == "selected") {
        std::vector<int32_t> list;
        for (int32_t p = 0; p <= m.last_object_index; ++p)
            if (m.object_at(p).selected.is_set())
                list.push_back(m.slot_at(p));
        answer(slots_line("selected", list));
    } else if (word == "yellow") {
        std::vector<int32_t> list;
        const ExtListView* rows = main.object_list_window ? main.object_list_window->object_list : nullptr;
        for (int r = 1; rows && r <= rows->row_count(); ++r)
            if (rows->row_color(r) == QColor(255, 255, 0))
                list.push_back(slot_of_row_key(rows->row_key(r)));
        answer(slots_line("yellow", list));
    } else if (word == "mode") {
        const EditorState& e = main.program().editor;
        answer("mode " + std::to_string(edit_mode_code(e.edit_mode)) + " press " + std::to_string(e.press_pixel.x) +
               " " + std::to_string(e.press_pixel.y) + " last " + std::to_string(e.last_mouse_pixel.x) + " " +
               std::to_string(e.last_mouse_pixel.y));
    } else if (word == "button" || word == "filebutton") {
        // The centre of a CAD or file toolbar button on the screen.
        int number = 0;
        in >> number;
        const BoundToolbar* bar = word == "button" ? main.cad_toolbar : main.file_toolbar;
        const QWidget* b = bar ? bar->button_widget(number) : nullptr;
        // A hidden toolbar's buttons have no place on the screen.
        if (!b || !b->isVisible()) {
            answer(word + " none");
        } else {
            const QPoint at = b->mapToGlobal(b->rect().center());
            answer(word + " " + std::to_string(at.x()) + " " + std::to_string(at.y()));
        }
    } else if (word == "transform") {
        // What the transform's last release prepared.
        const EditorState& e = main.program().editor;
        std::ostringstream out;
        out << "transform " << e.transform_move.x << " " << e.transform_move.y << " " << e.transform_scale_x << " "
            << e.transform_scale_y << " " << std::setprecision(17) << e.rotation_angle;
        answer(out.str());
    } else if (word == "objects") {
        // Every position of the drawing order holds a live object (a check
        // per position was a pass over the order each: minutes on a large
        // drawing).
        answer("objects " + std::to_string(m.object_count()));
    } else {
        return run_drawing_control_line(main, line);
    }
    std::fflush(stdout);
    return true;
}

} // namespace korvida
