// The start-point pick's candidate vertices.
#include "cam/start_candidates.h"

#include <cmath>

#include "cam/cam_commands.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Finds the candidate vertex nearest to a point and accepts it only within the reach. Closed and
// open chains are searched in separate branches that leave their best distance and index to one
// shared final test.
double distance(const PathVector& v, IntPoint m)
{
    const double dx = static_cast<double>(v.x) - m.x;
    const double dy = static_cast<double>(v.y) - m.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

std::optional<int32_t> nearest_start_vertex(std::span<const PathVector> chain, bool closed, IntPoint m, double reach)
{
    const auto count = static_cast<int32_t>(chain.size());
    double best = 1e9;
    int32_t best_index = 0;
    if (closed) {
        // The closing point lies on the first, which is no candidate of its own.
        if (count < 3)
            return std::nullopt;
        for (int32_t i = 2; i < count; ++i) {
            const double d = distance(chain[static_cast<size_t>(i)], m);
            if (d < best) {
                // The rounded value is the bar for later vertices: 9.6 is stored as 10, so a later
                // 9.8 still takes over.
                best = round_half_even(d);
                best_index = i;
            }
        }
    } else {
        if (count < 2)
            return std::nullopt;
        // The last point sets the bar, so the first point must be strictly nearer than its rounded
        // distance.
        best = round_half_even(distance(chain[static_cast<size_t>(count - 1)], m));
        best_index = count - 1;
        const double d = distance(chain[1], m);
        if (d < best) {
            best = round_half_even(d);
            best_index = kFirstPointNode;
        }
    }
    // Strict: a best distance equal to reach gives none.
    if (reach > best)
        return best_index;
    return std::nullopt;
}

} // namespace korvida
