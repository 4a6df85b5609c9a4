// The milling window's page "Referenz": the reference run, "manuell
// Referenz" and the tool-length sensor (measure the tool, store the sensor's
// place), and the alarm frame's button that moves off the limit switches
// ("Freifahren") or confirms ("OK"). The sequences are ReferenceRun's; this
// class starts them, holds the running one and shows its end, and keeps a
// click from starting one twice.
#pragma once

#include <QObject>
#include <memory>

#include "controller/manual_moves.h"
#include "controller/reference_run.h"

class QFrame;
class QPushButton;

namespace korvida {

struct Program;

class ReferencePage : public QObject, private ReferenceRun::View {
public:
    // Builds the controls into `page`; the alarm frame's button and the
    // window's red "Stop" are the window's. After a reference the window
    // redraws as after a new zero point (`points`).
    ReferencePage(QFrame* page, QPushButton* alarm_button, QPushButton* stop_button, Program& program,
                  ManualMoves::View& points);
    ~ReferencePage() override;

    ReferenceRun& run() { return *run_; }
    // The sequence a click started, until it ends (done when none runs).
    const MachineTask<bool>& running() const { return running_; }
    // The page's controls: member, old control id, caption.
    QPushButton* reference_button = nullptr;        // Command6 "Referenzfahrt"
    QPushButton* manual_reference_button = nullptr; // Command10 "manuell Referenz"
    QPushButton* tool_length_button = nullptr;      // "Werkzeuglänge messen"
    QPushButton* sensor_position_button = nullptr;  // "Sensorposition setzen"

private:
    void alarm_clicked();
    void show_busy();
    void reference_done() override { points_.point_set(ManualMoves::PointSet::Zero); }
    void busy_changed() override { show_busy(); }
    // Holds a started sequence until its end; a click while one runs is
    // refused by the run itself and leaves the running one alone.
    void start(MachineTask<bool> task);

    Program& program_;
    QPushButton* alarm_button_;
    ManualMoves::View& points_;
    std::unique_ptr<ReferenceRun> run_;
    MachineTask<bool> running_;
};

} // namespace korvida
