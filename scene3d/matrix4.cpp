// Single-precision matrices of the 3-D view (row-vector convention).
#include "scene3d/matrix4.h"

#include <cmath>

namespace korvida {

// Builds and combines the matrices that take a point of the 3-D scene to the screen. Builders
// start from identity or zero and fill single cells, multiply chains the results, and transform
// applies one to a point. The product has four components, and dividing by w is left to the
// caller.
Matrix4 Matrix4::identity()
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        r.m[static_cast<size_t>(i)][static_cast<size_t>(i)] = 1.0f;
    return r;
}

Vector3 make_vector3(float x, float y, float z)
{
    return {x, y, z};
}

Matrix4 multiply(const Matrix4& a, const Matrix4& b)
{
    // A separate result lets a caller assign the product back to one of its own factors.
    Matrix4 r;
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (size_t k = 0; k < 4; ++k)
                s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

void set_matrix_translation(Matrix4& matrix, const Vector3& v)
{
    matrix.m[3][0] = v.x;
    matrix.m[3][1] = v.y;
    matrix.m[3][2] = v.z;
}

Matrix4 rotation_x(float angle)
{
    // A quarter turn takes (0, 1, 0) to (0, 0, 1), apart from rounding.
    Matrix4 r = Matrix4::identity();
    const float c = std::cos(angle), s = std::sin(angle);
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

Matrix4 rotation_z(float angle)
{
    Matrix4 r = Matrix4::identity();
    const float c = std::cos(angle), s = std::sin(angle);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

namespace {

Vector3 sub(const Vector3& a, const Vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 cross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 normal(const Vector3& a)
{
    const float l = std::sqrt(dot(a, a));
    // Written as a negation so that NaN is caught along with zero; such a vector is returned
    // undivided.
    if (!(l > 0.0f))
        return a;
    return {a.x / l, a.y / l, a.z / l};
}

} // namespace

// `eye` and `at` must differ and `up` must not be parallel to the line between them, or the cross
// product vanishes and the axes collapse.
Matrix4 look_at_lh(const Vector3& eye, const Vector3& at, const Vector3& up)
{
    const Vector3 z = normal(sub(at, eye));
    const Vector3 x = normal(cross(up, z));
    // Needs no scaling, being the product of two perpendicular unit vectors.
    const Vector3 y = cross(z, x);
    Matrix4 r = Matrix4::identity();
    const Vector3 axes[3] = {x, y, z};
    for (size_t c = 0; c < 3; ++c) {
        r.m[0][c] = axes[c].x;
        r.m[1][c] = axes[c].y;
        r.m[2][c] = axes[c].z;
        // Moves the eye to the origin: with the eye at (0, 0, -5) looking at (0, 0, 0), this cell
        // is 5 for the third axis, so the target lies at depth 5.
        r.m[3][c] = -dot(axes[c], eye);
    }
    return r;
}

Matrix4 perspective_fov_lh(float fov_y, float aspect, float near_plane)
{
    Matrix4 r;
    // The angle is the full vertical opening in radians; a right angle gives a scale of 1.
    const float y_scale = 1.0f / std::tan(fov_y / 2.0f);
    r.m[0][0] = y_scale / aspect;
    r.m[1][1] = y_scale;
    r.m[2][2] = 1.0f;
    // Copies the view depth into w. With near 1, a point at depth 4 gets z 3 and w 4, hence 0.75
    // after division.
    r.m[2][3] = 1.0f;
    r.m[3][2] = -near_plane;
    return r;
}

Vector4 transform(const Vector3& p, const Matrix4& matrix)
{
    const auto& m = matrix.m;
    return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
            p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
            p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2],
            p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3]};
}

} // namespace korvida
