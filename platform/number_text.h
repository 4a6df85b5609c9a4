// Number texts: every number that becomes text or comes from text goes through
// these rules. Decimal comma, no group separators when written, points among
// the digits skipped when read. Fixed rules, never the user's locale.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvida {

// A number is: optional blanks, an optional "-" or "+", digits with at most one
// decimal comma (before, among or after them), optional blanks. A point
// between two digits before the comma is a group separator and is skipped.
std::optional<double> parse_number(std::string_view text);
std::optional<double> parse_number(const QString& text);

// parse_number rounded with halves to even; fails outside the signed range of
// the width (16 or 32 bits).
std::optional<int32_t> parse_whole_number(std::string_view text, int width);
std::optional<int32_t> parse_whole_number(const QString& text, int width);

// x rounded to n decimals, halves to even, in double arithmetic.
double round_decimals(double x, int n);

// Shortest text of x with at most 15 significant digits, no exponent.
std::string number_text(double x);
QString number_qtext(double x);

// 1 when the text is a number, else 0.
int16_t validate_textval(std::string_view text);
int16_t validate_textval(const QString& text);

// The text's number with exactly two (three) decimals. A text that is not a
// number comes back unchanged.
std::string text_dblformat(std::string_view text);
std::string text_dblformat3(std::string_view text);
QString text_dblformat(const QString& text);
QString text_dblformat3(const QString& text);

// Literals take the byte-string road.
inline std::optional<double> parse_number(const char* text)
{
    return parse_number(std::string_view(text));
}
inline std::optional<int32_t> parse_whole_number(const char* text, int width)
{
    return parse_whole_number(std::string_view(text), width);
}
inline int16_t validate_textval(const char* text)
{
    return validate_textval(std::string_view(text));
}
inline std::string text_dblformat(const char* text)
{
    return text_dblformat(std::string_view(text));
}
inline std::string text_dblformat3(const char* text)
{
    return text_dblformat3(std::string_view(text));
}

// A value written with exactly `decimals` decimals by the same rules.
std::string fixed_text(double x, int decimals);

} // namespace korvida
