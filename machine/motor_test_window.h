// The motor test window `frmMotortest` ("Motorentest"): the continuous test
// and the circle test with their fields, the "V konst" of the circle and its
// taking, over the motor test's state machine, ticked by a 1 ms timer.
// Closing the window during a test stops the test first; the window closes
// once the machine stands.
#pragma once

#include <QWidget>
#include <array>

#include "controller/motor_test.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace korvida {

struct Program;

class MotorTestWindow : public QWidget {
public:
    MotorTestWindow(QWidget* owner, Program& program);
    ~MotorTestWindow() override;

    MotorTest& test() { return test_; }

    // The window's controls: member, old control id, caption.
    std::array<QRadioButton*, 4> axis_options {}; // Option1(0..3) "X", "Y", "Z", "U"
    QLineEdit* distance_field = nullptr;          // Text1(0) "Strecke:"
    QLineEdit* feed_field = nullptr;              // Text1(1) "Vorschub:"
    QLineEdit* pause_field = nullptr;             // Text2 "Pause:"
    QLineEdit* radius_field = nullptr;            // Text1(2) "Radius:"
    QLineEdit* circle_feed_field = nullptr;       // Text1(3) "Vorschub:"
    std::array<QPushButton*, 2> start_buttons {}; // Command1(0..1) "START"
    QPushButton* feed_down_button = nullptr;      // Command4 "-"
    QPushButton* feed_up_button = nullptr;        // Command2 "+"
    QLabel* vkonst_label = nullptr;               // Label12
    QPushButton* take_button = nullptr;           // Command3 "übernehmen"

    // A START button's click: starts its test, or stops the running one.
    void start_click(int index);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* field(QWidget* parent, const QString& label, const QString& unit, const QString& text, int y);
    void watch_field(QLineEdit* f, QString MotorTest::*text, QString* last, const QString& fallback, bool pause);
    void take_fields();
    void show_phase();
    void show_vkonst();

    Program& program_;
    MotorTest test_;
    QTimer* timer_ = nullptr; // motortesttimer
    std::array<QString, 5> last_valid_;
    bool close_when_idle_ = false;
};

// The motor test window of `owner`, or null.
MotorTestWindow* motor_test_of(QWidget* owner);
// Opens the one motor test window of `owner` (made on first use).
MotorTestWindow* open_motor_test(QWidget* owner, Program& program);
// The "Motortest" button of the milling window's page "Test", which opens it.
QPushButton* add_motor_test_button(QWidget* test_page, QWidget* owner, Program& program);

} // namespace korvida
