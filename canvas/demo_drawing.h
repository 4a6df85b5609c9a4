// A built-in drawing that shows every kind of figure the canvas paints: tool
// colours, closed and open paths, a circle, drill holes, a rapid move, an
// inactive and a selected object, a lead-in arc and a compensated contour.
// Used by `korvida-tool render --demo`, the canvas demo and the benchmarks.
#pragma once

#include "canvas/canvas_view.h"

namespace korvida {

// Replaces the drawing with the demo objects, sets a machine area of
// 300 x 200 x 100 mm and switches the used tool layers on.
void build_demo_drawing(CanvasEnv& env);

// Adds an open path of the given points (model units) and returns its slot.
int32_t add_path_object(CanvasEnv& env, const std::vector<IntPoint>& points, uint8_t tool, uint8_t kind);

} // namespace korvida
