// A path's pixels worked out in one pass against model_to_screen point by
// point: every plane, scales that make exact halves, far points that
// saturate, odd and even lengths, and a changed rounding mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <limits>
#include <vector>

#include "canvas/render/path_pixels.h"

using namespace korvida;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The plain way: each point through the view's own conversion, a point on
// the pixel of the one before left out.
std::vector<SurfacePoint> plain_pixels(ViewState view, const std::vector<PathVector>& points, SurfacePoint& last)
{
    std::vector<SurfacePoint> out;
    last = {INT64_MIN, INT64_MIN};
    for (const PathVector& v : points) {
        const IntPoint p = view.model_to_screen(view.project(v));
        const SurfacePoint sp {p.x, p.y};
        if (!(sp == last))
            out.push_back(sp);
        last = sp;
    }
    return out;
}

void expect_same_pixels(const ViewState& view, const std::vector<PathVector>& points, const char* what)
{
    SurfacePoint last;
    const std::vector<SurfacePoint> expected = plain_pixels(view, points, last);
    std::vector<SurfacePoint> got(points.size());
    const PathPixels r = path_pixels(view, points, got.data());
    got.resize(r.count);
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], expected[i]) << what << ", pixel " << i << " of " << got.size();
    EXPECT_EQ(r.last, last) << what;
}

std::vector<ViewState> views()
{
    std::vector<ViewState> out;
    const double scales[] = {1.0, 2.0, 4.0, 3.0, 7.3, 100.0, 7142.857142857143, 1e9, 1e300};
    for (const uint8_t plane : {0, 1, 2})
        for (const double scale : scales)
            for (const int32_t min : {0, -12345, 999999999, kMin}) {
                ViewState v;
                v.view_plane = plane;
                v.view_scale = scale;
                v.view_min_x = min;
                v.view_min_y = min / 3;
                v.canvas_height = 601.0f;
                out.push_back(v);
            }
    return out;
}

std::vector<PathVector> random_path(uint32_t& seed, size_t n)
{
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    std::vector<PathVector> p;
    int32_t x = static_cast<int32_t>(next()) / 4, y = static_cast<int32_t>(next()) / 4, z = 0;
    for (size_t i = 0; i < n; ++i) {
        switch (next() % 8) {
        case 0: // anywhere, the range's ends included
            x = static_cast<int32_t>(next());
            y = (next() & 1) ? kMax : kMin;
            z = static_cast<int32_t>(next());
            break;
        case 1: // the same point again
            break;
        default: // a short step, odd and even, held at the range's ends
            for (int32_t* c : {&x, &y, &z})
                *c = static_cast<int32_t>(
                    std::clamp<int64_t>(int64_t {*c} + static_cast<int64_t>(next() % 41) - 20, kMin, kMax));
            break;
        }
        p.push_back({0, x, y, z});
    }
    return p;
}

} // namespace

TEST(PathPixels, EqualModelToScreenPointByPoint)
{
    uint32_t seed = 77;
    for (const ViewState& view : views())
        for (const size_t n : {size_t {0}, size_t {1}, size_t {2}, size_t {7}, size_t {300}})
            expect_same_pixels(view, random_path(seed, n), "random path");
    // Exact halves at scale 2 (odd distances) and 4 (distances of 2 mod 4),
    // on both sides of zero: halves go to the even neighbour.
    std::vector<PathVector> halves;
    for (int32_t k = -9; k <= 9; ++k)
        halves.push_back({0, k, k, k});
    for (const double scale : {2.0, 4.0})
        for (const uint8_t plane : {0, 1, 2}) {
            ViewState view;
            view.view_plane = plane;
            view.view_scale = scale;
            view.canvas_height = 300.0f;
            expect_same_pixels(view, halves, "halves");
        }
}

TEST(PathPixels, FollowModelToScreenUnderAnotherRoundingMode)
{
    uint32_t seed = 5;
    const std::vector<PathVector> path = random_path(seed, 200);
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const ViewState& view : views())
            expect_same_pixels(view, path, "rounding mode");
        std::fesetround(FE_TONEAREST);
    }
}
