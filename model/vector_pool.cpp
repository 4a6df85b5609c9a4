// The vector pool's operations: reset, allocate, free, write, read, save, load.
#include "model/vector_pool.h"

#include <algorithm>
#include <array>
#include <bit>

#include "model/slot_array.h"
#include "platform/byte_io.h"
#include "platform/large_tables.h"

namespace korvida {

int32_t VectorPool::init_vector_pool(int32_t n)
{
    if (n < 1)
        n = 1; // the top slot must be free and slot 0 must exist
    slots_.assign_zero(static_cast<size_t>(n) + 1);
    vector_free_hint_ = 0;
    rebuild_index();
    return 0;
}

int32_t VectorPool::alloc_vector_chain(int32_t n)
{
    if (n < 1)
        return -1;
    const int32_t head = vector_free_hint_;
    int32_t top = upper_bound();
    if (run_is_free(head, std::min(n, top - head))) {
        // Free from the hint on (to the top, or for all n slots): the scan
        // below would take the n slots one after the other, growing the
        // pool once by 2n where it reaches the top. That is done at once.
        if (n > top - head)
            grow_to(top + 2 * n);
        slots_.link_run(static_cast<size_t>(head), static_cast<size_t>(n));
        mark_used_run(head, n);
        vector_free_hint_ = next_free(head + n);
        return head;
    }
    int32_t i = head;
    int32_t previous = -1;
    for (int32_t j = 0; j < n; ++j) {
        i = next_free(i); // the scan over used slots, answered by the bitmap
        if (j > 0)
            slots_.set_link(static_cast<size_t>(previous), i);
        if (i == top) {
            // Grow by 2n at once so a series of allocations does not resize
            // on every call.
            grow_to(top + 2 * n);
            top = upper_bound();
        }
        // Mark taken: a placeholder link that is not 0; the real link follows.
        slots_.set_link(static_cast<size_t>(i), -1);
        mark_used(i);
        previous = i;
        ++i;
    }
    slots_.set_link(static_cast<size_t>(previous), -1);
    vector_free_hint_ = next_free(i);
    return head;
}

void VectorPool::reserve_slots(size_t n)
{
    slots_.reserve(n);
    reserve_large_table(free_bits_, (n + 63) / 64);
    reserve_large_table(summary_, (n + 63) / 64 / 64 + 1);
}

bool VectorPool::free_end(FreeEnd& end) const
{
    const int32_t top = upper_bound();
    if (!run_is_free(vector_free_hint_, top - vector_free_hint_ + 1))
        return false;
    end = FreeEnd {vector_free_hint_, top};
    return true;
}

void VectorPool::take_placed(const FreeEnd& placed, SlotStore::PackedBlocks& packed)
{
    if (placed.top > upper_bound())
        grow_to(placed.top);
    mark_used_run(vector_free_hint_, placed.next - vector_free_hint_);
    vector_free_hint_ = next_free(placed.next);
    slots_.put_blocks(packed);
}

bool VectorPool::free_vector_chain(int32_t head)
{
    const int32_t ub = upper_bound();
    if (head < 0 || head > ub)
        return false;
    int32_t a = head;
    bool broken = false;
    while (link(a) != -1 && a < ub) {
        const int32_t next = link(a);
        slots_.set_record(static_cast<size_t>(a), PathVector {});
        slots_.set_link(static_cast<size_t>(a), 0);
        mark_free(a);
        if (next == a || next == 0 || !valid_link_target(a, next)) {
            broken = true;
            break;
        }
        a = next;
    }
    if (!broken) {
        slots_.set_record(static_cast<size_t>(a), PathVector {});
        slots_.set_link(static_cast<size_t>(a), 0);
        mark_free(a);
    }
    vector_free_hint_ = next_free(0);
    return !broken;
}

namespace {

// Chains at least this long are read a block at a time.
constexpr int64_t kBlockWalkFrom = 16;

// The shared walk of write and read: copy(i, slot) moves one record.
template <typename Copy>
int32_t walk_chain(const SlotStore& slots, int32_t n, int32_t head, size_t array_size, Copy copy)
{
    const auto ub = static_cast<int32_t>(slots.size()) - 1;
    if (head < 0 || head > ub)
        return 0;
    const int64_t m = std::min<int64_t>(n, static_cast<int64_t>(array_size));
    if (m <= 0)
        return 0;
    int32_t b = head;
    for (int32_t i = 0;; ++i) {
        const int32_t c = slots.link(static_cast<size_t>(b));
        if (c == -1) {
            copy(i, b);
            return i + 1;
        }
        // A free slot, a self-link or a link outside the pool ends the walk.
        if (c == 0 || c == b || c < -1 || c > ub)
            return -1;
        copy(i, b);
        b = c;
        if (i + 1 == m)
            return static_cast<int32_t>(m);
    }
}

} // namespace

// The walk of walk_chain, with its runs of slots that each link to the next
// written at once.
int32_t VectorPool::write_vector_chain(int32_t n, int32_t head, std::span<const PathVector> array)
{
    const int32_t ub = upper_bound();
    if (head < 0 || head > ub)
        return 0;
    const int64_t m = std::min<int64_t>(n, static_cast<int64_t>(array.size()));
    if (m <= 0)
        return 0;
    int32_t b = head;
    for (int64_t i = 0;;) {
        const size_t run = slots_.write_along_links(static_cast<size_t>(b), static_cast<size_t>(m - i),
                                                    static_cast<size_t>(ub), array.data() + i);
        i += static_cast<int64_t>(run);
        b += static_cast<int32_t>(run);
        if (i == m)
            return static_cast<int32_t>(m);
        // Slot b links elsewhere: one step of the walk.
        const int32_t c = link(b);
        if (c == -1) {
            slots_.set_record(static_cast<size_t>(b), array[static_cast<size_t>(i)]);
            return static_cast<int32_t>(i + 1);
        }
        // A free slot, a self-link or a link outside the pool ends the walk.
        if (c == 0 || c == b || c < -1 || c > ub)
            return -1;
        slots_.set_record(static_cast<size_t>(b), array[static_cast<size_t>(i)]);
        b = c;
        if (++i == m)
            return static_cast<int32_t>(m);
    }
}

// The walk of walk_chain, a block of slots at a time: a long chain lies in
// runs of neighbouring slots, and a whole block is unpacked faster than its
// slots one by one. A short chain is read slot by slot.
int32_t VectorPool::read_vector_chain(int32_t n, int32_t head, std::span<PathVector> array)
{
    const int64_t m = std::min<int64_t>(n, static_cast<int64_t>(array.size()));
    if (m < kBlockWalkFrom)
        return walk_chain(slots_, n, head, array.size(), [&](int32_t i, int32_t slot) {
            array[static_cast<size_t>(i)] = slots_.record(static_cast<size_t>(slot));
        });
    const int32_t ub = upper_bound();
    if (head < 0 || head > ub)
        return 0;
    SlotStore::PlainBlock scratch;
    int32_t b = head;
    for (int64_t i = 0;;) {
        const size_t block = static_cast<size_t>(b) / SlotStore::kBlockSlots;
        const SlotStore::PlainBlock& plain = slots_.plain_block(block, scratch);
        do {
            const size_t j = static_cast<size_t>(b) % SlotStore::kBlockSlots;
            const int32_t c = plain.links[j];
            if (c == -1) {
                array[static_cast<size_t>(i)] = plain.records[j];
                return static_cast<int32_t>(i + 1);
            }
            // A free slot, a self-link or a link outside the pool ends the walk.
            if (c == 0 || c == b || c < -1 || c > ub)
                return -1;
            array[static_cast<size_t>(i)] = plain.records[j];
            b = c;
            if (++i == m)
                return static_cast<int32_t>(m);
        } while (static_cast<size_t>(b) / SlotStore::kBlockSlots == block);
    }
}

int32_t VectorPool::chain_length(int32_t head) const
{
    const int32_t ub = upper_bound();
    if (head < 0 || head > ub || link(head) == 0)
        return -1;
    int32_t count = 1;
    int32_t b = head;
    while (link(b) != -1) {
        const int32_t c = link(b);
        if (!valid_link_target(b, c))
            return -1;
        b = c;
        ++count;
    }
    return count;
}

namespace {

// The pool's records and links are laid out in memory as in the file on a
// little-endian machine: whole runs of them are copied at once.
constexpr bool kFileLayout = std::endian::native == std::endian::little;
static_assert(sizeof(PathVector) == 16, "a pool record is four 32-bit values");

// Slots written between two hand-overs to the drain.
constexpr size_t kSaveRun = size_t {1} << 18;
// Slots unpacked or packed at a time while saving and loading.
constexpr size_t kCopyRun = size_t {1} << 12;

} // namespace

void VectorPool::save_vector_pool(std::string& out, const std::function<void(std::string&)>& drain) const
{
    const int32_t p = upper_bound();
    const size_t slots = static_cast<size_t>(p) + 1;
    std::vector<PathVector> records(std::min(kCopyRun, slots));
    std::vector<int32_t> links(std::min(kCopyRun, slots));
    put_i32(out, vector_free_hint_);
    put_i32(out, p);
    for (size_t from = 0; from < slots; from += kSaveRun) {
        const size_t end = std::min(slots, from + kSaveRun);
        for (size_t s = from; s < end; s += kCopyRun) {
            const size_t n = std::min(kCopyRun, end - s);
            slots_.read(s, n, records.data(), nullptr);
            if constexpr (kFileLayout) {
                out.append(reinterpret_cast<const char*>(records.data()), n * sizeof(PathVector));
            } else {
                for (size_t k = 0; k < n; ++k) {
                    const PathVector& v = records[k];
                    for (int32_t f : {v.code, v.x, v.y, v.z})
                        put_i32(out, f);
                }
            }
        }
        if (drain)
            drain(out);
    }
    put_i32(out, p);
    for (size_t from = 0; from < slots; from += kSaveRun) {
        const size_t end = std::min(slots, from + kSaveRun);
        for (size_t s = from; s < end; s += kCopyRun) {
            const size_t n = std::min(kCopyRun, end - s);
            slots_.read(s, n, nullptr, links.data());
            if constexpr (kFileLayout) {
                out.append(reinterpret_cast<const char*>(links.data()), n * sizeof(int32_t));
            } else {
                for (size_t k = 0; k < n; ++k)
                    put_i32(out, links[k]);
            }
        }
        if (drain)
            drain(out);
    }
}

bool VectorPool::load_vector_pool(ByteReader& in)
{
    const int32_t hint = in.i32();
    const int32_t p = in.i32();
    // No allocation larger than the data can justify.
    if (!in.ok() || p < 1 || !in.can_read((static_cast<size_t>(p) + 1) * 16 + 4)) {
        in.fail();
        return false;
    }
    // The records are held plain until their links follow; then they are
    // packed a run at a time.
    SlotArray<PathVector> records;
    records.resize_for_overwrite(static_cast<size_t>(p) + 1);
    if constexpr (kFileLayout) {
        in.copy_to(records.data(), records.size() * sizeof(PathVector));
    } else {
        for (PathVector& v : records) {
            v.code = in.i32();
            v.x = in.i32();
            v.y = in.i32();
            v.z = in.i32();
        }
    }
    const int32_t q = in.i32();
    if (!in.ok() || q != p || !in.can_read((static_cast<size_t>(q) + 1) * 4)) {
        in.fail();
        return false;
    }
    const size_t slots = static_cast<size_t>(q) + 1;
    SlotStore packed;
    packed.assign_zero(slots);
    std::vector<int32_t> links(std::min(kCopyRun, slots));
    for (size_t from = 0; from < slots; from += kCopyRun) {
        const size_t n = std::min(kCopyRun, slots - from);
        if constexpr (kFileLayout) {
            in.copy_to(links.data(), n * sizeof(int32_t));
        } else {
            for (size_t k = 0; k < n; ++k)
                links[k] = in.i32();
        }
        if (!in.ok()) {
            in.fail();
            return false;
        }
        for (size_t k = 0; k < n; ++k) {
            const int32_t l = links[k];
            const auto s = static_cast<int64_t>(from + k);
            if (l != 0 && l != -1 && (l <= s || l > p)) {
                in.fail();
                return false;
            }
        }
        packed.write_run(from, n, records.data() + from, links.data());
    }
    if (packed.link(static_cast<size_t>(p)) != 0 || hint < 0 || hint > p ||
        packed.link(static_cast<size_t>(hint)) != 0) {
        in.fail();
        return false;
    }
    slots_ = std::move(packed);
    vector_free_hint_ = hint;
    rebuild_index();
    return true;
}

bool VectorPool::valid_link_target(int32_t from, int32_t link) const
{
    return link > from && link <= upper_bound();
}

void VectorPool::rebuild_index()
{
    const size_t slots = slots_.size();
    free_bits_.assign((slots + 63) / 64, 0);
    summary_.assign((free_bits_.size() + 63) / 64, 0);
    // A word of the bitmap at a time.
    std::array<int32_t, 64> links {};
    for (size_t w = 0; w < free_bits_.size(); ++w) {
        uint64_t bits = 0;
        const size_t end = std::min(slots, (w + 1) * 64);
        slots_.read(w * 64, end - w * 64, nullptr, links.data());
        for (size_t s = w * 64; s < end; ++s)
            bits |= uint64_t {links[s % 64] == 0} << (s % 64);
        free_bits_[w] = bits;
        if (bits != 0)
            summary_[w / 64] |= uint64_t {1} << (w % 64);
    }
}

namespace {

// Bits from..from+n-1 of a word sequence, a word at a time: f(word index,
// mask of the bits in that word) returns whether to go on.
template <typename F>
void for_each_word(int32_t from, int32_t n, F f)
{
    auto s = static_cast<size_t>(from);
    const size_t end = s + static_cast<size_t>(n);
    while (s < end) {
        const size_t w = s / 64;
        const size_t lo = s % 64;
        const size_t hi = std::min<size_t>(64, lo + (end - s));
        const uint64_t mask = (hi == 64 ? ~uint64_t {0} : (uint64_t {1} << hi) - 1) & (~uint64_t {0} << lo);
        if (!f(w, mask))
            return;
        s += hi - lo;
    }
}

} // namespace

void VectorPool::grow_to(int32_t new_upper_bound)
{
    const size_t old_slots = slots_.size();
    const size_t new_slots = static_cast<size_t>(new_upper_bound) + 1;
    slots_.resize(new_slots);
    free_bits_.resize((new_slots + 63) / 64, 0);
    summary_.resize((free_bits_.size() + 63) / 64, 0);
    for_each_word(static_cast<int32_t>(old_slots), static_cast<int32_t>(new_slots - old_slots),
                  [&](size_t w, uint64_t mask) {
                      free_bits_[w] |= mask;
                      summary_[w / 64] |= uint64_t {1} << (w % 64);
                      return true;
                  });
}

void VectorPool::mark_used(int32_t slot)
{
    const auto w = static_cast<size_t>(slot) / 64;
    free_bits_[w] &= ~(uint64_t {1} << (static_cast<size_t>(slot) % 64));
    if (free_bits_[w] == 0)
        summary_[w / 64] &= ~(uint64_t {1} << (w % 64));
}

bool VectorPool::run_is_free(int32_t from, int32_t n) const
{
    bool free = true;
    for_each_word(from, n, [&](size_t w, uint64_t mask) { return free = (free_bits_[w] & mask) == mask; });
    return free;
}

void VectorPool::mark_used_run(int32_t from, int32_t n)
{
    for_each_word(from, n, [&](size_t w, uint64_t mask) {
        free_bits_[w] &= ~mask;
        if (free_bits_[w] == 0)
            summary_[w / 64] &= ~(uint64_t {1} << (w % 64));
        return true;
    });
}

void VectorPool::mark_free(int32_t slot)
{
    const auto w = static_cast<size_t>(slot) / 64;
    free_bits_[w] |= uint64_t {1} << (static_cast<size_t>(slot) % 64);
    summary_[w / 64] |= uint64_t {1} << (w % 64);
}

int32_t VectorPool::next_free(int32_t from) const
{
    const int32_t ub = upper_bound();
    if (from >= ub)
        return ub;
    size_t w = static_cast<size_t>(from) / 64;
    uint64_t bits = free_bits_[w] & (~uint64_t {0} << (static_cast<size_t>(from) % 64));
    if (bits == 0) {
        // Next word with a free slot, through the summary.
        size_t sw = (w + 1) / 64;
        uint64_t sbits = sw < summary_.size() ? summary_[sw] & (~uint64_t {0} << ((w + 1) % 64)) : 0;
        while (sbits == 0) {
            if (++sw >= summary_.size())
                return ub;
            sbits = summary_[sw];
        }
        w = sw * 64 + static_cast<size_t>(std::countr_zero(sbits));
        bits = free_bits_[w];
    }
    const auto slot = static_cast<int32_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits)));
    return slot < ub ? slot : ub;
}

} // namespace korvida
