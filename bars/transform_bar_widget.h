// The transform bar: the controls inside the main window's frame "Frame2"
// (caption "Objekt transformieren"). It keeps no value of its own: its
// fields show the command layer's transform bar state and every control runs
// one action of editor/transform_bar.h.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "editor/command_layer.h"
#include "platform/change_hub.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace korvida {

class TransformBarWidget : public QWidget {
    Q_OBJECT

public:
    // Fills `frame`; follows the command state through `changes`.
    TransformBarWidget(QWidget* frame, CommandContext& commands, ChangeHub& changes);

    // The refusal of a typed value; the system beep unless a test counts.
    std::function<void()> beep;

    // Shows the state's texts and boxes.
    void show_state();

private:
    CommandContext& c_;
    std::vector<ChangeHub::Subscription> subscriptions_;
    QCheckBox* relative_ = nullptr;
    QPushButton* pick_relative_ = nullptr;
    QLineEdit* relative_x_ = nullptr;
    QLineEdit* relative_y_ = nullptr;
    QLineEdit* x_ = nullptr;
    QLineEdit* y_ = nullptr;
    QComboBox* reference_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    QCheckBox* keep_aspect_ = nullptr;
    QCheckBox* mirror_y_ = nullptr;
    QCheckBox* mirror_x_ = nullptr;
    QLineEdit* angle_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;

    // After an action: the refusal's beep, the canvas shown anew.
    void acted(bool applied);
};

} // namespace korvida
