// The pool's packed slots give back exactly what was written: every value of
// the 32-bit range in every field, links ahead, at the end, free and
// pointing back, across the blocks held open and those packed, through
// cuts and growth, copies and runs read or written at once.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <iostream>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "model/slot_store.h"
#include "platform/numeric.h"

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

namespace {

// Slots as the DIN/ISO import lays out a program of helical arcs: per
// object a header (its tool), the first point and the arcs' chord points,
// each arc's end written again as the next arc's start, a free slot now and
// then, and a jump to the next object. `far` places the paths; near the
// top of the range their coordinates wrap round past INT32_MAX.
struct ArcSlots {
    std::vector<PathVector> records;
    std::vector<int32_t> links;
};

ArcSlots arc_slots(size_t n, int32_t far)
{
    ArcSlots s;
    s.records.reserve(n);
    auto add = [&](PathVector r) {
        s.records.push_back(r);
        s.links.push_back(-1);
        if (s.records.size() > 1 && s.records[s.records.size() - 2].code != CODE_FREE)
            s.links[s.links.size() - 2] = static_cast<int32_t>(s.records.size() - 1);
    };
    for (int object = 0; s.records.size() < n; ++object) {
        const auto cx = static_cast<uint32_t>(far) + static_cast<uint32_t>(object % 80) * 600000u;
        const auto cy = static_cast<uint32_t>(far) + static_cast<uint32_t>(object / 80) * 600000u;
        auto at = [](uint32_t c, double d) { return static_cast<int32_t>(c + static_cast<uint32_t>(std::lround(d))); };
        add(PathVector {CODE_HEADER, 1 + object % 4, 0, 0});
        add(PathVector {CODE_FIRST, at(cx, 80000.0), at(cy, 0.0), 0});
        int z = 0;
        for (int quarter = 0; quarter < 12 && s.records.size() < n; ++quarter) {
            for (int k = 0; k <= 32; ++k) {
                const double a = (quarter + k / 32.0) * kPi / 2;
                add(PathVector {CODE_FOLLOWING, at(cx, 80000.0 * std::cos(a)), at(cy, 80000.0 * std::sin(a)), z});
                if (k < 32)
                    z -= 156 + (k % 4 == 0); // the next arc starts where this one ends
            }
            s.records.push_back(s.records.back()); // the arc's end again
            s.links.push_back(-1);
            s.links[s.links.size() - 2] = static_cast<int32_t>(s.records.size() - 1);
        }
        if (object % 3 == 0)
            add(PathVector {CODE_FREE, 0, 0, 0});
    }
    s.records.resize(n);
    s.links.resize(n);
    s.links.back() = -1;
    return s;
}

void expect_slots(const SlotStore& store, const ArcSlots& s)
{
    ASSERT_EQ(store.size(), s.records.size());
    for (size_t i = 0; i < s.records.size(); ++i) {
        ASSERT_EQ(store.record(i), s.records[i]) << i;
        ASSERT_EQ(store.link(i), s.links[i]) << i;
    }
    std::vector<PathVector> r(s.records.size());
    std::vector<int32_t> l(s.records.size());
    store.read(0, r.size(), r.data(), l.data());
    EXPECT_EQ(r, s.records);
    EXPECT_EQ(l, s.links);
}

} // namespace

// Chord points come back exactly, written slot by slot, as a run or packed
// on another thread, wherever the paths lie, and take far fewer words than
// their range in each block would: about how the bend from point to point
// changes.
TEST(SlotStore, ArcPointsComeBackFromTheirPrediction)
{
    constexpr size_t kSlots = 64 * 200 + 17;
    for (const int32_t far : {0, 48'000'000, -900'000'000, INT32_MAX - 3'000'000}) {
        SCOPED_TRACE(far);
        const ArcSlots s = arc_slots(kSlots, far);
        SlotStore by_slot;
        by_slot.assign_zero(kSlots);
        for (size_t i = 0; i < kSlots; ++i) {
            by_slot.set_record(i, s.records[i]);
            by_slot.set_link(i, s.links[i]);
        }
        expect_slots(by_slot, s);
        SlotStore by_run;
        by_run.assign_zero(kSlots);
        by_run.write_run(0, kSlots, s.records.data(), s.links.data());
        expect_slots(by_run, s);
        SlotStore put;
        put.assign_zero(kSlots);
        SlotStore::PackedBlocks packed;
        std::thread([&] { packed.pack(0, kSlots, s.records.data(), s.links.data()); }).join();
        put.put_blocks(packed);
        expect_slots(put, s);
        // The points' range in a block takes 18 bits in x and y and 14 in
        // z, 57 words with code, link and padding. From the line through
        // the two points before, x and y are off by the bend, 9 bits; from
        // the parabola through three, by its change, 5 bits; z keeps to
        // its line, 2 bits.
        EXPECT_LT(by_run.packed_words(), kSlots / 64 * 20);
    }
}

// Blocks packed with AVX2 and without come to the same words: each way the
// slots read back as written, in as many words as the other way took, for
// chord points wherever the paths lie and for values anywhere in the range
// with links ahead, back and far.
TEST(SlotStore, PackingWithAndWithoutAvx2Agree)
{
    constexpr size_t kSlots = 64 * 300 + 5;
    std::vector<ArcSlots> cases;
    for (const int32_t far : {0, -900'000'000, INT32_MAX - 3'000'000})
        cases.push_back(arc_slots(kSlots, far));
    std::mt19937 rng(11);
    ArcSlots mixed;
    for (size_t i = 0; i < kSlots; ++i) {
        const PathVector before = i > 0 ? mixed.records.back() : PathVector {};
        auto near = [&](int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) + rng() % 64 - 32); };
        mixed.records.push_back(rng() % 3 == 0
                                    ? PathVector {static_cast<int32_t>(rng() % 8), static_cast<int32_t>(rng()),
                                                  static_cast<int32_t>(rng()), static_cast<int32_t>(rng())}
                                    : PathVector {before.code, near(before.x), near(before.y), near(before.z)});
        const uint32_t kind = rng() % 8;
        mixed.links.push_back(kind == 0       ? 0
                                  : kind == 1 ? -1
                                  : kind == 2 ? static_cast<int32_t>(rng() % kSlots)
                                              : static_cast<int32_t>(i + 1 + rng() % 3));
    }
    cases.push_back(mixed);
    // Lone points off a line by 2^k - 1, 2^k and 2^k + 1, either way: the
    // differences' widths found at each of their bounds.
    ArcSlots spikes;
    for (size_t i = 0; i < kSlots; ++i) {
        const auto k = static_cast<int>(i / 4 % 31);
        const auto d = static_cast<int64_t>(i / 124 % 3) - 1;
        const int64_t spike = ((int64_t {1} << k) + d) * (i % 8 == 0 ? 1 : -1);
        const auto off = static_cast<int32_t>(i % 4 == 0 ? spike : 0);
        spikes.records.push_back(PathVector {CODE_FOLLOWING, off, -off, off / 2});
        spikes.links.push_back(static_cast<int32_t>(i + 1));
    }
    cases.push_back(spikes);
    const bool had = SlotStore::packs_with_avx2();
    if (!SlotStore::pack_with_avx2(true))
        std::cout << "[          ] no AVX2 here: both ways pack without it\n";
    for (const ArcSlots& s : cases) {
        std::array<size_t, 2> words {};
        for (const bool avx2 : {false, true}) {
            SlotStore::pack_with_avx2(avx2);
            SlotStore store;
            store.assign_zero(kSlots);
            store.write_run(0, kSlots, s.records.data(), s.links.data());
            expect_slots(store, s);
            words[avx2 ? 1 : 0] = store.packed_words();
        }
        EXPECT_EQ(words[0], words[1]);
    }
    SlotStore::pack_with_avx2(had);
}

// A thread keeps the block it unpacked last: what it reads afterwards is
// still what the store holds, after the block is written again, in another
// store, in a copy, a store moved from, or one made where another was.
TEST(SlotStore, ReadsSeeTheStoreAsItIsNow)
{
    constexpr size_t kSlots = 64 * 40;
    ArcSlots s = arc_slots(kSlots, 48'000'000);
    auto store = std::make_unique<SlotStore>();
    store->assign_zero(kSlots);
    store->write_run(0, kSlots, s.records.data(), s.links.data());
    SlotStore other;
    const ArcSlots t = arc_slots(kSlots, -5'000'000);
    other.assign_zero(kSlots);
    other.write_run(0, kSlots, t.records.data(), t.links.data());
    for (size_t i = 100; i < 110; ++i) {
        ASSERT_EQ(store->record(i), s.records[i]);
        ASSERT_EQ(other.record(i), t.records[i]);
    }
    // Written again: held open, then packed anew when writes far away
    // displace it.
    s.records[105].x += 7;
    store->set_record(105, s.records[105]);
    EXPECT_EQ(store->record(105), s.records[105]);
    for (size_t i = 64 * 20; i < kSlots; ++i)
        store->set_record(i, s.records[i]);
    EXPECT_EQ(store->record(104), s.records[104]);
    EXPECT_EQ(store->record(105), s.records[105]);
    s.records[106].y -= 3;
    store->write_run(64, 128, s.records.data() + 64, s.links.data() + 64);
    EXPECT_EQ(store->record(106), s.records[106]);
    const SlotStore copy = *store;
    expect_slots(copy, s);
    SlotStore moved = std::move(other);
    expect_slots(moved, t);
    store.reset();
    auto again = std::make_unique<SlotStore>();
    again->assign_zero(kSlots);
    again->write_run(0, kSlots, t.records.data(), t.links.data());
    expect_slots(*again, t);
    expect_slots(copy, s);
    // Several threads reading one store at once, each its own blocks.
    std::vector<std::thread> readers;
    std::atomic<int> wrong {0};
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&, r] {
            for (size_t n = 0; n < 20'000; ++n) {
                const size_t i = (n * 7919 + static_cast<size_t>(r) * 131) % kSlots;
                if (copy.record(i) != s.records[i] || again->record(i) != t.records[i])
                    ++wrong;
            }
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
}
