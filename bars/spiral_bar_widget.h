// The spiral bar: "Abstand" and "Aufmaß" fields, "im UZS" / "gegen UZS",
// the tool list and OK / X in the host's frame, bound to the command
// state's spiral values (editor/spiral_bar.h runs OK and X).
#pragma once

#include <QObject>

#include "bars/bar_host.h"
#include "params/machine_state.h"
#include "platform/change_hub.h"

class QComboBox;
class QPushButton;
class QRadioButton;

namespace korvida {

class SpiralBarWidget final : public QObject {
    Q_OBJECT
public:
    SpiralBarWidget(BarHost& host, CommandContext& commands, const MachineState& machine, ChangeHub& changes,
                    QObject* parent = nullptr);

    NumberField* distance_field() const { return distance_; }
    NumberField* allowance_field() const { return allowance_; }
    QRadioButton* clockwise_button() const { return clockwise_; }
    QRadioButton* counter_clockwise_button() const { return counter_clockwise_; }
    QComboBox* tool_list() const { return tools_; }
    QPushButton* ok_button() const { return ok_; }
    QPushButton* close_button() const { return close_; }

private:
    void show_values();

    BarHost& host_;
    CommandContext& c_;
    const MachineState& machine_;
    NumberField* distance_ = nullptr;
    NumberField* allowance_ = nullptr;
    QRadioButton* clockwise_ = nullptr;
    QRadioButton* counter_clockwise_ = nullptr;
    QComboBox* tools_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* close_ = nullptr;
    bool shown_ = false;
    ChangeHub::Subscription subscription_;
};

} // namespace korvida
