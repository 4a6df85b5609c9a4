// The vector pool's records and links as they are kept in memory: packed.
// The slots go in blocks of 64; in each block every field (code, x, y, z,
// link) is stored as the block's smallest value plus, per slot, only the
// bits the block's range of that field needs (an object's header and
// empty chains, whose coordinates are small, count from 0 instead). A
// path's points lie close together and its links mostly name the next
// slot, so a pool of many million slots takes a third of the memory of
// the plain records or less, and free slots that were never written take
// none but their block's header. Points along curves take less again,
// stored as what the points before them predict (see Block). What is read
// and written are the plain values, exactly; the drawing file keeps the
// plain layout.
//
// Writes go to a few neighbouring blocks held unpacked: a run of writes
// packs a block once, when the writes have moved on. Reads see those blocks.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "model/records.h"

namespace korvida {

class SlotStore {
public:
    static constexpr size_t kBlockSlots = 64;

    SlotStore() = default;
    SlotStore(const SlotStore& other);
    SlotStore& operator=(const SlotStore& other);
    // A store moved from is empty.
    SlotStore(SlotStore&& other) noexcept;
    SlotStore& operator=(SlotStore&& other) noexcept;

    size_t size() const { return size_; }
    // The packed words of the blocks not held open, in 64-bit words.
    size_t packed_words() const;

    PathVector record(size_t slot) const
    {
        const size_t block = slot >> kShift;
        if (open_tag_[block & kOpenMask] == block)
            return open_[block & kOpenMask].records[slot & kMask];
        const Block& b = blocks_[block];
        if (b.predicted())
            return predicted_record(block, slot & kMask);
        return b.record(slot & kMask);
    }
    int32_t link(size_t slot) const
    {
        const size_t block = slot >> kShift;
        if (open_tag_[block & kOpenMask] == block)
            return open_[block & kOpenMask].links[slot & kMask];
        return blocks_[block].link(slot);
    }

    void set_record(size_t slot, const PathVector& v) { open_block(slot >> kShift).records[slot & kMask] = v; }
    void set_link(size_t slot, int32_t link) { open_block(slot >> kShift).links[slot & kMask] = link; }

    // A chain's run of slots at once: slots from..from+n-1 each linked to
    // the next, the last to -1 (the chain's end); n at least 1.
    void link_run(size_t from, size_t n);
    // Records written along a run of slots from `from` on, each linked to
    // the slot after it and that slot at most `last`: as many as there are
    // such slots, at most n. Returns how many were written.
    size_t write_along_links(size_t from, size_t n, size_t last, const PathVector* records);

    // n slots, all zero (free).
    void assign_zero(size_t n);
    // Grows with zero slots or cuts the end off.
    void resize(size_t n);
    // Room for n slots' block headers, taken once: a store that grows a
    // little at a time up to about n slots then never copies its headers.
    // Untouched room costs address space only.
    void reserve(size_t n);

    // Slots from..from+n-1 into plain arrays (either may be null).
    void read(size_t from, size_t n, PathVector* records, int32_t* links) const;

    // One block's slots as plain values: a block held open for writing is
    // read where it is, any other is unpacked into `scratch` whole, which
    // costs about what reading a handful of its slots one by one does.
    struct PlainBlock {
        std::array<PathVector, kBlockSlots> records;
        std::array<int32_t, kBlockSlots> links;
    };
    const PlainBlock& plain_block(size_t block, PlainBlock& scratch) const
    {
        if (open_tag_[block & kOpenMask] == block)
            return open_[block & kOpenMask];
        blocks_[block].unpack(block << kShift, scratch.records.data(), scratch.links.data());
        return scratch;
    }
    // Slots from..from+n-1 from plain arrays; `from` starts a block.
    void write_run(size_t from, size_t n, const PathVector* records, const int32_t* links);

    // Whole blocks packed away from any store, on any thread, and put into
    // one later: a pool filled front to back by a reader has its blocks
    // packed on several threads at once.
    class PackedBlocks;
    // The blocks in place, their words copied into the store's: they lie inside
    // the store, hold free slots only and none is held open. `packed` is
    // empty afterwards.
    void put_blocks(PackedBlocks& packed);

    // Blocks are packed with AVX2 where the processor has it: the same
    // words in less time. pack_with_avx2(false) packs without it (tests
    // take both ways), and is called only while nothing is being packed;
    // it returns whether AVX2 is used from then on.
    static bool packs_with_avx2();
    static bool pack_with_avx2(bool wanted);

private:
    static constexpr size_t kShift = 6;
    static constexpr size_t kMask = kBlockSlots - 1;
    static constexpr int kFields = 5; // code, x, y, z, link

    // A block's packing, as the build's target takes it and, where the
    // compiler can, for AVX2 besides (slot_store.cpp).
    struct BlockPacking;
    struct BlockPackingAvx2;

    // One packed block. A link is stored as 0 (free), 1 (the chain's end)
    // or 1 + its distance ahead, unless a link of the block points back (a
    // pool being repaired): then every link of the block is stored as it is.
    // The blocks' packed words: taken from large pieces of memory, one after
    // the other, rather than one allocation per block, so that storing a
    // million blocks costs neither a million allocations nor the page faults
    // of a heap grown in small steps. Words a block gives back (packed anew
    // at another width, or dropped) go to a list per size and are taken
    // again first.
    //
    // Once the pieces are at their largest, the next one is taken ahead and
    // its pages faulted in on a thread of its own while the current one
    // fills: a fresh page costs the kernel more to clear than packing its
    // words costs here, and a large store fills piece after piece.
    class WordArena {
    public:
        WordArena() = default;
        ~WordArena();
        WordArena(const WordArena&) = delete;
        WordArena& operator=(const WordArena&) = delete;
        WordArena(WordArena&& other) noexcept;
        WordArena& operator=(WordArena&& other) noexcept;

        uint64_t* take(size_t words);
        void give_back(uint64_t* data, size_t words);
        void clear();

    private:
        struct FreePiece {
            void operator()(uint64_t* p) const;
        };
        using Piece = std::unique_ptr<uint64_t[], FreePiece>;
        Piece new_piece(size_t words);
        // The piece taken ahead, its pages faulted in by `faulting_`.
        void start_spare();
        Piece take_spare();
        Piece spare_;
        std::thread faulting_;
        std::vector<Piece> pieces_;
        uint64_t* next_ = nullptr;
        size_t left_ = 0;                          // words left in the newest piece
        size_t piece_words_ = 0;                   // the newest piece's size
        std::vector<std::vector<uint64_t*>> free_; // by size in words
    };

    // A block of points along curves (an arc's chords, a spline's
    // segments) is stored as predicted instead, where that takes fewer
    // words: x, y and z each as its difference from the line through the
    // two points before, or from the parabola through the three before
    // where that is closer, so that a column's width follows the bend from
    // point to point, or its change, rather than the span of the whole
    // block. A word marks the slots that repeat the slot before; the few
    // that fit no prediction (a jump to the next path) are kept whole
    // after the columns. Code and link are stored as above. A predicted
    // slot is read by unpacking its block, which each thread keeps for the
    // next read (see predicted_record).
    struct Block {
        static constexpr uint8_t kPlainLinks = 1;
        static constexpr uint8_t kPredicted = 2;
        // A predicted block whose first word after the columns marks the
        // slots that repeat the slot before.
        static constexpr uint8_t kRepeats = 4;
        // A predicted block whose x (y, z: the next bits up) is predicted
        // from the parabola through the three points before, not the line.
        static constexpr uint8_t kCurvedX = 8;

        std::array<uint32_t, kFields> base {};
        std::array<uint8_t, kFields> bits {};
        std::array<uint8_t, kFields> offset {}; // word where the field's column starts
        uint8_t mode = 0;                       // kPlainLinks, kPredicted, kRepeats, kCurvedX and up
        // The bits of one slot, all fields, and two words of padding (in a
        // predicted block: its repeats' word and the slots kept whole, and
        // padding only where those are fewer than two words); 0 for a block
        // whose slots are all alike (no words).
        uint8_t words = 0;
        // Slots whose x, y and z are small (0..kSmall) and stored as they
        // are rather than from the base: an object's header (its tool) and
        // its empty one-slot chains lie between the points of paths far
        // from the origin, whose range would otherwise span both. Never set
        // in a block without words. In a predicted block: the slots whose
        // x, y and z are kept whole.
        uint64_t small_rows = 0;
        uint64_t* data = nullptr; // `words` words in the store's arena
        static constexpr int32_t kSmall = 255;

        bool plain_links() const { return (mode & kPlainLinks) != 0; }
        bool predicted() const { return (mode & kPredicted) != 0; }

        // The link field of slot j. The coordinates are read only through
        // record(): a small slot's count from 0, not from the base.
        uint32_t link_field(size_t j) const
        {
            if (words == 0)
                return base[4];
            return base[4] + packed_offset(j, 4);
        }
        // Without a branch on the width: a field of width 0 reads padding
        // and masks it all away.
        uint32_t packed_offset(size_t j, int f) const
        {
            const auto k = static_cast<size_t>(f);
            const unsigned w = bits[k];
            // Field f's column starts at word offset[f]: 64 values of w bits.
            const size_t at = size_t {offset[k]} * 64 + j * w;
            const size_t word = at >> 6;
            const unsigned shift = at & 63;
            // Two words of padding after the last column keep both reads
            // inside the block.
            const uint64_t v = (data[word] >> shift) | ((data[word + 1] << 1) << (63 - shift));
            return static_cast<uint32_t>(v & ((uint64_t {1} << w) - 1));
        }
        // Slot j of a block not predicted.
        PathVector record(size_t j) const
        {
            if (words == 0)
                return PathVector {static_cast<int32_t>(base[0]), static_cast<int32_t>(base[1]),
                                   static_cast<int32_t>(base[2]), static_cast<int32_t>(base[3])};
            // A small slot's coordinates count from 0.
            const uint32_t from = ((small_rows >> j) & 1) != 0 ? 0u : ~0u;
            return PathVector {static_cast<int32_t>(base[0] + packed_offset(j, 0)),
                               static_cast<int32_t>((base[1] & from) + packed_offset(j, 1)),
                               static_cast<int32_t>((base[2] & from) + packed_offset(j, 2)),
                               static_cast<int32_t>((base[3] & from) + packed_offset(j, 3))};
        }
        int32_t link(size_t slot) const
        {
            const uint32_t v = link_field(slot & kMask);
            if (plain_links() || v == 0)
                return static_cast<int32_t>(v);
            return v == 1 ? -1 : static_cast<int32_t>(static_cast<uint32_t>(slot) + v - 1);
        }
        // Arena: a WordArena, or the words of PackedBlocks.
        template <typename Arena>
        void pack(size_t first_slot, const PathVector* records, const int32_t* links, Arena& arena);
        void unpack(size_t first_slot, PathVector* records, int32_t* links) const;
        template <typename Arena>
        void release(Arena& arena);
    };
    // A large drawing has a million blocks and more.
    static_assert(sizeof(Block) == 48);
    static_assert(kFields * 32 + 2 <= 255, "a block's words fit their count");
    void pack(size_t block, const PathVector* records, const int32_t* links)
    {
        blocks_[block].pack(block << kShift, records, links, arena_);
        stamp_ = new_stamp();
    }
    // A slot of a predicted block: the block is unpacked whole into the
    // calling thread's copy, kept for the next read of this store's block
    // as long as the store's stamp stays: reading a path slot by slot
    // unpacks each block once.
    PathVector predicted_record(size_t block, size_t j) const;
    // A number no store had before: every store takes one when it is made
    // and again whenever a packed block may change, so that a thread's
    // unpacked copy names the contents it came from.
    static uint64_t new_stamp();

    using OpenBlock = PlainBlock;

    WordArena arena_;
    std::vector<Block> blocks_;
    size_t size_ = 0;
    uint64_t stamp_ = new_stamp();
    // Blocks held unpacked for writing, block b at place b % kOpenBlocks
    // (open_tag_ names the block there, kNone none): a chain is written (its
    // links, then its records) without packing a block twice, and a write
    // far away packs only the one block it displaces.
    static constexpr size_t kOpenBlocks = 16;
    static constexpr size_t kOpenMask = kOpenBlocks - 1;
    static constexpr size_t kNone = ~size_t {0};
    std::array<size_t, kOpenBlocks> open_tag_ = make_no_tags();
    std::array<OpenBlock, kOpenBlocks> open_ {};

    static constexpr std::array<size_t, kOpenBlocks> make_no_tags()
    {
        std::array<size_t, kOpenBlocks> t {};
        t.fill(kNone);
        return t;
    }
    OpenBlock& open_block(size_t block)
    {
        if (open_tag_[block & kOpenMask] == block)
            return open_[block & kOpenMask];
        return switch_open(block);
    }
    OpenBlock& switch_open(size_t block);
    void close_open();
};

class SlotStore::PackedBlocks {
public:
    // The slots from..from+n-1 from plain arrays, `from` starting a block;
    // the slots after them in their last block are free ones. What was
    // packed before and not put into a store is dropped.
    void pack(size_t from, size_t n, const PathVector* records, const int32_t* links);
    bool empty() const { return blocks_.empty(); }

private:
    friend class SlotStore;
    // The blocks' words go one after the other into a buffer kept from
    // pack to pack (its pages are faulted in once); a store copies them
    // into its own arena.
    struct Words {
        uint64_t* next = nullptr;
        uint64_t* take(size_t words)
        {
            uint64_t* p = next;
            next += words;
            return p;
        }
        void give_back(uint64_t*, size_t) { }
    };
    size_t first_block_ = 0;
    std::vector<Block> blocks_;
    std::unique_ptr<uint64_t[]> words_;
    size_t words_size_ = 0;
};

// Read-only views of the pool's two tables, indexed and iterated like
// arrays of plain values.
template <typename T, typename Read>
class SlotView {
public:
    using value_type = T;
    using size_type = size_t;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T;
        const_iterator() = default;
        const_iterator(const SlotStore* s, size_t i) : store_(s), i_(i) { }
        T operator*() const { return Read {}(*store_, i_); }
        T operator[](difference_type n) const { return Read {}(*store_, i_ + static_cast<size_t>(n)); }
        const_iterator& operator++()
        {
            ++i_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator t = *this;
            ++i_;
            return t;
        }
        const_iterator& operator--()
        {
            --i_;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator t = *this;
            --i_;
            return t;
        }
        const_iterator& operator+=(difference_type n)
        {
            i_ += static_cast<size_t>(n);
            return *this;
        }
        const_iterator& operator-=(difference_type n)
        {
            i_ -= static_cast<size_t>(n);
            return *this;
        }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b)
        {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

    private:
        const SlotStore* store_ = nullptr;
        size_t i_ = 0;
    };
    using iterator = const_iterator;

    explicit SlotView(const SlotStore& store) : store_(&store) { }
    size_t size() const { return store_->size(); }
    bool empty() const { return size() == 0; }
    T operator[](size_t i) const { return Read {}(*store_, i); }
    const_iterator begin() const { return const_iterator(store_, 0); }
    const_iterator end() const { return const_iterator(store_, size()); }

    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    friend bool operator==(const SlotView& a, const std::vector<T>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const SlotView& a, const SlotView& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    const SlotStore* store_;
};

struct ReadRecord {
    PathVector operator()(const SlotStore& s, size_t i) const { return s.record(i); }
};
struct ReadLink {
    int32_t operator()(const SlotStore& s, size_t i) const { return s.link(i); }
};
using RecordView = SlotView<PathVector, ReadRecord>;
using LinkView = SlotView<int32_t, ReadLink>;

} // namespace korvida
