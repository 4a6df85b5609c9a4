// Widgets bound to the parameter dialog's model: every edit goes to the
// model's control, and after each event every bound widget shows its control
// again (text, caret, check value, list choice, enabled and visible state).
#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "params/param_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QAbstractButton;
class QWidget;

namespace korvida {

class ModelBinder : public QObject {
    Q_OBJECT
public:
    ModelBinder(ParamDialogModel& model, QObject* parent = nullptr);

    QLineEdit* bind(QLineEdit* w, TextControl& c);
    QAbstractButton* bind(QAbstractButton* w, CheckControl& c);
    QComboBox* bind(QComboBox* w, ListControl& c);
    QLabel* bind(QLabel* w, LabelControl& c);
    // A button whose caption and state follow a label control.
    void bind_button(QAbstractButton* w, LabelControl& c);
    // A widget that only follows a label's enabled and visible state.
    void bind_state(QWidget* w, LabelControl& c);

    // Every bound widget from its control.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ParamDialogModel& model_;
    std::vector<std::function<void()>> refreshers_;
    std::vector<std::pair<QLineEdit*, TextControl*>> fields_;
    bool refreshing_ = false;
    int beeps_seen_ = 0;
};

} // namespace korvida
