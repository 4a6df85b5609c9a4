// The chord points of a planned DIN/ISO arc by their definition: the maths
// library's sine and cosine of every chord's angle, rounded to model units.
// What the import's faster way of finding them is held to (tests) and
// timed against (benchmarks).
#pragma once

#include <cmath>
#include <vector>

#include "formats/diniso_internal.h"
#include "platform/numeric.h"

namespace korvida::test {

// Appended to `out`, as arc_chords appends them.
inline void append_library_chords(const diniso::ArcPlan& plan, std::vector<PathVector>& out)
{
    double t = plan.t0, normal = plan.normal0;
    for (int32_t i = 0; i <= plan.n; ++i) {
        if (plan.increasing ? t > plan.t1 : t < plan.t1)
            break;
        const double rad = t * kPi / 180.0;
        diniso::Vec3 v {};
        v[static_cast<size_t>(plan.pa)] = plan.centre_a - plan.radius * std::sin(rad);
        v[static_cast<size_t>(plan.pb)] = plan.centre_b - plan.radius * std::cos(rad);
        v[static_cast<size_t>(plan.pn)] = normal;
        PathVector p;
        if (diniso::to_model(v, p, CODE_FOLLOWING))
            out.push_back(p);
        t += plan.signed_step;
        normal += plan.rise;
    }
}

inline std::vector<PathVector> library_chords(const diniso::ArcPlan& plan)
{
    std::vector<PathVector> out;
    append_library_chords(plan, out);
    return out;
}

} // namespace korvida::test
