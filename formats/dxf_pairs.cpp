// Group-code/value pairs of DXF text and its number values.
#include "formats/dxf_pairs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/numeric.h"

namespace korvida {

namespace {

std::string_view trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

} // namespace

bool DxfPairReader::read_line(std::string_view& line)
{
    if (pos_ >= text_.size())
        return false;
    const char* begin = text_.data() + pos_;
    const size_t rest = text_.size() - pos_;
    // The end of the line is the first LF or CR; CR LF counts once. Lines
    // are a few bytes long: a plain scan beats a library search per line.
    size_t len = 0;
    while (len < rest && begin[len] != '\n' && begin[len] != '\r')
        ++len;
    size_t next = len;
    if (len < rest)
        next = begin[len] == '\r' && len + 1 < rest && begin[len + 1] == '\n' ? len + 2 : len + 1;
    line = std::string_view(begin, len);
    pos_ += next;
    ++line_;
    return true;
}

DxfPairReader::Status DxfPairReader::next(DxfPair& pair)
{
    std::string_view code_line, value_line;
    if (!read_line(code_line))
        return Status::End;
    const int32_t code_line_number = line_;
    const std::string_view c = trim(code_line);
    int32_t code = 0;
    const auto [end, ec] = std::from_chars(c.data(), c.data() + c.size(), code);
    if (c.empty() || ec != std::errc() || end != c.data() + c.size()) {
        bad_line_ = code_line_number;
        return Status::BadCode;
    }
    if (!read_line(value_line))
        return Status::End;
    pair.code = code;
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
