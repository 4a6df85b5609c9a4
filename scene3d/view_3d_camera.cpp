// Camera, turns, zoom and panning of the 3-D view.
#include "scene3d/view_3d_camera.h"

#include <algorithm>
#include <cmath>

#include "canvas/view_state.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Keeps the world, camera and projection matrices in step with the centre, eye distance and two
// angles of the view. Zooming and panning change the centre or distance and then rebuild the
// camera matrix; turning changes the angles and rebuilds the world matrix. setup_3d_camera has to
// run first, because the default eye distance of 0 puts the eye on the point it looks at. Mouse
// moves store the cursor position that later zooms and drags measure from.
constexpr double kZoomStep = 1.1;
constexpr double kZoomShiftDivisor = 70000000;
constexpr double kPanDivisor = 6500000;
constexpr double kTwipsPerHalfTurn = 10000;

void zoom_in(View3DCamera& c, const View3DPointer& p, double w, double h)
{
    // Taken before the distance shrinks, while zoom_out takes it after the distance has grown.
    // Both then use the larger distance, so "+" followed by "-" at the same cursor position
    // restores the centre.
    const double f = c.view_3d_eye_distance / kZoomShiftDivisor;
    c.view_3d_centre_x += (w - p.last_cursor_x) * f;
    c.view_3d_centre_y += (h - p.last_cursor_y) * f;
    c.view_3d_eye_distance /= kZoomStep;
}

void zoom_out(View3DCamera& c, const View3DPointer& p, double w, double h)
{
    c.view_3d_eye_distance *= kZoomStep;
    const double f = c.view_3d_eye_distance / kZoomShiftDivisor;
    c.view_3d_centre_x -= (w - p.last_cursor_x) * f;
    c.view_3d_centre_y -= (h - p.last_cursor_y) * f;
}

} // namespace

void rebuild_camera_matrix(View3DCamera& c)
{
    const auto x = static_cast<float>(c.view_3d_centre_x), y = static_cast<float>(c.view_3d_centre_y);
    c.view_3d_camera_matrix = look_at_lh(make_vector3(x, y, static_cast<float>(c.view_3d_eye_distance)),
                                         make_vector3(x, y, 0.0f), make_vector3(0.0f, 1.0f, 0.0f));
}

void setup_3d_camera(View3DCamera& c, const ViewState& e)
{
    c.view_3d_world_matrix = Matrix4::identity();
    // The cast precedes the subtraction, so widely spaced integer extents cannot overflow. Extents
    // of 0 and 100 give -50 + 100 = 50.
    c.view_3d_centre_x = (static_cast<double>(e.extent_min_x) - e.extent_max_x) / 2 + e.extent_max_x;
    c.view_3d_centre_y = (static_cast<double>(e.extent_min_y) - e.extent_max_y) / 2 + e.extent_max_y;
    // A drawing without width in x would put the eye onto the drawing.
    const double width =
        std::max({std::abs(static_cast<double>(e.extent_max_x) - e.extent_min_x),
                  std::abs(static_cast<double>(e.extent_max_y) - e.extent_min_y), kView3DMinimumWidth});
    // atan(0.001) is close to 0.001, so the distance is about 1000 times the width: 40000 gives
    // about 40 million. At a field of view of 0.001 rad that shows a height of about 40000 again.
    c.view_3d_eye_distance = width / 2 / std::atan(0.001) * 2;
    rebuild_camera_matrix(c);
    c.view_3d_projection_matrix = perspective_fov_lh(kView3DFieldOfView, kView3DAspect, kView3DNearPlane);
    // The two half turns together keep y and reverse x and z, x about the middle of the extents
    // and z about 0.
    c.view_3d_tilt = kPi;
    c.view_3d_spin = kPi;
    set_3d_world_matrix(c, e, c.view_3d_tilt, c.view_3d_spin);
}

void set_3d_world_matrix(View3DCamera& c, const ViewState& e, double tilt, double spin)
{
    // The pivot comes from the extents, not from view_3d_centre_x and _y, so a panned view still
    // turns about the drawing's middle.
    const auto cx = static_cast<float>((static_cast<double>(e.extent_max_x) - e.extent_min_x) / 2 + e.extent_min_x);
    const auto cy = static_cast<float>((static_cast<double>(e.extent_max_y) - e.extent_min_y) / 2 + e.extent_min_y);
    Matrix4 to_origin = Matrix4::identity();
    set_matrix_translation(to_origin, make_vector3(-cx, -cy, 0.0f));
    Matrix4 back = Matrix4::identity();
    set_matrix_translation(back, make_vector3(cx, cy, 0.0f));
    // The order matters: middle to the origin, spin, tilt, then back. Tilting after the spin keeps
    // the tilt axis fixed however far the drawing is spun.
    Matrix4 m = multiply(Matrix4::identity(), to_origin);
    m = multiply(m, rotation_z(static_cast<float>(spin)));
    m = multiply(m, rotation_x(static_cast<float>(tilt)));
    c.view_3d_world_matrix = multiply(m, back);
}

void view_3d_key(View3DCamera& c, const View3DPointer& p, int character, double width_twips, double height_twips)
{
    // Half the client size is the window's middle; a cursor exactly there zooms without shifting
    // the centre.
    const double w = width_twips / 2, h = height_twips / 2;
    if (character == '+')
        zoom_in(c, p, w, h);
    else if (character == '-')
        zoom_out(c, p, w, h);
    rebuild_camera_matrix(c);
}

void view_3d_mouse_move(View3DCamera& c, View3DPointer& p, const ViewState& e, int buttons, float x, float y)
{
    if (p.mouse_is_down) {
        if (buttons == 1) {
            // 10000 twips make half a turn, so a drag of 2500 twips turns by 45 degrees.
            c.view_3d_tilt -= (y - p.last_cursor_y) / kTwipsPerHalfTurn * kPi;
            c.view_3d_spin += (x - p.last_cursor_x) / kTwipsPerHalfTurn * kPi;
            set_3d_world_matrix(c, e, c.view_3d_tilt, c.view_3d_spin);
        } else if (buttons == 2) {
            // Scaling by the eye distance keeps the drag's effect on screen the same at each zoom
            // level.
            const double f = c.view_3d_eye_distance / kPanDivisor;
            c.view_3d_centre_x += (x - p.last_cursor_x) * f;
            c.view_3d_centre_y += (y - p.last_cursor_y) * f;
            rebuild_camera_matrix(c);
        }
    }
    // Stored without a button as well, so that the next drag starts from the current position
    // instead of jumping.
    p.last_cursor_x = x;
    p.last_cursor_y = round_to_int32(y);
}

void view_3d_wheel(View3DCamera& c, const View3DPointer& p, int rotation, double width_twips, double height_twips)
{
    // A rotation of 0 falls into the zoom-in branch.
    if (rotation > 0)
        zoom_out(c, p, width_twips / 2, height_twips / 2);
    else
        zoom_in(c, p, width_twips / 2, height_twips / 2);
    rebuild_camera_matrix(c);
}

Vector4 view_3d_project(const View3DCamera& c, const Vector3& p)
{
    const Vector3 q = [&] {
        const Vector4 w = transform(p, c.view_3d_world_matrix);
        return Vector3 {w.x, w.y, w.z};
    }();
    const Vector4 v = transform(q, c.view_3d_camera_matrix);
    const Vector4 r = transform({v.x, v.y, v.z}, c.view_3d_projection_matrix);
    // The perspective divide. r.w is the distance along the view direction, so the point must not
    // lie in the eye's own plane, where it is 0.
    return {r.x / r.w, r.y / r.w, r.z / r.w, r.w};
}

} // namespace korvida
