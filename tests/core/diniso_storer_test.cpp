// Finished DIN/ISO objects laid out in the pool ahead of being written, their
// blocks packed on workers a stretch of slots at a time, give the drawing
// that storing them one after the other gives: objects cut between two
// stretches, an object longer than a stretch (its room moving while it is
// written), a pool whose free end starts inside a block, headers that name
// another tool, rapid objects, arcs whose chord points the storer works
// out itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

#include "formats/diniso_pipeline.h"

using namespace korvida;
using korvida::diniso::ObjectStorer;

namespace {

struct Object {
    int32_t points = 0;
    int32_t tool = 1;
    int32_t header_tool = 1; // the tool the chain's header names
    double feed = -1.0;
    int arcs = 0; // after the points, their chord points left to the storer
};

// A quarter circle of a few dozen chords, some climbing.
diniso::ArcPlan arc_of(int32_t seed)
{
    const double r = 1.0 + seed % 7;
    const diniso::Vec3 centre {seed * 3.0, -seed * 2.0, 5.0};
    const diniso::Vec3 from {centre[0] + r, centre[1], 5.0};
    const diniso::Vec3 target {centre[0], centre[1] + r, seed % 2 == 0 ? 5.0 : 6.5};
    return diniso::plan_arc(from, false, target, centre, true, 0.0, 0, 100.0, 40.0 + seed % 50, 1'000'001);
}

std::vector<PathVector> chain_of(const Object& o, int32_t seed)
{
    std::vector<PathVector> chain {PathVector {CODE_HEADER, o.header_tool, 0, 0}};
    for (int32_t k = 0; k < o.points; ++k)
        chain.push_back(PathVector {k == 0 ? CODE_FIRST : CODE_FOLLOWING, seed * 7 + k * 3, seed - k * 5, k % 11});
    return chain;
}

// The chain written into the storer's room as the builder writes it: a few
// entries at a time, the room asked for again whenever it is full, so that
// a long chain's room moves while it is written.
void give(ObjectStorer& storer, const std::vector<PathVector>& chain, int32_t tool, double feed)
{
    std::span<PathVector> room;
    for (size_t k = 0; k < chain.size(); ++k) {
        if (k >= room.size())
            room = storer.chain_room(std::min(chain.size(), k + 1 + k / 2), k);
        room[k] = chain[k];
    }
    storer.take(static_cast<int32_t>(chain.size()), tool, feed);
}

// The object's chain given to the storer with the chord points of its arcs
// left to it, as the builder gives them; appended to `chain` as storing
// the object one after the other takes them.
void give_with_arcs(ObjectStorer& storer, const Object& o, int32_t seed, std::vector<PathVector>& chain)
{
    std::span<PathVector> room = storer.chain_room(chain.size(), 0);
    std::copy(chain.begin(), chain.end(), room.begin());
    for (int a = 0; a < o.arcs; ++a) {
        const diniso::ArcPlan plan = arc_of(seed * 5 + a);
        const int32_t count = diniso::arc_chord_count(plan);
        ASSERT_GT(count, 0);
        const size_t at = chain.size();
        storer.chain_room(at + static_cast<size_t>(count), at);
        storer.defer_chords(plan, at, count, at == 1);
        diniso::arc_chords(plan, chain);
        if (at == 1)
            chain[1].code = CODE_FIRST;
    }
    storer.take(static_cast<int32_t>(chain.size()), o.tool, o.feed);
}

// A drawing whose pool holds `before` slots' worth of chains already (by
// the pool's own allocations), so that its free end lies where that puts it.
ImportedDrawing drawing_with(int32_t before)
{
    ImportedDrawing d;
    if (before > 0) {
        const std::vector<PathVector> points(static_cast<size_t>(before - 1),
                                             PathVector {CODE_FOLLOWING, 1, 2, 3});
        append_object(d.drawing, d.pool, points, 2, KIND_DINISO, SlotPolicy::Reader);
    }
    return d;
}

void expect_same(const ImportedDrawing& got, const ImportedDrawing& want)
{
    EXPECT_EQ(got.pool.upper_bound(), want.pool.upper_bound());
    EXPECT_EQ(got.pool.vector_free_hint(), want.pool.vector_free_hint());
    EXPECT_TRUE(got.pool.vector_pool() == want.pool.vector_pool());
    EXPECT_TRUE(got.pool.vector_links() == want.pool.vector_links());
    EXPECT_EQ(got.drawing.last_object_index, want.drawing.last_object_index);
    EXPECT_EQ(got.drawing.object_table.size(), want.drawing.object_table.size());
    EXPECT_EQ(got.drawing.draw_order, want.drawing.draw_order);
    EXPECT_EQ(got.tool_used, want.tool_used);
    const auto bytes = [](const DrawObject& o) {
        // Every field, not the padding between them.
        return std::tuple(o.number, o.vector_chain, o.vector_count, o.tool, o.feed, o.closed.raw, o.active.raw,
                          o.rapid.raw, o.min_x, o.max_x, o.min_y, o.max_y, o.min_z, o.max_z, o.first_vector.x,
                          o.first_vector.code, o.last_vector.x, o.last_vector.y, o.lead_in_chain, o.lead_out_chain,
                          o.offset_chain, o.kind, o.offset_count);
    };
    for (size_t s = 0; s < std::min(got.drawing.object_table.size(), want.drawing.object_table.size()); ++s)
        EXPECT_EQ(bytes(got.drawing.object_table[s]), bytes(want.drawing.object_table[s])) << "slot " << s;
}

} // namespace

TEST(DinIsoStorer, SameDrawingAsStoringOneAfterTheOther)
{
    struct Case {
        const char* what;
        int32_t before; // slots taken before the reading
        std::vector<Object> objects;
    };
    std::vector<Object> many, arcs;
    for (int32_t k = 0; k < 9000; ++k)
        many.push_back(Object {1 + k % 37, 1 + k % 4, 1 + (k + 1) % 4, k % 3 == 0 ? -1.0 : 20.0 + k % 5});
    // Some arcs cut between stretches, some starting an object.
    for (int32_t k = 0; k < 3000; ++k)
        arcs.push_back(Object {k % 5, 1, 1, 30.0, 1 + k % 3});
    const Case cases[] = {
        {"one short object", 0, {{1}}},
        {"many, cut between stretches", 0, many},
        {"longer than a stretch", 0, {{3}, {300'000, 2, 2, 15.0}, {5, 3, 2}}},
        {"free end inside a block", 45, many},
        {"tool beyond a byte", 0, {{4, 300, 1, 10.0}, {2, 0, 0}, {3, 300, 300, 10.0}}},
        {"arcs worked out by the storer", 0, arcs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportedDrawing one = drawing_with(c.before);
        ImportedDrawing split = drawing_with(c.before);
        std::unique_ptr<ObjectStorer> storer = ObjectStorer::for_drawing(split);
        ASSERT_TRUE(storer);
        int32_t seed = 0;
        for (const Object& o : c.objects) {
            std::vector<PathVector> chain = chain_of(o, ++seed);
            if (o.arcs > 0)
                give_with_arcs(*storer, o, seed, chain);
            else
                give(*storer, chain, o.tool, o.feed);
            diniso::store_path_object(one, chain, o.tool, o.feed);
        }
        EXPECT_EQ(storer->finish(), nullptr);
        expect_same(split, one);
    }
}

// An open chain's points left to the storer are in its room once it is
// asked for them: before the chain leaves the room for another.
TEST(DinIsoStorer, DeferredPointsWrittenWhenAskedFor)
{
    ImportedDrawing d;
    std::unique_ptr<ObjectStorer> storer = ObjectStorer::for_drawing(d);
    ASSERT_TRUE(storer);
    const diniso::ArcPlan plan = arc_of(3);
    const int32_t count = diniso::arc_chord_count(plan);
    ASSERT_GT(count, 0);
    storer->chain_room(2, 0)[0] = PathVector {CODE_HEADER, 1, 0, 0};
    storer->chain_room(static_cast<size_t>(count) + 1, 1);
    storer->defer_chords(plan, 1, count, true);
    storer->write_deferred();
    std::vector<PathVector> want;
    diniso::arc_chords(plan, want);
    want[0].code = CODE_FIRST;
    const std::span<PathVector> room =
        storer->chain_room(static_cast<size_t>(count) + 1, static_cast<size_t>(count) + 1);
    EXPECT_TRUE(std::equal(want.begin(), want.end(), room.begin() + 1));
    EXPECT_EQ(storer->finish(), nullptr);
}

TEST(DinIsoStorer, NoneForAPoolWithATakenSlotAboveItsHint)
{
    ImportedDrawing d = drawing_with(10);
    d.pool.free_vector_chain(d.drawing.object_table[0].vector_chain);
    // Slots 0..9 free again, the lead chains above them still taken.
    EXPECT_EQ(ObjectStorer::for_drawing(d), nullptr);
}
