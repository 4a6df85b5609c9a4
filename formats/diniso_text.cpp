// DIN/ISO import: the text side. Clean-up of the program text, lines, number
// runs and the words of a line.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "formats/diniso_internal.h"
#include "formats/text_look.h"
#include "platform/ordered_jobs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvida::diniso {

namespace {

// Upper case as CByteString::MakeUpper gives it: a..z and ä ö ü.
constexpr std::array<unsigned char, 256> kUpper = [] {
    std::array<unsigned char, 256> t {};
    for (int c = 0; c < 256; ++c)
        t[static_cast<size_t>(c)] =
            static_cast<unsigned char>((c >= 'a' && c <= 'z') || c == 228 || c == 246 || c == 252 ? c - 32 : c);
    return t;
}();

// Bytes of code that need more than upper case: comment marks, line ends
// and the blanks that keep a line's start.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> t {};
    for (unsigned char c : {'(', ')', ';', '%', '\n', ' ', '\t', '\r'})
        t[c] = true;
    return t;
}();

// Bytes that make a line worth a closer look: control bytes other than tab
// and CR, and bytes from 0x80 up. A program's lines have none of them
// outside its comments.
bool odd_byte(unsigned char c)
{
    return (c < 0x20 && c != '\r' && c != '\t' && c != '\n') || c >= 0x80;
}

// The first LF of text[0, size), or null; `odd` tells whether the line
// before it holds an odd byte. Lines of a program are a few dozen bytes: 16
// at a time here costs less than a call of memchr per line.
const char* line_end(const char* text, size_t size, bool& odd)
{
    unsigned odd_bits = 0;
    size_t at = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i blank = _mm_set1_epi8(' ');
    for (; at + 16 <= size; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        // Below the blank as signed bytes: the control bytes and every
        // byte from 0x80 up; tab and CR are no odd bytes.
        const auto below = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, tab)), _mm_cmplt_epi8(v, blank))));
        if (found != 0) {
            const int n = std::countr_zero(found);
            odd = (odd_bits | (below & ((1u << n) - 1))) != 0;
            return text + at + n;
        }
        odd_bits |= below;
    }
#endif
    const auto* lf_at = static_cast<const char*>(std::memchr(text + at, '\n', size - at));
    for (const char* p = text + at; p < (lf_at ? lf_at : text + size); ++p)
        odd_bits |= odd_byte(static_cast<unsigned char>(*p)) ? 1u : 0u;
    odd = odd_bits != 0;
    return lf_at;
}

} // namespace

namespace {

#if defined(__SSE2__)
// The 16 bytes from p up to the first comment mark ("(", ")", ";", "%"),
// cleaned (Write) or followed as clean_range's loop does byte by byte: the
// blanks and line ends among them tell whether a line is still at its
// start. How many bytes that is (16: no mark). With Write, the letters of
// all 16 become upper case: whatever lies after the mark ends up in upper
// case or blanked, so that is no harm.
template <bool Write>
unsigned plain_bytes(char* p, bool& line_start)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto is = [&v](unsigned char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c))); };
    const auto mask = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };
    const unsigned marks = mask(_mm_or_si128(_mm_or_si128(is('('), is(')')), _mm_or_si128(is(';'), is('%'))));
    const unsigned n = marks == 0 ? 16 : static_cast<unsigned>(std::countr_zero(marks));
    const unsigned before_mark = (1u << n) - 1;
    if constexpr (Write) {
        // a..z (bytes above 127 compare as negative) and ä ö ü.
        const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)),
                                            _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
        const __m128i umlaut = _mm_or_si128(_mm_or_si128(is(228), is(246)), is(252));
        const __m128i upper = _mm_sub_epi8(v, _mm_and_si128(_mm_or_si128(lower, umlaut), _mm_set1_epi8(32)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), upper);
    }
    const unsigned line_ends = mask(is('\n')) & before_mark;
    const unsigned blanks = mask(_mm_or_si128(_mm_or_si128(is(' '), is('\t')), _mm_or_si128(is('\r'), is('\n'))));
    const unsigned others = ~blanks & before_mark;
    // At a line's start after them: a line end after the last other byte
    // (the two masks share no bit, so the higher one has the later byte).
    line_start = others == 0 ? line_start || line_ends != 0 : line_ends > others;
    return n;
}
#endif

// Cleans text[p, end) (Write) or only follows it, from a line start inside
// or outside a parenthesised comment; whether it ends inside one.
template <bool Write>
bool clean_range(char* p, char* const end, bool in_paren)
{
    auto blank = [](char* from, char* to) {
        if constexpr (Write)
            std::memset(from, ' ', static_cast<size_t>(to - from));
    };
    if (in_paren) {
        auto* close = static_cast<char*>(std::memchr(p, ')', static_cast<size_t>(end - p)));
        if (!close) {
            blank(p, end);
            return true;
        }
        blank(p, close + 1);
        p = close + 1;
    }
    bool line_start = !in_paren; // only blanks so far on this line
    while (p < end) {
#if defined(__SSE2__)
        if (end - p >= 16) {
            const unsigned n = plain_bytes<Write>(p, line_start);
            p += n;
            if (n == 16)
                continue;
        }
#endif
        const auto c = static_cast<unsigned char>(*p);
        if (!kSpecial[c]) {
            if constexpr (Write)
                *p = static_cast<char>(kUpper[c]);
            ++p;
            line_start = false;
            continue;
        }
        if (c == '(') {
            // Up to and with the closing parenthesis; line ends inside a
            // comment become blanks too.
            auto* close = static_cast<char*>(std::memchr(p, ')', static_cast<size_t>(end - p)));
            if (!close) {
                blank(p, end);
                return true;
            }
            blank(p, close + 1);
            p = close + 1;
            line_start = false;
        } else if (c == ')') {
            blank(p, p + 1);
            ++p;
            line_start = false;
        } else if (c == ';' || (c == '%' && line_start)) {
            // To the line's end, which stays.
            auto* lf = static_cast<char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            char* stop = lf ? lf : end;
            blank(p, stop);
            p = stop;
        } else if (c == '\n') {
            line_start = true;
            ++p;
        } else {
            if (c == '%')
                line_start = false;
            ++p; // blank, tab or CR
        }
    }
    return false;
}

// Whether text[p, end), followed from a line start outside a comment, ends
// inside a parenthesised one, as clean_range<false> has it. Only a "(" after
// the last ")" can leave one open: any comment opened before closes at that
// ")" at the latest. Most stretches of a program end on a closed comment, or
// hold none, and are told by a search back from their end and one on from
// there; only the others are followed, byte by byte.
bool ends_in_paren_from_outside(char* p, char* const end)
{
    const auto* open = static_cast<const char*>(memrchr(p, '(', static_cast<size_t>(end - p)));
    if (!open)
        return false;
    if (memchr(open, ')', static_cast<size_t>(end - open)))
        return false;
    return clean_range<false>(p, end, false);
}

} // namespace

bool clean_text(char* const base, size_t size, unsigned threads, bool in_comment)
{
    const std::string_view rest(base, size);
    if (threads <= 1)
        return clean_range<true>(base, base + rest.size(), in_comment);
    // Stretches of lines are cleaned on worker threads. Where each one
    // starts, inside a comment or not, follows from the one before: first
    // every stretch is followed as if it started outside a comment (most
    // do), then the starts are chained, then each is cleaned from its own.
    const std::vector<size_t> bounds = line_batch_bounds(rest, size_t {1} << 20);
    const size_t stretches = bounds.size() - 1;
    auto range = [&](size_t k) { return std::pair {base + bounds[k], base + bounds[k + 1]}; };
    std::vector<char> ends_in_paren(stretches);
    {
        OrderedJobs<> follow(
            stretches,
            [&](size_t k, JobResult& r) {
                const auto [from, to] = range(k);
                r.status = ends_in_paren_from_outside(from, to) ? 1 : 0;
            },
            threads);
        for (size_t k = 0; const JobResult* r = follow.take(); ++k)
            ends_in_paren[k] = static_cast<char>(r->status);
    }
    // Where each stretch starts, and where the last one ends: followed in
    // the text as it is, before any of it is cleaned (a cleaned comment has
    // no closing parenthesis any more).
    std::vector<char> starts_in_paren(stretches + 1, 0);
    starts_in_paren[0] = static_cast<char>(in_comment);
    for (size_t k = 0; k < stretches; ++k) {
        const auto [from, to] = range(k);
        starts_in_paren[k + 1] =
            starts_in_paren[k] ? static_cast<char>(clean_range<false>(from, to, true)) : ends_in_paren[k];
    }
    OrderedJobs<> clean(
        stretches,
        [&](size_t k, JobResult& r) {
            const auto [from, to] = range(k);
            clean_range<true>(from, to, starts_in_paren[k] != 0);
            r.status = 0;
        },
        threads);
    while (clean.take()) { }
    return starts_in_paren[stretches] != 0;
}

namespace {

// The bytes a line keeps: 34..125 (blanks, tabs, CR and control bytes go).
constexpr std::array<uint8_t, 256> kKept = [] {
    std::array<uint8_t, 256> t {};
    for (int c = 34; c <= 125; ++c)
        t[static_cast<size_t>(c)] = 1;
    return t;
}();

// The kept bytes of from[0, length) written to dst; how many. Every byte is
// copied and the write position moves on only for the kept ones: no branch
// per byte.
size_t keep_bytes(const char* from, size_t length, char* dst)
{
    size_t kept = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(from[i]);
        dst[kept] = static_cast<char>(c);
        kept += kKept[c];
    }
    return kept;
}

// The kept bytes of the line from `start` appended to out; the position
// after its LF, or the length.
size_t append_diniso_line(std::string_view text, size_t start, std::string& out)
{
    if (start >= text.size())
        return text.size();
    const char* from = text.data() + start;
    const size_t rest = text.size() - start;
    const auto* lf = static_cast<const char*>(std::memchr(from, '\n', rest));
    const size_t length = lf ? static_cast<size_t>(lf - from) : rest;
    const size_t at = out.size();
    out.resize(at + length);
    out.resize(at + keep_bytes(from, length, out.data() + at));
    return lf ? start + length + 1 : text.size();
}

} // namespace

bool binary_line(std::string_view line)
{
    if (std::none_of(line.begin(), line.end(), [](char c) { return odd_byte(static_cast<unsigned char>(c)); }))
        return false;
    if (look_at_text(line) == TextLook::Binary)
        return true;
    // Random bytes whose most part a comment blanked look like text; what
    // is left of them has letters side by side, which no program's words
    // have among such bytes.
    bool after_letter = false;
    for (const char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if (!kKept[c])
            continue;
        const bool letter = c >= 'A' && c <= 'Z';
        if (letter && after_letter)
            return true;
        after_letter = letter;
    }
    return false;
}

size_t read_diniso_line(std::string_view text, size_t start, std::string& line)
{
    line.clear();
    return append_diniso_line(text, start, line);
}

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Bytes of a number run: digits, "-", "+", "=", ",", ".".
constexpr std::array<bool, 256> kNumberRun = [] {
    std::array<bool, 256> t {};
    for (unsigned char c : {'-', '+', '=', ',', '.'})
        t[c] = true;
    for (unsigned char c = '0'; c <= '9'; ++c)
        t[c] = true;
    return t;
}();

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// "digits[.digits]" read a digit at a time. Where the digits as a whole
// number and the power of ten of the fraction are exact doubles, one
// division rounds as from_chars does, which reads every other text.
class DecimalValue {
public:
    void digit(char c)
    {
        if (mantissa_ >= (uint64_t {1} << 53) / 10 || (fraction_ >= 0 && fraction_ >= 22))
            exact_ = false;
        mantissa_ = mantissa_ * 10 + static_cast<uint64_t>(c - '0');
        if (fraction_ >= 0)
            ++fraction_;
    }
    void point() { fraction_ = 0; }
    bool exact(double& value) const
    {
        if (!exact_)
            return false;
        value = static_cast<double>(mantissa_) / kPowersOfTen[std::max(fraction_, 0)];
        return true;
    }

private:
    uint64_t mantissa_ = 0;
    int fraction_ = -1; // digits after the point; -1 before it
    bool exact_ = true;
};

// The number run s[start, end) read as "," decimal text: "=" dropped, "."
// taken as ",", an optional sign, whole digits, then the fraction after the
// first separator; anything else ends the value (1.2.3 gives 1.2, 5-3
// gives 5). A leading "+" is a sign, as controllers read X+10.5. Calls
// digit(c) for every digit of the value and point() at its separator;
// whether the value is negative.
template <typename Digit, typename Point>
bool walk_number(const char* s, size_t start, size_t end, Digit&& digit, Point&& point)
{
    size_t i = start;
    auto peek = [&] {
        while (i < end && s[i] == '=')
            ++i;
        return i < end ? s[i] : '\0';
    };
    const bool negative = peek() == '-';
    if (negative || peek() == '+')
        ++i;
    while (is_digit(peek()))
        digit(s[i++]);
    if (const char c = peek(); c == ',' || c == '.') {
        ++i;
        point();
        while (is_digit(peek()))
            digit(s[i++]);
    }
    return negative;
}

// The value of the number run s[start, end). Out of line: the few runs that
// need it would otherwise weigh on every number's reading.
[[gnu::noinline]] double number_value(const char* s, size_t start, size_t end)
{
    DecimalValue decimal;
    const bool negative =
        walk_number(s, start, end, [&](char c) { decimal.digit(c); }, [&] { decimal.point(); });
    double v = 0.0;
    if (!decimal.exact(v)) {
        // "0", the digits and one point fit in the run's length + 1 bytes:
        // the buffer on the stack holds every number a post-processor
        // writes.
        char small[64];
        std::string large;
        char* plain = small;
        if (end - start + 1 > sizeof small) {
            large.resize(end - start + 1);
            plain = large.data();
        }
        size_t length = 0;
        plain[length++] = '0';
        walk_number(s, start, end, [&](char c) { plain[length++] = c; }, [&] { plain[length++] = '.'; });
        std::from_chars(plain, plain + length, v);
    }
    return negative ? -v : v;
}

// The end of the number run from `start` in s[0, size).
size_t number_run_end(const char* s, size_t start, size_t size)
{
    while (start < size && kNumberRun[static_cast<unsigned char>(s[start])])
        ++start;
    return start;
}

// The number run from `start` in s[0, size): its end (`start` for an empty
// run, value 0) and its value. Most runs are an optional sign, at most 15
// digits and one separator: read in one go, their value is exact as
// DecimalValue has it. Every other run ("=" in it, more digits) is read by
// number_value.
size_t read_number(const char* s, size_t start, size_t size, double& value)
{
    size_t i = start;
    const bool negative = i < size && s[i] == '-';
    if (i < size && (s[i] == '-' || s[i] == '+'))
        ++i;
    uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    while (i < size && is_digit(s[i])) {
        mantissa = mantissa * 10 + static_cast<uint64_t>(s[i++] - '0');
        ++digits;
    }
    if (i < size && (s[i] == '.' || s[i] == ',')) {
        ++i;
        while (i < size && is_digit(s[i])) {
            mantissa = mantissa * 10 + static_cast<uint64_t>(s[i++] - '0');
            ++digits;
            ++fraction;
        }
    }
    // Where the reading stopped is the first byte it did not take: an "="
    // there is one that number_value would pass over.
    const size_t end = number_run_end(s, i, size);
    if (end == start) {
        value = 0.0;
        return start;
    }
    if (digits > 15 || (i < size && s[i] == '=')) {
        value = number_value(s, start, end);
        return end;
    }
    // Below 10^15: the signed conversion is one instruction and exact. The
    // sign is set without a branch (-v flips the same bit): signs follow no
    // pattern a branch could learn.
    const double v = static_cast<double>(static_cast<int64_t>(mantissa)) / kPowersOfTen[fraction];
    value = negative ? -v : v;
    return end;
}

} // namespace

size_t read_diniso_number(std::string_view line, size_t start, double& value)
{
    const size_t end = read_number(line.data(), start, line.size(), value);
    return end == start ? std::string_view::npos : end;
}

namespace {

enum class Split {
    Words,
    LabelCandidate, // the first G word's code as written is "98"
    NeedsKeptLine,  // only for a line as it is in the text: see append_words
};

// The words of the line s[0, size) appended to `words`. With InText the line
// is as it is in the text, with the bytes it does not keep: its words are
// read in place as long as no word runs on over such a byte ("X 1.5",
// "G0 1"); where one would, NeedsKeptLine says so and the words added are
// the caller's to drop.
template <bool InText>
Split append_words(const char* s, size_t size, std::vector<Word>& words)
{
    bool first_g_98 = false, g_seen = false;
    size_t i = 0;
    while (i < size) {
        const char c = s[i];
        if (c < 'A' || c > 'Z') {
            ++i;
            continue;
        }
        // Filled where it lies: a word built aside and copied in as a whole
        // costs a stall on every word.
        Word& w = words.emplace_back();
        w.letter = c;
        const size_t after_letter = i + 1;
        size_t next = after_letter;
        if (c == 'N' || c == 'M' || c == 'T' || c == 'G') {
            size_t e = after_letter;
            uint64_t mantissa = 0;
            unsigned digits = 0, points = 0, fraction = 0;
            for (; e < size; ++e) {
                const char d = s[e];
                if (is_digit(d)) {
                    mantissa = mantissa * 10 + static_cast<uint64_t>(d - '0');
                    ++digits;
                    fraction += points;
                } else if (d == '.') {
                    ++points;
                } else {
                    break;
                }
            }
            if (c == 'G' && !g_seen) {
                g_seen = true;
                first_g_98 = e - after_letter == 2 && s[after_letter] == '9' && s[after_letter + 1] == '8';
            }
            size_t from = after_letter;
            while (e - from > 1 && s[from] == '0')
                ++from;
            w.set_code(std::string_view(s + from, e - from));
            next = e;
            // Where the number run ends with the code, the code is the
            // number too ("N120", "G1"): with one point at most and 15
            // digits, its value as read_number gives it.
            if (e > after_letter && points <= 1 && digits <= 15 &&
                (e == size || !kNumberRun[static_cast<unsigned char>(s[e])])) {
                w.value = static_cast<double>(static_cast<int64_t>(mantissa)) / kPowersOfTen[fraction];
                w.has_value = true;
            }
        }
        if (!w.has_value) {
            const size_t end = read_number(s, after_letter, size, w.value);
            if (end != after_letter) {
                w.has_value = true;
                next = std::max(next, end);
            }
        }
        if constexpr (InText) {
            // The code and the number run both end at `next` (the run takes
            // every byte of a code). Where that is a byte the line does not
            // keep and the next kept byte could go on with the run, the
            // kept line reads otherwise.
            if (next < size && !kKept[static_cast<unsigned char>(s[next])]) {
                size_t q = next + 1;
                while (q < size && !kKept[static_cast<unsigned char>(s[q])])
                    ++q;
                if (q < size && kNumberRun[static_cast<unsigned char>(s[q])])
                    return Split::NeedsKeptLine;
            }
        }
        i = next;
    }
    return first_g_98 ? Split::LabelCandidate : Split::Words;
}

} // namespace

void split_words(std::string_view line, std::vector<Word>& words)
{
    words.clear();
    append_words<false>(line.data(), line.size(), words);
}

bool label_line(std::string_view line, double& number)
{
    number = 0.0;
    const size_t g = line.find('G');
    if (g == std::string_view::npos)
        return false;
    size_t e = g + 1;
    while (e < line.size() && (is_digit(line[e]) || line[e] == '.'))
        ++e;
    if (line.substr(g, e - g) != "G98")
        return false;
    const size_t l = line.find('L');
    read_diniso_number(line, l == std::string_view::npos ? 0 : l + 1, number);
    return true;
}

void reduce_line(std::span<const Word> words, LineBlock& b)
{
    const size_t end = b.end;
    b = LineBlock {};
    b.end = end;
    b.any_word = !words.empty();
    bool l_seen = false;
    for (const Word& w : words) {
        if (w.letter == 'L' && !l_seen) {
            l_seen = true;
            b.has_label = w.has_value;
            b.label = w.value;
        }
    }
    bool calls_off = false;
    for (const Word& w : words) {
        switch (w.letter) {
        case 'G':
            if (w.code_is("98")) {
                // Nothing after it counts, nor the motion, tool, end and
                // axis words before it.
                b.end_line = true;
                b.motion = -1;
                b.has_tool = false;
                b.ends = false;
                b.given = 0;
                return;
            }
            calls_off = true;
            if (w.code_is("0"))
                b.motion = 0;
            else if (w.code_is("1"))
                b.motion = 1;
            else if (w.code_is("2"))
                b.motion = 2;
            else if (w.code_is("3"))
                b.motion = 3;
            else if (w.code_is("20")) {
                b.unit = 0;
                b.inch_word = true;
            } else if (w.code_is("21")) {
                b.unit = 1;
                b.mm_word = true;
            } else if (w.code_is("90"))
                b.incremental = 0;
            else if (w.code_is("91"))
                b.incremental = 1;
            else if (w.code_is("90.1"))
                b.incremental_centres = 0;
            else if (w.code_is("91.1"))
                b.incremental_centres = 1;
            else if (w.code_is("17"))
                b.plane = 0;
            else if (w.code_is("18"))
                b.plane = 1;
            else if (w.code_is("19"))
                b.plane = 2;
            // Every other G word (G4, G40, G54, ...) changes nothing of the path.
            break;
        case 'M':
            calls_off = true;
            b.ends = b.ends || w.code_is("2") || w.code_is("30");
            break;
        case 'T':
            calls_off = true;
            if (w.has_value) {
                b.has_tool = true;
                b.tool = w.value;
            }
            break;
        case 'F':
            // The feed is modal wherever it stands; a negative feed is none.
            if (w.has_value && w.value >= 0.0) {
                b.has_feed = true;
                b.feed = w.value;
            }
            break;
        default: {
            constexpr std::string_view kAxes = "XYZIJKR";
            const size_t axis = kAxes.find(w.letter);
            if (axis != std::string_view::npos && w.has_value) {
                b.axes[axis] = w.value;
                b.given = static_cast<uint8_t>(b.given | (1u << axis));
            }
            break;
        }
        }
    }
    b.may_call = !calls_off;
}

void read_line_batch(std::string_view text, size_t begin, size_t end, LineBatch& batch)
{
    batch.lines.clear();
    batch.label_lines.clear();
    for (size_t pos = begin; pos < end;) {
        const char* from = text.data() + pos;
        const size_t rest = text.size() - pos;
        bool odd = false;
        const char* lf = line_end(from, rest, odd);
        const size_t length = lf ? static_cast<size_t>(lf - from) : rest;
        pos = lf ? pos + length + 1 : text.size();
        if (odd && binary_line(std::string_view(from, length))) {
            LineBlock& block = batch.lines.emplace_back();
            block.end = pos;
            block.binary = true;
            continue;
        }
        batch.words.clear();
        // Most lines are split where they are; the others, and label lines,
        // from their kept bytes in a buffer that stays in the cache.
        Split split = append_words<true>(from, length, batch.words);
        if (split != Split::Words) {
            if (batch.kept.size() < length)
                batch.kept.resize(length);
            const size_t kept = keep_bytes(from, length, batch.kept.data());
            if (split == Split::NeedsKeptLine) {
                batch.words.clear();
                split = append_words<false>(batch.kept.data(), kept, batch.words);
            }
            double number = 0.0;
            if (split == Split::LabelCandidate && label_line(std::string_view(batch.kept.data(), kept), number))
                batch.label_lines.push_back(LineBatch::LabelLine {batch.lines.size(), number});
        }
        LineBlock& block = batch.lines.emplace_back();
        block.end = pos;
        reduce_line(batch.words, block);
    }
    if (batch.words.capacity() > 4096)
        batch.words = {}; // after a line of many words
}

std::vector<size_t> line_batch_bounds(std::string_view text, size_t bytes)
{
    std::vector<size_t> bounds {0};
    while (bounds.back() < text.size()) {
        const size_t from = bounds.back() + std::max<size_t>(bytes, 1) - 1;
        if (from >= text.size()) {
            bounds.push_back(text.size());
            break;
        }
        // The next line starts after the first LF from there.
        const auto* lf = static_cast<const char*>(std::memchr(text.data() + from, '\n', text.size() - from));
        bounds.push_back(lf ? static_cast<size_t>(lf - text.data()) + 1 : text.size());
    }
    return bounds;
}

} // namespace korvida::diniso
