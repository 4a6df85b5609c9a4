// The ramp editor window "Rampendefinition": fixed points as scroll bars over
// the acceleration diagram, the computed ramp as frequency over time or over
// steps, and the ramp files. The values live in RampEditorModel.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

#include "params/ramp_editor.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace korvida {

class UserPort;

class RampWindow : public QWidget {
    Q_OBJECT
public:
    // Asks for a file name: (title, filter, first folder, proposed name,
    // save?) -> the chosen path, empty when cancelled.
    using FileChooser = std::function<QString(const QString&, const QString&, const QString&, const QString&, bool)>;

    // `app_dir` is the program folder holding the default ramp file. Opening
    // loads that file; when it cannot be loaded the window starts from the
    // design ramp and says so.
    RampWindow(UserPort& user, QString app_dir, QWidget* parent = nullptr, FileChooser chooser = {});

    const RampEditorModel& model() const { return model_; }
    const QImage& accel_picture() const { return accel_image_; }
    const QImage& ramp_picture() const { return ramp_image_; }

    // The controls, by their roles (tests drive the window through them).
    QLineEdit* text_fixpunkte() const { return fixpoint_count_field_; }
    QLineEdit* text_a_max() const { return accel_max_field_; }
    QLineEdit* text_a_min() const { return accel_min_field_; }
    QPushButton* button(int number) const; // 1 "Setze Diagramm" .. 5 "Set as Default"
    QRadioButton* option_time() const { return time_axis_option_; }
    QRadioButton* option_steps() const { return steps_axis_option_; }
    const std::vector<QScrollBar*>& fixpoint_bars() const { return bars_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void set_diagram(); // "Setze Diagramm"
    void compute();     // "Berechne Rampe"
    void load(bool from_default);
    void save(bool to_default);
    void bar_moved(int index, int value);

    void rebuild_bars(); // one bar per fixed point, at its frequency
    void redraw_accel_diagram();
    void draw_ramp_diagram();
    void show_texts();
    QString default_path() const;

    UserPort& user_;
    QString app_dir_;
    FileChooser chooser_;
    RampEditorModel model_;

    QImage accel_image_, ramp_image_;
    std::vector<QPointF> drawn_curve_; // the fixed-point curve now on accel_image_
    QWidget* accel_view_ = nullptr;
    QWidget* frequency_scale_view_ = nullptr;
    QWidget* ramp_view_ = nullptr;
    std::vector<QScrollBar*> bars_;
    QLineEdit* fixpoint_count_field_ = nullptr;
    QLineEdit* accel_max_field_ = nullptr;
    QLineEdit* accel_min_field_ = nullptr;
    std::vector<QPushButton*> buttons_;
    QRadioButton* time_axis_option_ = nullptr;
    QRadioButton* steps_axis_option_ = nullptr;
    QLabel* ramp_title_ = nullptr;
    QLabel* ramp_axis_label_ = nullptr;
};

} // namespace korvida
