// One character's outline, as the font side hands it over (a word buffer of
// contour headers and line, quadratic and cubic curve records, 16.16 values,
// y up), turned into closed drawing objects: the curve pieces are flattened and
// every point is taken through the canvas' view into model units.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "canvas/view_state.h"
#include "model/drawing.h"
#include "model/vector_pool.h"
#include "platform/user_port.h"

namespace korvida {

// The word layout of an outline: a contour opens with a header of four words
// (its size in bytes with the header, its type, the start point x and y); a
// curve record is one word (type in the low 16 bits, point count in the high
// 16) followed by its points, two words each.
inline constexpr int32_t kContourType = 24;
inline constexpr int32_t kCurveLine = 1;
inline constexpr int32_t kCurveQuadratic = 2;
inline constexpr int32_t kCurveCubic = 3;
inline constexpr int kQuadraticPieces = 30;
inline constexpr int kCubicPieces = kQuadraticPieces;

inline constexpr const char* kNotAPolygonText = "Fehler Polygon zeichnen: Kurve ist kein Polygonzug";

// The points of the quadratic Bezier curve a-b-c at t = i / pieces for
// i = 0 .. pieces, rounded halves to even.
std::vector<IntPoint> sample_qspline(int pieces, std::array<int32_t, 3> xs, std::array<int32_t, 3> ys);

// The points of the cubic Bezier curve a-b-c-d at t = i / pieces for
// i = 0 .. pieces, rounded halves to even.
std::vector<IntPoint> sample_cspline(int pieces, std::array<int32_t, 4> xs, std::array<int32_t, 4> ys);

// Appends one closed object per contour of `buffer`, on tool 1, active, not
// selected, to the end of the drawing order. The character's origin (x, y) is
// in tenths of a canvas pixel, y downwards; the outline's units count as
// tenths of a pixel too, y upwards. A contour of another type ends the
// character with a message; the objects made before it stay. Quadratic and
// cubic records are flattened alike, each piece into its start and 31
// samples; a curve record of another type is passed over by its point count,
// and nothing is read beyond the contour's end or the buffer. Returns the
// number of objects made.
int glyph_outline_to_objects(std::span<const int32_t> buffer, int32_t x, int32_t y, const ViewState& view,
                             DrawingModel& model, VectorPool& pool, UserPort& user);

} // namespace korvida
