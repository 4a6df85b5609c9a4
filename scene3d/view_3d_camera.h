// The 3-D view's camera, its turns and what the window's keys and mouse do to
// them, as plain state: the window only converts its events into these calls
// and hands the matrices to the renderer.
#pragma once

#include <cstdint>

#include "scene3d/matrix4.h"
#include "scene3d/scene_3d.h"

namespace korvida {

struct ViewState;

inline constexpr float kView3DFieldOfView = 0.001f; // rad
inline constexpr float kView3DAspect = 0.6793f;
inline constexpr float kView3DNearPlane = 0.01f;
inline constexpr double kView3DMinimumWidth = 40000; // 1 mm

struct View3DCamera {
    // Model units; the eye and the look-at point share x and y, the look-at
    // point has z 0.
    double view_3d_centre_x = 0;
    double view_3d_centre_y = 0;
    double view_3d_eye_distance = 0;
    double view_3d_tilt = 0; // about X, radians
    double view_3d_spin = 0; // about Z
    Matrix4 view_3d_world_matrix = Matrix4::identity();
    Matrix4 view_3d_camera_matrix = Matrix4::identity();
    Matrix4 view_3d_projection_matrix = Matrix4::identity();
};

// The view's state, owned by the program.
struct View3DState {
    bool view_3d_running = false; // the view has a device and renders
    int view_3d_surface_mode = 0; // the only drawing mode there is
    View3DCamera camera;
    Scene3D scene;
};

// The window's pointer as the zoom and the turns read it, in twips.
struct View3DPointer {
    bool mouse_is_down = false;
    float last_cursor_x = 0;
    int32_t last_cursor_y = 0;
};

// Looks at the middle of the extents from far enough away that the larger
// of the drawing's widths (at least 1 mm) fills the view's height; turns it
// to the start angles.
void setup_3d_camera(View3DCamera& camera, const ViewState& extents);
// Look-at from (centre, eye distance) to (centre, 0), up along y.
void rebuild_camera_matrix(View3DCamera& camera);
// The world turned by spin about Z and tilt about X around the extents' middle.
void set_3d_world_matrix(View3DCamera& camera, const ViewState& extents, double tilt, double spin);

// "+" zooms in towards the last cursor position, "-" out away from it; any
// key rebuilds the camera. Sizes are the window's client area in twips.
void view_3d_key(View3DCamera& camera, const View3DPointer& pointer, int character, double width_twips,
                 double height_twips);
// buttons: 1 left alone turns, 2 right alone moves; the position is always kept.
void view_3d_mouse_move(View3DCamera& camera, View3DPointer& pointer, const ViewState& extents, int buttons,
                        float x_twips, float y_twips);
// A wheel turn away from the user zooms out, else in, about the last cursor position.
void view_3d_wheel(View3DCamera& camera, const View3DPointer& pointer, int rotation, double width_twips,
                   double height_twips);

// Where a world point lands: x and y from −1 to 1 (left to right, bottom to
// top) and the depth, through world, camera and projection.
Vector4 view_3d_project(const View3DCamera& camera, const Vector3& p);

} // namespace korvida
