// DIN/ISO import: the text side. Clean-up of the program text, lines, number
// runs and the words of a line.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "formats/diniso_internal.h"
#include "platform/ordered_jobs.h"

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

} // namespace

namespace {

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
                r.status = clean_range<false>(from, to, false) ? 1 : 0;
            },
            threads);
        for (size_t k = 0; const JobResult* r = follow.take(); ++k)
            ends_in_paren[k] = static_cast<char>(r->status);
    }
    std::vector<char> starts_in_paren(stretches, 0);
    if (stretches > 0)
        starts_in_paren[0] = static_cast<char>(in_comment);
    for (size_t k = 0; k + 1 < stretches; ++k) {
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
    if (stretches == 0)
        return in_comment;
    const auto [from_last, to_last] = range(stretches - 1);
    return starts_in_paren[stretches - 1] ? clean_range<false>(from_last, to_last, true)
                                          : ends_in_paren[stretches - 1] != 0;
}

namespace {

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
    // Every byte is copied and the write position moves on only for the kept
    // ones: no branch per byte.
    const size_t at = out.size();
    out.resize(at + length);
    char* dst = out.data() + at;
    size_t kept = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(from[i]);
        dst[kept] = static_cast<char>(c);
        kept += static_cast<size_t>(c >= 34 && c <= 125);
    }
    out.resize(at + kept);
    return lf ? start + length + 1 : text.size();
}

} // namespace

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
bool in_number_run(char c)
{
    return is_digit(c) || c == '-' || c == '+' || c == '=' || c == ',' || c == '.';
}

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

} // namespace

size_t read_diniso_number(std::string_view line, size_t start, double& value)
{
    value = 0.0;
    size_t end = start;
    while (end < line.size() && in_number_run(line[end]))
        ++end;
    if (end == start)
        return std::string_view::npos;
    // The run read as "," decimal text: "=" dropped, "." taken as ",", an
    // optional sign, whole digits, then the fraction after the first
    // separator; anything else ends the value (1.2.3 gives 1.2, 5-3 gives 5).
    // A leading "+" is a sign, as controllers read X+10.5.
    // "0", the digits and one point fit in the run's length + 1 bytes: the
    // buffer on the stack holds every number a post-processor writes.
    char small[64];
    std::string large;
    char* plain = small;
    if (end - start + 1 > sizeof small) {
        large.resize(end - start + 1);
        plain = large.data();
    }
    size_t length = 0;
    plain[length++] = '0';
    size_t i = start;
    auto peek = [&] {
        while (i < end && line[i] == '=')
            ++i;
        return i < end ? line[i] : '\0';
    };
    const bool negative = peek() == '-';
    if (negative || peek() == '+')
        ++i;
    DecimalValue decimal;
    while (is_digit(peek())) {
        decimal.digit(line[i]);
        plain[length++] = line[i++];
    }
    if (const char c = peek(); c == ',' || c == '.') {
        ++i;
        decimal.point();
        plain[length++] = '.';
        while (is_digit(peek())) {
            decimal.digit(line[i]);
            plain[length++] = line[i++];
        }
    }
    double v = 0.0;
    if (!decimal.exact(v))
        std::from_chars(plain, plain + length, v);
    value = negative ? -v : v;
    return end;
}

namespace {

// The words of a line appended to `words`.
void append_words(std::string_view line, std::vector<Word>& words)
{
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c < 'A' || c > 'Z') {
            ++i;
            continue;
        }
        Word w;
        w.letter = c;
        const size_t after_letter = i + 1;
        size_t next = after_letter;
        if (c == 'N' || c == 'M' || c == 'T' || c == 'G') {
            size_t e = after_letter;
            while (e < line.size() && (is_digit(line[e]) || line[e] == '.'))
                ++e;
            std::string_view code = line.substr(after_letter, e - after_letter);
            while (code.size() > 1 && code.front() == '0')
                code.remove_prefix(1);
            w.code = code;
            next = e;
        }
        const size_t end = read_diniso_number(line, after_letter, w.value);
        if (end != std::string_view::npos) {
            w.has_value = true;
            next = std::max(next, end);
        }
        words.push_back(w);
        i = next;
    }
}

} // namespace

void split_words(std::string_view line, std::vector<Word>& words)
{
    words.clear();
    append_words(line, words);
}

void read_line_batch(std::string_view text, size_t begin, size_t end, LineBatch& batch)
{
    batch.chars.clear();
    batch.words.clear();
    batch.lines.clear();
    // First every line's bytes, so that chars no longer moves when the
    // words point into it.
    batch.chars.reserve(end - begin);
    std::vector<size_t> starts;
    for (size_t pos = begin; pos < end;) {
        starts.push_back(batch.chars.size());
        pos = append_diniso_line(text, pos, batch.chars);
        batch.lines.push_back(LineBatch::Line {pos, 0, 0});
    }
    starts.push_back(batch.chars.size());
    for (size_t k = 0; k < batch.lines.size(); ++k) {
        batch.lines[k].first_word = batch.words.size();
        append_words(std::string_view(batch.chars).substr(starts[k], starts[k + 1] - starts[k]), batch.words);
        batch.lines[k].word_count = batch.words.size() - batch.lines[k].first_word;
    }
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
