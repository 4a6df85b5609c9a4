// The vector pool: the allocation examples, failure values on bad heads and
// broken chains, save/load, and a randomized comparison with the plain linear
// scan that the allocation must reproduce slot for slot.
#include <gtest/gtest.h>

#include <random>

#include "model/check_model.h"
#include "model/vector_pool.h"
#include "platform/byte_io.h"

using namespace korvida;

namespace {

// The pool as a plain linear scan over the link table: slow, obviously right.
struct LinearScanPool {
    std::vector<PathVector> pool;
    // Per slot: 0 means free, -1 ends a chain, any other value is the index of the chain's next
    // slot.
    std::vector<int32_t> links;
    // Lowest free slot between successful calls; alloc starts there, so a chain's head is the hint
    // as it stood before the call.
    int32_t hint = 0;

    // n is the highest index, not the size: LinearScanPool(1) has slots 0 and 1.
    explicit LinearScanPool(int32_t n) : pool(static_cast<size_t>(n) + 1), links(static_cast<size_t>(n) + 1, 0) { }
    int32_t top() const { return static_cast<int32_t>(links.size()) - 1; }

    // Needs n of at least 1, since prev stays -1 otherwise. With upper bound 1, alloc(2) takes
    // slot 0, then slot 1, which is the top, so the table grows to upper bound 1 + 2 * 2 = 5 and
    // the hint ends at 2.
    int32_t alloc(int32_t n)
    {
        const int32_t result = hint;
        int32_t i = hint, t = top(), prev = -1;
        for (int32_t j = 0; j < n; ++j) {
            // The scan may stop at the top without testing it, because the last slot is free
            // between calls: taking it makes the table grow.
            while (links[static_cast<size_t>(i)] != 0 && i < t)
                ++i;
            if (j > 0)
                links[static_cast<size_t>(prev)] = i;
            // Growing before the slot is marked puts a free slot back at the end for later scans.
            if (i == t) {
                pool.resize(static_cast<size_t>(t + 2 * n) + 1);
                links.resize(static_cast<size_t>(t + 2 * n) + 1, 0);
                t = top();
            }
            // Marks the slot as taken at once; the next round replaces the -1 with the link to its
            // successor.
            links[static_cast<size_t>(i)] = -1;
            prev = i++;
        }
        links[static_cast<size_t>(prev)] = -1;
        hint = i;
        while (links[static_cast<size_t>(hint)] != 0 && hint < top())
            ++hint;
        return result;
    }

    // Returns 0 when refused and -1 when the whole chain was freed. The head must not be negative.
    int16_t free_chain(int32_t head)
    {
        if (head > top())
            return 0;
        int32_t a = head;
        while (links[static_cast<size_t>(a)] != -1 && a < top()) {
            pool[static_cast<size_t>(a)] = {};
            // Read before the slot is cleared, otherwise the rest of the chain would be lost.
            const int32_t next = links[static_cast<size_t>(a)];
            links[static_cast<size_t>(a)] = 0;
            // A free head has link 0, so a second free ends here and leaves the hint alone.
            if (next == a || next == 0)
                return 0;
            a = next;
        }
        pool[static_cast<size_t>(a)] = {};
        links[static_cast<size_t>(a)] = 0;
        hint = 0;
        // The freed chain may lie below the old hint, so the search restarts at slot 0.
        while (links[static_cast<size_t>(hint)] != 0 && hint < top())
            ++hint;
        return -1;
    }
};

// x encodes seed and position: for seeds from 0 up and fewer than 1000 points, x % 1000 is the
// index within the chain.
std::vector<PathVector> points(int n, int seed)
{
    std::vector<PathVector> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = {i == 0 ? 4 : 2, seed * 1000 + i, -i, seed};
    return v;
}

} // namespace

TEST(VectorPool, AllocationExamples)
{
    VectorPool pool;
    pool.init_vector_pool(1);
    EXPECT_EQ(pool.alloc_vector_chain(2), 0);
    EXPECT_EQ(pool.vector_links()[0], 1);
    EXPECT_EQ(pool.vector_links()[1], -1);
    // The second slot was the top one, so the pool grew by twice the requested length: 1 + 2 * 2.
    EXPECT_EQ(pool.upper_bound(), 5);
    EXPECT_EQ(pool.vector_free_hint(), 2);
    EXPECT_EQ(pool.alloc_vector_chain(1), 2);
    EXPECT_EQ(pool.vector_links()[2], -1);
    EXPECT_EQ(pool.alloc_vector_chain(0), -1);
    EXPECT_TRUE(check_vector_pool(pool).empty());
}

TEST(VectorPool, FreeSetsHintToLowestFreeSlotAndRefusesASecondFree)
{
    VectorPool pool;
    const int32_t a = pool.alloc_vector_chain(3);
    const int32_t b = pool.alloc_vector_chain(2);
    const int32_t c = pool.alloc_vector_chain(2);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 3);
    ASSERT_EQ(c, 5);
    EXPECT_TRUE(static_cast<bool>(pool.free_vector_chain(b)));
    EXPECT_EQ(pool.vector_free_hint(), 3);
    EXPECT_TRUE(static_cast<bool>(pool.free_vector_chain(a)));
    EXPECT_EQ(pool.vector_free_hint(), 0); // below the freed chain
    EXPECT_FALSE(static_cast<bool>(pool.free_vector_chain(a)));
    EXPECT_EQ(pool.chain_length(c), 2); // untouched
    EXPECT_TRUE(check_vector_pool(pool).empty());
}

TEST(VectorPool, ReadAndWriteCountsAndFailureValues)
{
    VectorPool pool;
    const int32_t h = pool.alloc_vector_chain(3);
    const auto data = points(3, 7);
    EXPECT_EQ(pool.write_vector_chain(3, h, data), 3);
    std::vector<PathVector> five(5);
    // The count is cut to the chain's length here, and to the size of the output below.
    EXPECT_EQ(pool.read_vector_chain(5, h, five), 3);
    EXPECT_EQ(five[2], data[2]);
    std::vector<PathVector> two(2);
    EXPECT_EQ(pool.read_vector_chain(5, h, two), 2);
    EXPECT_EQ(pool.read_vector_chain(0, h, five), 0);
    // Heads outside the pool, negative heads and free slots.
    for (int32_t bad : {-5, -1, pool.upper_bound() + 1, 1 << 30}) {
        EXPECT_EQ(pool.read_vector_chain(3, bad, five), 0) << bad;
        EXPECT_EQ(pool.write_vector_chain(3, bad, data), 0) << bad;
        EXPECT_FALSE(static_cast<bool>(pool.free_vector_chain(bad))) << bad;
    }
    const int32_t free_slot = pool.vector_free_hint();
    // A free slot inside the pool gives -1, unlike a head outside it, which gives 0.
    EXPECT_EQ(pool.read_vector_chain(3, free_slot, five), -1);
    EXPECT_EQ(pool.write_vector_chain(3, free_slot, data), -1);
    EXPECT_TRUE(check_vector_pool(pool).empty());
}

TEST(VectorPool, BrokenChainsInAFileAreRefused)
{
    VectorPool pool;
    pool.write_vector_chain(2, pool.alloc_vector_chain(2), points(2, 1));
    std::string good;
    pool.save_vector_pool(good);

    auto patched = [&](size_t link_index, int32_t value) {
        std::string s = good;
        // Byte offset of the link table: 8 bytes, then 16 per slot, then 4 more. With upper bound
        // 5 that is 8 + 96 + 4 = 108, so link 1 would start at 112.
        const size_t links_at = 8 + static_cast<size_t>(pool.upper_bound() + 1) * 16 + 4;
        std::string v;
        put_i32(v, value);
        s.replace(links_at + 4 * link_index, 4, v);
        return s;
    };
    const std::string bad_files[] = {
        patched(1, 1),                   // self-link
        patched(0, 99),                  // link outside the pool
        patched(1, -7),                  // nonsense link
        good.substr(0, good.size() - 3), // truncated
    };
    for (size_t k = 0; k < std::size(bad_files); ++k) {
        VectorPool other;
        // Gives the target contents of its own, so that a refused load which had already altered
        // the links would show.
        other.alloc_vector_chain(4);
        const std::vector<int32_t> before = other.vector_links();
        ByteReader in(bad_files[k]);
        EXPECT_FALSE(other.load_vector_pool(in)) << k;
        EXPECT_EQ(other.vector_links(), before) << k; // left as it was
    }
    VectorPool copy;
    ByteReader in(good);
    ASSERT_TRUE(copy.load_vector_pool(in));
    EXPECT_TRUE(in.at_end());
    std::string again;
    copy.save_vector_pool(again);
    EXPECT_EQ(again, good);
}

TEST(VectorPool, RandomOperationsMatchTheLinearScan)
{
    // The fixed seed repeats the same sequence on each run, so a reported op number can be
    // reproduced.
    std::mt19937 rng(20261214);
    VectorPool pool;
    // Must start at the same size as a default pool, because the link tables are compared whole,
    // already at op 0.
    LinearScanPool ref(1);
    std::vector<std::pair<int32_t, int32_t>> chains; // head, length
    for (int op = 0; op < 6000; ++op) {
        const int kind = static_cast<int>(rng() % 10);
        // Five in ten operations allocate, three free and two read, so chains pile up and both
        // growth and reuse of gaps occur.
        if (kind < 5 || chains.empty()) {
            const int32_t n = 1 + static_cast<int32_t>(rng() % 9);
            const int32_t h = pool.alloc_vector_chain(n);
            ASSERT_EQ(h, ref.alloc(n)) << "op " << op;
            const auto data = points(n, op);
            ASSERT_EQ(pool.write_vector_chain(n, h, data), n);
            // The reference has no write of its own, so the points are stored by following its
            // links; after the last point slot is -1 and is not used again.
            int32_t slot = h;
            for (int32_t i = 0; i < n; ++i) {
                ref.pool[static_cast<size_t>(slot)] = data[static_cast<size_t>(i)];
                slot = ref.links[static_cast<size_t>(slot)];
            }
            chains.emplace_back(h, n);
        } else if (kind < 8) {
            const size_t k = rng() % chains.size();
            ASSERT_EQ(pool.free_vector_chain(chains[k].first), ref.free_chain(chains[k].first) != 0) << "op " << op;
            // Forgotten once freed, since its slots may soon belong to another chain.
            chains.erase(chains.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            const auto& [h, n] = chains[rng() % chains.size()];
            std::vector<PathVector> out(static_cast<size_t>(n));
            ASSERT_EQ(pool.read_vector_chain(n, h, out), n);
            // The first point has index 0, so its x is a multiple of 1000.
            EXPECT_EQ(out[0].x % 1000, 0);
        }
        // A wrong hint would shift the next head, so it is checked after each operation, the full
        // tables only every 500.
        ASSERT_EQ(pool.vector_free_hint(), ref.hint) << "op " << op;
        if (op % 500 == 0) {
            ASSERT_EQ(pool.vector_links(), ref.links);
            // The reference zeroes freed cells, so this also requires the pool to clear the points
            // it frees.
            ASSERT_EQ(pool.vector_pool(), ref.pool);
            ASSERT_TRUE(check_vector_pool(pool).empty());
        }
    }
    // The last full comparison in the loop was at op 5500; this covers the 499 operations after
    // it.
    EXPECT_EQ(pool.vector_links(), ref.links);
    EXPECT_EQ(pool.vector_pool(), ref.pool);
}
