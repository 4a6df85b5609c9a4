// The rules every numeric field of the input bars follows, as plain
// functions: how a field's text becomes a number and a number a field's
// text, and the change test that each change of a field's text runs (the
// widget only applies its result and sounds the beep it asks for).
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace korvida {

// The change tests of the fields. Plain: a lone "." read as the decimal
// comma (other points removed), a trailing "-" dropped, a text that is no
// number refused, an emptied field "0" selected. Count: the same, a lone
// "-", an emptied field and "0" give "1"; a fraction stays for the bar to
// refuse.
// NoLoneMinus: a lone "-" becomes "0" at once. Angle: the plain test, then
// held to 0 ... 180.
enum class ChangeTest : uint8_t { Plain, Count, NoLoneMinus, Angle };

// A field's whole text as a number: an optional sign, digits with at most
// one decimal comma, and optionally the exponent form (1E+20); none for
// anything else, a lone "-" and an empty text included.
std::optional<double> field_text_to_number(const QString& text);
// The value a bar reads from a field: a lone "-" (and any text that is no
// number) counts as 0.
double field_value(const QString& text);
// A count field's value: none for a fraction, which no count can take.
std::optional<double> count_field_value(const QString& text);
// The bars' words for the values they refuse beyond the model's range
// (out_of_range_message): a size of 0 or below, a count that is a fraction,
// more copies than a bar makes (the count is then cut to `most`).
QString size_not_positive_message();
QString count_not_whole_message();
QString too_many_copies_message(int64_t most);
// A value as a field shows it: two decimals, a half to the even neighbour,
// decimal comma, no grouping signs, no trailing zeros.
QString number_to_field_text(double value);

// What a change test made of a new text.
struct ChangeTestResult {
    QString text;            // what the field shows now
    QString last_valid_text; // the field's new last valid text
    bool beep = false;       // the text was refused
    bool select_all = false; // the text (a lone "0" or "1") is selected whole
};

// The change test of `check` on a field whose text just became `text` and
// whose last valid text is `last_valid_text`.
ChangeTestResult change_test(ChangeTest check, const QString& text, const QString& last_valid_text);

} // namespace korvida
