// The milling-order window "Optimieren": shows the program's milling-order
// state (edit/milling_order.h) and passes its clicks on. Modeless beside the
// canvas; it follows the drawing through the program's change notifications.
#pragma once

#include <QDialog>
#include <string>

#include "platform/change_hub.h"
#include "platform/widgets/msgbox2.h"
#include "program/program_milling_order.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace korvida {

class MainWindow;
struct Program;

class MillingOrderWindow : public QDialog {
    Q_OBJECT
public:
    MillingOrderWindow(Program& program, QWidget* owner);
    ~MillingOrderWindow() override;

    // "Extras" > "Optimierung": shown beside the canvas, lists filled.
    void open_from_menu();

    // The controls; the comment gives the old control id.
    QListWidget* current_order_list; // ListView1
    QListWidget* new_order_list;     // ListView2
    QPushButton* move_right_button;  // Command1 "-->"
    QPushButton* move_left_button;   // Command2 "<--"
    QComboBox* tool_choice;          // Combo1
    QPushButton* sort_button;        // Command6 "automstisch sortieren"
    QLabel* old_length_label;        // Label6
    QLabel* reduction_label;         // Label8
    QLabel* new_length_label;        // Label7
    QPushButton* apply_button;       // Command4 "Übernehmen"
    QPushButton* reset_button;       // Command5 "Reset"
    QPushButton* finish_button;      // Command3 "Beenden"
    QGroupBox* sort_frame;           // Frame1 "Automatische Sortierung"
    QLabel* sort_tool_label;         // Label9
    QProgressBar* sort_progress;     // ProgressBar1
    QPushButton* sort_start_button;  // Command7 "Start"
    QPushButton* sort_cancel_button; // Command8 "Abbrechen"

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The questions through MsgBox2 over this window; the sort's progress on
    // its own bar.
    class Port : public WindowUserPort {
    public:
        explicit Port(MillingOrderWindow* window) : WindowUserPort(window), window_(window) { }
        void progress(int value, int maximum) override;

    private:
        MillingOrderWindow* window_;
    };

    MillingOrderEnv env();
    template <typename Operation>
    void run(Operation operation);
    void show_state();
    void take_row_selection();

    Program& program_;
    Port port_ {this};
    QWidget* lower_part_ = nullptr; // what the sort frame lies over
    bool showing_ = false;
    std::vector<ChangeHub::Subscription> subscriptions_;
};

// Gives the main window its opener of the milling-order window.
void install_milling_order_window(MainWindow& main);

} // namespace korvida
