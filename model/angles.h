// Angle of a vector in the plane, as the canvas, picking and the geometry
// helpers measure it.
#pragma once

namespace korvida {

// Angle of the vector (dx, dy) in radians in (-pi, pi], computed with the
// program's pi. Note the argument order: dy first. The zero vector gives 0.
double vector_angle(double dy, double dx);

// Arc sine and arc cosine through the arctangent, as the drawing tools and
// the contour code compute them: arcsin(x >= 1) = pi/2, arccos(x >= 1) = 0,
// arccos(x <= -1) = pi.
double arcsin(double x);
double arccos(double x);

} // namespace korvida
