// The 3-D view as the command layer and the main window reach it: building
// the scene, opening the window, stopping it (New, Open, Save) and releasing
// it when the program ends. A view that could not draw closes and says why.
#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

#include "editor/command_ports.h"
#include "view3d/view_3d_window.h"

namespace korvida {

class UserPort;

class View3DHost final : public View3DPort {
public:
    View3DHost(Program& program, UserPort& user, QWidget* owner);
    ~View3DHost() override;
    View3DHost(const View3DHost&) = delete;
    View3DHost& operator=(const View3DHost&) = delete;

    void build_3d_scene() override;
    void open_3d_view() override;
    // The view stops; the window's next tick releases it and closes.
    void close_3d_view();
    // Releases the device and closes the window at once.
    void release_3d_device();

    View3DWindow* window() const { return window_; }
    // Called by the window once it stopped: the GL objects are gone and the
    // window is about to close. `failure` says why it stopped on its own,
    // else empty.
    void window_stopped(const View3DWindow& window, const QString& failure);
    // Windows made and windows whose GL objects were released when they stopped.
    int windows_made() const { return made_; }
    int windows_released() const { return released_; }

private:
    Program& program_;
    UserPort& user_;
    QWidget* owner_;
    QPointer<View3DWindow> window_;
    QObject messages_;           // the context of a message still to be shown
    std::optional<bool> opengl_; // probed at the first opening
    int made_ = 0;
    int released_ = 0;
};

} // namespace korvida
