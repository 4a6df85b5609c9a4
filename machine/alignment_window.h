// "Werkstückjustage": the wizard that fits the drawing to a workpiece lying
// turned or slightly scaled on the machine. The operator jogs onto R1, R2 and
// R3 of the workpiece in turn; the fit and the correction are the
// alignment's own, this window only leads through the five steps.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "controller/workpiece_alignment.h"
#include "platform/widgets/msgbox2.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace korvida {

struct Program;

class AlignmentWindow : public QWidget {
public:
    AlignmentWindow(QWidget* owner, Program& program);

    int32_t mode = 1; // the step, 1..5
    // Shows the frame of `mode` alone; another value hides them all.
    void set_frames();

    // Where a refusal's text is shown: the window's own message box unless
    // a test gives its port.
    UserPort* user = nullptr;
    // The canvas redraws after a correction or when R1 was taken.
    std::function<void()> redraw;

    const AlignmentFit& fit() const { return fit_; }

    // The window's controls: member, old control id, caption.
    std::array<QGroupBox*, 5> frames {};         // Frame1..Frame5 "Schritt 1".."Schritt 5"
    std::array<QPushButton*, 4> next_buttons {}; // Command1, Command3, Command5, Command6 "weiter -->"
    std::array<QPushButton*, 4> back_buttons {}; // Command2, Command4, Command7, Command8 "<-- zurück"
    QPushButton* scale_button = nullptr;         // Command11 "Skalierung korrigieren"
    QPushButton* angle_button = nullptr;         // Command10 "Winkelversatz korrigieren"
    QPushButton* both_button = nullptr;          // Command9 "Winkel und Skalierung korrigieren"
    QLabel* scale_x_label = nullptr;             // Label11 "Skalierung X:"
    QLabel* scale_y_label = nullptr;             // Label10 "Skalierung Y:"
    QLabel* angle_label = nullptr;               // Label9 "Winkelversatz:"

private:
    void go(int32_t step);
    // Empty when R`r` (1..3) may be taken where the machine stands now,
    // else why not: no controller to tell the position, or the machine still
    // on a point taken before.
    QString refusal_to_take(int r) const;
    bool may_take(int r);
    void take_r1();
    void measure(int which);
    void correct(AlignmentCorrection how);
    void show_fit();

    void show_message(const QString& text);

    Program& program_;
    WindowUserPort own_user_ {this};
    Axis3 taken_r1_ {}, measured_r2_ {}, measured_r3_ {};
    AlignmentFit fit_;
};

} // namespace korvida
