// The 3-D view's window: the whole client area is the GL picture of the
// drawing's paths and the tool cube. Its keys zoom, its mouse turns and moves
// the scene, and its 40 ms timer draws a frame (serving one rebuild request
// after drawing) or, once the view was told to stop, releases the GL objects
// and closes the window.
#pragma once

#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTimer>

#include "scene3d/view_3d_camera.h"
#include "view3d/view_3d_device.h"

namespace korvida {

struct Program;
class View3DHost;

// Builds the program's scene from its drawing, tools and machine position.
void build_program_scene(Program& program);

class View3DWindow final : public QOpenGLWidget, protected QOpenGLFunctions {
public:
    static constexpr int kFrameMs = 40;
    static constexpr int kTwipsPerPixel = 15;

    // `host` hears when the window stopped.
    View3DWindow(Program& program, QWidget* owner, View3DHost& host);
    ~View3DWindow() override;

    // Shows the window at 800 x 600, makes the device, sets up the camera
    // and starts the frames; without a device the first tick closes it again.
    void start();
    static QString no_opengl_message();
    // Whether a device was made at the last start.
    bool has_device() const { return device_made_; }
    bool holds_gl_objects() const { return device_.holds_objects(); }

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void tick();
    void stop();
    void release_3d_device();
    void serve_rebuild();
    bool& running();

    Program& program_;
    View3DHost& host_;
    QTimer timer_;
    View3DDevice device_;
    View3DPointer pointer_;
    QString failure_;
    QMetaObject::Connection context_watch_;
    bool device_made_ = false;
    bool gl_ready_ = false;
    bool scene_stale_ = true;
    bool cube_stale_ = true;
    bool closing_ = false;
};

} // namespace korvida
