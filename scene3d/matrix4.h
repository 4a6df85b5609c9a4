// 4 x 4 single-precision matrices of the 3-D view in the row-vector
// convention: a point is a row vector multiplied from the left (p·M), the
// translation sits in row 4, and multiply(a, b) applies a first. The view's
// camera, projection and turns are built from these, in floats, so that the
// picture carries the rounding of the single-precision pipeline it mimics.
#pragma once

#include <array>

namespace korvida {

struct Vector3 {
    float x = 0, y = 0, z = 0;
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Matrix4 {
    std::array<std::array<float, 4>, 4> m {}; // m[row][column]

    static Matrix4 identity();
};

Vector3 make_vector3(float x, float y, float z);
Matrix4 multiply(const Matrix4& a, const Matrix4& b);
// Writes v into row 4, columns 1 to 3; the rest stays.
void set_matrix_translation(Matrix4& matrix, const Vector3& v);
// Turns about X and Z: y' = y·cos − z·sin, z' = y·sin + z·cos (and the same
// for x and y about Z).
Matrix4 rotation_x(float angle);
Matrix4 rotation_z(float angle);
// Left-handed look-at: the eye looks along its positive third axis.
Matrix4 look_at_lh(const Vector3& eye, const Vector3& at, const Vector3& up);
// Left-handed perspective whose depth is 1 − near / z: a depth scale of
// exactly 1 and an offset of −near, so nothing in front of the near plane is
// cut off at the far side however far the eye stands.
Matrix4 perspective_fov_lh(float fov_y, float aspect, float near_plane);
Vector4 transform(const Vector3& p, const Matrix4& matrix);

} // namespace korvida
