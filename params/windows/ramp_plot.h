// Drawing of the ramp editor's two diagrams on persistent images: the
// fixed-point curve in not-XOR mode (drawn twice it leaves the picture as it
// was), the grids, and the computed ramp.
#pragma once

#include <QImage>
#include <QPointF>
#include <vector>

namespace korvida {

inline constexpr QRgb kPictureBackground = 0xFFFFFFFF;

// A white picture of the given size, in a format the raster operations work on.
QImage make_picture(int width, int height);
void clear_picture(QImage& picture);

// The fixed-point curve (pixels of the acceleration diagram), red, 4 pixels
// wide, inverting the exclusive-or of pen and picture.
void draw_fixpoint_curve(QImage& picture, const std::vector<QPointF>& points);

// The ten green acceleration grid lines of the acceleration diagram.
void draw_accel_grid(QImage& picture);

// Clears the ramp diagram and draws its grid (green frequency lines, eleven
// black lines x_grid_step apart) and the ramp curve, given in the diagram's
// own coordinates 0..32000 across and 0..4000 down.
void draw_ramp_diagram(QImage& picture, const std::vector<QPointF>& curve, double x_grid_step);

} // namespace korvida
