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
    int rate_bar_left = 0, rate_bar_top = 0, rate_bar_height = 0;
    // Values written by the dispatcher.
    int credit_rate = 0; // records per second the controller's free space shrank
    int centre_mark_x = 0, centre_mark_top = 0, centre_mark_bottom = 0;
    int rate_half_left[2] = {0, 0}, rate_half_width[2] = {0, 0};
    int fill_bar_width = 0;
    int executed_count = 0;
    int updates = 0; // how often the display was redrawn
};

// One entry of the list of controller messages ("Meldungen").
struct ShownMessage {
    QString text;
    int item_data = 0; // message number - 1
};

} // namespace korvida
