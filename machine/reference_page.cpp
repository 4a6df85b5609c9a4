// The "Referenz" page and the alarm frame's button.
#include "machine/reference_page.h"

#include <QFrame>
#include <QPushButton>
#include <algorithm>

#include "program/program.h"

namespace korvida {

ReferencePage::ReferencePage(QFrame* page, QPushButton* alarm_button, QPushButton* stop_button, Program& program,
                             ManualMoves::View& points)
    : QObject(page), program_(program), alarm_button_(alarm_button), points_(points)
{
    run_ = std::make_unique<ReferenceRun>(program.link, program.planner, program.machine, program.tool_sensor);
    run_->view = this;

    const auto button = [page](const char* name, const QString& caption, int x, int y) {
        auto* b = new QPushButton(caption, page);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, y, 138, 28);
        b->setAutoDefault(false);
        return b;
    };
    reference_button = button("reference_run_button", QStringLiteral("Referenzfahrt"), 8, 6);
    manual_reference_button = button("manual_reference_button", QStringLiteral("manuell Referenz"), 152, 6);
    // The tool-length sensor's two controls sit beside the reference run,
    // whose speeds and switch sequence the measurement shares.
    tool_length_button = button("tool_length_button", QStringLiteral("Werkzeuglänge messen"), 8, 40);
    sensor_position_button = button("sensor_position_button", QStringLiteral("Sensorposition setzen"), 152, 40);
    // Two columns of equal buttons, as wide as the longest caption needs;
    // wider than the page's design, they close up to its edges.
    int width = 138;
    for (QPushButton* b : {reference_button, manual_reference_button, tool_length_button, sensor_position_button})
        width = std::max(width, b->sizeHint().width());
    const int margin = width > 138 ? 4 : 8, gap = width > 138 ? 4 : 6;
    for (QPushButton* b : {reference_button, manual_reference_button, tool_length_button, sensor_position_button})
        b->setGeometry(b->x() == 8 ? margin : margin + width + gap, b->y(), width, b->height());

    // A click starts its sequence and returns; the sequence runs on the
    // link's turns, so "Stop" and the alarm button still act.
    connect(reference_button, &QPushButton::clicked, this, [this] { start(run_->run_reference()); });
    connect(manual_reference_button, &QPushButton::clicked, this, [this] { run_->manual_reference(); });
    connect(tool_length_button, &QPushButton::clicked, this, [this] { start(run_->measure_tool_length()); });
    connect(sensor_position_button, &QPushButton::clicked, this, [this] { run_->store_sensor_position(); });
    connect(stop_button, &QPushButton::clicked, this, [this] { run_->stop(); });
    connect(alarm_button, &QPushButton::clicked, this, [this] { alarm_clicked(); });
}

ReferencePage::~ReferencePage()
{
    // A sequence still waiting goes with the window: its waits first, then
    // the run stops the machine and ends it in the session.
    running_.reset();
    run_.reset();
}

void ReferencePage::start(MachineTask<bool> task)
{
    // Refused (one runs already, or the machine can't): ended at once, and
    // the running one is kept.
    if (task.done())
        return;
    running_ = std::move(task);
    running_.when_done([this] { show_busy(); });
}

// "Freifahren" while a limit switch holds the stop; otherwise "OK" confirms
// an emergency stop or a monitor's alarm.
void ReferencePage::alarm_clicked()
{
    ControllerLink& link = program_.link;
    if (link.alarm.button_caption == QStringLiteral("Freifahren"))
        start(run_->free_run());
    else
        link.confirm_alarm();
}

void ReferencePage::show_busy()
{
    const bool idle = !run_->busy();
    for (QPushButton* b : {reference_button, manual_reference_button, tool_length_button, sensor_position_button})
        b->setEnabled(idle);
    alarm_button_->setEnabled(idle);
}

} // namespace korvida
