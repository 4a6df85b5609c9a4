// The rectangle and drill-hole tools driven by mouse events on a canvas of
// their own, and the grips of a selected rectangle and drill hole: objects
// of the right kind at the meant points, abandons that make nothing, grip
// drags that rewrite the same object in one undo step, no preview residue.
#include <gtest/gtest.h>

#include "drawing_tool_world.h"

using namespace korvida;
using namespace korvida::test;

namespace {

constexpr int kLeft = PointerEvent::kLeft;
constexpr int kRight = PointerEvent::kRight;
constexpr int kMiddle = PointerEvent::kMiddle;

struct RectWorld : DrawingToolWorld {
    std::vector<IntPoint> rectangle(IntPoint a, IntPoint b)
    {
        const IntPoint p = model(a), q = model(b);
        return {p, {q.x, p.y}, q, {p.x, q.y}, p};
    }
};
struct RectTools : ::testing::Test, RectWorld { };

} // namespace

TEST_F(RectTools, BothInputFormsMakeOneRectangleFromTheMeantCorners)
{
    for (bool by_drag : {true, false}) {
        RectWorld w;
        w.mode(EditMode::RectFirst);
        const IntPoint a {40, 50}, b {210, 120};
        if (by_drag) {
            w.drag(a, b);
        } else {
            w.click(a);
            EXPECT_EQ(w.mode(), EditMode::RectSecond);
            w.move({100, 100});
            w.move(b);
            w.down(kLeft, b);
            w.up(kLeft, {b.x + 3, b.y - 3});
        }
        ASSERT_EQ(w.object_count(), 1) << by_drag;
        EXPECT_EQ(w.last_object().kind, KIND_RECT);
        EXPECT_EQ(w.points(w.last_object()), w.rectangle(a, b)) << by_drag;
        EXPECT_EQ(w.mode(), EditMode::RectMade);
        EXPECT_EQ(w.residue(), 0) << by_drag;
        // The next press restarts the tool.
        w.drag({300, 40}, {350, 90});
        EXPECT_EQ(w.object_count(), 2);
    }
}

TEST_F(RectTools, AnotherButtonWhileTheBandIsShownMakesNothing)
{
    for (int button : {kRight, kMiddle}) {
        RectWorld w;
        w.mode(EditMode::RectFirst);
        w.click({40, 50});
        w.move({150, 160});
        w.down(button, {150, 160});
        w.up(button, {150, 160});
        EXPECT_EQ(w.object_count(), 0) << button;
        EXPECT_EQ(w.mode(), EditMode::RectMade) << button;
        EXPECT_EQ(w.port.popups, 0) << button;
        EXPECT_EQ(w.residue(), 0) << button;
    }
}

TEST_F(RectTools, DrillHoleLandsWhereItsCrossWasLastDrawn)
{
    mode(EditMode::DrillPoint);
    move({40, 50});
    down(kLeft, {40, 50});
    move({90, 80}, kLeft);
    move({120, 100}, kLeft);
    // A redraw while the button is held puts the cross back where it was.
    r.redraw_canvas(false);
    ev.draw_mode_preview();
    up(kLeft, {123, 104});
    ASSERT_EQ(object_count(), 1);
    EXPECT_EQ(last_object().kind, KIND_DRILL);
    EXPECT_EQ(points(last_object()).front(), model({120, 100}));
    EXPECT_EQ(mode(), EditMode::DrillMade);
    EXPECT_EQ(residue(), 0);
}

// The window shows what a click or a drag made the moment the button is
// let go, without a move after it: the drill hole set by a click, and the
// shapes of the other tools in place of their previews.
TEST_F(RectTools, TheWindowShowsEachShapeAsTheButtonIsLetGo)
{
    struct Case {
        const char* what;
        EditMode first;
        bool by_drag;
        std::vector<IntPoint> clicks; // or the drag's two ends
    };
    const Case cases[] = {
        {"drill hole by a click", EditMode::DrillPoint, false, {{60, 70}}},
        {"drill hole by a drag", EditMode::DrillPoint, true, {{60, 70}, {90, 40}}},
        {"rectangle by a drag", EditMode::RectFirst, true, {{40, 50}, {210, 120}}},
        {"line by two clicks", EditMode::LineFirst, false, {{40, 50}, {210, 120}}},
        {"circle by two clicks", EditMode::CircleCentre, false, {{150, 100}, {190, 100}}},
    };
    for (const Case& c : cases) {
        RectWorld w;
        w.mode(c.first);
        if (c.by_drag)
            w.drag(c.clicks[0], c.clicks[1]);
        else
            for (const IntPoint p : c.clicks)
                w.click(p);
        ASSERT_EQ(w.object_count(), 1) << c.what;
        EXPECT_EQ(w.port.shown, w.image()) << c.what;
        EXPECT_EQ(w.residue(), 0) << c.what;
    }
}

// A selected rectangle: its corners in the construct, its bar open.
struct SelectedRect : RectTools {
    IntPoint p1 {100, 200}, p2 {250, 80};
    int32_t slot = 0;
    SelectedRect()
    {
        editor.construct_rect = {model(p1), model(p2), 1, {}};
        slot = append(ShapeKind::Rect);
        drawing.current_object = slot;
        editor.property_bar_open = true;
        mode(EditMode::RectSelected);
        r.redraw_canvas(true);
    }
};

TEST_F(SelectedRect, HoverFindsTheCornerBeforeTheMoveArea)
{
    struct Case {
        IntPoint at;
        EditMode mode;
        CanvasCursor cursor;
    };
    using enum EditMode;
    const Case cases[] = {
        {{170, 150}, RectGripMove, CanvasCursor::SizeAll},     {{101, 199}, RectGripCorner1, CanvasCursor::SizeNwse},
        {{248, 198}, RectGripCorner2, CanvasCursor::SizeNesw}, {{103, 82}, RectGripCorner3, CanvasCursor::SizeNesw},
        {{250, 80}, RectGripCorner4, CanvasCursor::SizeNwse},  {{300, 150}, RectSelected, CanvasCursor::Arrow},
    };
    for (const Case& k : cases) {
        move(k.at);
        EXPECT_EQ(mode(), k.mode) << k.at.x << "," << k.at.y;
        EXPECT_EQ(port.cursor, k.cursor) << k.at.x << "," << k.at.y;
    }
}

TEST_F(SelectedRect, ACornerDraggedPastTheOppositeOneRewritesTheSameObject)
{
    const int steps = ring.undo_count;
    move(p2);
    down(kLeft, p2);
    move({150, 150}, kLeft);
    move({40, 250}, kLeft);
    up(kLeft, {40, 250});
    EXPECT_EQ(mode(), EditMode::RectSelected);
    EXPECT_EQ(object_count(), 1);
    EXPECT_EQ(points(obj(slot)), rectangle(p1, {40, 250}));
    EXPECT_EQ(ring.undo_count, steps + 2) << "one undo pair";
    EXPECT_EQ(residue(), 0);
}

TEST_F(SelectedRect, TheMoveAreaShiftsBothCorners)
{
    move({170, 150});
    down(kLeft, {170, 150});
    move({190, 130}, kLeft);
    up(kLeft, {190, 130});
    const IntPoint d {model({190, 130}).x - model({170, 150}).x, model({190, 130}).y - model({170, 150}).y};
    const RectShape& rs = drawing.rect_shapes[static_cast<size_t>(obj(slot).shape_index)];
    EXPECT_EQ(rs.corner1, (IntPoint {model(p1).x + d.x, model(p1).y + d.y}));
    EXPECT_EQ(rs.corner2, (IntPoint {model(p2).x + d.x, model(p2).y + d.y}));
    EXPECT_EQ(residue(), 0);
}

TEST_F(SelectedRect, APressAndReleaseWithoutMovementCommitsNothing)
{
    const int steps = ring.undo_count;
    move(p1);
    down(kLeft, p1);
    up(kLeft, p1);
    EXPECT_EQ(ring.undo_count, steps);
    EXPECT_EQ(points(obj(slot)), rectangle(p1, p2));
}

TEST_F(RectTools, SelectedDrillHoleIsDraggedWithinItsHoverReach)
{
    editor.construct_point = {model({100, 100}).x, model({100, 100}).y, 1};
    const int32_t slot = append(ShapeKind::Drill);
    drawing.current_object = slot;
    editor.property_bar_open = true;
    mode(EditMode::DrillSelected);
    r.redraw_canvas(true);
    // At a view scale of 100 the reach is 2.8 × 20000 / 100 = 560 pixels;
    // at 40000 it is 2.8 pixels.
    cv.view.view_scale = 40000.0;
    move({103, 100});
    EXPECT_EQ(mode(), EditMode::DrillSelected);
    cv.view.view_scale = 100.0;
    move({103, 100});
    EXPECT_EQ(mode(), EditMode::DrillDrag);
    EXPECT_EQ(port.cursor, CanvasCursor::SizeAll);

    const int steps = ring.undo_count;
    down(kLeft, {103, 100});
    move({150, 160}, kLeft);
    up(kLeft, {150, 160});
    EXPECT_EQ(mode(), EditMode::DrillSelected);
    EXPECT_EQ(points(obj(slot)).front(), model({150, 160}));
    EXPECT_EQ(ring.undo_count, steps + 2) << "one undo pair";
    EXPECT_EQ(residue(), 0);
}
