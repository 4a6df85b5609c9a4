// The simulation's openers on the main window.
#include "mainwindow/simulation_entries.h"

#include <QPointer>
#include <QPushButton>
#include <cstdio>

#include "mainwindow/main_window.h"
#include "mainwindow/option_dialog.h"
#include "platform/widgets/msgbox2.h"
#include "simulation/windows/simulation_windows.h"

namespace korvida {

namespace {

// The hidden button of the old layout that opened "3D Simulation".
constexpr const char* kHeightGridButtonOldId = "Command24";

class SimulationEntries : public QObject {
public:
    explicit SimulationEntries(MainWindow& main) : QObject(&main), main_(main), port_(&main) { }

    void open_setup()
    {
        if (!setup) {
            SimulationEnv env {main_.program(), port_, {}, {}};
            if (main_.frmOption) {
                env.options_read_path = main_.frmOption->read_path();
                env.options_write_path = main_.frmOption->write_path();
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
    return main.findChild<SimulationEntries*>(QString(), Qt::FindDirectChildrenOnly);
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

bool run_simulation_control_line(MainWindow& main, const std::string& line)
{
    SimulationEntries* entries = entries_of(main);
    if (!entries || (line.rfind("simulation", 0) != 0 && line.rfind("heightgrid", 0) != 0))
        return false;
    if (line == "simulation") {
        entries->open_setup();
        std::printf("simulation ok\n");
    } else if (line == "heightgrid") {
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
    std::fflush(stdout);
    return true;
}

} // namespace korvida
