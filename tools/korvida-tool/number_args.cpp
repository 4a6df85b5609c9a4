// korvida-tool's command-line numbers, read and range-checked in one place.
#include "tools/korvida-tool/number_args.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "editor/field_rules.h"
#include "platform/number_text.h"

namespace korvida::tool {

namespace {

// std::from_chars takes no plus sign; the command line may.
std::string_view without_plus(std::string_view text)
{
    // "+5" becomes "5", while "+-5" and a lone "+" keep their sign, so that from_chars refuses
    // them instead of reading -5 or an empty text.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);
    return text;
}

void refuse(std::string_view what, std::string_view text, const std::string& range)
{
    // A string_view need not end in a zero byte, so the lengths are passed as precisions.
    std::fprintf(stderr, "korvida-tool: %.*s: '%.*s' is no %s\n", static_cast<int>(what.size()), what.data(),
                 static_cast<int>(text.size()), text.data(), range.c_str());
}

std::string whole_range(int64_t lo, int64_t hi)
{
    return "whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

std::string real_range(double lo, double hi)
{
    constexpr double kAny = std::numeric_limits<double>::max();
    char text[96];
    if (lo <= -kAny && hi >= kAny)
        return "finite number";
    // A tiny positive lower bound stands for "above 0", which an inclusive range cannot express;
    // printed as a number it would only puzzle the user.
    if (hi >= kAny && lo > 0.0 && lo < 1e-300)
        return "number above 0";
    if (hi >= kAny)
        std::snprintf(text, sizeof text, "number from %.10g up", lo);
    else
        std::snprintf(text, sizeof text, "number from %.10g to %.10g", lo, hi);
    return text;
}

std::optional<double> in_range(std::string_view what, std::string_view text, std::optional<double> v, double lo,
                               double hi)
{
    // The isfinite test is needed for NaN, which passes both comparisons as false.
    if (!v || !std::isfinite(*v) || *v < lo || *v > hi) {
        refuse(what, text, real_range(lo, hi));
        return std::nullopt;
    }
    return v;
}

} // namespace

std::optional<int64_t> whole_arg(std::string_view what, std::string_view text, int64_t lo, int64_t hi)
{
    const std::string_view digits = without_plus(text);
    int64_t v = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // from_chars stops at the first character it cannot use, so "12x" is caught by the end
    // pointer; a number too large for int64_t is caught by the error code.
    if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size() || v < lo || v > hi) {
        refuse(what, text, whole_range(lo, hi));
        return std::nullopt;
    }
    return v;
}

// One bad piece refuses the whole list. Empty pieces count as bad, so "3,", "1,,2" and an empty
// text are refused; order and duplicates are kept.
std::optional<std::vector<int64_t>> whole_list_arg(std::string_view what, std::string_view text, int64_t lo, int64_t hi)
{
    std::vector<int64_t> out;
    size_t from = 0;
    for (;;) {
        const size_t comma = text.find(',', from);
        // For the last piece comma is npos and the length is huge, which substr cuts to the end of
        // the text: "4,7" gives "4" from 0, then "7" from 2.
        const std::optional<int64_t> v = whole_arg(what, text.substr(from, comma - from), lo, hi);
        if (!v)
            return std::nullopt;
        out.push_back(*v);
        if (comma == std::string_view::npos)
            return out;
        from = comma + 1;
    }
}

std::optional<double> real_arg(std::string_view what, std::string_view text, double lo, double hi)
{
    const std::string_view number = without_plus(text);
    double v = 0.0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), v);
    const bool read = !number.empty() && r.ec == std::errc() && r.ptr == number.data() + number.size();
    // The range check gets the text as typed, so a refusal quotes the plus sign too.
    return in_range(what, text, read ? std::optional<double>(v) : std::nullopt, lo, hi);
}

std::optional<double> german_arg(std::string_view what, std::string_view text, double lo, double hi)
{
    return in_range(what, text, parse_number(text), lo, hi);
}

// Puts a decimal comma for each point, so "2.5" becomes "2,5" before field_text_to_number reads it
// in field_arg.
QString field_text(std::string_view text)
{
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

std::optional<double> field_arg(std::string_view what, std::string_view text, double lo, double hi)
{
    return in_range(what, text, field_text_to_number(field_text(text)), lo, hi);
}

} // namespace korvida::tool
