// The simulation's openers on the main window.
#include "mainwindow/simulation_entries.h"

#include <QPointer>
#include <QPushButton>
#include <cstdio>

#include "mainwindow/developer_lines.h"
#include "mainwindow/main_window.h"
#include "mainwindow/option_dialog.h"
#include "platform/private_profile.h"
#include "platform/widgets/msgbox2.h"
#include "simulation/windows/simulation_windows.h"

namespace korvida {

namespace {

// The hidden button of the old layout that opened "3D Simulation".
constexpr const char* kHeightGridButtonOldId = "Command24";

class SimulationEntries : public QObject {
public:
    explicit SimulationEntries(MainWindow& main) : QObject(&main), main_(main), port_(&main)
    {
        setObjectName(QString::fromLatin1(kName));
    }
    static constexpr const char* kName = "simulation_entries";

    void open_setup()
    {
        if (!setup) {
            SimulationEnv env {main_.program(), port_, {}, {}};
            if (main_.options_window) {
                env.options_read_path = main_.options_window->read_path();
                env.options_write_path = main_.options_window->write_path();
            }
            setup = new SimulationSetupWindow(env, &main_);
        }
        setup->show();
        setup->raise();
        setup->activateWindow();
    }
    void open_height_grid()
    {
        // Open already: brought to the front, no new computation.
        if (!height_grid) {
            height_grid = new HeightGridWindow(main_.program(), port_, &main_);
            height_grid->show();
            height_grid->begin();
        }
        height_grid->raise();
    }

    QPointer<SimulationSetupWindow> setup;
    QPointer<HeightGridWindow> height_grid;

private:
    MainWindow& main_;
    WindowUserPort port_;
};

SimulationEntries* entries_of(MainWindow& main)
{
    // The class has no meta-object of its own: found by its unique name.
    return static_cast<SimulationEntries*>(
        main.findChild<QObject*>(QString::fromLatin1(SimulationEntries::kName), Qt::FindDirectChildrenOnly));
}

// "simstate": the run, the path, the top view and the box as simulated and
// as the options file holds it.
void print_simulation_state(MainWindow& main, SimulationEntries* entries)
{
    const SimulationState& s = main.program().simulation;
    const SimulationWindow* w = entries->setup ? entries->setup->simulation.data() : nullptr;
    const SimulationBox& b = s.workpiece_box;
    const QString ini = main.options_window ? main.options_window->read_path() : QString();
    const SimulationBox f = read_workpiece_box(PrivateProfile::read_file(ini), SimulationBox {});
    std::printf("simstate play %d points %d index %d tool %d %d %d zoom %.3f width %d box %d %d %d %d %d %d "
                "saved %d %d %d %d %d %d\n",
                s.sim_play_state, s.point_count(), s.sim_point_index, s.sim_tool_x, s.sim_tool_y, s.sim_tool_z,
                w ? w->views.top.zoom : 0.0, w ? w->views.top.width : 0, b.xmin, b.ymin, b.zmin, b.xmax, b.ymax, b.zmax,
                f.xmin, f.ymin, f.zmin, f.xmax, f.ymax, f.zmax);
}

} // namespace

void install_simulation_entries(MainWindow& main)
{
    auto* entries = new SimulationEntries(main);
    main.window_openers[ProgramWindow::Simulation] = [entries] { entries->open_setup(); };
    main.window_openers[ProgramWindow::HeightGrid] = [entries] { entries->open_height_grid(); };
    auto* button = new QPushButton(&main);
    button->setObjectName(QString::fromLatin1(kHeightGridButtonOldId));
    button->hide();
    QObject::connect(button, &QPushButton::clicked, entries, [entries] { entries->open_height_grid(); });
}

namespace {

// "simulation" -> "simulation ok": the set-up window opened (as the hidden
// "Simulation" entry opens it)
bool simulation_line(MainWindow& main, const std::string&)
{
    SimulationEntries* entries = entries_of(main);
    if (!entries)
        return false;
    entries->open_setup();
    std::printf("simulation ok\n");
    return true;
}

// "heightgrid" -> "heightgrid ok": "3D Simulation" opened (as the hidden
// button opens it); "heightgrid state" -> "heightgrid running|written
// PATH|failed|none"
bool heightgrid_line(MainWindow& main, const std::string& line)
{
    SimulationEntries* entries = entries_of(main);
    if (!entries)
        return false;
    if (line == "heightgrid") {
        entries->open_height_grid();
        std::printf("heightgrid ok\n");
    } else if (line == "heightgrid state") {
        const HeightGridWindow* w = entries->height_grid;
        if (!w)
            std::printf("heightgrid none\n");
        else if (!w->finished)
            std::printf("heightgrid running\n");
        else if (w->grid)
            std::printf("heightgrid written %s\n", w->file_name.toLocal8Bit().constData());
        else
            std::printf("heightgrid failed\n");
    } else {
        return false;
    }
    return true;
}

// "simwhere NAME" -> "simwhere X Y|none": the screen place of a control of
// the set-up or the simulation window
bool simwhere_line(MainWindow& main, const std::string& line)
{
    SimulationEntries* entries = entries_of(main);
    if (!entries)
        return false;
    const QString name = QString::fromStdString(line.substr(9));
    QWidget* found = nullptr;
    for (QWidget* w : {static_cast<QWidget*>(entries->setup.data()),
                       static_cast<QWidget*>(entries->setup ? entries->setup->simulation.data() : nullptr)})
        if (!found && w && w->isVisible())
            if (auto* c = w->findChild<QWidget*>(name); c && c->isVisible())
                found = c;
    if (found) {
        const QPoint at = found->mapToGlobal(found->rect().center());
        std::printf("simwhere %d %d\n", at.x(), at.y());
    } else {
        std::printf("simwhere none\n");
    }
    return true;
}

// "simstate" -> "simstate play P points N index I tool X Y Z zoom Z width W
// box (6) saved (6)": the run, the top view, the simulated box and the one
// in the options file
bool simstate_line(MainWindow& main, const std::string&)
{
    SimulationEntries* entries = entries_of(main);
    if (!entries)
        return false;
    print_simulation_state(main, entries);
    return true;
}

const DeveloperLines kSimulationLines {
    {"simulation", LineWords::alone, simulation_line},
    {"heightgrid", LineWords::either, heightgrid_line},
    {"simwhere", LineWords::follow, simwhere_line},
    {"simstate", LineWords::alone, simstate_line},
};

} // namespace

} // namespace korvida
