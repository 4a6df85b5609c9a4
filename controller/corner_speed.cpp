// Junction speed limits for the object planner.
#include "controller/corner_speed.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric.h"

namespace korvida {

namespace {

// Rounding ties go to the even thousandth, so direction components are multiples of 0.001 and
// their differences map onto whole table indices.
double round3(double x)
{
    return round_half_even(x * 1000) / 1000;
}

// A vector's unit direction, its lead axis (-1 for the zero vector; ties go
// to the earlier axis) and its direction scaled so the lead component is +-1.
struct Direction {
    std::array<double, 3> unit {};
    int lead = -1;
    std::array<double, 3> n {};
};

Direction direction_of(const std::array<double, 3>& v)
{
    Direction d;
    const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len == 0)
        return d;
    double longest = 0;
    for (int a = 0; a < 3; ++a) {
        const auto ua = static_cast<size_t>(a);
        d.unit[ua] = v[ua] / len;
        if (std::fabs(v[ua]) > longest) {
            longest = std::fabs(v[ua]);
            d.lead = a;
        }
    }
    // With a nonzero length, this happens only when no component compares above zero, as with NaN;
    // -1 must not become an index.
    if (d.lead < 0)
        return d;
    // For (3, 4, 0) the unit vector is (0.6, 0.8, 0), the scale 1.25 and n (0.75, 1, 0).
    const double scale = std::fabs(1 / d.unit[static_cast<size_t>(d.lead)]);
    for (size_t a = 0; a < 3; ++a)
        d.n[a] = round3(d.unit[a] * scale);
    return d;
}

double whole_abs(double x)
{
    return std::fabs(round_half_even(x));
}

} // namespace

int32_t corner_speed_limit(const std::array<double, 3>& in, double radius, const std::array<double, 3>& out,
                           int32_t v_konst, const RampTables& tables)
{
    const Direction din = direction_of(in);
    // A nonzero radius of either sign decides alone; `out` is then ignored.
    if (std::fabs(radius) > 0) {
        const double r = std::min(std::fabs(radius), 1e13);
        double v = std::pow(r / 1000, 2.0 / 3.0) * v_konst / 10;
        // Turns path speed into lead-axis speed: radius 8000 and v_konst 1000 give 400, and a lead
        // share of 0.8 leaves 320.
        if (din.lead >= 0)
            v = std::fabs(v * din.unit[static_cast<size_t>(din.lead)]);
        v = std::min(v, double(kTopJunctionSpeed));
        return std::max(round_to_int32(v), 0);
    }
    const Direction dout = direction_of(out);
    double limit = kTopJunctionSpeed;
    for (size_t a = 0; a < 3; ++a) {
        const double ni = din.n[a], no = dout.n[a];
        const double d = round3(no - ni);
        // The index is the change in thousandths: from 1 to 0.5 gives 500.
        const auto k = static_cast<size_t>(std::clamp(round_to_int32(std::fabs(d * 1000)), 0, kCornerLast));
        const double L = k < tables.corner_speed_limits.size() ? tables.corner_speed_limits[k] : kTopJunctionSpeed;
        double q;
        // Without a reversal, the component of larger magnitude divides L, giving the lower limit.
        if (ni * no > 0) {
            if (ni > 0)
                q = d < 0 ? whole_abs(L / ni) : whole_abs(L / no);
            else
                q = d > 0 ? whole_abs(L / ni) : whole_abs(L / no);
        } else if (ni * no < 0) {
            // On a reversal the magnitudes add up: from 1 to -1 gives L / 2.
            q = whole_abs(L / d);
        } else if (ni != 0) {
            q = whole_abs(L / ni);
        } else if (no != 0) {
            q = whole_abs(L / no);
        } else {
            // An axis at rest on both sides sets no limit.
            q = kTopJunctionSpeed;
        }
        // The most restrictive axis decides.
        limit = std::min(limit, q);
    }
    return static_cast<int32_t>(limit);
}

} // namespace korvida
