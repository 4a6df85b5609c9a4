// The vector pool: every point of the drawing lives in one growable pool of
// PathVector slots, linked into chains by a parallel table of next-slot links.
//
// Invariants (checked by check_vector_pool):
//   1. vector_pool and vector_links have the same upper bound.
//   2. A chain's slots ascend, so a next link is > 0 and 0 can mark a free slot.
//   3. The slot at the upper bound is always free.
//   4. vector_free_hint names a free slot, or the upper bound.
//   5. Free slots hold all-zero records.
//
// Which slots a chain gets is part of the drawing file (chains are named by
// slot), so allocation must pick exactly the slots of the linear scan "the
// next free slots from the hint". A bitmap of free slots answers "next free
// slot at or after i" without walking the used ones. The records and links
// are kept packed (model/slot_store.h); the drawing file has them plain.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "model/records.h"
#include "model/slot_store.h"
#include "platform/flags.h"

namespace korvida {

class ByteReader;

class VectorPool {
public:
    VectorPool() { init_vector_pool(1); }

    // Resets the pool to slots 0..n, all free and zero; hint 0. Returns 0.
    int32_t init_vector_pool(int32_t n);

    // Head slot of a new chain of n linked free slots; -1 when n < 1.
    int32_t alloc_vector_chain(int32_t n);

    // Room for a pool of about n slots, taken at once (size and contents
    // unchanged): a reader that knows roughly how large its pool grows keeps
    // it from copying its tables at every doubling on the way.
    void reserve_slots(size_t n);

    // Where alloc_vector_chain puts chains in a pool that is free from its
    // hint on, as one reader filling a pool front to back leaves it: each
    // in the next n slots, the pool grown by 2n where the chain reaches its
    // top. Only counted: such a reader places its chains on one thread,
    // has their slots packed on others (SlotStore::PackedBlocks) and then
    // takes them with take_placed, the pool as the allocations and writes
    // one after the other would leave it.
    struct FreeEnd {
        int32_t next = 0; // the hint after the chains placed
        int32_t top = 0;  // the upper bound
        int32_t place(int32_t n)
        {
            const int32_t head = next;
            if (n > top - head)
                top += 2 * n;
            next += n;
            return head;
        }
    };
    // The pool's free end; false when a slot from the hint on is taken.
    bool free_end(FreeEnd& end) const;
    // The chains placed up to `placed` taken: the pool grown to its top,
    // the slots from the hint to placed.next - 1 marked used and the hint
    // past them; `packed` holds blocks of those slots (or blocks wholly of
    // free slots above them), their records and links written.
    void take_placed(const FreeEnd& placed, SlotStore::PackedBlocks& packed);

    // Frees a chain: true, or false for a head beyond the pool or a broken chain
    // (after freeing the slots walked so far).
    bool free_vector_chain(int32_t head);

    // Copy min(n, array size) records into / out of a chain. Result: records
    // copied; -1 for a broken chain (records already copied stay copied);
    // 0 when nothing was copied.
    int32_t write_vector_chain(int32_t n, int32_t head, std::span<const PathVector> array);
    int32_t read_vector_chain(int32_t n, int32_t head, std::span<PathVector> array);

    // The pool section of the drawing file (little-endian, no padding). A
    // drain is handed `out` after every run of slots: a caller that packs
    // and drops what is written never holds a large pool's section whole.
    void save_vector_pool(std::string& out, const std::function<void(std::string&)>& drain = {}) const;
    // Replaces the pool with the section read. A section that breaks the
    // invariants (a link outside the pool or descending, an in-use top slot, a
    // hint on a used slot, sizes beyond the data) is refused: returns false and
    // leaves the pool as it was.
    bool load_vector_pool(ByteReader& in);

    int32_t upper_bound() const { return static_cast<int32_t>(slots_.size()) - 1; }
    int32_t vector_free_hint() const { return vector_free_hint_; }
    // The records and links, read as plain values.
    RecordView vector_pool() const { return RecordView(slots_); }
    LinkView vector_links() const { return LinkView(slots_); }
    PathVector record(int32_t slot) const { return slots_.record(static_cast<size_t>(slot)); }
    int32_t link(int32_t slot) const { return slots_.link(static_cast<size_t>(slot)); }

    // Number of slots in a chain by walking it; -1 when broken.
    int32_t chain_length(int32_t head) const;

private:
    SlotStore slots_;
    int32_t vector_free_hint_ = 0;

    // Free-slot bitmap: bit set = slot free. summary_ has a bit per word of
    // free_bits_ that has any bit set.
    std::vector<uint64_t> free_bits_;
    std::vector<uint64_t> summary_;

    void rebuild_index();
    void grow_to(int32_t new_upper_bound);
    void mark_used(int32_t slot);
    void mark_free(int32_t slot);
    // Slots from..from+n-1 all free / all taken at once.
    bool run_is_free(int32_t from, int32_t n) const;
    void mark_used_run(int32_t from, int32_t n);
    // Lowest free slot >= from, or the upper bound when there is none below it.
    int32_t next_free(int32_t from) const;
    bool valid_link_target(int32_t from, int32_t link) const;
};

} // namespace korvida
