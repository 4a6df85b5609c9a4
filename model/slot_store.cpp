// Packing and unpacking the vector pool's blocks of slots.
#include "model/slot_store.h"

#include "platform/large_tables.h"
#include "platform/processor.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The packing compiled for AVX2 besides, where the compiler can (clang, on
// x86-64) and the build does not take AVX2 for granted anyway.
#if defined(__clang__) && defined(__x86_64__) && !defined(__AVX2__)
#define KORVIDA_AVX2_PACKING 1
#else
#define KORVIDA_AVX2_PACKING 0
#endif

namespace korvida {

namespace {

// The arena's pieces: the first small, for the many small stores (an
// object's copy, a step of the undo ring), doubling up to pieces of huge
// pages for the stores of large drawings.
constexpr size_t kFirstPieceWords = size_t {16} << 10;  // 128 KB
constexpr size_t kLargestPieceWords = size_t {1} << 19; // 4 MB

// A run's last, partial block (take slots) as a whole one, zero beyond its
// end, in r and l; rs and ls then point there.
void pad_last_block(size_t take, const PathVector*& rs, const int32_t*& ls,
                    std::array<PathVector, SlotStore::kBlockSlots>& r, std::array<int32_t, SlotStore::kBlockSlots>& l)
{
    if (take == SlotStore::kBlockSlots)
        return;
    r.fill(PathVector {});
    l.fill(0);
    std::copy_n(rs, take, r.data());
    std::copy_n(ls, take, l.data());
    rs = r.data();
    ls = l.data();
}

// Zigzagged differences (0, 1, 2, 3, 4 ... for 0, -1, 1, -2, 2 ...) back
// as signed ones.
uint32_t unzigzag(uint32_t z)
{
    return (z >> 1) ^ (0u - (z & 1));
}

// A column of 64 values of W bits fills W words exactly: value j at bit
// j * W. Both directions are written out per width, every shift known
// when compiled, since packing and unpacking blocks is most of what
// storing and reading a large drawing costs.
template <unsigned W, size_t... J>
void read_bits(const uint64_t* column, uint32_t* d, std::index_sequence<J...>)
{
    std::array<uint64_t, W> words;
    std::memcpy(words.data(), column, W * sizeof(uint64_t));
    auto get = [&]<size_t j>(std::integral_constant<size_t, j>) {
        constexpr size_t at = j * W, word = at / 64, shift = at % 64;
        uint64_t v = words[word] >> shift;
        if constexpr (shift + W > 64)
            v |= words[word + 1] << (64 - shift);
        d[j] = static_cast<uint32_t>(v & ((uint64_t {1} << W) - 1));
    };
    (get(std::integral_constant<size_t, J> {}), ...);
}

using ReadColumn = void (*)(const uint64_t*, uint32_t*);

template <size_t... W>
constexpr std::array<ReadColumn, sizeof...(W)> column_readers(std::index_sequence<W...>)
{
    return {[](const uint64_t* column, uint32_t* d) {
        if constexpr (W > 0)
            read_bits<W>(column, d, std::make_index_sequence<SlotStore::kBlockSlots> {});
        else
            std::fill_n(d, SlotStore::kBlockSlots, 0u);
    }...};
}
constexpr auto kColumnReaders = column_readers(std::make_index_sequence<33> {});

// The 64 values of w bits from `column` on.
void read_column(const uint64_t* column, unsigned w, std::array<uint32_t, SlotStore::kBlockSlots>& d)
{
    kColumnReaders[w](column, d.data());
}

// What a predicted block's slots are predicted from. A slot that repeats
// the slot before (an arc's end point, written again as the next arc's
// start) is marked and needs no bits. A slot apart from the points is
// predicted as the last such slot before it (0 for the first). Any other
// slot is a point. Each of its fields is predicted on the line through the
// last two points before it, or, in a field marked curved and after three
// points, on the parabola through the last three: along a chord of an arc
// the line is off by the bend from point to point, the parabola only by
// how the bend changes. The block's first point stands in for points not
// there; marked slots and those apart are no points here. Packing and
// unpacking keep it alike.
//
// Slots apart from the points: a free slot (an empty chain's) and a
// chain's header hold small values and lie between the points of paths.
bool apart_from_points(uint32_t code)
{
    return code == static_cast<uint32_t>(CODE_FREE) || code == static_cast<uint32_t>(CODE_HEADER);
}

std::atomic<uint64_t> next_store_stamp {1};

} // namespace

uint64_t SlotStore::new_stamp()
{
    return next_store_stamp.fetch_add(1, std::memory_order_relaxed);
}

PathVector SlotStore::predicted_record(size_t block, size_t j) const
{
    struct Unpacked {
        uint64_t stamp = 0; // no store's
        size_t block = 0;
        std::array<PathVector, kBlockSlots> records;
    };
    thread_local Unpacked last;
    if (last.stamp != stamp_ || last.block != block) {
        blocks_[block].unpack(block << kShift, last.records.data(), nullptr);
        last.stamp = stamp_;
        last.block = block;
    }
    return last.records[j];
}

void SlotStore::WordArena::FreePiece::operator()(uint64_t* p) const
{
    std::free(p);
}

SlotStore::WordArena::~WordArena()
{
    (void)take_spare();
}

SlotStore::WordArena::WordArena(WordArena&& other) noexcept
    : spare_(other.take_spare()), pieces_(std::move(other.pieces_)), next_(std::exchange(other.next_, nullptr)),
      left_(std::exchange(other.left_, 0)), piece_words_(std::exchange(other.piece_words_, 0)),
      free_(std::move(other.free_))
{
    other.clear();
}

SlotStore::WordArena& SlotStore::WordArena::operator=(WordArena&& other) noexcept
{
    if (this != &other) {
        (void)take_spare();
        spare_ = other.take_spare();
        pieces_ = std::move(other.pieces_);
        next_ = std::exchange(other.next_, nullptr);
        left_ = std::exchange(other.left_, 0);
        piece_words_ = std::exchange(other.piece_words_, 0);
        free_ = std::move(other.free_);
        other.clear();
    }
    return *this;
}

SlotStore::WordArena::Piece SlotStore::WordArena::new_piece(size_t words)
{
    const size_t bytes = words * sizeof(uint64_t);
    // Huge-page pieces start on a huge page, so that all of them can be one.
    const size_t alignment = std::min(bytes, size_t {2} << 20);
    auto* piece = static_cast<uint64_t*>(std::aligned_alloc(alignment, bytes));
    if (!piece)
        throw std::bad_alloc();
    advise_huge_pages(piece, bytes);
    return Piece(piece);
}

void SlotStore::WordArena::start_spare()
{
    try {
        spare_ = new_piece(kLargestPieceWords);
    } catch (const std::bad_alloc&) {
        return; // the next piece is taken when it is needed, or not at all
    }
    try {
        faulting_ = std::thread([piece = spare_.get()] {
            // A write per small page: the words are not read before take
            // hands them out and they are written then.
            constexpr size_t kPageWords = 4096 / sizeof(uint64_t);
            for (size_t w = 0; w < kLargestPieceWords; w += kPageWords)
                piece[w] = 0;
        });
    } catch (const std::system_error&) {
        // No thread to spare: the pages are faulted in as they are written.
    }
}

SlotStore::WordArena::Piece SlotStore::WordArena::take_spare()
{
    if (faulting_.joinable())
        faulting_.join();
    return std::move(spare_);
}

uint64_t* SlotStore::WordArena::take(size_t words)
{
    if (words < free_.size() && !free_[words].empty()) {
        uint64_t* p = free_[words].back();
        free_[words].pop_back();
        return p;
    }
    if (left_ < words) {
        piece_words_ = std::clamp(2 * piece_words_, kFirstPieceWords, kLargestPieceWords);
        Piece piece = piece_words_ == kLargestPieceWords ? take_spare() : nullptr;
        if (!piece)
            piece = new_piece(piece_words_);
        next_ = piece.get();
        left_ = piece_words_;
        pieces_.push_back(std::move(piece));
        if (piece_words_ == kLargestPieceWords)
            start_spare();
    }
    uint64_t* p = next_;
    next_ += words;
    left_ -= words;
    return p;
}

void SlotStore::WordArena::give_back(uint64_t* data, size_t words)
{
    if (!data)
        return;
    if (free_.size() <= words)
        free_.resize(words + 1);
    free_[words].push_back(data);
}

void SlotStore::WordArena::clear()
{
    (void)take_spare();
    pieces_.clear();
    next_ = nullptr;
    left_ = 0;
    piece_words_ = 0;
    free_.clear();
}

template <typename Arena>
void SlotStore::Block::release(Arena& arena)
{
    arena.give_back(data, words);
    data = nullptr;
    words = 0;
}

// The packing itself, twice: as the target machine takes it, and for
// processors with 256-bit integer vectors (AVX2), which pack a block in
// less than half the time (its records turned into columns, the columns'
// differences, widths and bits eight lanes at a time). Both pack every
// block to the same words; which one runs is decided once, from the
// processor.
#define KORVIDA_BLOCK_PACKING BlockPacking
#define KORVIDA_PACKING_HELPERS block_packing
#if defined(__AVX2__)
#define KORVIDA_PACKING_AVX2 1
#else
#define KORVIDA_PACKING_AVX2 0
#endif
#include "model/slot_store_packing.inc"
#undef KORVIDA_BLOCK_PACKING
#undef KORVIDA_PACKING_HELPERS
#undef KORVIDA_PACKING_AVX2

#if KORVIDA_AVX2_PACKING
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#define KORVIDA_BLOCK_PACKING BlockPackingAvx2
#define KORVIDA_PACKING_HELPERS block_packing_avx2
#define KORVIDA_PACKING_AVX2 1
#include "model/slot_store_packing.inc"
#undef KORVIDA_BLOCK_PACKING
#undef KORVIDA_PACKING_HELPERS
#undef KORVIDA_PACKING_AVX2
#pragma clang attribute pop
#endif

namespace {

bool avx2_at_hand()
{
    return KORVIDA_AVX2_PACKING && processor_has_avx2();
}

// Read by every thread that packs; changed only where nothing packs.
std::atomic<bool> packing_with_avx2 {avx2_at_hand()};

} // namespace

bool SlotStore::packs_with_avx2()
{
    return packing_with_avx2.load(std::memory_order_relaxed);
}

bool SlotStore::pack_with_avx2(bool wanted)
{
    packing_with_avx2.store(wanted && avx2_at_hand(), std::memory_order_relaxed);
    return packs_with_avx2();
}

template <typename Arena>
void SlotStore::Block::pack(size_t first_slot, const PathVector* records, const int32_t* links, Arena& arena)
{
#if KORVIDA_AVX2_PACKING
    if (packing_with_avx2.load(std::memory_order_relaxed)) {
        BlockPackingAvx2::pack(*this, first_slot, records, links, arena);
        return;
    }
#endif
    BlockPacking::pack(*this, first_slot, records, links, arena);
}

void SlotStore::Block::unpack(size_t first_slot, PathVector* records, int32_t* links) const
{
    if (words == 0 && (plain_links() || base[4] == 0)) {
        // Every slot alike, as a block never written is.
        if (records)
            std::fill_n(records, kBlockSlots,
                        PathVector {static_cast<int32_t>(base[0]), static_cast<int32_t>(base[1]),
                                    static_cast<int32_t>(base[2]), static_cast<int32_t>(base[3])});
        if (links)
            std::fill_n(links, kBlockSlots, static_cast<int32_t>(base[4]));
        return;
    }
    // A column at a time.
    std::array<std::array<uint32_t, kBlockSlots>, kFields> v;
    for (size_t f = 0; f < kFields; ++f) {
        if ((f == 4 && !links) || (f != 4 && !records))
            continue;
        read_column(data + offset[f], bits[f], v[f]);
        if (predicted() && f >= 1 && f <= 3)
            continue;
        for (uint32_t& value : v[f])
            value += base[f];
    }
    if (records && predicted()) {
        // Slot by slot from the prediction, or as kept whole.
        const uint64_t* kept = data + offset[4] + bits[4];
        const uint64_t repeats = (mode & kRepeats) != 0 ? *kept++ : 0;
        size_t half = 0;
        std::array<uint32_t, 3> last {base[1], base[2], base[3]}, second = last, third = last, aside {};
        size_t points = 0;
        for (size_t j = 0; j < kBlockSlots; ++j) {
            const bool apart = apart_from_points(v[0][j]);
            const bool repeat = ((repeats >> j) & 1) != 0;
            std::array<uint32_t, 3> point;
            if (repeat) {
                point = {v[1][j - 1], v[2][j - 1], v[3][j - 1]};
            } else if ((small_rows >> j) & 1) {
                for (uint32_t& value : point) {
                    value = static_cast<uint32_t>(kept[half / 2] >> (32 * (half & 1)));
                    ++half;
                }
            } else {
                for (size_t f = 0; f < 3; ++f) {
                    const bool curve = points >= 3 && ((mode >> f) & kCurvedX) != 0;
                    const uint32_t expected = apart ? aside[f]
                        : curve                     ? 3 * (last[f] - second[f]) + third[f]
                                                    : 2 * last[f] - second[f];
                    point[f] = expected + unzigzag(v[f + 1][j]);
                }
            }
            for (size_t f = 0; f < 3; ++f)
                v[f + 1][j] = point[f];
            if (apart) {
                aside = point;
            } else if (!repeat) {
                third = second;
                second = last;
                last = point;
                ++points;
            }
        }
    } else if (records) {
        // The small slots' coordinates count from 0.
        for (size_t j = 0; small_rows != 0 && j < kBlockSlots; ++j) {
            if ((small_rows >> j) & 1) {
                for (size_t f = 1; f < 4; ++f)
                    v[f][j] -= base[f];
            }
        }
    }
    if (records) {
        for (size_t j = 0; j < kBlockSlots; ++j)
            records[j] = PathVector {static_cast<int32_t>(v[0][j]), static_cast<int32_t>(v[1][j]),
                                     static_cast<int32_t>(v[2][j]), static_cast<int32_t>(v[3][j])};
    }
    if (links) {
        for (size_t j = 0; j < kBlockSlots; ++j) {
            const uint32_t u = v[4][j];
            links[j] = plain_links() || u == 0 ? static_cast<int32_t>(u)
                : u == 1                       ? -1
                                               : static_cast<int32_t>(static_cast<uint32_t>(first_slot + j) + u - 1);
        }
    }
}

SlotStore::SlotStore(const SlotStore& other)
    : blocks_(other.blocks_), size_(other.size_), open_tag_(other.open_tag_), open_(other.open_)
{
    // The copied blocks still name the other store's words.
    for (Block& b : blocks_) {
        if (b.data) {
            const uint64_t* from = b.data;
            b.data = arena_.take(b.words);
            std::memcpy(b.data, from, b.words * sizeof(uint64_t));
        }
    }
}

SlotStore& SlotStore::operator=(const SlotStore& other)
{
    if (this != &other) {
        SlotStore copy(other);
        *this = std::move(copy);
    }
    return *this;
}

SlotStore::SlotStore(SlotStore&& other) noexcept
    : arena_(std::move(other.arena_)), blocks_(std::move(other.blocks_)), size_(other.size_),
      open_tag_(other.open_tag_), open_(other.open_)
{
    other.blocks_.clear();
    other.size_ = 0;
    other.open_tag_ = make_no_tags();
    other.stamp_ = new_stamp();
}

SlotStore& SlotStore::operator=(SlotStore&& other) noexcept
{
    if (this != &other) {
        arena_ = std::move(other.arena_);
        blocks_ = std::move(other.blocks_);
        size_ = other.size_;
        open_tag_ = other.open_tag_;
        open_ = other.open_;
        other.blocks_.clear();
        other.size_ = 0;
        other.open_tag_ = make_no_tags();
        stamp_ = new_stamp();
        other.stamp_ = new_stamp();
    }
    return *this;
}

SlotStore::OpenBlock& SlotStore::switch_open(size_t block)
{
    const size_t place = block & kOpenMask;
    OpenBlock& b = open_[place];
    if (open_tag_[place] != kNone)
        pack(open_tag_[place], b.records.data(), b.links.data());
    blocks_[block].unpack(block << kShift, b.records.data(), b.links.data());
    open_tag_[place] = block;
    return b;
}

void SlotStore::close_open()
{
    for (size_t place = 0; place < kOpenBlocks; ++place) {
        const size_t block = open_tag_[place];
        if (block != kNone)
            pack(block, open_[place].records.data(), open_[place].links.data());
    }
    open_tag_ = make_no_tags();
}

void SlotStore::link_run(size_t from, size_t n)
{
    const size_t end = from + n;
    for (size_t s = from; s < end;) {
        OpenBlock& b = open_block(s >> kShift);
        const size_t stop = std::min(end, ((s >> kShift) + 1) << kShift);
        for (; s < stop; ++s)
            b.links[s & kMask] = static_cast<int32_t>(s + 1);
    }
    set_link(end - 1, -1);
}

size_t SlotStore::write_along_links(size_t from, size_t n, size_t last, const PathVector* records)
{
    size_t done = 0;
    for (size_t s = from; done < n;) {
        OpenBlock& b = open_block(s >> kShift);
        const size_t stop = std::min(s + (n - done), ((s >> kShift) + 1) << kShift);
        for (; s < stop; ++s) {
            const int32_t l = b.links[s & kMask];
            if (l < 0 || static_cast<size_t>(l) != s + 1 || s + 1 > last)
                return done;
            b.records[s & kMask] = records[done++];
        }
    }
    return done;
}

void SlotStore::assign_zero(size_t n)
{
    open_tag_ = make_no_tags();
    blocks_.clear();
    arena_.clear();
    blocks_.resize((n + kMask) >> kShift);
    size_ = n;
    stamp_ = new_stamp();
}

void SlotStore::resize(size_t n)
{
    const size_t block_count = (n + kMask) >> kShift;
    if (n < size_) {
        close_open();
        for (size_t b = block_count; b < blocks_.size(); ++b)
            blocks_[b].release(arena_);
        blocks_.resize(block_count);
        // Slots past the end stay zero, so that growing again finds them free.
        if ((n & kMask) != 0) {
            OpenBlock& last = open_block(block_count - 1);
            std::fill(last.records.begin() + static_cast<std::ptrdiff_t>(n & kMask), last.records.end(), PathVector {});
            std::fill(last.links.begin() + static_cast<std::ptrdiff_t>(n & kMask), last.links.end(), 0);
        }
    } else {
        resize_large_table(blocks_, block_count);
    }
    size_ = n;
    stamp_ = new_stamp();
}

size_t SlotStore::packed_words() const
{
    size_t words = 0;
    for (const Block& b : blocks_)
        words += b.words;
    return words;
}

void SlotStore::reserve(size_t n)
{
    reserve_large_table(blocks_, (n + kMask) >> kShift);
}

void SlotStore::read(size_t from, size_t n, PathVector* records, int32_t* links) const
{
    std::array<PathVector, kBlockSlots> r;
    std::array<int32_t, kBlockSlots> l;
    const size_t end = from + n;
    for (size_t s = from; s < end;) {
        const size_t block = s >> kShift;
        const size_t j0 = s & kMask;
        const size_t take = std::min(kBlockSlots - j0, end - s);
        const PathVector* rs = open_[block & kOpenMask].records.data();
        const int32_t* ls = open_[block & kOpenMask].links.data();
        if (open_tag_[block & kOpenMask] != block) {
            blocks_[block].unpack(block << kShift, records ? r.data() : nullptr, links ? l.data() : nullptr);
            rs = r.data();
            ls = l.data();
        }
        if (records)
            std::copy_n(rs + j0, take, records + (s - from));
        if (links)
            std::copy_n(ls + j0, take, links + (s - from));
        s += take;
    }
}

void SlotStore::write_run(size_t from, size_t n, const PathVector* records, const int32_t* links)
{
    close_open();
    std::array<PathVector, kBlockSlots> r;
    std::array<int32_t, kBlockSlots> l;
    for (size_t done = 0; done < n; done += kBlockSlots) {
        const size_t take = std::min(kBlockSlots, n - done);
        const PathVector* rs = records + done;
        const int32_t* ls = links + done;
        pad_last_block(take, rs, ls, r, l);
        pack((from + done) >> kShift, rs, ls);
    }
}

void SlotStore::PackedBlocks::pack(size_t from, size_t n, const PathVector* records, const int32_t* links)
{
    first_block_ = from >> kShift;
    blocks_.assign((n + kMask) >> kShift, Block {});
    // The most a block takes: every field 32 bits wide, and the padding.
    const size_t most = blocks_.size() * (kFields * 32 + 2);
    if (most > words_size_) {
        words_ = std::make_unique_for_overwrite<uint64_t[]>(most);
        words_size_ = most;
    }
    Words words {words_.get()};
    std::array<PathVector, kBlockSlots> r;
    std::array<int32_t, kBlockSlots> l;
    for (size_t b = 0, done = 0; done < n; ++b, done += kBlockSlots) {
        const size_t take = std::min(kBlockSlots, n - done);
        const PathVector* rs = records + done;
        const int32_t* ls = links + done;
        pad_last_block(take, rs, ls, r, l);
        blocks_[b].pack(from + done, rs, ls, words);
    }
}

void SlotStore::put_blocks(PackedBlocks& packed)
{
    for (size_t b = 0; b < packed.blocks_.size(); ++b) {
        const size_t block = packed.first_block_ + b;
        if (open_tag_[block & kOpenMask] == block)
            open_tag_[block & kOpenMask] = kNone; // free slots only, as the packed ones say again
        Block& to = blocks_[block];
        to.release(arena_);
        to = packed.blocks_[b];
        if (to.data) {
            const uint64_t* from = to.data;
            to.data = arena_.take(to.words);
            std::memcpy(to.data, from, to.words * sizeof(uint64_t));
        }
    }
    packed.blocks_.clear();
    stamp_ = new_stamp();
}

} // namespace korvida
