// The milling window's manual controls: the jog panel (six direction buttons
// acting on press and release, the distance list, the speed button and the
// user distance), the popups "Fahre zu Punkt" and "Setze Punkt" and the
// R1..R4 buttons, and the red "Stop". The logic is ManualMoves'; this class only shows it and
// forwards the clicks. The hand terminal's keys come in through key_hooks().
#pragma once

#include <QObject>
#include <array>
#include <memory>

#include "controller/manual_moves.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace korvida {

struct Program;

class MillingManualControls : public QObject {
public:
    // Builds the controls into the window's three frames.
    MillingManualControls(QWidget* window, Program& program, QFrame* jog_frame, QFrame* reference_frame,
                          QFrame* point_frame);
    ~MillingManualControls() override;

    ManualMoves& moves() { return *moves_; }
    ManualKeyHooks& key_hooks() { return *keys_; }

    // The window became active (the jog mode goes out) or lost the
    // activation (an endless jog stops).
    void window_activated();
    void window_deactivated();
    // The list, the speed caption and the user field as the choice stands.
    void show_jog_choice();

    // The window's controls: member, old control id, caption.
    std::array<QPushButton*, 6> jog_buttons {};        // movebtn(0..5) "^", "<-", "v", "->", "^", "v"
    QComboBox* distance_list = nullptr;                // Combo1 "endlos" ...
    QPushButton* speed_button = nullptr;               // Command17 "Schnell" / "Langsam"
    QPushButton* stop_button = nullptr;                // Command4 "Stop" (red); also Esc
    QLineEdit* user_distance = nullptr;                // Text2 "2,50"
    QLabel* user_unit = nullptr;                       // Label32 "mm"
    QPushButton* approach_button = nullptr;            // Command1 "Fahre zu Punkt    >"
    QPushButton* set_button = nullptr;                 // Command2 "Setze Punkt        >"
    QMenu* approach_menu = nullptr;                    // mnuAnfahr: mnuNP(0..4), mnuPark
    QMenu* set_menu = nullptr;                         // mnuSetzen: mnuSet(0..4), mnuSetpark
    std::array<QPushButton*, 4> reference_approach {}; // Command15(0..3) "R1".."R4", row "Anfahren"
    std::array<QPushButton*, 4> reference_set {};      // Command16(0..3) "R1".."R4", row "Setzen"

private:
    void create_jog_controls(QFrame* frame);
    void create_point_controls(QFrame* reference_frame, QFrame* point_frame);
    void user_distance_edited(const QString& text);

    Program& program_;
    QWidget* window_;
    std::unique_ptr<ManualMoves> moves_;
    std::unique_ptr<ManualKeyHooks> keys_;
    QString last_user_distance_; // the last accepted text of the user distance
};

} // namespace korvida
