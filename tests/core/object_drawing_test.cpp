// Drawing single objects: the visible window, colours and pens by state, the
// direction fade, drill crosses, line widths, and erasing.
#include <gtest/gtest.h>
#include <memory>

#include "canvas_fixture.h"

using namespace korvida;
using namespace korvida::canvas_colors;
using korvida::test::CanvasFixture;

namespace {

// The options are built afresh from the current state on each call, and only the erase flag is
// overridden. Erasing therefore depends on the view and buttons still being those of the drawing.
void draw(CanvasFixture& f, int32_t slot, bool erase = false)
{
    DrawOptions r = f.cv.make_draw_options(slot);
    r.erase = erase;
    f.r.draw_object(slot, r);
}

// Counts exact matches over the whole surface, so a stray pixel anywhere changes the result as
// surely as a missing one.
int count_colour(const CanvasFixture& f, WinRgb c)
{
    int n = 0;
    for (int y = 0; y < f.surface.height(); ++y)
        for (int x = 0; x < f.surface.width(); ++x)
            n += f.px(x, y) == c ? 1 : 0;
    return n;
}

} // namespace

TEST(ObjectDrawing, VisibleWindowIsTestedOnTheBoundingBox)
{
    CanvasFixture f(300, 200); // scale 100, window x 0 .. 30000
    // A box that only touches the window edge at x = 0 counts as visible. One unit further left it
    // is outside, although -1 / 100 would truncate to pixel column 0; the test therefore has to
    // use model units.
    const int32_t touching = f.add({{0, 5000}, {0, 15000}}, 1);
    const int32_t outside = f.add({{-1, 5000}, {-1, 15000}}, 2); // would land on column 0 too
    draw(f, outside);
    EXPECT_EQ(f.image(), CanvasFixture(300, 200).image());
    draw(f, touching);
    EXPECT_EQ(f.px(0, 100), f.layers.color_of(1));
    // Slot -1 stands for no object and has to give neutral options.
    EXPECT_EQ(f.cv.make_draw_options(-1).kind, 0);
    EXPECT_FALSE(f.cv.make_draw_options(-1).show_paths);
}

TEST(ObjectDrawing, DrawThenEraseLeavesTheBackground)
{
    struct Case {
        const char* what;
        std::vector<const char*> buttons;
        uint8_t kind;
        double scale;
    };
    const Case cases[] = {
        {"plain path", {}, KIND_POLYLINE, 500},
        {"direction fade", {"richtung"}, KIND_POLYLINE, 500},
        {"start mark", {"startpunkte"}, KIND_POLYLINE, 500},
        {"zoom-dependent width", {"liniezoom", "startpunkte"}, KIND_POLYLINE, 1000},
        {"drill hole", {"startpunkte"}, KIND_DRILL, 2000},
    };
    for (const Case& c : cases) {
        CanvasFixture f(300, 200);
        // Puts the model origin in the middle of the surface, at pixel (150, 100), whatever the
        // scale. At scale 500 the path then spans columns 50 to 270 and stays inside the window.
        f.set_view(c.scale, static_cast<int32_t>(-150 * c.scale), static_cast<int32_t>(-100 * c.scale));
        for (const char* b : c.buttons)
            f.press(b);
        // Taken after the view and buttons are set, so that any difference from it comes from the
        // object alone.
        const QImage blank = f.image();
        const int32_t s = c.kind == KIND_DRILL ? f.add({{0, 0}, {0, 0}}, 3, KIND_DRILL)
                                               : f.add({{-50000, -20000}, {0, 30000}, {40000, -10000}, {60000, 0}}, 3);
        draw(f, s);
        EXPECT_NE(f.image(), blank) << c.what;
        // Erasing has to cover the very pixels that were drawn, including width, fade and start
        // mark; any difference would leave remains behind.
        draw(f, s, true);
        EXPECT_EQ(f.image(), blank) << c.what;
    }
}

TEST(ObjectDrawing, TransformModesLeaveTheSelectionToThePreviewButStillErase)
{
    CanvasFixture f(300, 200);
    const QImage blank = f.image();
    // With the object selected, the first draw shows that it is visible in the normal mode, so the
    // empty picture later is due to the transform mode.
    const int32_t s = f.add({{1000, 1000}, {20000, 15000}});
    f.obj(s).selected = ByteFlag::yes();
    draw(f, s);
    const QImage drawn = f.image();
    EXPECT_NE(drawn, blank);
    f.editor.edit_mode = EditMode::TransformMove;
    f.surface.clear();
    draw(f, s);
    EXPECT_EQ(f.image(), blank);
    // Erasing works whatever the mode.
    f.editor.edit_mode = EditMode::Idle;
    // Drawn in one mode and erased in another: if the transform mode also suppressed erasing, the
    // old picture would stay on the surface.
    draw(f, s);
    f.editor.edit_mode = EditMode::TransformCorner4;
    draw(f, s, true);
    EXPECT_EQ(f.image(), blank);
}

TEST(ObjectDrawing, ColoursAndPensByState)
{
    // Each state gets its own fixture, and setup runs before the drawing. The line lies on row 100
    // from column 20 to 280.
    auto render = [](auto&& setup) {
        auto f = std::make_unique<CanvasFixture>(300, 200);
        const int32_t s = f->add({{2000, 10000}, {28000, 10000}}, 5);
        setup(*f, s);
        draw(*f, s);
        return f;
    };
    const WinRgb tool5 = CanvasFixture().layers.color_of(5);
    {
        const auto f = render([](CanvasFixture&, int32_t) {});
        // (28000 - 2000) / 100 = 260 pixels; the end pixel is not drawn, otherwise it would be
        // 261.
        EXPECT_EQ(count_colour(*f, tool5), 260);
    }
    {
        const auto f = render([](CanvasFixture& g, int32_t s) {
            g.obj(s).selected = ByteFlag::yes();
            g.obj(s).marked = ByteFlag::yes();
        });
        EXPECT_EQ(count_colour(*f, kLightYellow), 260);
    }
    {
        const auto f = render([](CanvasFixture& g, int32_t s) { g.obj(s).marked = ByteFlag::yes(); });
        EXPECT_EQ(count_colour(*f, kWhite), 260);
    }
    { // Inactive: dotted dark grey, three on, three off.
        const auto f = render([](CanvasFixture& g, int32_t s) { g.obj(s).active = ByteFlag::no(); });
        // The pattern repeats every 6 pixels. 260 holds 43 full repeats with 3 pixels on, and the
        // 2 left over are on as well: 43 * 3 + 2 = 131.
        EXPECT_EQ(count_colour(*f, kDarkGrey), 131);
        EXPECT_EQ(f->px(20, 100), kDarkGrey);
        EXPECT_EQ(f->px(23, 100), kBackground);
    }
    {
        // Switching the tool's layer off does not hide the object, it turns grey.
        const auto f = render([](CanvasFixture& g, int32_t s) { g.layers.toggle_layer(g.obj(s).tool); });
        EXPECT_EQ(count_colour(*f, kMidGrey), 260);
    }
    { // A rapid: dotted magenta, and not drawn at all in the direction display.
        // A negative feed is what makes the path a rapid.
        const auto f = render([](CanvasFixture& g, int32_t s) { g.obj(s).feed = -1.0; });
        EXPECT_EQ(count_colour(*f, kMagenta), 131);
        const auto g = render([](CanvasFixture& h, int32_t s) {
            h.obj(s).feed = -1.0;
            h.press("richtung");
        });
        EXPECT_EQ(g->image(), CanvasFixture(300, 200).image());
    }
}

TEST(ObjectDrawing, DirectionFadeReachesTheToolColourAfterAThird)
{
    CanvasFixture f(300, 200);
    f.press("richtung");
    std::vector<IntPoint> pts;
    for (int i = 0; i <= 6; ++i)
        pts.push_back({2000 + 4000 * i, 10000}); // 6 segments of 40 px along row 100
    const int32_t s = f.add(pts, 1);
    draw(f, s);
    // Columns 25, 65 and 105 lie in the first, second and third segment. Two of six segments are a
    // third of the path, so the third one already has the full colour.
    EXPECT_EQ(f.px(25, 100), kWhite);
    EXPECT_NE(f.px(65, 100), kWhite);
    EXPECT_EQ(f.px(105, 100), f.layers.color_of(1));
    EXPECT_EQ(f.px(245, 100), f.layers.color_of(1));
    // With a lead-in arc shown the fade moves onto the arc and the path is plain.
    f.surface.clear();
    DrawObject& o = f.obj(s);
    // The arc comes down column 20 from row 20 to row 100, where the path begins. Its last two
    // points coincide, so that segment has no length.
    const std::vector<PathVector> arc = {
        {2, 2000, 18000, 0}, {2, 2000, 14000, 0}, {2, 2000, 10000, 0}, {2, 2000, 10000, 0}};
    o.lead_in_chain = f.pool.alloc_vector_chain(4);
    f.pool.write_vector_chain(4, o.lead_in_chain, arc);
    o.lead_in_count = 4;
    o.lead_in_on = ByteFlag::yes();
    f.press("anbogen");
    draw(f, s);
    EXPECT_EQ(f.px(25, 100), f.layers.color_of(1));
    // The arc's first line (point 1 back to 0) is covered by the second, drawn
    // after one step of its fade: half way from white to the tool colour.
    EXPECT_EQ(f.px(20, 21), win_rgb(128, 128, 192));
}

TEST(ObjectDrawing, DrillCrossesAndLineWidths)
{
    struct Case {
        double scale;
        int arm;
    };
    // The arm is 40000 units long: 40000 / 2000 = 20 and 40000 / 500 = 80 pixels. At 30000 units
    // per pixel that would be 1.33, and the cross still gets 2.
    for (const Case c : {Case {2000, 20}, Case {500, 80}, Case {30000, 2}}) {
        CanvasFixture f(400, 300);
        f.set_view(c.scale, 0, 0);
        const IntPoint centre {static_cast<int32_t>(200 * c.scale), static_cast<int32_t>(150 * c.scale)};
        draw(f, f.add({centre, centre}, 3, KIND_DRILL));
        // The line's end pixel is left out, so the last coloured one is at arm - 1 and the next is
        // background.
        EXPECT_EQ(f.px(200 + c.arm - 1, 150 + c.arm - 1), f.layers.color_of(3)) << c.scale;
        EXPECT_EQ(f.px(200 + c.arm, 150 + c.arm), kBackground) << c.scale;
    }
    // Cutter width: 6 mm at 1000 units per pixel is 240 pixels; drill crosses stay thin.
    CanvasFixture f(400, 400);
    f.set_view(1000.0, 0, 0);
    f.press("liniefraeser");
    // Diameters are indexed from zero by tool number, so entry 1 belongs to tool 2, with which the
    // path is added.
    f.machine.tool_diameters[1] = 6 * 40000;
    draw(f, f.add({{50000, 200000}, {350000, 200000}}, 2));
    // An even width cannot be centred on a row. The 240 rows run from 80 to 319, 120 above the
    // line's own row and 119 below it.
    EXPECT_EQ(f.px(200, 200 - 120), f.layers.color_of(2));
    EXPECT_EQ(f.px(200, 200 - 121), kBackground);
    EXPECT_EQ(f.px(200, 200 + 119), f.layers.color_of(2));
    EXPECT_EQ(f.px(200, 200 + 120), kBackground);
    // An enormous diameter for tool 3 would flood the surface if drill crosses took their width
    // from the cutter.
    f.machine.tool_diameters[2] = 1e9;
    f.surface.clear();
    draw(f, f.add({{200000, 200000}, {200000, 200000}}, 3, KIND_DRILL));
    // At scale 1000 the arm is 40 pixels, so each diagonal has 80, and the shared centre is
    // counted once: 159.
    EXPECT_EQ(count_colour(f, f.layers.color_of(3)), 80 + 80 - 1) << "two thin diagonals sharing their centre";
}

TEST(ObjectDrawing, MillingPathsAskForTheCompensationUntilItExists)
{
    CanvasFixture f(300, 200);
    f.press("fraeswege");
    const int32_t s = f.add({{2000, 2000}, {20000, 2000}, {20000, 15000}, {2000, 2000}});
    int asked = 0;
    // The callback only counts and supplies no contour, so the second draw finds the compensation
    // still lacking and asks again.
    f.links.compensation = [&](int32_t) { ++asked; };
    draw(f, s);
    draw(f, s);
    EXPECT_EQ(asked, 2);
    // A computed contour is drawn in black.
    const std::vector<PathVector> contour = {{2, 4000, 4000, 0}, {2, 18000, 4000, 0}};
    DrawObject& o = f.obj(s);
    const int32_t head = f.pool.alloc_vector_chain(2);
    f.pool.write_vector_chain(2, head, contour);
    // The offset chain is a directory: each cell packs the head and length of a contour stored in
    // a chain of its own. Count and valid flag have to be set too before the contour is drawn.
    const std::vector<PathVector> dir = {CompensatedContourEntry {head, 2}.to_cell()};
    f.pool.write_vector_chain(1, o.offset_chain, dir);
    o.offset_count = 1;
    o.offsets_valid = ByteFlag::yes();
    draw(f, s);
    // Still 2: once the offsets are valid, drawing uses them and no longer asks.
    EXPECT_EQ(asked, 2);
    // The contour at y = 4000 lies on row 200 - 40 = 160, because model y points up while rows
    // count down.
    EXPECT_EQ(f.px(100, 160), kBlackRgb);
}
