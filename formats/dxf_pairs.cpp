// Group-code/value pairs of DXF text and its number values.
#include "formats/dxf_pairs.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/numeric.h"

namespace korvida {

namespace {

inline std::string_view trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// A word whose bytes are read in memory order: the high bit of each byte
// that is LF or CR is set. Bits above the first such byte may be set too
// (a borrow runs on), so only the lowest set bit is exact.
inline uint64_t line_end_bytes(uint64_t word)
{
    static_assert(std::endian::native == std::endian::little);
    constexpr uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    const uint64_t lf = word ^ (kOnes * '\n'), cr = word ^ (kOnes * '\r');
    return (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs;
}

// The first LF or CR at or after p, or end. Lines are a few bytes long:
// eight bytes are tested at a time, which beats a library search per line.
inline const char* line_end(const char* p, const char* end)
{
    while (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if (const uint64_t ends = line_end_bytes(word))
            return p + std::countr_zero(ends) / 8;
        p += 8;
    }
    while (p < end && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

// The value of a plain decimal ("-12.375", "0,5", "40") whose digits fit a
// double exactly and whose fraction has at most 22 digits: the digits as a
// whole number divided by a power of ten that is itself exact. One rounding,
// so the result is the correctly rounded value the general reading gives.
// Nothing for every other text, which the general reading then takes.
std::optional<double> plain_decimal(std::string_view value)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = value.data();
    const char* const end = p + value.size();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    uint64_t digits = 0;
    int count = 0;
    const char* const whole_start = p;
    while (p < end && static_cast<unsigned char>(*p - '0') < 10 && count < 19) {
        digits = digits * 10 + static_cast<uint64_t>(*p++ - '0');
        ++count;
    }
    if (p == whole_start)
        return std::nullopt;
    int fraction = 0;
    if (p < end && (*p == '.' || *p == ',')) {
        ++p;
        const char* const fraction_start = p;
        while (p < end && static_cast<unsigned char>(*p - '0') < 10 && count < 19) {
            digits = digits * 10 + static_cast<uint64_t>(*p++ - '0');
            ++count;
        }
        fraction = static_cast<int>(p - fraction_start);
        if (fraction == 0)
            return std::nullopt;
    }
    if (p != end || digits > (uint64_t {1} << 53) || fraction > 22)
        return std::nullopt;
    const double v = static_cast<double>(digits) / kPowers[fraction];
    return negative ? -v : v;
}

} // namespace

bool DxfPairReader::read_line(std::string_view& line)
{
    if (pos_ >= text_.size())
        return false;
    const char* const begin = text_.data() + pos_;
    const char* const end = text_.data() + text_.size();
    const char* const line_stop = line_end(begin, end);
    const auto len = static_cast<size_t>(line_stop - begin);
    size_t next = len;
    if (line_stop < end)
        next = *line_stop == '\r' && line_stop + 1 < end && line_stop[1] == '\n' ? len + 2 : len + 1;
    line = std::string_view(begin, len);
    pos_ += next;
    ++line_;
    return true;
}

DxfPairReader::Status DxfPairReader::next(DxfPair& pair)
{
    // Nearly every code line is a few blanks and digits: the pair is then
    // read in one pass over its two lines. Any other code line takes the
    // general way below, which reads it the same.
    const char* const end = text_.data() + text_.size();
    const char* p = text_.data() + pos_;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    const char* const digits = p;
    uint32_t code = 0;
    for (; p < end; ++p) {
        const auto d = static_cast<unsigned>(static_cast<unsigned char>(*p) - '0');
        if (d > 9)
            break;
        code = code * 10 + d; // wraps only for a code too long for this way
    }
    const auto digit_count = p - digits;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (digit_count > 0 && digit_count <= 8 && p < end && (*p == '\n' || *p == '\r')) {
        p += *p == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1;
        const int32_t code_line_number = line_ + 1;
        if (p == end) {
            // A code line without its value line counts as the end.
            pos_ = text_.size();
            line_ = code_line_number;
            return Status::End;
        }
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
        const char* const value = p;
        const char* const value_end = line_end(p, end);
        const char* trimmed_end = value_end;
        while (trimmed_end > value && (trimmed_end[-1] == ' ' || trimmed_end[-1] == '\t'))
            --trimmed_end;
        p = value_end;
        if (p < end)
            p += *p == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1;
        pos_ = static_cast<size_t>(p - text_.data());
        line_ = code_line_number + 1;
        pair.code = negative ? -static_cast<int32_t>(code) : static_cast<int32_t>(code);
        pair.value = std::string_view(value, static_cast<size_t>(trimmed_end - value));
        pair.line = code_line_number;
        return Status::Pair;
    }
    std::string_view code_line, value_line;
    if (!read_line(code_line))
        return Status::End;
    const int32_t code_line_number = line_;
    const std::string_view c = trim(code_line);
    int32_t whole_code = 0;
    const auto [code_end, ec] = std::from_chars(c.data(), c.data() + c.size(), whole_code);
    if (c.empty() || ec != std::errc() || code_end != c.data() + c.size()) {
        bad_line_ = code_line_number;
        return Status::BadCode;
    }
    if (!read_line(value_line))
        return Status::End;
    pair.code = whole_code;
    pair.value = trim(value_line);
    pair.line = code_line_number;
    return Status::Pair;
}

std::optional<double> dxf_real(std::string_view value)
{
    if (!value.empty() && value[0] == '+')
        value.remove_prefix(1);
    if (value.empty())
        return std::nullopt;
    if (const std::optional<double> plain = plain_decimal(value))
        return plain;
    // Read in place; only a value with "," as its separator is copied, so
    // that a file of millions of numbers costs no allocation per number.
    std::string copy;
    if (value.find(',') != std::string_view::npos) {
        copy.assign(value);
        std::replace(copy.begin(), copy.end(), ',', '.');
        value = copy;
    }
    double v = 0.0;
    const char* const end_of_text = value.data() + value.size();
    const auto [end, ec] = std::from_chars(value.data(), end_of_text, v);
    if (ec != std::errc() || end != end_of_text || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int32_t> dxf_whole(std::string_view value)
{
    const std::optional<double> v = dxf_real(value);
    if (!v)
        return std::nullopt;
    const double r = round_half_even(*v);
    if (r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return static_cast<int32_t>(r);
}

} // namespace korvida
