// The milling spiral that fills a circle: an Archimedean spiral from the
// centre outwards, growing by a fixed distance per turn, as a new contour
// object of the drawing. Like every creation it is one undo pair and marks
// the drawing modified.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "construct/construct_commit.h"
#include "model/records.h"

namespace korvida {

struct SpiralRequest {
    IntPoint centre;        // model units
    int32_t distance = 0;   // growth of the radius per full turn, model units
    int32_t end_radius = 0; // no point reaches it, model units
    bool clockwise = true;
    int tool = 1; // 1 … 10
};

// The undo step of a spiral.
inline constexpr const char* kSpiralUndoText = "Spirale erzeugen";

// Why a request makes no spiral; none when it makes one.
std::optional<QString> spiral_refusal(const SpiralRequest& r);

// The spiral's chain before thinning: entry 0 the header (code 4, the tool),
// entry 1 the centre, then one point per angle step, the first of them on
// the centre again, the last the last one inside the end radius. At most
// 100 turns. `segment_length` is the chord the points keep once the radius
// exceeds five of them (model units); below that they are one degree apart.
std::vector<PathVector> spiral_points(const SpiralRequest& r, double segment_length);

// Appends the spiral after every other object, thinned by the options'
// smoothing threshold, active and not selected; the selection stays as it
// is. Returns the new slot, or none when the request is refused (nothing
// changes then).
std::optional<int32_t> make_spiral(ConstructEnv& env, const SpiralRequest& r);

} // namespace korvida
