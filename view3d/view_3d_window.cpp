// The 3-D view's window: frames, input and the stop handshake.
#include "view3d/view_3d_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include "platform/numeric.h"
#include "program/program.h"
#include "view3d/view_3d_host.h"

namespace korvida {

// Refreshes the machine inputs first, because the sources handed to the builder include them. It
// only fills the scene; the caller must mark the uploaded copies stale, as serve_rebuild() does.
void build_program_scene(Program& p)
{
    // The tool position is read fresh, as the canvas reads it before drawing its marker.
    p.view.refresh_machine_inputs();
    SceneSources src {p.drawing,   p.pool,          p.document.diniso_document, p.tool_layers, p.machine.tool_table,
                      p.view.view, p.machine_inputs};
    build_3d_scene(p.view_3d.scene, src);
}

View3DWindow::View3DWindow(Program& program, QWidget* owner, View3DHost& host)
    : QOpenGLWidget(owner,
                    Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowCloseButtonHint),
      program_(program), host_(host)
{
    setObjectName(QStringLiteral("view_3d_window"));
    setWindowTitle(QStringLiteral("3D Ansicht"));
    // An accepted close also deletes the window, so code outside must hold it through a pointer
    // that notices this, such as the host's QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QSurfaceFormat f = format();
    f.setDepthBufferSize(24);
    f.setSamples(0);
    setFormat(f);
    timer_.setInterval(kFrameMs);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

View3DWindow::~View3DWindow()
{
    release_3d_device();
    // The base class destroys the context after this part of the window is gone.
    disconnect(context_watch_);
}

QString View3DWindow::no_opengl_message()
{
    return QStringLiteral("Die 3D-Ansicht kann nicht geöffnet werden: OpenGL ist nicht verfügbar.");
}

// Hands out the program's own flag by reference, so whoever clears it there stops the view at the
// next tick.
bool& View3DWindow::running()
{
    return program_.view_3d.view_3d_running;
}

void View3DWindow::start()
{
    failure_.clear();
    show();
    const QSize frame = frameGeometry().size() - size();
    // The frame is subtracted so that the outer size is 800 x 600: a frame of 16 x 39 leaves a
    // client area of 784 x 561.
    resize(800 - frame.width(), 600 - frame.height());
    // The platform makes the context when the window is first shown; a
    // second start keeps it and makes the GL objects anew.
    if (isValid() && gl_ready_) {
        makeCurrent();
        device_made_ = device_.create(*this, failure_);
        doneCurrent();
        scene_stale_ = cube_stale_ = true;
    }
    device_made_ = device_made_ && isValid() && gl_ready_;
    running() = device_made_;
    if (device_made_)
        setup_3d_camera(program_.view_3d.camera, program_.view.view);
    else
        failure_ = no_opengl_message();
    // Started even without a device, because the tick that finds running() false is what reports
    // the failure and closes the window.
    timer_.start();
}

void View3DWindow::initializeGL()
{
    initializeOpenGLFunctions();
    gl_ready_ = true;
    QString why;
    device_made_ = device_.create(*this, why);
    // A new context holds none of the earlier uploads, so the next paint must send both again.
    scene_stale_ = cube_stale_ = true;
    // A context that goes away takes the GL objects with it.
    disconnect(context_watch_);
    context_watch_ = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { release_3d_device(); });
}

void View3DWindow::paintGL()
{
    if (!running() || !device_made_) {
        glClearColor(187 / 255.0f, 187 / 255.0f, 187 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    const Scene3D& scene = program_.view_3d.scene;
    if (scene_stale_)
        device_.upload_scene(*this, scene);
    if (cube_stale_)
        device_.upload_cube(*this, scene);
    // Cleared before serve_rebuild(), which may set them again; clearing them afterwards would
    // lose the rebuilt geometry.
    scene_stale_ = cube_stale_ = false;
    if (const unsigned error = device_.draw(*this, program_.view_3d.camera, scene); error != 0) {
        failure_ = QStringLiteral("Die 3D-Ansicht wurde geschlossen: OpenGL-Fehler %1.").arg(error);
        // Only the flag changes here; the next tick does the teardown, outside the paint call.
        running() = false;
        return;
    }
    serve_rebuild();
}

// Request 1 rebuilds the whole scene, 2 only the tool cube, and any other value is dropped. The
// result is uploaded and seen in the following frame.
void View3DWindow::serve_rebuild()
{
    uint8_t& request = program_.editor.view_3d_rebuild;
    if (request == 1) {
        build_program_scene(program_);
        scene_stale_ = cube_stale_ = true;
    } else if (request == 2) {
        program_.view.refresh_machine_inputs();
        build_tool_cube(program_.view_3d.scene, program_.machine_inputs);
        cube_stale_ = true;
    }
    request = 0;
}

void View3DWindow::tick()
{
    if (running())
        update();
    else
        stop();
}

// The GL objects go before the host is told, since it counts on them being gone, and closing_ is
// set before close() so that closeEvent() accepts.
void View3DWindow::stop()
{
    timer_.stop();
    release_3d_device();
    closing_ = true;
    const QString failure = failure_;
    host_.window_stopped(*this, failure);
    close();
}

void View3DWindow::release_3d_device()
{
    // stop(), closeEvent(), the destructor and the context watch can all end up here, so a call
    // with nothing left to release returns early.
    if (!device_.holds_objects() || !context())
        return;
    makeCurrent();
    device_.release(*this);
    doneCurrent();
}

// A close by the user takes two passes: the first is refused and clears running(), then the tick's
// stop() closes again with closing_ set. Clearing failure_ makes it count as an ordinary close.
void View3DWindow::closeEvent(QCloseEvent* event)
{
    // While the frames run, the next tick releases the device and closes.
    if (!closing_ && timer_.isActive()) {
        running() = false;
        failure_.clear();
        event->ignore();
        return;
    }
    timer_.stop();
    release_3d_device();
    event->accept();
}

void View3DWindow::resizeEvent(QResizeEvent* event)
{
    QOpenGLWidget::resizeEvent(event);
    // The outer width follows the outer height, 4 : 3.
    const QSize frame = frameGeometry().size() - size();
    // With a client height of 561 and a frame of 16 x 39, the outer height 600 gives 800, less 16
    // is 784. The resize below leaves the height alone, so the event it causes finds the width
    // already right and the recursion ends.
    const int width = round_to_int32((height() + frame.height()) * 4.0 / 3.0) - frame.width();
    if (width != this->width() && width > 0)
        resize(width, height());
}

void View3DWindow::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Keys that produce no text, such as Shift, arrive as character 0.
    const int character = text.isEmpty() ? 0 : text.at(0).unicode();
    view_3d_key(program_.view_3d.camera, pointer_, character, width() * double {kTwipsPerPixel},
                height() * double {kTwipsPerPixel});
}

void View3DWindow::mousePressEvent(QMouseEvent*)
{
    pointer_.mouse_is_down = true;
}

void View3DWindow::mouseReleaseEvent(QMouseEvent*)
{
    pointer_.mouse_is_down = false;
}

void View3DWindow::mouseMoveEvent(QMouseEvent* event)
{
    const Qt::MouseButtons b = event->buttons();
    // Packs the held buttons into bits, so left and right together give 3. With mouse tracking on,
    // moves with no button held arrive too, as 0.
    const int buttons = (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
    const QPointF p = event->position();
    view_3d_mouse_move(program_.view_3d.camera, pointer_, program_.view.view, buttons,
                       static_cast<float>(p.x() * kTwipsPerPixel), static_cast<float>(p.y() * kTwipsPerPixel));
}

} // namespace korvida
