// The milling window's frame "Ein- und Ausgänge": the chosen inputs and
// outputs with their states, refreshed on every status poll, and the small
// dialog that switches an output or sets an output port's value.
// The rows, texts and commands are IoPanelState's.
#pragma once

#include <QDialog>
#include <QObject>
#include <array>
#include <memory>

#include "controller/io_panel_state.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvida {

struct Program;

// The set-output dialog (object name "frmSetIO"): the value field with its
// unit and the action button.
class OutputSwitchDialog : public QDialog {
public:
    OutputSwitchDialog(QWidget* owner, IoPanelState& state);

    QLineEdit* value = nullptr;    // Text1
    QLabel* unit = nullptr;        // Label1
    QPushButton* action = nullptr; // Command1 "EIN" / "AUS" / "setzen"

    void show_for(const SetOutputDialog& d);

protected:
    void changeEvent(QEvent* event) override;

private:
    IoPanelState& state_;
    QString last_good_;
};

class IoPanel : public QObject {
public:
    // The frame at `left`, `top` of the milling window.
    IoPanel(QWidget* window, Program& program, int left, int top);
    ~IoPanel() override;

    IoPanelState& state() { return *state_; }
    // The window's activation: the rows anew from the I/O set-up.
    void layout_io_panel();
    // Every poll: the states.
    void refresh_io_panel();

    QGroupBox* frame = nullptr;                                                 // "Ein- und Ausgänge"
    QGroupBox* inputs = nullptr;                                                // Frame17 "Eingänge"
    QGroupBox* outputs = nullptr;                                               // Frame18 "Ausgänge"
    std::array<QLabel*, 8> input_port_pin {}, input_name {}, input_state {};    // Label15, Label24, Label25
    std::array<QLabel*, 8> output_port_pin {}, output_name {}, output_state {}; // Label26, Label27, Label28
    OutputSwitchDialog* dialog = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::unique_ptr<IoPanelState> state_;
};

} // namespace korvida
