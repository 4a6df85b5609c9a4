// Developer lines for the CAM picks from a script: where the CAM toolbar's
// buttons and the reference-point buttons lie on the screen, so that a test
// clicks them with the real mouse, and the start point and lead arcs of an
// object as the drawing holds them.
#include <QPushButton>
#include <cstdio>
#include <sstream>

#include "mainwindow/developer_lines.h"
#include "mainwindow/main_window.h"
#include "mainwindow/toolbar_widgets.h"

namespace korvida {

namespace {

void answer(const std::string& text)
{
    std::printf("%s\n", text.c_str());
}

std::string centre_of(const char* head, const QWidget* w)
{
    if (!w || !w->isVisible())
        return std::string(head) + " none";
    const QPoint at = w->mapToGlobal(w->rect().center());
    return std::string(head) + " " + std::to_string(at.x()) + " " + std::to_string(at.y());
}

// "cambutton N" -> "cambutton X Y": the centre of CAM toolbar button N on
// the screen, or "cambutton none"
bool cambutton_line(MainWindow& main, const std::string& line)
{
    std::istringstream in = words_after_first(line);
    int number = 0;
    in >> number;
    answer(centre_of("cambutton", main.cam_toolbar ? main.cam_toolbar->button_widget(number) : nullptr));
    return true;
}

// "refbutton I" -> "refbutton X Y": the centre of reference-point button I
// (0 "NP" .. 6 "NPy") while the row is shown, or "refbutton none"
bool refbutton_line(MainWindow& main, const std::string& line)
{
    std::istringstream in = words_after_first(line);
    int index = -1;
    in >> index;
    const bool known = index >= 0 && static_cast<size_t>(index) < main.reference_buttons.size();
    answer(centre_of("refbutton", known ? main.reference_buttons[static_cast<size_t>(index)] : nullptr));
    return true;
}

// "leads SLOT" -> "leads IN OUT": the entries of the object's lead-in and
// lead-out arcs (0 for none)
bool leads_line(MainWindow& main, const std::string& line)
{
    std::istringstream in = words_after_first(line);
    int32_t slot = -1;
    in >> slot;
    const DrawingModel& m = main.program().drawing;
    int32_t lead_in = 0, lead_out = 0;
    if (slot >= 0 && static_cast<size_t>(slot) < m.object_table.size()) {
        const DrawObject& o = m.object_table[static_cast<size_t>(slot)];
        lead_in = o.lead_in_on.is_set() ? o.lead_in_count : 0;
        lead_out = o.lead_out_on.is_set() ? o.lead_out_count : 0;
    }
    answer("leads " + std::to_string(lead_in) + " " + std::to_string(lead_out));
    return true;
}

const DeveloperLines kCamLines {
    {"cambutton", LineWords::either, cambutton_line},
    {"refbutton", LineWords::either, refbutton_line},
    {"leads", LineWords::either, leads_line},
};

} // namespace

} // namespace korvida
