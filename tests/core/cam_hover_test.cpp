// The hover feedback of the CAM picks on a canvas of its own: the ring at
// the vertex a start-point click would take, and the lead-arc preview, each
// taken off again without a trace.
#include <gtest/gtest.h>

#include "canvas_fixture.h"

using namespace korvida;
using korvida::test::CanvasFixture;

namespace {

// 100 model units a pixel: 50 pixels are 5000 units.
struct HoverCanvas : CanvasFixture {
    HoverCanvas() : CanvasFixture(400, 300)
    {
        snap_press("kein");
        editor.edit_mode = EditMode::StartPoint;
    }
    // The object painted on the fixed view, as a redraw paints it.
    int32_t show(const std::vector<IntPoint>& points)
    {
        const int32_t slot = add(points);
        drawing.current_object = slot;
        DrawOptions o = r.make_draw_options(slot);
        r.draw_object(slot, o);
        return slot;
    }
    IntPoint pixel(IntPoint model, int dx = 0, int dy = 0)
    {
        const IntPoint p = cv.view.model_to_screen(model);
        return {p.x + dx, p.y + dy};
    }
};

const std::vector<IntPoint> kRect {{10000, 10000}, {20000, 10000}, {20000, 20000}, {10000, 20000}, {10000, 10000}};

} // namespace

TEST(CamHover, RingsOnlyStartCandidates)
{
    struct Case {
        const char* what;
        std::vector<IntPoint> object;
        IntPoint near; // the model point the cursor is 3 pixels right of
        bool hit;
        int32_t node;
    };
    const std::vector<IntPoint> open {{10000, 10000}, {20000, 10000}, {20000, 20000}};
    const Case cases[] = {
        {"open: its first point", open, open[0], true, -1},
        {"open: its last point", open, open[2], true, 3},
        {"open: not a middle point", open, open[1], false, 0},
        {"closed: corner 1 as the closing point", kRect, kRect[0], true, 5},
        {"closed: corner 2", kRect, kRect[1], true, 2},
        {"closed: corner 3", kRect, kRect[2], true, 3},
        {"closed: corner 4", kRect, kRect[3], true, 4},
    };
    for (const Case& k : cases) {
        HoverCanvas f;
        f.show(k.object);
        const QImage before = f.image();
        f.r.draw_marker(1, f.pixel(k.near, 3));
        EXPECT_EQ(f.editor.vertex_hit, k.hit) << k.what;
        if (k.hit) {
            EXPECT_EQ(f.editor.current_node, k.node) << k.what;
            EXPECT_NE(f.image(), before) << k.what;
            EXPECT_EQ(f.r.overlay.cam_hover.ring_pixel, f.pixel(k.near)) << k.what;
        } else {
            EXPECT_EQ(f.image(), before) << k.what;
        }
    }
}

TEST(CamHover, ReachEndsAtFiftyPixels)
{
    HoverCanvas f;
    f.show(kRect);
    // 30 and 40 pixels away, down and to the left of the bottom-left corner:
    // exactly 50 pixels, the other corners farther.
    f.r.draw_marker(1, f.pixel(kRect[0], -30, 40));
    EXPECT_FALSE(f.editor.vertex_hit);
    f.r.draw_marker(1, f.pixel(kRect[0], -30, 39));
    EXPECT_TRUE(f.editor.vertex_hit);
}

// Moving within one object keeps one ring: whatever was ringed on the way,
// a move out of reach leaves the canvas as it was.
TEST(CamHover, OneRingWhileMovingOverAnObject)
{
    HoverCanvas f;
    f.show(kRect);
    const QImage before = f.image();
    for (const IntPoint& c : {kRect[1], kRect[1], kRect[2], kRect[3], kRect[0], kRect[2]})
        f.r.draw_marker(1, f.pixel(c, 2, -1));
    f.r.draw_marker(1, f.pixel({15000, 15000}));
    EXPECT_FALSE(f.editor.vertex_hit);
    EXPECT_EQ(f.image(), before);
}

// The preview follows the cursor; Esc's codes 50, 4 and 50 at the cursor
// leave the canvas as a redraw paints it.
TEST(CamHover, LeadArcPreviewComesOffOnEscape)
{
    for (const bool lead_in : {true, false}) {
        for (const bool turn : {false, true}) {
            HoverCanvas f;
            f.editor.edit_mode = EditMode::LeadArcShape;
            f.editor.lead_arc_is_lead_in = lead_in;
            // The redraw places the view; the object goes where its pixels are.
            f.r.redraw_canvas(false);
            auto model = [&](int x, int y) {
                const RealPoint m = f.cv.view.screen_to_model({static_cast<double>(x), static_cast<double>(y)});
                return IntPoint {static_cast<int32_t>(m.x), static_cast<int32_t>(m.y)};
            };
            f.drawing.current_object = f.add({model(150, 200), model(250, 200), model(250, 100)});
            f.r.redraw_canvas(false);
            const QImage redrawn = f.image();
            f.r.draw_marker(4, {200, 120});
            EXPECT_NE(f.image(), redrawn);
            IntPoint at {190, 130};
            f.r.draw_marker(4, at);
            if (turn) {
                // The right button held: the side is kept while the cursor turns round.
                f.r.draw_marker(6, {210, 110});
                at = {120, 250};
                f.r.draw_marker(6, at);
                EXPECT_NE(f.editor.lead_arc_side_correction, 0.0);
            }
            f.r.draw_marker(50, at);
            f.r.draw_marker(4, at);
            f.r.draw_marker(50, at);
            EXPECT_EQ(f.image(), redrawn) << "lead-in " << lead_in << " turn " << turn;
            f.r.redraw_canvas(false);
            EXPECT_EQ(f.image(), redrawn) << "the redraw keeps the view";
            f.r.draw_marker(5, at);
            EXPECT_EQ(f.editor.lead_arc_side_correction, 0.0);
        }
    }
}
