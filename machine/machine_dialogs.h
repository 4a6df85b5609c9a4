// The small machine windows the main window opens from its menu "Extras":
// "Koordinate anfahren" (the tool to a typed X and Y, which a press on the
// canvas can fill) and "Werkstück antasten" (the zero point from where the
// tool stands). Their logic is CoordinateMove's and Probing's; the windows
// only show it.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "controller/move_to_coordinate.h"
#include "controller/probing.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korvida {

struct Program;

class MoveToCoordinateWindow : public QWidget {
public:
    MoveToCoordinateWindow(QWidget* owner, Program& program);

    // The fields from a press on the canvas.
    void set_fields(const QString& x, const QString& y);

    // The window's controls: member, old control id, caption.
    QLineEdit* x_field = nullptr;       // Text1 "0" (mm)
    QLineEdit* y_field = nullptr;       // Text2 "0" (mm)
    QRadioButton* absolute = nullptr;   // Option1 "absolut"
    QRadioButton* relative = nullptr;   // Option2 "relativ"
    QPushButton* go_button = nullptr;   // Command1 "Anfahren"
    QPushButton* stop_button = nullptr; // Command2 "STOPP"

private:
    void edited(QLineEdit* field, QString& last);
    CoordinateMove move_;
    MachineTask<bool> going_; // "Anfahren" until its move is queued or given up
    QString last_x_, last_y_;
};

class ProbingWindow : public QWidget {
public:
    ProbingWindow(QWidget* owner, Program& program);

    QLineEdit* offset_x = nullptr;               // Text2 (mm) "X"
    QLineEdit* offset_y = nullptr;               // Text3 (mm) "Y"
    QPushButton* set_zero_button = nullptr;      // Command1 "Nullpunkt setzen"
    QPushButton* save_button = nullptr;          // Command2 "speichern"
    QLineEdit* diameter = nullptr;               // Text1 "Durchmesser" (mm)
    std::array<QPushButton*, 4> edge_buttons {}; // VonLinks, VonRehts, VonOben, VonUnten

    // The main window's: SaveOptions (the offsets are in the program's
    // options by then), and the redraw by the view buttons.
    std::function<void()> save_options, redraw;

private:
    void offset_edited(QLineEdit* field, QString& last);
    Program& program_;
    Probing probing_;
    QString last_x_, last_y_, last_diameter_;
};

} // namespace korvida
