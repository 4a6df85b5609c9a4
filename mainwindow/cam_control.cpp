// Developer lines for the CAM picks.
#include "mainwindow/cam_control.h"

#include <QPushButton>
#include <cstdio>
#include <sstream>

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

} // namespace

bool run_cam_control_line(MainWindow& main, const std::string& line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "cambutton") {
        int number = 0;
        in >> number;
        answer(centre_of("cambutton", main.cam_toolbar ? main.cam_toolbar->button_widget(number) : nullptr));
    } else if (word == "refbutton") {
        int index = -1;
        in >> index;
        const bool known = index >= 0 && static_cast<size_t>(index) < main.reference_buttons.size();
        answer(centre_of("refbutton", known ? main.reference_buttons[static_cast<size_t>(index)] : nullptr));
    } else if (word == "leads") {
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
    } else {
        return false;
    }
    std::fflush(stdout);
    return true;
}

} // namespace korvida
