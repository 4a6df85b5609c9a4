// The box that holds a window while work the user may end runs: a progress
// bar and "Abbrechen"; Esc, the button and closing the box end the work. It
// shows only once the work has run a while (a box that flashes up for a
// moment says nothing), then lets events through at intervals, so it paints
// and hears the keys, while the window under it takes no input. Until then
// the work runs without looking at the events, as if no box were there.
#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QProgressBar;

namespace korvida {

class CancellableProgressBox : public QDialog {
    Q_OBJECT

public:
    // show_after: ms of work before the box shows.
    explicit CancellableProgressBox(QWidget* window, int show_after = kShowAfter);

    // Shows value of maximum (the bar changes only with the value); false
    // once the user asked to stop.
    bool step(int value, int maximum);
    bool cancelled() const { return cancelled_; }

    static constexpr int kEventInterval = 40; // ms between two looks at the events
    static constexpr int kShowAfter = 400;    // ms of work before the box shows

protected:
    void reject() override; // Esc, "Abbrechen" and closing the box

private:
    QProgressBar* bar_;
    QElapsedTimer since_start_;
    QElapsedTimer since_events_;
    int show_after_;
    bool cancelled_ = false;
};

} // namespace korvida
