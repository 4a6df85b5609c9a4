// The GL objects of the 3-D view: one shader program that runs the view's
// world, camera and projection matrices on every vertex, and one buffer each
// for the strips and the tool cube. The tables go to the GPU only when they
// were rebuilt; a frame draws what the buffers hold.
#pragma once

#include <QOpenGLFunctions>
#include <QString>

#include "scene3d/view_3d_camera.h"

namespace korvida {

class View3DDevice {
public:
    // Needs the view's context current; false (with the reason) when the
    // shaders or buffers cannot be made.
    bool create(QOpenGLFunctions& gl, QString& why);
    // Deletes every GL object; the context must be current. Does nothing
    // when nothing is held.
    void release(QOpenGLFunctions& gl);
    bool holds_objects() const { return program_ != 0 || buffers_[0] != 0 || buffers_[1] != 0; }

    void upload_scene(QOpenGLFunctions& gl, const Scene3D& scene);
    void upload_cube(QOpenGLFunctions& gl, const Scene3D& scene);
    // Clears, draws the strips and then the cube blended over them; returns
    // the first GL error of the frame (0 none).
    unsigned draw(QOpenGLFunctions& gl, const View3DCamera& camera, const Scene3D& scene);

    // The limit a frame is measured against: the first `count` vertices of
    // the strip buffer as one line strip, one call, nothing else.
    void draw_all_as_one(QOpenGLFunctions& gl, const View3DCamera& camera, int32_t count);

private:
    void use_camera(QOpenGLFunctions& gl, const View3DCamera& camera);
    void bind_layout(QOpenGLFunctions& gl, unsigned buffer, int stride);

    unsigned program_ = 0;
    unsigned buffers_[2] = {0, 0}; // strips, cube
    int world_ = -1, camera_ = -1, projection_ = -1;
};

} // namespace korvida
