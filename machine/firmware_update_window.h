// The firmware update window `frmUpdate` ("Update controller"): picks the
// update file, checks it before the port is touched, closes the milling
// window, and runs the transfer to the boot loader on a 1 ms timer, showing
// its status and progress.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "controller/firmware_update.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace korvida {

class MillingWindow;
struct Program;
class UpdateSerialPort;

class FirmwareUpdateWindow : public QWidget {
public:
    // `port_name`: the milling window's port; `milling_window` closes before
    // the transfer takes the port.
    FirmwareUpdateWindow(QWidget* owner, Program& program, QString port_name, QWidget* milling_window);
    ~FirmwareUpdateWindow() override;

    // The window's controls: member, old control id, caption.
    QPushButton* update_button = nullptr; // Command1 "Update", later "OK !"
    QPushButton* cancel_button = nullptr; // Command2 "Abbrechen"
    QLabel* status_label = nullptr;       // Label1
    QProgressBar* progress = nullptr;     // ProgressBar1

    void update_click();
    FirmwareUpdate* transfer() { return update_.get(); }

private:
    // The file dialog; empty: no file chosen.
    QString choose_file();
    // Closes the milling window; false when it stays open.
    bool close_milling_window();
    void show_transfer();
    void message(const QString& text);

    Program& program_;
    QString port_name_;
    QPointer<QWidget> milling_window_;
    std::unique_ptr<UpdateSerialPort> port_;
    std::unique_ptr<FirmwareUpdate> update_;
    QTimer* timer_ = nullptr; // Timer1
};

// The milling window's way to the update: a popup entry "Update controller"
// under a button on its page "Test".
QPushButton* add_update_entry(QWidget* test_page, MillingWindow* milling_window, Program& program);

} // namespace korvida
