// Geometry helpers and the vector angle on the worked examples.
#include <gtest/gtest.h>

#include "model/angles.h"
#include "model/geometry.h"
#include "platform/numeric.h"

using namespace korvida;

namespace {
const bool YES = true;
const bool NO = false;
} // namespace

TEST(Geometry, VectorAngleTable)
{
    struct Case {
        double dy, dx, angle;
    };
    const Case cases[] = {
        {0, 0, 0},         {0, 5, 0},       {0, -5, kPi},         {5, 0, kPi / 2},
        {-5, 0, -kPi / 2}, {1, 1, kPi / 4}, {1, -1, 3 * kPi / 4}, {-1, -1, -3 * kPi / 4},
        {-1, 1, -kPi / 4},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(vector_angle(c.dy, c.dx), c.angle, 1e-15) << c.dy << "," << c.dx;
    EXPECT_EQ(vector_angle(0, -1), 3.14159265358979); // the program's pi, exactly
}

TEST(Geometry, VertexAngle)
{
    EXPECT_DOUBLE_EQ(vertex_angle({0, 0}, {1, 0}, {2, 0}), kPi);
    EXPECT_NEAR(vertex_angle({0, 1}, {0, 0}, {1, 0}), kPi / 2, 1e-12);
    EXPECT_NEAR(vertex_angle({1, 0}, {0, 0}, {0, 1}), 3 * kPi / 2, 1e-12);
}

TEST(Geometry, SegmentIntersectionTable)
{
    struct Case {
        IntPoint a1, a2, b1, b2;
        bool include_ends;
        int16_t expect;
    };
    const Case cases[] = {
        {{0, 0}, {100, 0}, {100, 0}, {100, 100}, true, -1}, // shared end point
        {{0, 0}, {100, 0}, {100, 0}, {100, 100}, false, 0},
        {{0, 0}, {100, 100}, {0, 100}, {100, 0}, false, -1}, // plain crossing at (50,50)
        {{0, 0}, {100, 0}, {2, -50}, {2, 50}, false, 0},     // 2 units from an end point, y 0
        {{0, 0}, {100, 100}, {2, 10}, {12, 0}, false, -1},   // crossing (6,6): not near an end
        {{0, 0}, {0, 100}, {-50, 0}, {50, 0}, true, -1},     // vertical and horizontal
        {{0, 0}, {100, 0}, {200, -5}, {200, 5}, true, 0},    // outside A's range
    };
    for (const Case& c : cases) {
        DPoint out;
        EXPECT_EQ(segment_intersection(c.a1, c.a2, c.b1, c.b2, out, c.include_ends), c.expect != 0)
            << c.b1.x << "," << c.b1.y;
    }
    // Crossing 2 units from an end point in x but 5 in y counts.
    DPoint out;
    EXPECT_EQ(segment_intersection({0, 0}, {0, 100}, {-10, 5}, {10, 5}, out, NO), true);
    EXPECT_EQ(segment_intersection({0, 0}, {0, 100}, {-10, 2}, {10, 2}, out, NO), false);
    // Parallel: no crossing, out point untouched.
    out = {123, 456};
    EXPECT_EQ(segment_intersection({0, 0}, {10, 0}, {0, 5}, {10, 5}, out, YES), false);
    EXPECT_EQ(out.x, 123);
    EXPECT_EQ(out.y, 456);
}

TEST(Geometry, DistanceFootAndHit)
{
    EXPECT_DOUBLE_EQ(point_segment_distance({0, 0}, {100, 0}, {50, 10}, NO), 10);
    EXPECT_DOUBLE_EQ(point_segment_distance({0, 0}, {100, 0}, {50, -10}, NO), -10);
    EXPECT_DOUBLE_EQ(point_segment_distance({0, 0}, {100, 0}, {-30, 40}, YES), 50);
    EXPECT_DOUBLE_EQ(point_segment_distance({0, 0}, {100, 0}, {130, 40}, YES), 50);
    EXPECT_EQ(point_segment_distance({5, 5}, {5, 5}, {0, 0}, NO), 0);
    // On the line of a vertical segment: tiny, with the sign of py - ay.
    const double d = point_segment_distance({0, 0}, {0, 100}, {0, 50}, NO);
    EXPECT_GT(d, 0);
    EXPECT_LT(d, 1e-6);

    EXPECT_EQ(segment_foot_point({0, 0}, {100, 0}, {50, 10}, NO), (IntPoint {50, 0}));
    EXPECT_EQ(segment_foot_point({0, 0}, {100, 100}, {0, 100}, NO), (IntPoint {50, 50}));
    EXPECT_EQ(segment_foot_point({0, 0}, {100, 0}, {-30, 40}, YES), (IntPoint {0, 0}));
    EXPECT_EQ(segment_foot_point({0, 0}, {100, 0}, {-30, 40}, NO), (IntPoint {-30, 0}));
    EXPECT_EQ(segment_foot_point({7, 7}, {7, 7}, {1, 2}, NO), (IntPoint {1, 2}));

    EXPECT_EQ(segment_hit_test({0, 0}, {100, 0}, {104, 3}, 5), true); // just past the end
    EXPECT_EQ(segment_hit_test({0, 0}, {100, 0}, {106, 0}, 5), false);
    EXPECT_EQ(segment_hit_test({0, 0}, {100, 0}, {50, 6}, 5), false);
    EXPECT_EQ(segment_hit_test({0, 0}, {0, 100}, {3, 50}, 5), true);
    EXPECT_EQ(segment_hit_test({0, 0}, {0, 0}, {0, 0}, 5), false);
}

TEST(Geometry, OrientationAndRounding)
{
    const std::vector<PathVector> cw = {
        {1, 0, 0, 0}, {2, 0, 1000, 0}, {2, 1000, 1000, 0}, {2, 1000, 0, 0}, {2, 0, 0, 0}};
    std::vector<PathVector> ccw(cw.rbegin(), cw.rend());
    EXPECT_EQ(is_clockwise(cw, 0, 5), true);
    EXPECT_EQ(is_clockwise(ccw, 0, 5), false);
    EXPECT_EQ(is_clockwise(cw, 0, 1), false); // degenerate: counter-clockwise

    EXPECT_EQ(ceil_to_long(2.1), 3);
    EXPECT_EQ(ceil_to_long(-2.9), -2);
    EXPECT_EQ(floor_to_long(-2.1), -3);
    EXPECT_EQ(floor_to_long(2.9), 2);
}

TEST(Geometry, ReducePoints)
{
    // Header, then a corner run with collinear points in between.
    std::vector<PathVector> v = {{4, 1, 0, 0}};
    for (int i = 0; i <= 10; ++i)
        v.push_back({2, i * 40000, 0, 7});
    for (int i = 1; i <= 10; ++i)
        v.push_back({2, 400000, i * 40000, 7});
    const auto n = static_cast<int32_t>(v.size());
    std::vector<PathVector> copy = v;
    EXPECT_EQ(reduce_points(copy, n, 0), n); // threshold 0: unchanged
    EXPECT_EQ(copy, v);
    std::vector<PathVector> few(v.begin(), v.begin() + 4);
    EXPECT_EQ(reduce_points(few, 4, 10), 4);

    const int32_t m = reduce_points(v, n, 1.0);
    ASSERT_EQ(m, 4); // header, start, corner, end
    EXPECT_EQ((IntPoint {v[1].x, v[1].y}), (IntPoint {0, 0}));
    EXPECT_EQ((IntPoint {v[2].x, v[2].y}), (IntPoint {400000, 0}));
    EXPECT_EQ((IntPoint {v[3].x, v[3].y}), (IntPoint {400000, 400000}));
    EXPECT_EQ(v[3].z, 7); // only x and y are written
}
