// The firmware update window `frmUpdate` ("Update controller"): picks the
// update file, checks it before the port is touched, closes the milling
// window, and runs the transfer to the boot loader on a 1 ms timer, showing
// its status and progress.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "controller/firmware_update.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace korvida {

struct Program;
class UpdateSerialPort;

class FrmUpdate : public QWidget {
public:
    // `port_name`: the milling window's port.
    FrmUpdate(QWidget* owner, Program& program, QString port_name);
    ~FrmUpdate() override;

    // The window's controls: member, old control id, caption.
    QPushButton* update_button = nullptr; // Command1 "Update", later "OK !"
    QPushButton* cancel_button = nullptr; // Command2 "Abbrechen"
    QLabel* status_label = nullptr;       // Label1
    QProgressBar* progress = nullptr;     // ProgressBar1

    // The file dialog; a test sets its own. Empty: no file chosen.
    std::function<QString()> choose_file;
    // Closes the milling window; false when it stays open.
    std::function<bool()> close_milling_window;

    void update_click();
    FirmwareUpdate* transfer() { return update_.get(); }

private:
    void show_transfer();
    void message(const QString& text);

    Program& program_;
    QString port_name_;
    std::unique_ptr<UpdateSerialPort> port_;
    std::unique_ptr<FirmwareUpdate> update_;
    QTimer* timer_ = nullptr; // Timer1
};

// The milling window's way to the update: a popup entry "Update controller"
// under a button on its page "Test".
QPushButton* add_update_entry(QWidget* test_page, QWidget* milling_window, Program& program,
                              std::function<QString()> port_name);

} // namespace korvida
