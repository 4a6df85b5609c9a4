// The pool's packed slots give back exactly what was written: every value of
// the 32-bit range in every field, links ahead, at the end, free and
// pointing back, across the blocks held open and those packed, through
// cuts and growth, copies and runs read or written at once.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <vector>

#include "model/slot_store.h"

using namespace korvida;

TEST(SlotStore, GivesBackEveryValueWritten)
{
    std::mt19937 rng(7);
    const int32_t extremes[] = {0, 1, -1, 2, INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1};
    auto value = [&](int32_t near) -> int32_t {
        switch (rng() % 4) {
        case 0:
            return extremes[rng() % std::size(extremes)];
        case 1:
            return static_cast<int32_t>(rng());
        default:
            // A path's neighbour (wrapping round at the range's ends).
            return static_cast<int32_t>(static_cast<uint32_t>(near) + rng() % 2001 - 1000);
        }
    };
    SlotStore store;
    std::vector<PathVector> records(5000);
    std::vector<int32_t> links(5000, 0);
    store.assign_zero(records.size());
    auto check = [&](const SlotStore& s, const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(s.size(), records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            ASSERT_EQ(s.record(i), records[i]) << i;
            ASSERT_EQ(s.link(i), links[i]) << i;
        }
        std::vector<PathVector> r(records.size());
        std::vector<int32_t> l(records.size());
        s.read(0, records.size(), r.data(), l.data());
        EXPECT_EQ(r, records);
        EXPECT_EQ(l, links);
    };
    for (int round = 0; round < 40; ++round) {
        // Runs of writes at random places, some of them far apart.
        for (int w = 0; w < 400; ++w) {
            const size_t at = rng() % records.size();
            const size_t run = 1 + rng() % 150;
            for (size_t s = at; s < std::min(records.size(), at + run); ++s) {
                const PathVector& before = records[s == 0 ? 0 : s - 1];
                records[s] = PathVector {value(2), value(before.x), value(before.y), value(before.z)};
                const auto slot = static_cast<int32_t>(s);
                switch (rng() % 6) {
                case 0:
                    links[s] = 0;
                    break;
                case 1:
                    links[s] = -1;
                    break;
                case 2:
                    links[s] = value(slot); // ahead, back or anywhere
                    break;
                default:
                    links[s] = slot + 1 + static_cast<int32_t>(rng() % 70);
                    break;
                }
                store.set_record(s, records[s]);
                store.set_link(s, links[s]);
            }
        }
        check(store, "written");
        if (round % 5 == 0) {
            const SlotStore copy = store;
            check(copy, "copied");
        }
        if (round % 7 == 3) {
            // Cut inside a block and grow again: the slots come back zero.
            const size_t cut = 1000 + rng() % 3000;
            store.resize(cut);
            records.resize(cut);
            links.resize(cut);
            store.resize(5000);
            records.resize(5000);
            links.resize(5000, 0);
            check(store, "cut and grown");
        }
        if (round % 9 == 4) {
            SlotStore rewritten;
            rewritten.assign_zero(records.size());
            rewritten.write_run(0, records.size(), records.data(), links.data());
            check(rewritten, "written as a run");
        }
    }
}

// Copies and moves keep their values whatever the store they came from does
// afterwards: rewritten at other widths (its blocks' words given back and
// taken again), cut, cleared or gone. The large store fills many of the
// largest pieces of words, each taken ahead while pages are faulted in on
// another thread, and is copied and moved meanwhile.
class SlotStoreCopies : public ::testing::TestWithParam<size_t> { };

TEST_P(SlotStoreCopies, CopiesAndMovesKeepTheirValues)
{
    std::mt19937 rng(11);
    const size_t kSlots = GetParam();
    auto fill = [&](SlotStore& s, uint32_t spread) {
        std::vector<PathVector> records(kSlots);
        for (size_t i = 0; i < kSlots; ++i) {
            records[i] = PathVector {static_cast<int32_t>(rng() % spread), static_cast<int32_t>(rng() % spread),
                                     static_cast<int32_t>(rng() % spread), static_cast<int32_t>(i)};
            s.set_record(i, records[i]);
            s.set_link(i, i + 1 < kSlots ? static_cast<int32_t>(i + 1) : -1);
        }
        return records;
    };
    auto same = [](const SlotStore& s, const std::vector<PathVector>& records) {
        for (size_t i = 0; i < records.size(); ++i)
            if (s.record(i) != records[i] || s.link(i) != (i + 1 < records.size() ? static_cast<int32_t>(i + 1) : -1))
                return false;
        return true;
    };
    auto source = std::make_unique<SlotStore>();
    source->assign_zero(kSlots);
    const std::vector<PathVector> first = fill(*source, 1000);
    SlotStore copy = *source;
    SlotStore assigned;
    assigned.assign_zero(10);
    assigned.set_record(3, PathVector {1, 2, 3, 4});
    assigned = *source;
    const std::vector<PathVector> second = fill(*source, 1u << 30); // wider: every block packed anew
    EXPECT_TRUE(same(*source, second));
    EXPECT_TRUE(same(copy, first));
    EXPECT_TRUE(same(assigned, first));
    source->resize(100);
    source->resize(kSlots);
    fill(*source, 7);
    SlotStore moved = std::move(copy);
    source->assign_zero(kSlots);
    source.reset();
    EXPECT_TRUE(same(moved, first));
    EXPECT_TRUE(same(assigned, first));
    copy = std::move(assigned); // a store moved from takes another's values
    EXPECT_TRUE(same(copy, first));
    // A store moved from is empty, and usable again.
    EXPECT_EQ(assigned.size(), 0u);
    assigned.assign_zero(kSlots);
    const std::vector<PathVector> third = fill(assigned, 50);
    EXPECT_TRUE(same(assigned, third));
    EXPECT_TRUE(same(copy, first));
}

INSTANTIATE_TEST_SUITE_P(SmallAndLarge, SlotStoreCopies, ::testing::Values(size_t {3000}, size_t {800000}));

// Blocks where an object's header and empty one-slot chains (coordinates
// 0..255) lie between the points of a path far from the origin: every value
// comes back, written slot by slot or as a run, and the small slots cost no
// more bits than the path's own range.
TEST(SlotStore, SmallSlotsBetweenFarPointsComeBack)
{
    struct Case {
        const char* name;
        int32_t far;       // where the path lies
        PathVector small;  // the slot between its points
        size_t most_words; // of four blocks written as a run
    };
    const Case cases[] = {
        {"header among far points", 48'000'000, {4, 3, 0, 0}, 4 * 40},
        {"empty chain among far points", 48'000'000, {0, 0, 0, 0}, 4 * 40},
        {"largest small value", 48'000'000, {4, 255, 255, 255}, 4 * 40},
        {"one past the small values", 48'000'000, {4, 256, 0, 0}, 4 * 90},
        {"negative is not small", 48'000'000, {4, 0, -1, 0}, 4 * 90},
        {"path near the top of the range", INT32_MAX - 2000, {4, 7, 0, 0}, 4 * 40},
        {"path near the bottom of the range", INT32_MIN + 1, {0, 0, 0, 0}, 4 * 40},
        {"path near the origin", 100, {4, 1, 0, 0}, 4 * 40},
    };
    constexpr size_t kSlots = 4 * SlotStore::kBlockSlots;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PathVector> records(kSlots);
        std::vector<int32_t> links(kSlots);
        for (size_t i = 0; i < kSlots; ++i) {
            // Every ninth slot a small one; the path moves by up to 1000.
            const auto step = static_cast<int32_t>((i * 37) % 1000);
            records[i] = i % 9 == 4 ? c.small : PathVector {2, c.far + step, c.far + 999 - step, c.far + step / 2};
            links[i] = i + 1 < kSlots ? static_cast<int32_t>(i + 1) : -1;
        }
        SlotStore by_slot;
        by_slot.assign_zero(kSlots);
        for (size_t i = 0; i < kSlots; ++i) {
            by_slot.set_record(i, records[i]);
            by_slot.set_link(i, links[i]);
        }
        SlotStore by_run;
        by_run.assign_zero(kSlots);
        by_run.write_run(0, kSlots, records.data(), links.data());
        for (const SlotStore* s : {&by_slot, &by_run}) {
            const SlotStore copy = *s;
            std::vector<PathVector> r(kSlots);
            std::vector<int32_t> l(kSlots);
            copy.read(0, kSlots, r.data(), l.data());
            EXPECT_EQ(r, records);
            EXPECT_EQ(l, links);
            for (size_t i = 0; i < kSlots; ++i) {
                ASSERT_EQ(s->record(i), records[i]) << i;
                ASSERT_EQ(s->link(i), links[i]) << i;
            }
        }
        EXPECT_LE(by_run.packed_words(), c.most_words);
    }
}
