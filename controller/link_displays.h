// What the link shows in the milling window, as plain values the window
// draws: the alarm frame, the credit display and the controller's messages.
// Sizes and positions are twips of their frame, as the window lays them out.
#pragma once

#include <QString>
#include <vector>

namespace korvida {

// The alarm frame of the milling window: what happened, and its button.
struct AlarmFrame {
    QString text;           // what happened
    QString button_caption; // "Freifahren" after a limit-switch stop, else "OK"
    bool visible = false;
};

// The credit display: the rate bar (grey, with red/green halves and a centre
// mark) and the controller's buffer fill bar.
struct CreditDisplay {
    // Layout of the grey rate bar, set by the window.
    int shape3_left = 0, shape3_top = 0, shape3_height = 0;
    // Values written by the dispatcher.
    int label31_rate = 0; // records per second the controller's free space shrank
    int line1_x = 0, line1_y1 = 0, line1_y2 = 0;
    int shape6_left[2] = {0, 0}, shape6_width[2] = {0, 0};
    int shape4_width = 0;
    int label30_executed = 0;
    int updates = 0; // how often the display was redrawn
};

// One entry of the list of controller messages ("Meldungen").
struct ShownMessage {
    QString text;
    int item_data = 0; // message number - 1
};

} // namespace korvida
