// Packing and unpacking the vector pool's blocks of slots.
#include "model/slot_store.h"

#include "platform/large_tables.h"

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

// Signed differences as unsigned values whose bit width follows their size:
// 0, -1, 1, -2, 2 ... as 0, 1, 2, 3, 4 ...
uint32_t zigzag(uint32_t d)
{
    return (d << 1) ^ (0u - (d >> 31));
}
uint32_t unzigzag(uint32_t z)
{
    return (z >> 1) ^ (0u - (z & 1));
}

// A column of 64 values of W bits fills W words exactly: value j at bit
// j * W. Both directions are written out per width, every shift known
// when compiled, since packing and unpacking blocks is most of what
// storing and reading a large drawing costs.
template <unsigned W, size_t... J>
void write_bits(const uint32_t* values, uint32_t from, uint64_t left_out, uint64_t* column, std::index_sequence<J...>)
{
    std::array<uint64_t, W> words {};
    auto put = [&]<size_t j>(std::integral_constant<size_t, j>) {
        constexpr size_t at = j * W, word = at / 64, shift = at % 64;
        const uint64_t d = (values[j] - from) & (((left_out >> j) & 1) - 1);
        words[word] |= d << shift;
        if constexpr (shift + W > 64)
            words[word + 1] |= d >> (64 - shift);
    };
    (put(std::integral_constant<size_t, J> {}), ...);
    std::memcpy(column, words.data(), W * sizeof(uint64_t));
}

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

using WriteColumn = void (*)(const uint32_t*, uint32_t, uint64_t, uint64_t*);
using ReadColumn = void (*)(const uint64_t*, uint32_t*);

template <size_t... W>
constexpr std::array<WriteColumn, sizeof...(W)> column_writers(std::index_sequence<W...>)
{
    return {[](const uint32_t* values, uint32_t from, uint64_t left_out, uint64_t* column) {
        if constexpr (W > 0)
            write_bits<W>(values, from, left_out, column, std::make_index_sequence<SlotStore::kBlockSlots> {});
    }...};
}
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
constexpr auto kColumnWriters = column_writers(std::make_index_sequence<33> {});
constexpr auto kColumnReaders = column_readers(std::make_index_sequence<33> {});

// 64 values, each less `from` below 2^w, into w words from `column` on; the
// slots of `left_out` as 0.
void write_column(const std::array<uint32_t, SlotStore::kBlockSlots>& values, uint32_t from, unsigned w,
                  uint64_t* column, uint64_t left_out = 0)
{
    kColumnWriters[w](values.data(), from, left_out, column);
}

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

// The index of the highest slot of `slots`, which is not empty.
size_t highest(uint64_t slots)
{
    return static_cast<size_t>(63 - std::countl_zero(slots));
}

// The bits each of a block's 64 zigzagged differences needs.
void needs_of(const std::array<uint32_t, SlotStore::kBlockSlots>& z,
              std::array<uint8_t, SlotStore::kBlockSlots>& need)
{
#if defined(__SSE2__)
    // Four at a time, from the exponent of each value as a double (exact
    // for 32 bits): a value of n bits, 2^(n-1) or more, has exponent
    // 1022 + n; 0 has exponent 0 and needs none.
    const __m128i sign = _mm_set1_epi32(INT32_MIN);
    const __m128d half_range = _mm_set1_pd(2147483648.0);
    const __m128i exponent_of_one_bit = _mm_set1_epi32(1022);
    auto four = [&](size_t k) {
        // Unsigned values through the signed conversion, 2^31 taken away
        // and added back.
        const __m128i s = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(z.data() + k)), sign);
        const __m128d low = _mm_add_pd(_mm_cvtepi32_pd(s), half_range);
        const __m128d high = _mm_add_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(s, 0xee)), half_range);
        const __m128i e = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(_mm_srli_epi64(_mm_castpd_si128(low), 52)),
                                                          _mm_castsi128_ps(_mm_srli_epi64(_mm_castpd_si128(high), 52)),
                                                          _MM_SHUFFLE(2, 0, 2, 0)));
        return _mm_and_si128(_mm_sub_epi32(e, exponent_of_one_bit), _mm_cmpgt_epi32(e, _mm_setzero_si128()));
    };
    for (size_t k = 0; k < SlotStore::kBlockSlots; k += 16) {
        const __m128i lower = _mm_packs_epi32(four(k), four(k + 4));
        const __m128i upper = _mm_packs_epi32(four(k + 8), four(k + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(need.data() + k), _mm_packus_epi16(lower, upper));
    }
#else
    for (size_t j = 0; j < SlotStore::kBlockSlots; ++j)
        need[j] = static_cast<uint8_t>(std::bit_width(z[j]));
#endif
}

// Above every need (a difference needs at most 32 bits).
constexpr unsigned kAboveEveryNeed = 33;

// The widest need below w (at most kAboveEveryNeed), or 0 where there is
// none.
unsigned widest_below(const std::array<uint8_t, SlotStore::kBlockSlots>& need, unsigned w)
{
#if defined(__SSE2__)
    // Needs and w are at most 33: the signed compare of bytes is the
    // unsigned one.
    const __m128i width = _mm_set1_epi8(static_cast<char>(w));
    __m128i widest = _mm_setzero_si128();
    for (size_t k = 0; k < SlotStore::kBlockSlots; k += 16) {
        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(need.data() + k));
        widest = _mm_max_epu8(widest, _mm_and_si128(n, _mm_cmpgt_epi8(width, n)));
    }
    widest = _mm_max_epu8(widest, _mm_srli_si128(widest, 8));
    widest = _mm_max_epu8(widest, _mm_srli_si128(widest, 4));
    widest = _mm_max_epu8(widest, _mm_srli_si128(widest, 2));
    widest = _mm_max_epu8(widest, _mm_srli_si128(widest, 1));
    return static_cast<unsigned>(_mm_cvtsi128_si32(widest) & 0xff);
#else
    unsigned widest = 0;
    for (const uint8_t n : need)
        widest = n < w ? std::max<unsigned>(widest, n) : widest;
    return widest;
#endif
}

// The slots whose need is more than w bits.
uint64_t slots_over(const std::array<uint8_t, SlotStore::kBlockSlots>& need, unsigned w)
{
    uint64_t over = 0;
#if defined(__SSE2__)
    const __m128i width = _mm_set1_epi8(static_cast<char>(w));
    for (size_t k = 0; k < SlotStore::kBlockSlots; k += 16) {
        // Needs and w are at most 32: the signed compare is the unsigned one.
        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(need.data() + k));
        over |= uint64_t {static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(n, width)))} << k;
    }
#else
    for (size_t j = 0; j < SlotStore::kBlockSlots; ++j)
        over |= uint64_t {need[j] > w} << j;
#endif
    return over;
}

using Column = std::array<uint32_t, SlotStore::kBlockSlots>;

// A block's records as columns of code, x, y and z, each as its 32 bits.
void columns_of(const PathVector* records, std::array<Column, 4>& columns)
{
    static_assert(sizeof(PathVector) == 16 && offsetof(PathVector, x) == 4 && offsetof(PathVector, y) == 8 &&
                  offsetof(PathVector, z) == 12);
#if defined(__SSE2__)
    // Four records at a time, turned as a 4 by 4 matrix.
    for (size_t k = 0; k < SlotStore::kBlockSlots; k += 4) {
        const auto* r = reinterpret_cast<const __m128i*>(records + k);
        const __m128i r0 = _mm_loadu_si128(r), r1 = _mm_loadu_si128(r + 1);
        const __m128i r2 = _mm_loadu_si128(r + 2), r3 = _mm_loadu_si128(r + 3);
        const __m128i low01 = _mm_unpacklo_epi32(r0, r1), high01 = _mm_unpackhi_epi32(r0, r1);
        const __m128i low23 = _mm_unpacklo_epi32(r2, r3), high23 = _mm_unpackhi_epi32(r2, r3);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(columns[0].data() + k), _mm_unpacklo_epi64(low01, low23));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(columns[1].data() + k), _mm_unpackhi_epi64(low01, low23));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(columns[2].data() + k), _mm_unpacklo_epi64(high01, high23));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(columns[3].data() + k), _mm_unpackhi_epi64(high01, high23));
    }
#else
    for (size_t j = 0; j < SlotStore::kBlockSlots; ++j) {
        columns[0][j] = static_cast<uint32_t>(records[j].code);
        columns[1][j] = static_cast<uint32_t>(records[j].x);
        columns[2][j] = static_cast<uint32_t>(records[j].y);
        columns[3][j] = static_cast<uint32_t>(records[j].z);
    }
#endif
}

// The slots apart from the points (by their codes), and the slots whose x,
// y and z repeat the slot before.
void apart_and_repeats(const std::array<Column, 4>& columns, uint64_t& apart, uint64_t& repeats)
{
    apart = 0;
    repeats = 0;
#if defined(__SSE2__)
    const __m128i free_code = _mm_set1_epi32(CODE_FREE), header_code = _mm_set1_epi32(CODE_HEADER);
    auto lanes = [](__m128i m) { return static_cast<uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(m))); };
    for (size_t k = 0; k < SlotStore::kBlockSlots; k += 4) {
        const __m128i code = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns[0].data() + k));
        apart |= lanes(_mm_or_si128(_mm_cmpeq_epi32(code, free_code), _mm_cmpeq_epi32(code, header_code))) << k;
        __m128i same = _mm_set1_epi32(-1);
        for (size_t f = 1; f < 4; ++f) {
            const auto* column = reinterpret_cast<const __m128i*>(columns[f].data() + k);
            const __m128i here = _mm_loadu_si128(column);
            // The slots before: slot 0 has none, and its lane is dropped.
            const __m128i before = k == 0 ? _mm_slli_si128(here, 4)
                                          : _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns[f].data() + k - 1));
            same = _mm_and_si128(same, _mm_cmpeq_epi32(here, before));
        }
        repeats |= lanes(same) << k;
    }
    repeats &= ~uint64_t {1};
#else
    for (size_t j = 0; j < SlotStore::kBlockSlots; ++j) {
        apart |= uint64_t {apart_from_points(columns[0][j])} << j;
        if (j > 0) {
            const bool same = ((columns[1][j] ^ columns[1][j - 1]) | (columns[2][j] ^ columns[2][j - 1]) |
                               (columns[3][j] ^ columns[3][j - 1])) == 0;
            repeats |= uint64_t {same} << j;
        }
    }
#endif
}

// Words kept whole for n slots: x, y and z of 32 bits each.
constexpr unsigned whole_words(unsigned n)
{
    return (3 * n + 1) / 2;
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

template <typename Arena>
void SlotStore::Block::pack(size_t first_slot, const PathVector* records, const int32_t* links, Arena& arena)
{
    // Every link of the block ahead of its slot (or free, or an end): stored
    // as its distance, which is small along a chain.
    bool back = false;
    if (first_slot + kBlockSlots <= size_t {INT32_MAX}) {
        // The same test in 32 bits, where the compiler can take slots four
        // at a time: with both in the 32-bit range, a link is INT32_MAX or
        // more ahead only from slot 0 to INT32_MAX.
        const auto first = static_cast<int32_t>(first_slot);
        uint32_t any = 0;
        for (size_t j = 0; j < kBlockSlots; ++j) {
            const int32_t l = links[j];
            const int32_t slot = first + static_cast<int32_t>(j);
            any |= static_cast<uint32_t>((l != 0) & (l != -1) & ((l <= slot) | ((l == INT32_MAX) & (slot == 0))));
        }
        back = any != 0;
    } else {
        for (size_t j = 0; j < kBlockSlots; ++j) {
            const int64_t l = links[j];
            const auto slot = static_cast<int64_t>(first_slot + j);
            back |= (l != 0) & (l != -1) & ((l <= slot) | (l - slot >= INT32_MAX));
        }
    }
    mode = back ? kPlainLinks : 0;
    // The fields as columns of values whose unsigned order is their order:
    // code and link first.
    std::array<Column, 4> columns;
    columns_of(records, columns);
    std::array<std::array<uint32_t, kBlockSlots>, kFields> v;
    for (size_t j = 0; j < kBlockSlots; ++j)
        v[0][j] = columns[0][j] ^ 0x80000000u;
    if (back) {
        for (size_t j = 0; j < kBlockSlots; ++j)
            v[4][j] = static_cast<uint32_t>(links[j]) ^ 0x80000000u;
    } else {
        for (size_t j = 0; j < kBlockSlots; ++j) {
            const int32_t l = links[j];
            const uint32_t ahead = static_cast<uint32_t>(l) - static_cast<uint32_t>(first_slot + j) + 1;
            v[4][j] = l == 0 ? 0u : l == -1 ? 1u : ahead;
        }
    }
    std::array<uint32_t, kFields> lowest;
    auto from_lowest = [&](size_t f) {
        uint32_t lo = UINT32_MAX, hi = 0;
        for (size_t j = 0; j < kBlockSlots; ++j) {
            lo = std::min(lo, v[f][j]);
            hi = std::max(hi, v[f][j]);
        }
        lowest[f] = lo;
        // Back to the value itself: the stored offsets are added to it.
        base[f] = f < 4 || back ? lo ^ 0x80000000u : lo;
        bits[f] = static_cast<uint8_t>(std::bit_width(hi - lo));
    };
    from_lowest(0);
    from_lowest(4);
    // Points along curves are predicted, where that takes fewer words than
    // x, y and z from their smallest values would. Those are estimated
    // from where the values differ from the first slot's, which takes no
    // fewer bits than their range and costs less to find; the fields are
    // taken from their smallest values only in the blocks not predicted,
    // and so is the split below for small slots among far points.
    unsigned estimate = bits[0] + bits[4];
    for (size_t f = 1; f < 4; ++f) {
        const uint32_t first = columns[f][0];
        uint32_t differ = 0;
        for (size_t j = 0; j < kBlockSlots; ++j)
            differ |= columns[f][j] ^ first;
        estimate += static_cast<unsigned>(std::bit_width(differ));
    }
    // Where x, y and z are the same in every slot (free slots, a pool's
    // links being changed) nothing is left to predict.
    if (estimate > unsigned {bits[0]} + bits[4] && pack_predicted(columns, v[0], v[4], lowest, estimate, arena))
        return;
    for (size_t f = 1; f < 4; ++f) {
        for (size_t j = 0; j < kBlockSlots; ++j)
            v[f][j] = columns[f][j] ^ 0x80000000u;
    }
    for (size_t f = 1; f < 4; ++f)
        from_lowest(f);
    unsigned row = 0;
    for (size_t f = 0; f < kFields; ++f)
        row += bits[f];
    small_rows = 0;
    // The small slots' coordinates as they are and the others' from their
    // own smallest value, where that takes fewer bits.
    uint64_t small = 0;
    constexpr auto kSmallLow = 0x80000000u, kSmallHigh = 0x80000000u + static_cast<uint32_t>(kSmall);
    for (size_t j = 0; j < kBlockSlots; ++j) {
        bool is_small = true;
        for (size_t f = 1; f < 4; ++f)
            is_small &= v[f][j] >= kSmallLow && v[f][j] <= kSmallHigh;
        small |= uint64_t {is_small} << j;
    }
    if (small != 0 && ~small != 0) {
        std::array<uint32_t, 4> lo_rest {}, width {};
        unsigned split_row = bits[0] + bits[4];
        for (size_t f = 1; f < 4; ++f) {
            uint32_t lo = UINT32_MAX, hi = 0, small_hi = 0;
            for (size_t j = 0; j < kBlockSlots; ++j) {
                if ((small >> j) & 1) {
                    small_hi = std::max(small_hi, v[f][j] - kSmallLow);
                } else {
                    lo = std::min(lo, v[f][j]);
                    hi = std::max(hi, v[f][j]);
                }
            }
            lo_rest[f] = lo;
            width[f] = static_cast<uint32_t>(std::max(std::bit_width(hi - lo), std::bit_width(small_hi)));
            split_row += width[f];
        }
        // Row 0 is kept for blocks whose every slot is alike.
        if (split_row < row && split_row > 0) {
            small_rows = small;
            row = split_row;
            for (size_t f = 1; f < 4; ++f) {
                for (size_t j = 0; j < kBlockSlots; ++j)
                    v[f][j] = ((small >> j) & 1) ? v[f][j] - kSmallLow : v[f][j] - lo_rest[f];
                lowest[f] = 0; // the values above are the offsets themselves
                base[f] = lo_rest[f] ^ 0x80000000u;
                bits[f] = static_cast<uint8_t>(width[f]);
            }
        }
    }
    unsigned at = 0;
    for (size_t f = 0; f < kFields; ++f) {
        offset[f] = static_cast<uint8_t>(at);
        at += bits[f];
    }
    if (row == 0) {
        release(arena);
        return;
    }
    // A field of w bits fills w words for the block's slots, one after the
    // other; two more words pad the reads of the last fields.
    if (words != row + 2 || !data) {
        release(arena);
        data = arena.take(row + 2);
        words = static_cast<uint8_t>(row + 2);
    }
    uint64_t* out = data;
    // The columns fill words 0..row-1 completely (64 values of w bits are w
    // words).
    for (size_t f = 0; f < kFields; ++f)
        write_column(v[f], lowest[f], bits[f], out + offset[f]);
    out[row] = 0;
    out[row + 1] = 0;
}

template <typename Arena>
bool SlotStore::Block::pack_predicted(const std::array<std::array<uint32_t, kBlockSlots>, 4>& columns,
                                      const std::array<uint32_t, kBlockSlots>& codes,
                                      const std::array<uint32_t, kBlockSlots>& links,
                                      const std::array<uint32_t, kFields>& lowest, unsigned offset_row, Arena& arena)
{
    // The coordinates: x, y, z at 0, 1, 2.
    const Column* const u = &columns[1];
    uint64_t repeats = 0, apart = 0;
    apart_and_repeats(columns, apart, repeats);
    const uint64_t no_points = repeats | apart;
    const size_t first_point = ~no_points != 0 ? static_cast<size_t>(std::countr_zero(~no_points)) : 0;
    const std::array<uint32_t, 3> start {u[0][first_point], u[1][first_point], u[2][first_point]};
    // The differences from both predictions, zigzagged: for most slots from
    // the slots right before, at once for all; then the slots near those
    // that are no points, one by one.
    std::array<std::array<uint32_t, kBlockSlots>, 3> line, curve;
    for (size_t f = 0; f < 3; ++f) {
        const auto& c = u[f];
        line[f][0] = line[f][1] = curve[f][0] = curve[f][1] = curve[f][2] = 0;
        for (size_t j = 2; j < kBlockSlots; ++j)
            line[f][j] = zigzag(c[j] - (2 * c[j - 1] - c[j - 2]));
        for (size_t j = 3; j < kBlockSlots; ++j)
            curve[f][j] = zigzag(c[j] - (3 * (c[j - 1] - c[j - 2]) + c[j - 3]));
    }
    const uint64_t near_no_points = (no_points << 1) | (no_points << 2) | (no_points << 3) | 7;
    for (uint64_t rest = (apart | near_no_points) & ~repeats; rest != 0; rest &= rest - 1) {
        const auto j = static_cast<size_t>(std::countr_zero(rest));
        const uint64_t before = (uint64_t {1} << j) - 1;
        if ((apart >> j) & 1) {
            const uint64_t aside = apart & before;
            for (size_t f = 0; f < 3; ++f)
                line[f][j] = curve[f][j] = zigzag(u[f][j] - (aside != 0 ? u[f][highest(aside)] : 0));
            continue;
        }
        // The last three points before, as many as there are.
        std::array<size_t, 3> at {};
        int n = 0;
        for (uint64_t points = ~no_points & before; points != 0 && n < 3; ++n) {
            at[static_cast<size_t>(n)] = highest(points);
            points &= ~(uint64_t {1} << at[static_cast<size_t>(n)]);
        }
        for (size_t f = 0; f < 3; ++f) {
            const auto& c = u[f];
            const uint32_t straight = n == 0 ? start[f] : n == 1 ? c[at[0]] : 2 * c[at[0]] - c[at[1]];
            line[f][j] = zigzag(c[j] - straight);
            curve[f][j] = zigzag(c[j] - (n == 3 ? 3 * (c[at[0]] - c[at[1]]) + c[at[2]] : straight));
        }
    }
    // Each field from the parabola where that is the closer prediction for
    // most slots.
    std::array<const std::array<uint32_t, kBlockSlots>*, 3> z {};
    uint8_t curved = 0;
    for (size_t f = 0; f < 3; ++f) {
        unsigned closer = 0;
        for (size_t j = 0; j < kBlockSlots; ++j)
            closer += curve[f][j] < line[f][j] ? 1 : 0;
        const bool curve_wins = closer > kBlockSlots / 2;
        z[f] = curve_wins ? &curve[f] : &line[f];
        curved |= static_cast<uint8_t>(curve_wins ? kCurvedX << f : 0);
    }
    // Narrower columns against slots kept whole: a field's width is tried
    // at a few of the needs it has (see its levels below), as long as at
    // most kMostWhole slots need more, and the cheapest of the widths
    // together is taken.
    constexpr int kMostWhole = 16;
    constexpr size_t kLevels = 4;
    // need[f][j]: the bits slot j's field f needs. Repeats are marked
    // whenever there are any (the word that marks them costs less than one
    // of them kept whole), and need nothing.
    std::array<std::array<uint8_t, kBlockSlots>, 3> need;
    for (size_t f = 0; f < 3; ++f) {
        needs_of(*z[f], need[f]);
        for (uint64_t rest = repeats; rest != 0; rest &= rest - 1)
            need[f][static_cast<size_t>(std::countr_zero(rest))] = 0;
    }
    // A field's levels: its widest need (no slot kept whole for it) and
    // the narrowest widths that keep at most kMostWhole slots whole, each
    // with the slots that need more. A block of chords with a jump or two
    // has a few far slots and many near ones: the widths in between are
    // not worth trying. Width 0 is tried below the others (every slot
    // beyond it kept whole).
    std::array<std::array<unsigned, kLevels>, 3> level {};
    std::array<std::array<uint64_t, kLevels>, 3> over {};
    std::array<size_t, 3> levels {};
    for (size_t f = 0; f < 3; ++f) {
        // The narrowest ones in a ring behind the widest, which stays.
        size_t taken = 0;
        for (unsigned w = widest_below(need[f], kAboveEveryNeed);; w = widest_below(need[f], w)) {
            const uint64_t above = taken == 0 ? 0 : slots_over(need[f], w);
            if (std::popcount(above) > kMostWhole)
                break;
            const size_t at = taken == 0 ? 0 : 1 + (taken - 1) % (kLevels - 1);
            level[f][at] = w;
            over[f][at] = above;
            ++taken;
            if (w == 0)
                break;
        }
        levels[f] = std::min(taken, kLevels);
    }
    // The words of the columns, the repeats' word and the slots kept whole.
    const unsigned code_link = bits[0] + bits[4];
    unsigned words_taken = UINT_MAX;
    std::array<unsigned, 3> width {}; // x, y, z
    uint64_t whole = 0;
    for (size_t a = 0; a < levels[0]; ++a) {
        for (size_t b = 0; b < levels[1]; ++b) {
            for (size_t c = 0; c < levels[2]; ++c) {
                // The columns alone decide most: the slots kept whole are
                // counted only where they could still make it the cheapest.
                const unsigned columns =
                    code_link + level[0][a] + level[1][b] + level[2][c] + (repeats != 0 ? 1 : 0);
                if (columns >= words_taken)
                    continue;
                const uint64_t kept_whole = over[0][a] | over[1][b] | over[2][c];
                const unsigned cost = columns + whole_words(static_cast<unsigned>(std::popcount(kept_whole)));
                if (cost < words_taken) {
                    words_taken = cost;
                    width = {level[0][a], level[1][b], level[2][c]};
                    whole = kept_whole;
                }
            }
        }
    }
    // The words after the columns pad the reads of links (see
    // packed_offset) as far as there are any; padding makes up the rest.
    const unsigned row = code_link + width[0] + width[1] + width[2];
    const unsigned total = std::max(words_taken, row + 2);
    if (total >= offset_row + 2)
        return false;
    mode = static_cast<uint8_t>(mode | kPredicted | (repeats != 0 ? kRepeats : 0) | curved);
    for (size_t f = 1; f < 4; ++f) {
        bits[f] = static_cast<uint8_t>(width[f - 1]);
        base[f] = start[f - 1];
    }
    small_rows = whole;
    unsigned at = 0;
    for (size_t f = 0; f < kFields; ++f) {
        offset[f] = static_cast<uint8_t>(at);
        at += bits[f];
    }
    if (words != total || !data) {
        release(arena);
        data = arena.take(total);
        words = static_cast<uint8_t>(total);
    }
    uint64_t* out = data;
    std::fill(out + row, out + total, uint64_t {0});
    // Code and link as in any block, from their smallest values.
    write_column(codes, lowest[0], bits[0], out + offset[0]);
    write_column(links, lowest[4], bits[4], out + offset[4]);
    for (size_t f = 1; f < 4; ++f)
        write_column(*z[f - 1], 0, bits[f], out + offset[f], whole | repeats);
    // The word marking repeats, then the slots kept whole: x, y, z of each
    // as 32-bit halves of words.
    uint64_t* kept = out + row;
    if (repeats != 0)
        *kept++ = repeats;
    size_t half = 0;
    for (uint64_t rest = whole; rest != 0; rest &= rest - 1) {
        const auto j = static_cast<size_t>(std::countr_zero(rest));
        for (const uint32_t value : {u[0][j], u[1][j], u[2][j]}) {
            kept[half / 2] |= uint64_t {value} << (32 * (half & 1));
            ++half;
        }
    }
    return true;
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
