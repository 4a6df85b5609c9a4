// The transform frame's geometry: scaling about the centre with and without
// the kept aspect (also on a turned frame), the turn drag's angle, the grip
// and turn zones' strict bounds, and the values a release derives.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/tools/transform_frame.h"

using namespace korvida;

namespace {

// An unturned frame of w x h centred on (cx, cy), as the selection gives it.
SelectionFrame frame(double w, double h, double cx = 0.0, double cy = 0.0)
{
    SelectionFrame f;
    f.x = {cx - w / 2, cx + w / 2, cx + w / 2, cx - w / 2};
    f.y = {cy - h / 2, cy - h / 2, cy + h / 2, cy + h / 2};
    f.start_x = f.x;
    f.start_y = f.y;
    f.centre_x = cx;
    f.centre_y = cy;
    f.aspect = h / w;
    return f;
}

TEST(TransformFrame, ScaleDragKeepsTheCentreAndWithTheBoxTheAspect)
{
    struct Case {
        bool keep_aspect;
        double c2x, c2y, c4x, c4y, c3x, c3y;
    };
    const double a = 340.0 / 3.0, b = 170.0 / 3.0; // 113.33, 56.67
    for (const Case& k : {Case {true, a, -b, -a, b, a, b}, Case {false, 150, -20, -150, 20, 150, 20}}) {
        SCOPED_TRACE(k.keep_aspect);
        SelectionFrame f = frame(200, 100);
        scale_frame(f, EditMode::TransformScale1, {150, -20}, 0.0, k.keep_aspect);
        EXPECT_NEAR(f.x[1], k.c2x, 1e-9);
        EXPECT_NEAR(f.y[1], k.c2y, 1e-9);
        EXPECT_NEAR(f.x[3], k.c4x, 1e-9);
        EXPECT_NEAR(f.y[3], k.c4y, 1e-9);
        EXPECT_NEAR(f.x[2], k.c3x, 1e-9);
        EXPECT_NEAR(f.y[2], k.c3y, 1e-9);
        EXPECT_NEAR(f.x[0], -k.c3x, 1e-9);
        EXPECT_NEAR(f.y[0], -k.c3y, 1e-9);
        EXPECT_EQ(f.centre_x, 0.0);
        EXPECT_EQ(f.start_x, f.x);
    }
}

TEST(TransformFrame, KeptAspectOnATurnedFrameStaysFiniteAndOnTheDiagonal)
{
    // Angles where the tangents of the old construction are infinite or sum
    // to zero (t1 + t2 = 0 at 45 + alpha degrees for a square).
    for (double angle : {45.0, 90.0, 135.0, 270.0, -45.0, 0.0})
        for (EditMode grip : {EditMode::TransformScale1, EditMode::TransformScale2, EditMode::TransformScale3,
                              EditMode::TransformScale4}) {
            SCOPED_TRACE(testing::Message() << angle << " grip " << edit_mode_code(grip));
            SelectionFrame f = frame(100, 100, 10, 20);
            turn_frame(f, angle);
            scale_frame(f, grip, {400, -300}, angle, true);
            for (size_t c = 0; c < 4; ++c) {
                ASSERT_TRUE(std::isfinite(f.x[c]) && std::isfinite(f.y[c]));
                // Still a square about the same centre: all corners equally far.
                EXPECT_NEAR(std::hypot(f.x[c] - 10, f.y[c] - 20), std::hypot(f.x[0] - 10, f.y[0] - 20), 1e-6);
            }
            // Sides at the frame's angle: c1 -> c2 runs along it.
            const double side = std::atan2(f.y[1] - f.y[0], f.x[1] - f.x[0]) * 180.0 / 3.14159265358979;
            EXPECT_NEAR(std::remainder(side - angle, 180.0), 0.0, 1e-6);
        }
}

TEST(TransformFrame, TurnDragAngles)
{
    struct Case {
        double start;
        IntPoint press;
        double x, y;
        double angle;
    };
    // Centre pixel (100, 100); pixel rows grow downwards.
    const Case cases[] = {
        {0, {200, 100}, 100, 0, 90},    // right of the centre to above it: 450 reduced to 90
        {280, {200, 100}, 100, 0, 10},  // 370 becomes 10
        {270, {200, 100}, 100, 0, 360}, // exactly 360 stays
        {0, {200, 100}, 200, 100, 360},   // no turn still adds the whole turn, which stays
        {-30, {200, 100}, 200, 100, 330}, // no lower limit
        {-400, {200, 100}, 100, 0, 50},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.start);
        EXPECT_NEAR(turned_angle(k.start, {100, 100}, k.press, k.x, k.y), k.angle, 1e-9);
    }
    SelectionFrame f = frame(200, 100);
    turn_frame(f, 90.0);
    EXPECT_NEAR(f.x[0], 50.0, 1e-9); // c1 (-100, -50) a quarter turn on
    EXPECT_NEAR(f.y[0], -100.0, 1e-9);
}

TEST(TransformFrame, GripAndTurnZonesHaveStrictBounds)
{
    const SelectionFrame f = frame(2000, 1000); // c1 (-1000, -500), c2 (1000, -500)
    const int32_t k = 10;
    struct Case {
        IntPoint m;
        EditMode mode;
        CanvasCursor cursor;
    };
    const Case cases[] = {
        {{-995, -495}, EditMode::TransformCorner4, CanvasCursor::SizeNesw}, // c1 grip
        {{1009, -491}, EditMode::TransformCorner1, CanvasCursor::SizeNwse}, // c2 grip
        {{1010, -500}, EditMode::TransformRotateZone, CanvasCursor::TurnLowerRight}, // exactly k: turn zone
        {{-1000, 579}, EditMode::TransformRotateZone, CanvasCursor::TurnUpperLeft},
        {{1080, -500}, EditMode::TransformFrame, CanvasCursor::SizeAll}, // exactly 8 k: outside
        {{0, 0}, EditMode::TransformFrame, CanvasCursor::SizeAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m.x << "," << c.m.y);
        const FrameHover h = frame_hover(f, c.m, k);
        EXPECT_EQ(h.mode, c.mode);
        EXPECT_EQ(h.cursor, c.cursor);
    }
    // On a small frame the grips win over turn zones, c1 over the others.
    EXPECT_EQ(frame_hover(frame(10, 10), {0, 0}, k).mode, EditMode::TransformCorner4);
}

TEST(TransformFrame, ReleaseValues)
{
    // A box of 200 x 100 around (50, 20), the frame moved by (30, -10) and
    // doubled in width.
    SelectionFrame f = frame(400, 100, 80, 10);
    const SelectionBox box {-50, -30, 150, 70};
    const FrameRelease r = frame_release(f, box, 12.5, false, true);
    EXPECT_EQ(r.move, (IntPoint {30, -10}));
    EXPECT_DOUBLE_EQ(r.ghost.scale_x, 2.0);
    EXPECT_DOUBLE_EQ(r.ghost.scale_y, -1.0); // upright ghost: negative y scale
    EXPECT_EQ(r.ghost.offset, (IntPoint {-30, 10}));
    EXPECT_EQ(r.ghost.centre, (IntPoint {80, 10}));
    EXPECT_EQ(r.ghost.angle, 12.5);
    EXPECT_FALSE(r.ghost.mirror_y);
    EXPECT_TRUE(r.ghost.mirror_x);

    // A single point: the frame is widened around it, both scales stay 1.
    SelectionFrame p = frame(120000, 120000, 500, 700);
    const FrameRelease q = frame_release(p, {400, 600, 400, 600}, 0.0, false, false);
    EXPECT_EQ(q.ghost.scale_x, 1.0);
    EXPECT_EQ(q.ghost.scale_y, 1.0);
    EXPECT_EQ(q.move, (IntPoint {100, 100}));
}

} // namespace
