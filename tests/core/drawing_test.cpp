// The drawing model: slots, numbers, chains and shape tables as writers must
// leave them, and check_model catching what breaks the invariants.
#include <gtest/gtest.h>

#include <limits>

#include "model/check_model.h"
#include "model/drawing.h"

using namespace korvida;

namespace {

// Two points and no header: append_object puts the header in front, so an object made from this
// run counts three vectors.
std::vector<PathVector> line(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return {{CODE_FIRST, x0, y0, 0}, {CODE_FOLLOWING, x1, y1, 0}};
}

// A drawing with its own model and pool, so slots and chains start afresh in each test. draw()
// returns the slot the object got, and x shifts the line so that objects drawn with different x
// differ in their points.
struct Fixture {
    DrawingModel model;
    VectorPool pool;
    int32_t draw(int32_t x = 0)
    {
        return append_object(model, pool, line(x, 0, x + 100, 50), 3, KIND_LINE, SlotPolicy::DrawingTool);
    }
};

} // namespace

TEST(DrawingModel, EmptyDrawingAfterStartAndNew)
{
    // last_object_index is a position in the draw order, not a count: -1 means no object, 0 means
    // one.
    Fixture f;
    EXPECT_EQ(f.model.last_object_index, -1);
    EXPECT_GE(f.model.object_table.size(), 2u);
    EXPECT_GE(f.model.draw_order.size(), 2u);
    EXPECT_TRUE(check_model(f.model, f.pool).empty());

    // The third shape enlarges the table to five entries, so the size checked after reset_new
    // shows that only the fill level goes back to 0.
    add_circle_shape(f.model, CircleShape {});
    add_circle_shape(f.model, CircleShape {});
    add_circle_shape(f.model, CircleShape {});
    f.model.reset_new();
    EXPECT_EQ(f.model.circle_shape_last, 0);
    EXPECT_EQ(f.model.circle_shapes.size(), 5u); // New keeps the table's size
}

TEST(DrawingModel, NewObjectRecord)
{
    Fixture f;
    const int32_t s = f.draw();
    // This reference points into the table, which a later append may enlarge, so everything read
    // through it comes before the contour is added.
    const DrawObject& o = f.model.object_table[static_cast<size_t>(s)];
    EXPECT_EQ(o.vector_count, 3);
    EXPECT_EQ(o.first_vector, (PathVector {CODE_FIRST, 0, 0, 0}));
    EXPECT_EQ(o.last_vector, (PathVector {CODE_FOLLOWING, 100, 50, 0}));
    EXPECT_EQ(o.active, ByteFlag::yes());
    EXPECT_EQ(o.closed, ByteFlag::no());
    EXPECT_FALSE(static_cast<bool>(o.lead_in_on));
    // Chains that are not in use still exist with one vector each, so their length is 1 while
    // offset_count is 0.
    EXPECT_EQ(f.pool.chain_length(o.lead_in_chain), 1);
    EXPECT_EQ(f.pool.chain_length(o.lead_out_chain), 1);
    EXPECT_EQ(f.pool.chain_length(o.offset_chain), 1);
    EXPECT_EQ(o.offset_count, 0);
    const auto chain = read_object_chain(f.pool, o);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0].code, CODE_HEADER);
    EXPECT_EQ(chain[0].x, 3); // the tool
    EXPECT_TRUE(check_model(f.model, f.pool).empty());

    // The last point repeats the first, (0, 0), and that makes the object closed; the line above
    // ends at (100, 50) and stays open.
    const int32_t c = append_object(f.model, f.pool, {{1, 0, 0, 0}, {2, 10, 0, 0}, {2, 10, 10, 0}, {2, 0, 0, 0}}, 1,
                                    KIND_CONTOUR, SlotPolicy::DrawingTool);
    EXPECT_EQ(f.model.object_table[static_cast<size_t>(c)].closed, ByteFlag::yes());
}

TEST(DrawingModel, SlotsAfterDeletion)
{
    {
        Fixture f;
        f.draw(0), f.draw(1), f.draw(2);
        // Deleting the highest slot leaves 0 and 1 in use, so the next object gets slot 2 again.
        delete_objects(f.model, {2});
        EXPECT_EQ(f.draw(3), 2); // slot 2 again
        EXPECT_EQ(f.model.object_table[2].number, 2);
        EXPECT_TRUE(check_model(f.model, f.pool).empty());
    }
    {
        Fixture f;
        f.draw(0), f.draw(1), f.draw(2);
        // Deleting from the middle leaves slots 0 and 2 at positions 0 and 1. The new object goes
        // above the highest slot in use, so slot and position differ from here on.
        delete_objects(f.model, {1});
        EXPECT_EQ(f.model.last_object_index, 1);
        EXPECT_EQ(f.model.draw_order[1], 2); // positions close up in order
        EXPECT_EQ(f.draw(3), 3);             // slot 1 stays dead
        EXPECT_EQ(f.model.object_table[3].number, 3);
        EXPECT_TRUE(check_model(f.model, f.pool).empty());
    }
}

TEST(DrawingModel, ReaderPolicyNumbersBySlotAndDoubles)
{
    Fixture f;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(append_object(f.model, f.pool, line(i, 0, i, 9), 1, KIND_CONTOUR, SlotPolicy::Reader), i);
    EXPECT_EQ(f.model.object_table[4].number, 4);
    // The size is the upper bound plus one: 4 + 1 entries hold slots 0 to 4, so the fifth object
    // fits without further growth.
    EXPECT_EQ(f.model.object_table.size(), 5u); // upper bound 2 x 2, set when slot 2 arrived
    EXPECT_TRUE(check_model(f.model, f.pool).empty());
}

TEST(DrawingModel, CircleShapesGrowByDoubling)
{
    DrawingModel m;
    EXPECT_EQ(add_circle_shape(m, {}), 0);
    EXPECT_EQ(add_circle_shape(m, {}), 1);
    // Despite its name this is the next free index: after shapes 0 and 1 it is 2.
    EXPECT_EQ(m.circle_shape_last, 2);
    EXPECT_EQ(add_circle_shape(m, {}), 2);
    EXPECT_EQ(m.circle_shapes.size(), 5u); // upper bound 4
}

TEST(DrawingModel, CheckModelCatchesBrokenInvariants)
{
    struct Breakage {
        const char* what;
        void (*apply)(DrawingModel&, VectorPool&);
    };
    // The cases rely on the two lines drawn below, in slots 0 and 1: the true vector count is 3,
    // max_x of slot 0 is 100 and its first x is 0, so each written value contradicts the drawing.
    const Breakage cases[] = {
        {"slot twice", [](DrawingModel& m, VectorPool&) { m.draw_order[1] = m.draw_order[0]; }},
        {"slot outside", [](DrawingModel& m, VectorPool&) { m.draw_order[0] = 99; }},
        {"count", [](DrawingModel& m, VectorPool&) { m.object_table[0].vector_count = 7; }},
        {"shared chain",
         [](DrawingModel& m, VectorPool&) { m.object_table[1].lead_in_chain = m.object_table[0].lead_in_chain; }},
        {"bbox", [](DrawingModel& m, VectorPool&) { m.object_table[0].max_x = 5; }},
        {"first vector", [](DrawingModel& m, VectorPool&) { m.object_table[0].first_vector.x = 1; }},
        {"current", [](DrawingModel& m, VectorPool&) { m.current_object = 5; }},
        {"circle index", [](DrawingModel& m, VectorPool&) { m.object_table[0].kind = KIND_CIRCLE; }},
        {"freed chain", [](DrawingModel& m, VectorPool& p) { p.free_vector_chain(m.object_table[1].vector_chain); }},
    };
    // A fresh drawing for each case, found valid before the change, ties the reported problem to
    // that one breakage.
    for (const Breakage& b : cases) {
        Fixture f;
        f.draw(0), f.draw(10);
        ASSERT_TRUE(check_model(f.model, f.pool).empty());
        b.apply(f.model, f.pool);
        EXPECT_FALSE(check_model(f.model, f.pool).empty()) << b.what;
    }
}

// An object's bounds are its points' smallest and largest x, y and z, for
// an odd and an even number of points, wherever the extremes lie.
TEST(DrawingModel, ObjectBoundsOfItsPoints)
{
    constexpr int32_t kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
    for (size_t n = 1; n <= 6; ++n) {
        for (size_t at = 0; at < n; ++at) {
            std::vector<PathVector> points;
            for (size_t i = 0; i < n; ++i) {
                const auto k = static_cast<int32_t>(i);
                // The outlier supplies the smallest x and z and the largest y. The regular points,
                // with x rising and y and z falling, supply the opposite bounds.
                points.push_back(i == at ? PathVector {CODE_FOLLOWING, kLow, kHigh, kLow + 1}
                                         : PathVector {CODE_FOLLOWING, 10 * k, -7 * k, 3 - k});
            }
            const DrawObject o = object_of_chains(points, 1, KIND_LINE, 0, 0, 0, 0);
            // Also the highest point index. If the outlier sits there, the regular points end one
            // earlier: for n = 4, max_x is 30 with the outlier at 1 but 20 with it at 3.
            const auto others = static_cast<int32_t>(n - 1);
            SCOPED_TRACE(testing::Message() << n << " points, extremes at " << at);
            EXPECT_EQ(o.min_x, kLow);
            EXPECT_EQ(o.max_x, n == 1 ? kLow : 10 * (others - (at + 1 == n ? 1 : 0)));
            EXPECT_EQ(o.min_y, n == 1 ? kHigh : -7 * (others - (at + 1 == n ? 1 : 0)));
            EXPECT_EQ(o.max_y, kHigh);
            EXPECT_EQ(o.min_z, kLow + 1);
            // The largest regular z is 3, at index 0; with the outlier there, index 1 gives 2. A
            // single point is the outlier itself and sets both bounds.
            EXPECT_EQ(o.max_z, n == 1 ? kLow + 1 : (at == 0 ? 2 : 3));
        }
    }
}
