// The transform bar: its controls in the frame "Frame2" of the bars' host
// (caption "Objekt transformieren"). It keeps no value of its own: its
// fields show the command layer's transform bar state and every control runs
// one action of editor/transform_bar.h.
#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "bars/bar_host.h"
#include "editor/command_layer.h"
#include "platform/change_hub.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace korvida {

class TransformBar : public QObject {
    Q_OBJECT

public:
    // Builds the bar into the host's frame; follows the command state
    // through `changes`.
    TransformBar(BarHost& host, CommandContext& commands, ChangeHub& changes, QObject* parent);

    // A typed value the bar refused; the system beep unless a test counts.
    std::function<void()> beep;

    // Shows the state's texts and boxes.
    void show_state();

private:
    CommandContext& c_;
    std::vector<ChangeHub::Subscription> subscriptions_;
    std::vector<std::pair<NumberField*, QString*>> texts_;
    QCheckBox* relative_ = nullptr;
    QComboBox* reference_ = nullptr;
    QCheckBox* keep_aspect_ = nullptr;
    QCheckBox* mirror_y_ = nullptr;
    QCheckBox* mirror_x_ = nullptr;

    // After an action: the refusal's beep, the canvas shown anew.
    void acted(bool applied);
};

} // namespace korvida
