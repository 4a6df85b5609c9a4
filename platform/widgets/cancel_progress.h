// The box that holds a window while work the user may end runs: a progress
// bar and "Abbrechen"; Esc, the button and closing the box end the work. It
// lets events through at intervals, so it paints and hears the keys, while
// the window under it takes no input.
#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QProgressBar;

namespace korvida {

class CancellableProgressBox : public QDialog {
    Q_OBJECT

public:
    explicit CancellableProgressBox(QWidget* window);

    // Shows value of maximum (the bar changes only with the value); false
    // once the user asked to stop.
    bool step(int value, int maximum);
    bool cancelled() const { return cancelled_; }

    static constexpr int kEventInterval = 40; // ms between two looks at the events

protected:
    void reject() override; // Esc, "Abbrechen" and closing the box

private:
    QProgressBar* bar_;
    QElapsedTimer since_events_;
    bool cancelled_ = false;
};

} // namespace korvida
