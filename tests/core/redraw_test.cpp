// The full redraw, the grid and machine area, the live trace and the drag
// preview's transform.
#include <gtest/gtest.h>

#include "canvas_fixture.h"

using namespace korvida;
using namespace korvida::canvas_colors;
using korvida::test::CanvasFixture;

namespace {

// A fixture whose redraw shows model (0, 0) at the canvas centre at 100 units per pixel.
struct RedrawCanvas : CanvasFixture {
    int previews = 0;
    RedrawCanvas() : CanvasFixture(300, 200)
    {
        cv.view.view_scale = 100.0;
        cv.view.scroll_factor_x = cv.view.scroll_factor_y = kScrollFactor;
        links.preview = [this] { ++previews; };
        // The tool marker's pen is 1.5 mm wide: keep it off this small canvas.
        machine.tool_position = {-1e8, -1e8, 0};
    }
};

} // namespace

// The preview hook calls back into redraw_canvas, and the counters then show what the nested call
// did: had it painted as well, it would have called the hook again without end.
TEST(Redraw, NothingWithoutADocumentAndANestedRedrawOnlyRebuildsTheSnapIndex)
{
    RedrawCanvas f;
    f.document.document_open = false;
    // A red marker pixel: it stays as long as nothing is painted and gives way to the background
    // at the first real redraw.
    f.surface.set_pixel(5, 5, kRedRgb);
    const uint64_t builds = f.cv.snap.index_generation;
    f.r.redraw_canvas(false);
    EXPECT_EQ(f.px(5, 5), kRedRgb);
    EXPECT_EQ(f.cv.snap.index_generation - builds, 0u);

    f.document.document_open = true;
    f.links.preview = [&] {
        ++f.previews;
        EXPECT_TRUE(f.r.redraw_running);
        f.r.redraw_canvas(false); // from a message handled inside the redraw
    };
    f.r.redraw_canvas(false);
    EXPECT_EQ(f.previews, 1);
    // One build by the outer redraw and one by the nested call; the redraw without a document
    // added none.
    EXPECT_EQ(f.cv.snap.index_generation - builds, 2u);
    EXPECT_EQ(f.px(5, 5), kBackground);
    EXPECT_FALSE(f.r.redraw_running);
    f.r.redraw_canvas(true);
    EXPECT_EQ(f.previews, 1) << "the preview is left out";
}

TEST(Redraw, SelectedObjectsLieOnTopAndNodeEditingShowsNodesOnly)
{
    RedrawCanvas f;
    const int32_t a = f.add({{-10000, 0}, {10000, 0}}, 1);
    const int32_t b = f.add({{-14000, 0}, {10000, 0}}, 2); // reaches 40 px further left
    f.obj(a).selected = ByteFlag::yes();
    f.r.redraw_canvas(false);
    // Both lines cross this pixel. Object b was added later, yet a shows, because selected objects
    // are drawn after the others.
    EXPECT_EQ(f.px(150, 100), kYellow);
    // Model (0, 0) is in the middle of 300 by 200 pixels, so the edges lie 150 × 100 units to the
    // left and 100 × 100 upwards.
    EXPECT_EQ(f.cv.view.view_min_x, -15000);
    EXPECT_EQ(f.cv.view.view_max_y, 10000);

    f.drawing.current_object = b;
    f.editor.node_edit_active = true;
    f.obj(a).selected = ByteFlag::no();
    f.r.redraw_canvas(false);
    EXPECT_EQ(f.editor.edit_points_last, 1);
    ASSERT_EQ(f.editor.edit_points.size(), 2u);
    EXPECT_EQ(f.editor.edit_points[1], (IntPoint {10000, 0}));
    // Column 20 is model x (20 - 150) × 100 = -13000, which only b covers, so this check and those
    // below tell how b was shown.
    EXPECT_EQ(f.px(20, 100), win_rgb(255, 255, 0)) << "the node polyline, not tool 2's colour";

    // An open input bar shows the object as its construct only in its modes.
    f.editor.node_edit_active = false;
    f.editor.property_bar_open = true;
    f.editor.edit_points = {{-14000, 0}, {10000, 0}}; // the line's construct
    f.obj(b).kind = KIND_LINE;
    f.editor.edit_mode = EditMode::Select;
    f.r.redraw_canvas(false);
    // Background here means b is drawn neither as a stored object nor as a construct.
    EXPECT_EQ(f.px(20, 100), kBackground);
    f.editor.edit_mode = EditMode::LineSelected;
    f.r.redraw_canvas(false);
    EXPECT_EQ(f.px(20, 100), kYellow) << "the construct's selected display";
    f.editor.edit_mode = EditMode::CircleGripTop;
    f.editor.mousedown_flag = true; // a grip being dragged
    f.r.redraw_canvas(false);
    EXPECT_EQ(f.px(20, 100), kBackground);
}

TEST(Redraw, ReferenceMarksSitAtTheLowestZInSideViews)
{
    RedrawCanvas f;
    f.add({{
               0,
               0,
           },
           {1000, 1000}});
    f.press("referenzpunkte");
    f.machine.reference_points_x[0] = 2000;
    f.machine.reference_points_y[0] = 3000;
    f.cv.view.extent_min_z = -4000;
    f.cv.view.view_plane = 1;
    f.r.redraw_canvas(false);
    const ReferenceLabel& r1 = f.r.overlay.reference_labels[1];
    EXPECT_TRUE(r1.visible);
    // x 2000 is 20 pixels right of column 150, and the label stands another 10 pixels to the
    // right. The lowest z, -4000, is 40 pixels below row 100; the point's y of 3000 plays no part
    // in this plane.
    EXPECT_EQ(r1.left, 150 + 20 + 10);
    EXPECT_EQ(r1.top, 100 + 40);
    f.press("referenzpunkte", false);
    f.r.redraw_canvas(false);
    EXPECT_FALSE(f.r.overlay.reference_labels[1].visible);
}

TEST(Grid, PitchMajorLinesAndRulers)
{
    RedrawCanvas f;
    f.press("raster");
    f.cv.view.view_scale = 1000.0; // pitch 4000 units (0.1 mm) = 4 px; major lines every 40 px
    f.r.redraw_canvas(false);
    const WinRgb major = win_rgb(170, 170, 170);
    EXPECT_EQ(f.px(150, 50), win_rgb(120, 120, 120)) << "the vertical axis through the zero point";
    EXPECT_EQ(f.px(190, 50), major);
    EXPECT_EQ(f.px(110, 50), major);
    // 20 pixels from the axis is five pitches but not a multiple of 40, so no line crosses this
    // row.
    EXPECT_EQ(f.px(170, 50), kBackground);
    EXPECT_EQ(f.px(194, 199), kBlackRgb) << "short tick";
    EXPECT_EQ(f.px(194, 191), kBackground);
    EXPECT_EQ(f.px(190, 186), kBlackRgb) << "long tick of the labelled millimetre";

    // A zero point far right of the view: only the walk facing the view draws.
    RedrawCanvas g;
    g.press("raster");
    g.cv.view.view_scale = 1000.0;
    g.machine.zero_point = {4.0e8, 0, 0};
    g.r.redraw_canvas(false);
    int majors = 0;
    for (int x = 0; x < 300; ++x)
        majors += g.px(x, 50) == major ? 1 : 0;
    EXPECT_GE(majors, 7) << "every 40 px across the canvas";
}

TEST(MachineArea, FollowsThePlaneAndTheOffset)
{
    RedrawCanvas f;
    f.press("maschinenbereich");
    f.machine.steps_per_unit = {0.01, 0.01, 0.01};
    f.machine.machine_area = {{{-50, 50}, {-30, 30}, {-80, 0}}}; // x ±5000, y ±3000, z -8000 .. 0
    f.r.redraw_canvas(false);
    const WinRgb frame = win_rgb(50, 50, 50);
    // -50 / 0.01 is -5000 units, 50 pixels left of column 150. In the same way y 3000 puts the
    // upper edge at row 70.
    EXPECT_EQ(f.px(100, 100), frame);
    EXPECT_EQ(f.px(150, 70), frame);
    f.cv.view.view_plane = 1;
    f.machine.drawing_offset = {1000, 0, 0};
    f.r.redraw_canvas(false);
    // The offset of 1000 units moves the left edge 10 pixels, from column 100 to 110. The vertical
    // axis is now z, whose -8000 puts the lower edge at row 180.
    EXPECT_EQ(f.px(110, 150), frame);
    EXPECT_EQ(f.px(150, 180), frame);
}

TEST(MachineTrace, ColoursAbsoluteEntriesPlanesAndWrap)
{
    CanvasFixture f(300, 200);
    f.set_view(2500.0, 0, 0); // the trace pen is 2 pixels from here on
    f.trace.trace_ring.assign(kTraceRingSize, TraceEntry {});
    f.machine.steps_per_unit = {0.04, 0.04, 0.04}; // 1 step = 25 units
    const QImage blank = f.image();
    // The trace starts at pixel (10, 190), as y counts up from the bottom. 2000 steps are 50000
    // units or 20 pixels, so the first four moves end at (30, 190), (30, 170), (50, 170) and (50,
    // 150). The fifth, with its negative record number, gives a target in units instead of steps:
    // pixel (90, 190). The colour checks below read the middle of each move.
    const TraceEntry entries[] = {{2000, 0, 0, 1, -1},
                                  {0, 2000, 0, 2, 0},
                                  {2000, 0, 0, 3, 10000},
                                  {0, 2000, 0, 4, 60000},
                                  {225000, 25000, 0, -5, 0}};
    // Entries 0 and 1 fill the last two places of the ring and 2 to 4 go on at its start, so
    // reading must wrap to reach the write index.
    for (size_t i = 0; i < 5; ++i)
        f.trace.trace_ring[kTraceRingSize - 2 + i - (i >= 2 ? kTraceRingSize : 0)] = entries[i];
    f.trace.trace_read_index = kTraceRingSize - 2;
    f.trace.trace_write_index = 3;
    // The z of 77 has to survive all five entries, including the absolute one, whose own z is 0.
    f.trace.trace_position = {25000, 25000, 77};
    f.r.draw_machine_trace();
    EXPECT_EQ(f.image(), blank) << "nothing executed yet";
    f.machine.executed_record_count = 100;
    f.r.draw_machine_trace();
    EXPECT_EQ(f.trace.trace_read_index, 3);
    EXPECT_EQ(f.trace.trace_position[0], 225000);
    EXPECT_EQ(f.trace.trace_position[2], 77);
    // 150 & 187 is 146 in each channel.
    EXPECT_EQ(f.px(20, 190), win_rgb(150, 150, 150) & win_rgb(187, 187, 187)) << "grey masked";
    EXPECT_EQ(f.px(30, 180), kWhite);
    EXPECT_EQ(f.px(40, 170), win_rgb(255, 255, 205));
    EXPECT_EQ(f.px(50, 160), kYellow);
    EXPECT_EQ(f.px(70, 170), kWhite) << "to the absolute position (225000, 25000)";

    // In the XZ plane only X and Z move.
    f.cv.view.view_plane = 1;
    f.trace.trace_ring[3] = {100, 100, 100, 6, 0};
    f.trace.trace_write_index = 4;
    f.r.draw_machine_trace();
    EXPECT_EQ(f.trace.trace_position[1], 25000);
    EXPECT_EQ(f.trace.trace_position[2], 77 + 2500);
}

TEST(DragPreview, TransformAndDrillCross)
{
    CanvasFixture f(400, 300);
    f.set_view(1.0, -200, -150);
    const int32_t s = f.add({{10, 0}, {10, 0}}, 1, KIND_DRILL);
    f.r.draw_drag_preview(s, 1, IntPoint {0, 0}, IntPoint {0, 0}, 90.0, 2.0, -2.0, false, false, false);
    // 10 units right of the centre lands 20 units above it: pixel (200, 130).
    EXPECT_EQ(f.px(200, 130), kYellow);
    EXPECT_EQ(f.px(201, 131), kYellow);
    const QImage once = f.image();
    // reuse ignores every other argument.
    f.r.draw_drag_preview(-5, 0, IntPoint {9, 9}, IntPoint {9, 9}, 0.0, 1.0, 1.0, true, true, true);
    EXPECT_EQ(f.image(), once);

    CanvasFixture g(400, 300);
    g.set_view(500.0, 0, 0);
    const IntPoint c {100000, 75000};
    const int32_t d = g.add({c, c}, 1, KIND_DRILL);
    g.r.draw_drag_preview(d, 1, IntPoint {}, c, 0.0, 1.0, -1.0, false, false, false);
    // c is pixel (200, 150) here. Counting the centre, the diagonal arm covers 80 pixels of 500
    // units, 40000 units in all, so 79 is its last pixel.
    EXPECT_EQ(g.px(200 + 79, 150 + 79), kYellow);
    EXPECT_EQ(g.px(200 + 80, 150 + 80), kBackground);
}
