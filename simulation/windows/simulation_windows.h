// The windows of the 2-D simulation and the height grid: the set-up window
// with the workpiece box ("Simulation Setup"), the simulation window with
// its three views, speed and run buttons, and the window "3D Simulation"
// that computes the height grid while it is open.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

#include "simulation/height_grid.h"
#include "simulation/render/simulation_pictures.h"
#include "simulation/simulation_run.h"
#include "simulation/simulation_views.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;

namespace korvida {

struct Program;
class UserPort;

struct SimulationEnv {
    Program& program;
    UserPort& user;
    QString options_read_path;  // the options file the box is read from
    QString options_write_path; // and written to
};

// What the views read of the program: the drawing, the tools, their layers,
// the machine and the canvas' extents (computed anew).
SimulationSource simulation_source(Program& program);

// Shows a surface's image as it stands, at its own size.
class SurfaceView : public QWidget {
    Q_OBJECT
public:
    SurfaceView(const CanvasSurface& surface, QWidget* parent);

signals:
    void pressed(QMouseEvent* event);
    void moved(QMouseEvent* event);
    void released(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override { emit pressed(event); }
    void mouseMoveEvent(QMouseEvent* event) override { emit moved(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { emit released(event); }

private:
    const CanvasSurface& surface_;
};

class SimulationWindow : public QWidget {
    Q_OBJECT
public:
    SimulationWindow(SimulationEnv env, QWidget* owner);
    ~SimulationWindow() override;

    SimulationViews views;
    SimulationPictures pictures;
    SimulationRun run;

    SurfaceView* top_view;  // Picture1
    SurfaceView* xz_view;   // Picture2
    SurfaceView* yz_view;   // Picture3
    QScrollBar* vertical;   // VScroll1
    QScrollBar* horizontal; // HScroll1
    QPushButton* centre_button;
    QPushButton* unused_button;
    std::array<QAbstractButton*, 7> speed_buttons;
    std::array<QAbstractButton*, 3> run_buttons; // play, pause, stop
    std::array<QLabel*, 3> position_labels;
    QTimer timer; // 25 ms, one tick of the run each

    // After Start: the first frame with the tool at point 0.
    void show_first_frame();
    // "zentriere": the views fitted and drawn anew.
    void centre();
    void tick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    SimulationEnv env_;
    IntPoint press_ {}, band_corner_ {};
    bool band_drawn_ = false;
    Qt::MouseButton press_button_ = Qt::NoButton;

    void lay_out();
    void refresh();
    void play();
    void toggle_band(IntPoint corner);
    void scrolled();
};

class SimulationSetupWindow : public QWidget {
    Q_OBJECT
public:
    SimulationSetupWindow(SimulationEnv env, QWidget* owner);

    // The box's minimum X, Y, Z and maximum X, Y, Z in millimetres.
    std::array<QLineEdit*, 6> box_fields;
    QPushButton* save_button;
    QPushButton* start_button;
    QPushButton* cancel_button;
    QPointer<SimulationWindow> simulation;

    // What activation does: the views fitted, the box read from the options
    // file and shown.
    void load_box();
    // "Start", "Einstellungen speichern".
    void start();
    void save_box();

protected:
    bool event(QEvent* event) override;

private:
    SimulationEnv env_;
    // The typed box; false with a message when a field is no number.
    bool typed_box(SimulationBox& box);
};

class HeightGridWindow : public QWidget {
    Q_OBJECT
public:
    HeightGridWindow(Program& program, UserPort& user, QWidget* owner);

    CanvasSurface footprint;
    SurfaceView* picture;
    QProgressBar* progress;
    QString file_name; // where the grid is written
    std::unique_ptr<HeightGrid> grid;
    bool finished = false; // the file is written (or could not be)

    // The computation on the drawing as it stands, in slices between the
    // window's other events; closing the window ends it.
    void begin();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    UserPort& user_;
    Program& program_;
    QTimer slices_;
    void draw_footprint();
    void slice();
};

} // namespace korvida
