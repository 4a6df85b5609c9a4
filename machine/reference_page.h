// The milling window's page "Referenz": the reference run, "manuell
// Referenz" and the tool-length sensor (measure the tool, store the sensor's
// place), and the alarm frame's button that moves off the limit switches
// ("Freifahren") or confirms ("OK"). The sequences are ReferenceRun's; this
// class starts them, holds the running one and shows its end, and keeps a
// click from starting one twice.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "controller/reference_run.h"

class QFrame;
class QPushButton;

namespace korvida {

struct Program;
class UserPort;

class ReferencePage : public QObject {
public:
    // Builds the controls into `page`; the alarm frame's button and the
    // window's red "Stop" are the window's.
    ReferencePage(QFrame* page, QPushButton* alarm_button, QPushButton* stop_button, Program& program, UserPort* user);
    ~ReferencePage() override;

    ReferenceRun& run() { return *run_; }
    // The sequence a click started, until it ends (done when none runs).
    const MachineTask<bool>& running() const { return running_; }
    // After a reference: the window redraws by its view buttons.
    std::function<void()> redraw;

    // The page's controls: member, old control id, caption.
    QPushButton* reference_button = nullptr;        // Command6 "Referenzfahrt"
    QPushButton* manual_reference_button = nullptr; // Command10 "manuell Referenz"
    QPushButton* tool_length_button = nullptr;      // "Werkzeuglänge messen"
    QPushButton* sensor_position_button = nullptr;  // "Sensorposition setzen"

private:
    void alarm_clicked();
    void show_busy();
    // Holds a started sequence until its end; a click while one runs is
    // refused by the run itself and leaves the running one alone.
    void start(MachineTask<bool> task);

    Program& program_;
    QPushButton* alarm_button_;
    std::unique_ptr<ReferenceRun> run_;
    MachineTask<bool> running_;
};

} // namespace korvida
