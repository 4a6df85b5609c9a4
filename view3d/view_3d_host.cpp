// Opening, stopping and releasing the 3-D view.
#include "view3d/view_3d_host.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTimer>

#include "platform/user_port.h"
#include "program/program.h"

namespace korvida {

View3DHost::View3DHost(Program& program, UserPort& user, QWidget* owner) : program_(program), user_(user), owner_(owner)
{ }

View3DHost::~View3DHost()
{
    release_3d_device();
}

void View3DHost::build_3d_scene()
{
    build_program_scene(program_);
}

namespace {

// Whether this display gives OpenGL contexts at all. A GL window shown where
// it cannot have one is not merely blank: the platform may fail flushing it.
bool opengl_available()
{
    QOpenGLContext context;
    if (!context.create())
        return false;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return false;
    context.doneCurrent();
    return true;
}

} // namespace

void View3DHost::open_3d_view()
{
    // A display does not gain or lose OpenGL while the program runs.
    if (!opengl_)
        opengl_ = opengl_available();
    if (!window_ && !*opengl_) {
        program_.view_3d.view_3d_running = false;
        user_.message_box(View3DWindow::no_opengl_message(), QStringLiteral("3D Ansicht"), QStringLiteral("OK"),
                          QString());
        return;
    }
    if (!window_) {
        window_ = new View3DWindow(program_, owner_, *this);
        ++made_;
    }
    window_->start();
}

void View3DHost::window_stopped(const View3DWindow& window, const QString& failure)
{
    if (!window.holds_gl_objects())
        ++released_;
    // The message waits until the window is gone; the program goes on.
    if (!failure.isEmpty())
        QTimer::singleShot(0, &messages_, [this, failure] {
            user_.message_box(failure, QStringLiteral("3D Ansicht"), QStringLiteral("OK"), QString());
        });
}

void View3DHost::close_3d_view()
{
    program_.view_3d.view_3d_running = false;
}

void View3DHost::release_3d_device()
{
    program_.view_3d.view_3d_running = false;
    delete window_.data();
}

} // namespace korvida
