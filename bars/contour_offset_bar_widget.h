// The contour-offset bar: its controls in the frame "Frame12" of the bars'
// host (caption "Kontur erzeugen"). It keeps no value of its own: its
// controls show the command layer's contour-offset bar state, and OK and X
// run the actions of editor/contour_offset_bar.h.
#pragma once

#include <QObject>
#include <array>

#include "bars/bar_host.h"
#include "editor/command_layer.h"
#include "platform/change_hub.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace korvida {

class ContourOffsetBar : public QObject {
    Q_OBJECT

public:
    ContourOffsetBar(BarHost& host, CommandContext& commands, ChangeHub& changes, QObject* parent);

    // Shows the state's texts, side, box and tool list.
    void show_state();

    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel_button() const { return cancel_; }
    // "innen", "aussen", "zur Mitte".
    QRadioButton* side_button(ContourOffsetMode mode) const { return sides_[static_cast<size_t>(mode)]; }

private:
    CommandContext& c_;
    NumberField* steps_ = nullptr;
    NumberField* distance_ = nullptr;
    std::array<QRadioButton*, 3> sides_ {}; // by mode: aussen, innen, zur Mitte
    QCheckBox* islands_ = nullptr;
    QComboBox* tools_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    ChangeHub::Subscription subscription_;
};

} // namespace korvida
