// The jog test display `frmTestanzeige` ("Testanzeige"): a developer's bench
// for following a hand-given X position with moves that run into each other.
// Its 10 ms timer ticks the display with the milling window's jog width, its
// list shows each move, and its 100 ms timer plots the input position.
#pragma once

#include <QImage>
#include <QWidget>
#include <array>

#include "controller/jog_test_display.h"
#include "controller/manual_moves.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace korvida {

struct Program;

class JogTestWindow : public QWidget {
public:
    // `jog`: the milling window's jogging; each tick takes its jog width as
    // the window's list shows it.
    JogTestWindow(QWidget* owner, Program& program, const ManualMoves& jog);

    JogTestDisplay& display() { return display_; }

    // The window's controls: member, old control id, caption.
    std::array<QListWidget*, 2> spare_lists {}; // List1, List2: never filled
    QListWidget* move_list = nullptr;           // List3: one line per move
    QLabel* plot = nullptr;                     // Picture1
    QPushButton* clear1_button = nullptr;       // Command1
    QPushButton* clear23_button = nullptr;      // Command2
    QPushButton* reset_button = nullptr;        // Command3

    void tick();      // Timer2
    void plot_tick(); // Timer1

private:
    JogTestDisplay display_;
    const ManualMoves& jog_;
    QImage picture_;
    QTimer* timer1_ = nullptr;
    QTimer* timer2_ = nullptr;
};

} // namespace korvida
