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

class FrmRampe : public QWidget {
    Q_OBJECT
public:
    // Asks for a file name: (title, filter, first folder, proposed name,
    // save?) -> the chosen path, empty when cancelled.
    using FileChooser = std::function<QString(const QString&, const QString&, const QString&, const QString&, bool)>;

    // `app_dir` is the program folder holding the default ramp file. Opening
    // loads that file; when it cannot be loaded the window starts from the
    // design ramp and says so.
    FrmRampe(UserPort& user, QString app_dir, QWidget* parent = nullptr, FileChooser chooser = {});

    const RampEditorModel& model() const { return model_; }
    const QImage& accel_picture() const { return picture1_; }
    const QImage& ramp_picture() const { return picture3_; }

    // The controls, by their roles (tests drive the window through them).
    QLineEdit* text_fixpunkte() const { return text1_; }
    QLineEdit* text_a_max() const { return text2_max_; }
    QLineEdit* text_a_min() const { return text2_min_; }
    QPushButton* button(int number) const; // 1 "Setze Diagramm" .. 5 "Set as Default"
    QRadioButton* option_time() const { return option3_; }
    QRadioButton* option_steps() const { return option4_; }
    const std::vector<QScrollBar*>& fixpoint_bars() const { return bars_; }

protected:
    void paintEvent(QPaintEvent* event) override;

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

    QImage picture1_, picture3_;
    std::vector<QPointF> drawn_curve_; // the fixed-point curve now on picture1_
    QWidget* picture1_view_ = nullptr;
    QWidget* picture2_view_ = nullptr;
    QWidget* picture3_view_ = nullptr;
    std::vector<QScrollBar*> bars_;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_max_ = nullptr;
    QLineEdit* text2_min_ = nullptr;
    std::vector<QPushButton*> buttons_;
    QRadioButton* option3_ = nullptr;
    QRadioButton* option4_ = nullptr;
    QLabel* label9_ = nullptr;
    QLabel* label11_ = nullptr;
};

} // namespace korvida
