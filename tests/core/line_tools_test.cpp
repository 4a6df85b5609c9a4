// The line and polyline tools driven by mouse events on a canvas of their
// own: both input forms make one object from the points the clicks meant,
// other buttons abandon, the read-outs measure the model, the end drags of a
// selected line rewrite it, and no rubber band stays on the canvas.
#include <gtest/gtest.h>

#include "drawing_tool_world.h"

using namespace korvida;
using namespace korvida::test;

namespace {

constexpr int kLeft = PointerEvent::kLeft;
constexpr int kRight = PointerEvent::kRight;
constexpr int kMiddle = PointerEvent::kMiddle;

struct LineTools : ::testing::Test, DrawingToolWorld { };

} // namespace

TEST_F(LineTools, BothInputFormsMakeOneLineFromTheMeantPoints)
{
    for (bool by_drag : {true, false}) {
        DrawingToolWorld w;
        w.mode(EditMode::LineFirst);
        const IntPoint a {40, 50}, b {210, 120};
        if (by_drag) {
            w.drag(a, b);
        } else {
            w.click(a);
            EXPECT_EQ(w.mode(), EditMode::LineSecond) << "a click places the first point only";
            w.move({100, 100});
            w.move(b);
            w.down(kLeft, b);
            // The band freezes at the second press: the release point is not read.
            w.up(kLeft, {b.x + 3, b.y + 3});
        }
        ASSERT_EQ(w.object_count(), 1) << by_drag;
        EXPECT_EQ(w.last_object().kind, KIND_LINE);
        EXPECT_EQ(w.points(w.last_object()), (std::vector<IntPoint> {w.model(a), w.model(b)})) << by_drag;
        EXPECT_EQ(w.mode(), EditMode::LineMade);
        EXPECT_EQ(w.residue(), 0) << by_drag << " at " << w.first_difference.x << "," << w.first_difference.y;

        // The next press restarts the tool and places the next line's first point.
        w.drag({300, 40}, {320, 200});
        EXPECT_EQ(w.object_count(), 2);
        EXPECT_EQ(w.points(w.last_object()).front(), w.model({300, 40}));
    }
}

TEST_F(LineTools, AnotherButtonWhileTheBandIsShownMakesNothing)
{
    for (int button : {kRight, kMiddle}) {
        DrawingToolWorld w;
        w.mode(EditMode::LineFirst);
        w.click({40, 50});
        w.move({150, 160});
        w.down(button, {150, 160});
        w.up(button, {150, 160});
        EXPECT_EQ(w.object_count(), 0) << button;
        EXPECT_EQ(w.mode(), EditMode::LineMade) << button;
        EXPECT_EQ(w.port.popups, 0) << button;
        EXPECT_EQ(w.residue(), 0) << button << " at " << w.first_difference.x << "," << w.first_difference.y;
    }
}

TEST_F(LineTools, AReleaseNearThePressKeepsTheLineWaiting)
{
    mode(EditMode::LineFirst);
    move({40, 50});
    down(kLeft, {40, 50});
    move({44, 54}, kLeft);
    up(kLeft, {44, 54});
    EXPECT_EQ(mode(), EditMode::LineSecond);
    EXPECT_EQ(object_count(), 0);
    // The band ends at the last move, not at the second click.
    click({120, 90});
    ASSERT_EQ(object_count(), 1);
    EXPECT_EQ(points(last_object()), (std::vector<IntPoint> {model({40, 50}), model({120, 90})}));

    // A second click on the first point without a move between makes nothing.
    move({200, 50});
    down(kLeft, {200, 50});
    up(kLeft, {200, 50});
    down(kLeft, {200, 50});
    up(kLeft, {200, 50});
    EXPECT_EQ(object_count(), 1);
    EXPECT_EQ(residue(), 0) << first_difference.x << "," << first_difference.y << " " << std::hex
                            << difference_colours.first << " " << difference_colours.second;
}

// The read-outs of the line bar: the angle from P1 to P2 counter-clockwise
// from +x, 0 <= angle < 360; the length in model millimetres, while the
// point fields go through the unit and axis factors.
TEST_F(LineTools, ReadOutsMeasureTheModelLine)
{
    set_view(1000.0, -200000, -150000); // 1 mm = 40 pixels, the model origin at (200, 150)
    const IntPoint origin {200, 150};
    ASSERT_EQ(model(origin), (IntPoint {0, 0}));
    struct Case {
        IntPoint to;
        const char* angle;
    };
    const Case cases[] = {{{160, 150}, "180"}, {{200, 190}, "270"}, {{240, 150}, "0"}, {{240, 110}, "45"}};
    for (const Case& k : cases) {
        mode(EditMode::LineFirst);
        click(origin);
        move(k.to);
        EXPECT_EQ(bars.text(BarField::LineAngle), QString::fromLatin1(k.angle)) << k.to.x << "," << k.to.y;
        EXPECT_EQ(bars.text(BarField::LineLength),
                  k.to.x == 240 && k.to.y == 110 ? QStringLiteral("1,41") : QStringLiteral("1"));
        click(k.to);
    }
    machine.file_unit_factor = 2.0;
    machine.axis_scale = {3.0, 1.0, 1.0};
    mode(EditMode::LineFirst);
    click(origin);
    move({240, 150});
    EXPECT_EQ(bars.text(BarField::LineLength), QStringLiteral("1"));
    EXPECT_EQ(bars.text(BarField::LineEndX), QStringLiteral("6"));
}

TEST_F(LineTools, PolylineEndsAtTheLastPlacedPoint)
{
    // A right click right after the first point ends the tool without an object.
    mode(EditMode::PolylineFirst);
    click({40, 50});
    move({100, 60});
    click({100, 60}, kRight);
    EXPECT_EQ(mode(), EditMode::PolylineEnded);
    EXPECT_EQ(object_count(), 0);
    EXPECT_EQ(residue(), 0) << first_difference.x << "," << first_difference.y << " " << std::hex
                            << difference_colours.first << " " << difference_colours.second;

    // After one more left click the right click makes the two-point chain;
    // where the right click happens is not part of it.
    click({40, 50});
    EXPECT_EQ(mode(), EditMode::PolylineSecond);
    click({100, 60});
    move({200, 200});
    click({250, 220}, kRight);
    ASSERT_EQ(object_count(), 1);
    EXPECT_EQ(last_object().kind, KIND_POLYLINE);
    EXPECT_EQ(points(last_object()), (std::vector<IntPoint> {model({40, 50}), model({100, 60})}));
    EXPECT_EQ(mode(), EditMode::PolylineEnded);
    EXPECT_EQ(residue(), 0) << first_difference.x << "," << first_difference.y << " " << std::hex
                            << difference_colours.first << " " << difference_colours.second;
}

TEST_F(LineTools, PolylineByDragAndClicksAddsAPointAtEveryLeftRelease)
{
    mode(EditMode::PolylineFirst);
    drag({40, 50}, {100, 60});
    EXPECT_EQ(mode(), EditMode::PolylineSecond);
    click({150, 200});
    // A middle click adds nothing.
    move({170, 210});
    down(kMiddle, {170, 210});
    up(kMiddle, {170, 210});
    click({300, 100});
    click({330, 100}, kRight);
    ASSERT_EQ(object_count(), 1);
    EXPECT_EQ(points(last_object()),
              (std::vector<IntPoint> {model({40, 50}), model({100, 60}), model({150, 200}), model({300, 100})}));
    EXPECT_EQ(residue(), 0) << first_difference.x << "," << first_difference.y << " " << std::hex
                            << difference_colours.first << " " << difference_colours.second;
}

TEST_F(LineTools, PolylineWhosePointsAllCoincideIsNotCreated)
{
    mode(EditMode::PolylineFirst);
    click({40, 50});
    click({40, 50});
    click({40, 50}, kRight);
    EXPECT_EQ(object_count(), 0);
    EXPECT_EQ(mode(), EditMode::PolylineEnded);
}

// A selected line (its ends in the construct, its selected look on the canvas).
struct SelectedLine : ::testing::Test, DrawingToolWorld {
    IntPoint p1 {50, 60}, p2 {250, 200};
    int32_t slot = 0;
    SelectedLine()
    {
        set_line(model(p1), model(p2));
        slot = append(ShapeKind::Line);
        drawing.current_object = slot;
        editor.property_bar_open = true;
        mode(EditMode::LineSelected);
        // The redraw shows the line of the open bar in its selected look.
        r.redraw_canvas(true);
    }
};

TEST_F(SelectedLine, AnEndDraggedPastTheOtherRewritesTheSameObjectInOneUndoStep)
{
    const int steps = ring.undo_count;
    move(p2);
    EXPECT_EQ(port.cursor, CanvasCursor::SizeAll);
    down(kLeft, p2);
    EXPECT_EQ(mode(), EditMode::LineDragP2);
    move({150, 150}, kLeft);
    move({20, 20}, kLeft);
    up(kLeft, {20, 20});
    EXPECT_EQ(mode(), EditMode::LineSelected);
    EXPECT_EQ(object_count(), 1);
    EXPECT_EQ(points(obj(slot)), (std::vector<IntPoint> {model(p1), model({20, 20})}));
    EXPECT_EQ(ring.undo_count, steps + 2) << "one undo pair";
    EXPECT_EQ(residue(), 0) << first_difference.x << "," << first_difference.y << " " << std::hex
                            << difference_colours.first << " " << difference_colours.second;
}

TEST_F(SelectedLine, APressAndReleaseWithoutMovementChangesNothing)
{
    const int steps = ring.undo_count;
    move(p1);
    down(kLeft, p1);
    EXPECT_EQ(mode(), EditMode::LineDragP1);
    up(kLeft, p1);
    EXPECT_EQ(points(obj(slot)), (std::vector<IntPoint> {model(p1), model(p2)}));
    EXPECT_EQ(ring.undo_count, steps);
}

TEST_F(SelectedLine, ARightReleaseAbandonsTheDragWithoutResidue)
{
    move(p1);
    down(kRight, p1);
    move({100, 30}, kLeft);
    up(kRight, {100, 30});
    EXPECT_EQ(mode(), EditMode::LineMade);
    EXPECT_EQ(points(obj(slot)), (std::vector<IntPoint> {model(p1), model(p2)}));
    // The band is gone; the selected look shows the line as it is.
    EXPECT_EQ(residue(), 0) << first_difference.x << "," << first_difference.y << " " << std::hex
                            << difference_colours.first << " " << difference_colours.second;
}
