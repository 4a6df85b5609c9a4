// A path's points as canvas pixels in one pass, each exactly the pixel
// ViewState::model_to_screen gives for the point's projection.
#pragma once

#include <cstddef>
#include <span>

#include "canvas/view_state.h"
#include "platform/surface/canvas_surface.h"

namespace korvida {

struct PathPixels {
    size_t count = 0;  // pixels written
    SurfacePoint last; // the last point's pixel, written or not
};

// Writes the pixels of `points` to `out` (room for points.size()), leaving
// out a point on the pixel of the one before. The view's scale must be at
// least 1, as model_to_screen leaves it.
PathPixels path_pixels(const ViewState& view, std::span<const PathVector> points, SurfacePoint* out);

} // namespace korvida
