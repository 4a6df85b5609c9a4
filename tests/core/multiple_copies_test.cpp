// Multiple copies: the order and places of the three arrangements, what the
// copies own, one undo step, and the refusals that keep typed counts and
// angles from exhausting memory or looping.
#include <gtest/gtest.h>

#include <cmath>

#include "document/drawing_samples.h"
#include "edit/multiple_copies.h"
#include "model/check_model.h"
#include "tests/support/scripted_side_windows.h"

using namespace korvida;
using namespace korvida::samples;

namespace {

// One millimetre is 40000 model units, so an int32_t coordinate reaches about 53,687 mm either
// way. The range cases at the end give raw units instead.
constexpr int32_t kMm = 40000;

// Holds everything the edit functions work on. The tests read their results back from these
// members after a call, so a World has to outlive the context made from it.
struct World {
    OwnedDrawing d;
    EditorState editor;
    ScriptedSideWindows side_windows;

    SelectionEditContext ctx()
    {
        return SelectionEditContext {d.undo_context(), d.tool_layers, d.selections,
                                     editor,           side_windows,  side_windows.canvas};
    }
    DrawObject& obj(int32_t slot) { return object(d, slot); }
    // A square of side w with its lower left corner at (x, y).
    int32_t square(int32_t x, int32_t y, int32_t w, uint8_t kind = KIND_POLYLINE)
    {
        // The fifth point repeats the first, which closes the outline. The bounding box still runs
        // from (x, y) to (x + w, y + w).
        const std::vector<PathVector> pts {{CODE_FIRST, x, y, 0},
                                           {CODE_FOLLOWING, x + w, y, 0},
                                           {CODE_FOLLOWING, x + w, y + w, 0},
                                           {CODE_FOLLOWING, x, y + w, 0},
                                           {CODE_FOLLOWING, x, y, 0}};
        return append_object(d.model, d.pool, pts, 1, kind, SlotPolicy::DrawingTool);
    }
    int32_t line(IntPoint a, IntPoint b)
    {
        const std::vector<PathVector> pts {{CODE_FIRST, a.x, a.y, 0}, {CODE_FOLLOWING, b.x, b.y, 0}};
        return append_object(d.model, d.pool, pts, 1, KIND_LINE, SlotPolicy::DrawingTool);
    }
    // Sets flags without clearing earlier ones, so calls add up. The last slot named ends up as
    // the current object.
    void select(std::initializer_list<int32_t> chosen)
    {
        for (int32_t s : chosen) {
            obj(s).selected = ByteFlag::yes();
            d.model.current_object = s;
        }
    }
    // Takes the centre of the bounding box, not of the points. For a 10 mm square at the origin x
    // is (0 + 400000) / 2 = 200000, or 5 mm.
    IntPoint middle(int32_t slot)
    {
        const DrawObject& o = obj(slot);
        return {(o.min_x + o.max_x) / 2, (o.min_y + o.max_y) / 2};
    }
    // The slots added after the first `before` positions.
    std::vector<int32_t> added(int32_t before)
    {
        std::vector<int32_t> out;
        // last_object_index is the last used position, not a count, hence the inclusive bound.
        // With two originals at positions 0 and 1, added(2) starts at the first copy.
        for (int32_t p = before; p <= d.model.last_object_index; ++p)
            out.push_back(d.model.slot_at(p));
        return out;
    }
};

// Leaves mode at its default, so the grid tests also depend on the grid being the default
// arrangement.
MultipleCopies grid(int64_t columns, int64_t rows, int32_t px, int32_t py)
{
    MultipleCopies c;
    c.columns = columns;
    c.rows = rows;
    c.pitch_x = px;
    c.pitch_y = py;
    return c;
}

// Angles are in degrees, the radius is in model units. places is 64 bits wide, like the other
// counts, so that huge typed values reach the check unshortened.
MultipleCopies circle(int64_t places, double step, double start, double end, int32_t radius)
{
    MultipleCopies c;
    c.mode = CopyArrangement::Circle;
    c.places = places;
    c.step = step;
    c.start_angle = start;
    c.end_angle = end;
    c.radius = radius;
    return c;
}

// guide_position names an object in the drawing. copy_places gets the guide's points separately,
// so there the position plays no part.
MultipleCopies along(int64_t places, int32_t spacing, int32_t guide_position)
{
    MultipleCopies c;
    c.mode = CopyArrangement::Guide;
    c.places = places;
    c.spacing = spacing;
    c.guide_position = guide_position;
    return c;
}

} // namespace

TEST(MultipleCopiesTest, GridOfTwoObjectsRunsColumnsThenRowsThenObjects)
{
    World w;
    const int32_t a = w.square(0, 0, 10 * kMm);
    const int32_t b = w.square(20 * kMm, 0, 10 * kMm); // joint box centre (15, 5) mm
    w.select({a, b});
    auto c = w.ctx();
    // An empty string means success. The target is the centre of the joint box, so the first place
    // has no shift and its two copies lie exactly on the originals.
    ASSERT_EQ(insert_multiple_copies(c, grid(3, 2, 100 * kMm, 50 * kMm), {15 * kMm, 5 * kMm}), QString());

    const std::vector<int32_t> copies = w.added(2);
    ASSERT_EQ(copies.size(), 12u);
    // The object changes fastest, then the row, then the column. Copies 0 and 1 are a and b at (5,
    // 5) and (25, 5) mm, copy 2 is a one row up at (5, 55), and copy 4 is a in the next column at
    // (105, 5).
    std::vector<IntPoint> expected;
    for (int l = 0; l < 3; ++l)
        for (int r = 0; r < 2; ++r)
            for (int32_t x0 : {5, 25})
                expected.push_back({(x0 + 100 * l) * kMm, (5 + 50 * r) * kMm});
    for (size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(w.middle(copies[i]), expected[i]) << i;
        // Consecutive new slots and numbers above the highest in use.
        EXPECT_EQ(copies[i], b + 1 + static_cast<int32_t>(i));
        EXPECT_EQ(w.obj(copies[i]).number, w.obj(b).number + 1 + static_cast<int32_t>(i));
        EXPECT_TRUE(w.obj(copies[i]).selected.is_set());
    }
    // The selection moves from the originals to the copies, and the first copy becomes the current
    // object.
    EXPECT_FALSE(w.obj(a).selected.is_set());
    EXPECT_FALSE(w.obj(b).selected.is_set());
    EXPECT_EQ(w.d.model.current_object, copies.front());
    // The clipboard holds the two originals once, not the twelve pasted objects.
    EXPECT_EQ(w.editor.clipboard_count, 2);
    EXPECT_TRUE(check_model(w.d.model, w.d.pool).empty());

    // One undo step, the paste's, takes all twelve away again.
    EXPECT_EQ(w.d.undo.undo_count, 2);
    // The squares were appended without recording anything, so both ring entries come from this
    // one call, although a single perform_undo takes the copies away.
    EXPECT_EQ(w.d.undo.undo_ring[0].info.description, QStringLiteral("Objekt einfügen"));
    auto u = w.d.undo_context();
    perform_undo(u, true);
    // Positions 0 and 1 remain, the two originals.
    EXPECT_EQ(w.d.model.last_object_index, 1);
}

// The places, relative to the target, in the order the copies are made.
TEST(MultipleCopiesTest, PlacesOfTheArrangements)
{
    // A guide from (0, 0) to (100, 0) mm and on up to (100, 40) mm.
    const std::vector<PathVector> guide {{CODE_HEADER, 0, 0, 0},
                                         {CODE_FIRST, 0, 0, 0},
                                         {CODE_FOLLOWING, 100 * kMm, 0, 0},
                                         {CODE_FOLLOWING, 100 * kMm, 40 * kMm, 0}};
    // Without the last point the guide is 100 mm long; the full one measures 140 mm. Both begin
    // with a header entry, which is not a point of the path.
    const std::vector<PathVector> straight(guide.begin(), guide.end() - 1);
    struct Case {
        const char* what;
        MultipleCopies copies;
        const std::vector<PathVector>* guide;
        std::vector<std::pair<double, double>> places_mm;
    };
    // Circle places run clockwise: 90 degrees gives (0, -10). With step 0 they are multiples of
    // the raised start, so 390, 780 and 1170 degrees act as 30, 60 and 90. Along a guide, distance
    // is measured on the path: at 60 mm spacing the third copy is 120 mm along, 20 mm up the
    // second leg, and the fourth would be at 180 mm, so it stops at the 140 mm end.
    const Case cases[] = {
        {"grid 1 x 1", grid(1, 1, 5 * kMm, 5 * kMm), nullptr, {{0, 0}}},
        {"grid, negative pitch", grid(2, 2, -10 * kMm, 3 * kMm), nullptr, {{0, 0}, {0, 3}, {-10, 0}, {-10, 3}}},
        {"grid, negative count", grid(-3, 4, kMm, kMm), nullptr, {}},
        {"circle 4 over 360: right, below, left, above",
         circle(4, 90, 0, 360, 10 * kMm),
         nullptr,
         {{10, 0}, {0, -10}, {-10, 0}, {0, 10}}},
        {"circle, step 0 takes the raised start: 390, 780, 1170 degrees",
         circle(3, 0, 30, 360, 10 * kMm),
         nullptr,
         {{8.660254, -5}, {5, -8.660254}, {0, -10}}},
        {"circle radius 0", circle(2, 45, 0, 360, 0), nullptr, {{0, 0}, {0, 0}}},
        {"guide 30 mm: the fifth on the end",
         along(5, 30 * kMm, 0),
         &straight,
         {{0, 0}, {30, 0}, {60, 0}, {90, 0}, {100, 0}}},
        {"guide 25 mm", along(5, 25 * kMm, 0), &straight, {{0, 0}, {25, 0}, {50, 0}, {75, 0}, {100, 0}}},
        {"guide shorter than the copies: the last pile up",
         along(4, 60 * kMm, 0),
         &guide,
         {{0, 0}, {60, 0}, {100, 20}, {100, 40}}},
        {"guide round a corner onto its vertex", along(3, 100 * kMm, 0), &guide, {{0, 0}, {100, 0}, {100, 40}}},
        {"guide spacing 0: all on the first point", along(3, 0, 0), &guide, {{0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& k : cases) {
        const std::vector<PlaceShift> got = copy_places(k.copies, k.guide ? *k.guide : std::vector<PathVector> {});
        // A wrong number of places ends the test here, because the loop below indexes both lists
        // by the same i.
        ASSERT_EQ(got.size(), k.places_mm.size()) << k.what;
        for (size_t i = 0; i < got.size(); ++i) {
            // One model unit of slack, 1/40000 mm, absorbs the rounding of the sines and of the
            // table's six decimals.
            EXPECT_NEAR(got[i].x, k.places_mm[i].first * kMm, 1) << k.what << " " << i;
            EXPECT_NEAR(got[i].y, k.places_mm[i].second * kMm, 1) << k.what << " " << i;
        }
    }
}

TEST(MultipleCopiesTest, TheStartAngleIsRaisedInOneStep)
{
    // The result is the first start + n * 360 strictly above the end angle. Equality is not
    // enough, so 0 and 360 both go to 720, while 400 is already above and stays.
    EXPECT_EQ(raised_start_angle(0, 360), 720);
    EXPECT_EQ(raised_start_angle(30, 360), 390);
    EXPECT_EQ(raised_start_angle(400, 360), 400);
    EXPECT_EQ(raised_start_angle(360, 360), 720);
    // The widest permitted span must still land within one turn above the end, which pins down the
    // number of whole turns added.
    const double far = raised_start_angle(-kMaxCopyAngle, kMaxCopyAngle);
    EXPECT_GT(far, kMaxCopyAngle);
    EXPECT_LE(far, kMaxCopyAngle + 360);
}

TEST(MultipleCopiesTest, CopiesOwnTheirShapeRecordsAndCarryNoCompensation)
{
    World w;
    const int32_t rect = w.square(0, 0, kMm, KIND_RECT);
    // A rectangle keeps its corners in a separate shape record, reached by index. A copy that kept
    // the original's index would share that record with it.
    w.obj(rect).shape_index = add_rect_shape(w.d.model, RectShape {{0, 0}, {kMm, kMm}, 1, {}});
    w.obj(rect).radius_comp = COMP_OUTSIDE;
    w.select({rect});
    auto c = w.ctx();
    ASSERT_EQ(insert_multiple_copies(c, grid(2, 1, 10 * kMm, 0), {kMm / 2, kMm / 2}), QString());
    const std::vector<int32_t> copies = w.added(1);
    ASSERT_EQ(copies.size(), 2u);
    // Seeded with the original's index and extended by each copy's, so the three records are
    // checked to be different from one another, not just from the first.
    std::vector<int32_t> shapes {w.obj(rect).shape_index};
    for (int32_t s : copies) {
        const DrawObject& o = w.obj(s);
        EXPECT_EQ(o.radius_comp, COMP_NONE);
        EXPECT_EQ(o.kind, KIND_RECT);
        EXPECT_EQ(std::count(shapes.begin(), shapes.end(), o.shape_index), 0);
        shapes.push_back(o.shape_index);
        EXPECT_NE(o.vector_chain, w.obj(rect).vector_chain);
    }
    // The shape record has to move together with the points: the second column lies 10 mm to the
    // right, so corner1 goes from (0, 0) to (10 mm, 0).
    EXPECT_EQ(w.d.model.rect_shapes[static_cast<size_t>(w.obj(copies[1]).shape_index)].corner1,
              (IntPoint {10 * kMm, 0}));
    EXPECT_EQ(w.obj(rect).radius_comp, COMP_OUTSIDE);
    EXPECT_TRUE(check_model(w.d.model, w.d.pool).empty());
}

TEST(MultipleCopiesTest, AlongAGuideTheGuideIsUnmarkedAfterwards)
{
    World w;
    // Added first, so the guide stands at position 0, the guide_position passed below.
    const int32_t guide = w.line({0, 0}, {100 * kMm, 0});
    const int32_t square = w.square(0, 0, 2 * kMm);
    w.obj(guide).marked = ByteFlag::yes();
    w.select({square});
    auto c = w.ctx();
    // The square's centre (1, 1) mm is brought to the target (0, 0) before the places are added,
    // so the copies are centred on the guide.
    ASSERT_EQ(insert_multiple_copies(c, along(5, 30 * kMm, 0), {0, 0}), QString());
    const std::vector<int32_t> copies = w.added(2);
    ASSERT_EQ(copies.size(), 5u);
    // The fifth copy would be at 120 mm and is held at the guide's 100 mm end.
    const int32_t xs[] = {0, 30, 60, 90, 100};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(w.middle(copies[i]), (IntPoint {xs[i] * kMm, 0})) << i;
    EXPECT_FALSE(w.obj(guide).marked.is_set());
}

TEST(MultipleCopiesTest, WithNothingSelectedOneStepIsRecordedAndNothingCopied)
{
    World w;
    w.square(0, 0, kMm);
    auto c = w.ctx();
    // An empty selection is no refusal: the call reports success and fills the ring as a real
    // paste does, but adds no object and leaves no current one.
    EXPECT_EQ(insert_multiple_copies(c, grid(2, 2, kMm, kMm), {0, 0}), QString());
    EXPECT_EQ(w.d.model.last_object_index, 0);
    EXPECT_EQ(w.d.undo.undo_count, 2);
    EXPECT_EQ(w.d.model.current_object, -1);
}

// Refused values leave the drawing, the clipboard and the undo ring as they
// were; the counts are refused before a single copy is made, so even ten
// million places answer at once.
TEST(MultipleCopiesTest, RefusedCountsAnglesSpacingsAndRangesChangeNothing)
{
    struct Case {
        const char* what;
        MultipleCopies copies;
        IntPoint target;
    };
    // 40 x 30 is 1200 places, refused for the product rather than for either count. At 1e20
    // neighbouring doubles are 16384 apart, so adding 360 changes nothing and a loop raising the
    // angle would never end. NaN makes every ordered comparison false, so a plain upper limit
    // would let it pass. The third grid column would be shifted by 4,000,000,000 units, beyond
    // int32_t, as would target plus radius in the circle.
    const Case cases[] = {
        {"ten million columns", grid(10'000'000, 1, kMm, kMm), {0, 0}},
        {"columns times rows above the cap", grid(40, 30, kMm, kMm), {0, 0}},
        {"ten million circle places", circle(10'000'000, 1, 0, 360, kMm), {0, 0}},
        {"ten million guide places", along(10'000'000, kMm, 0), {0, 0}},
        {"end angle 1E+20", circle(4, 90, 0, 1e20, kMm), {0, 0}},
        {"start angle not a number", circle(4, 90, std::nan(""), 360, kMm), {0, 0}},
        {"negative spacing along the guide", along(3, -kMm, 0), {0, 0}},
        {"guide not in the drawing", along(3, kMm, 7), {0, 0}},
        {"grid beyond the model range", grid(3, 1, 2'000'000'000, 0), {0, 0}},
        {"circle beyond the model range", circle(2, 90, 0, 360, 2'000'000'000), {2'000'000'000, 0}},
    };
    for (const Case& k : cases) {
        // A new World for each case keeps one case's effects from hiding in the next.
        World w;
        const int32_t a = w.line({0, 0}, {kMm, 0});
        w.select({a});
        w.editor.clipboard_count = 0;
        auto c = w.ctx();
        // A refusal shows as a non-empty string. The checks after it prove that it came before the
        // clipboard, the ring or the selection was touched.
        EXPECT_FALSE(insert_multiple_copies(c, k.copies, k.target).isEmpty()) << k.what;
        EXPECT_EQ(w.d.model.last_object_index, 0) << k.what;
        EXPECT_EQ(w.d.undo.undo_count, 0) << k.what;
        EXPECT_EQ(w.editor.clipboard_count, 0) << k.what;
        EXPECT_TRUE(w.obj(a).selected.is_set()) << k.what;
    }
}
