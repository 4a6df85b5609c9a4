// The corner bar ("Radius oder Fase"): "Radius" / "Fase", the fields
// "Radius", "Länge" and "Winkel", "symmetrische Fase" and OK / X in the
// host's frame, bound to the command state's corner values
// (editor/corner_bar.h runs OK and X).
#pragma once

#include <QObject>

#include "bars/bar_host.h"
#include "platform/change_hub.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace korvida {

class CornerBarWidget final : public QObject {
    Q_OBJECT
public:
    CornerBarWidget(BarHost& host, CommandContext& commands, ChangeHub& changes, QObject* parent = nullptr);

    QRadioButton* radius_button() const { return rounding_; }
    QRadioButton* chamfer_button() const { return chamfer_; }
    NumberField* radius_field() const { return radius_; }
    NumberField* length_field() const { return length_; }
    NumberField* angle_field() const { return angle_; }
    QCheckBox* symmetric_box() const { return symmetric_; }
    QPushButton* ok_button() const { return ok_; }
    QPushButton* close_button() const { return close_; }

private:
    void show_values();

    CommandContext& c_;
    QRadioButton* rounding_ = nullptr;
    QRadioButton* chamfer_ = nullptr;
    NumberField* radius_ = nullptr;
    NumberField* length_ = nullptr;
    NumberField* angle_ = nullptr;
    QCheckBox* symmetric_ = nullptr;
    QLabel* radius_captions_[2] {};
    QLabel* length_captions_[2] {};
    QLabel* angle_captions_[2] {};
    QPushButton* ok_ = nullptr;
    QPushButton* close_ = nullptr;
    ChangeHub::Subscription subscription_;
};

} // namespace korvida
