// The one reading of the numbers korvida-tool takes on its command line. A
// word that is no number of its kind, or a number outside the range its
// option allows (nan, inf, 1e308, a negative scale), is refused with a usage
// message on stderr that names the option, the word and the range; the
// command then ends with the usage exit code 2 instead of going on with a
// value it made up.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace korvida::tool {

inline constexpr int kUsageExit = 2;

// A whole number in decimal digits with an optional sign, the whole word,
// within [lo, hi].
std::optional<int64_t> whole_arg(std::string_view what, std::string_view text, int64_t lo, int64_t hi);

// Whole numbers separated by commas, each as whole_arg reads it.
std::optional<std::vector<int64_t>> whole_list_arg(std::string_view what, std::string_view text, int64_t lo,
                                                   int64_t hi);

// A finite decimal number with "." as its decimal point (an exponent
// allowed), the whole word, within [lo, hi].
std::optional<double> real_arg(std::string_view what, std::string_view text, double lo, double hi);

// A number as the program reads a typed value: decimal comma, "." between
// digits groups them, no exponent; within [lo, hi].
std::optional<double> german_arg(std::string_view what, std::string_view text, double lo, double hi);

// A bar field's text typed on the command line: the field takes a decimal
// comma, and a point is taken as one.
QString field_text(std::string_view text);
// The bar field's value of such a text, finite, within [lo, hi].
std::optional<double> field_arg(std::string_view what, std::string_view text, double lo, double hi);

} // namespace korvida::tool
