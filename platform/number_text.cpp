// The number text rules.
#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/numeric.h"

namespace korvida {

namespace {

// Only space and tab count as blanks, so a text such as "5" followed by a line end is refused by
// parse_number.
bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// Checks the text one character at a time and builds a plain copy for from_chars. "1.234,5"
// becomes "1234.5", while "1e5" is refused at the "e".
std::optional<double> parse_number(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && is_blank(text[b]))
        ++b;
    while (e > b && is_blank(text[e - 1]))
        --e;
    std::string_view body = text.substr(b, e - b);
    bool negative = false;
    // The sign is taken off once, after the blanks, so "--5" and "- 5" both fail in the loop
    // below.
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    std::string plain; // digits with "." as the decimal point, for from_chars
    bool seen_comma = false;
    bool any_digit = false;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (is_digit(c)) {
            plain.push_back(c);
            any_digit = true;
        } else if (c == ',') {
            // A second comma ends the parse, and since seen_comma also bars points, "1,234.5" is
            // not a number.
            if (seen_comma)
                return std::nullopt;
            seen_comma = true;
            plain.push_back('.');
        } else if (c == '.') {
            // A group separator: only between two digits of the whole part.
            if (seen_comma || i == 0 || !is_digit(body[i - 1]) || i + 1 >= body.size() || !is_digit(body[i + 1]))
                return std::nullopt;
        } else {
            // Blanks inside the number end up here as well; only the outer ones were cut off.
            return std::nullopt;
        }
    }
    // Catches empty and blank texts, a lone sign and a lone comma, so plain has at least one digit
    // when front() and back() are called.
    if (!any_digit)
        return std::nullopt;
    // Gives the point a digit on its left and none dangling on its right: ",5" turns into "0.5"
    // and "5," into "5".
    if (plain.front() == '.')
        plain.insert(plain.begin(), '0');
    if (plain.back() == '.')
        plain.pop_back();
    double v = 0.0;
    const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    // A value too large for a double is reported through r.ec and so counts as no number instead
    // of becoming infinity.
    if (r.ec != std::errc() || r.ptr != plain.data() + plain.size())
        return std::nullopt;
    return negative ? -v : v;
}

std::optional<double> parse_number(const QString& text)
{
    // Beyond ASCII nothing can belong to a number, so a no-break space, for one, makes the text
    // fail.
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            return std::nullopt;
    // The temporary string lives until the end of this full expression, and the result holds no
    // view into it.
    return parse_number(std::string_view(text.toStdString()));
}

std::optional<int32_t> parse_whole_number(std::string_view text, int width)
{
    const std::optional<double> v = parse_number(text);
    if (!v)
        return std::nullopt;
    // Rounding comes before the range check. For width 16, "32767,4" gives 32767, but "32767,5"
    // rounds to the even 32768 and fails. A width other than 16 is treated as 32.
    const double r = round_half_even(*v);
    const double lo = width == 16 ? -32768.0 : -2147483648.0;
    const double hi = width == 16 ? 32767.0 : 2147483647.0;
    if (!(r >= lo && r <= hi))
        return std::nullopt;
    return static_cast<int32_t>(r);
}

std::optional<int32_t> parse_whole_number(const QString& text, int width)
{
    return parse_whole_number(std::string_view(text.toStdString()), width);
}

double round_decimals(double x, int n)
{
    // The product is formed in extended precision, so a double that lies just
    // below a half (2.675 is 2.67499999...) is not lifted onto the half by the
    // product's own rounding: 2.675 to two decimals gives 2.67.
    const long double scaled = static_cast<long double>(x) * std::pow(10.0L, n);
    // floor goes towards minus infinity, so diff is never negative and one rule serves both signs:
    // -2.5 to 0 decimals has lower -3 and diff 0.5, and as -3 is odd the result is -2.
    const long double lower = std::floor(scaled);
    const long double diff = scaled - lower;
    long double r = lower;
    if (diff > 0.5L || (diff == 0.5L && std::fmod(lower, 2.0L) != 0.0L))
        r = lower + 1.0L;
    return static_cast<double>(r) / std::pow(10.0, n);
}

std::string number_text(double x)
{
    // Negative zero is caught here too, so no "-0" is written; infinities and NaN also come out as
    // "0".
    if (x == 0.0 || !std::isfinite(x))
        return "0";
    // 15 significant digits in scientific form: d.dddddddddddddde[+-]x
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
    const std::string sci(buf, r.ptr);
    const size_t epos = sci.find('e');
    // Drops the point: 1234.5 arrives as 1.23450000000000e+03 and leaves 15 digits, which the loop
    // below trims to "12345".
    std::string digits = sci.substr(0, 1) + sci.substr(2, epos - 2);
    const int exponent = std::atoi(sci.c_str() + epos + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string whole, fraction;
    const int point = exponent + 1; // digits before the decimal point
    // With point = exponent + 1, 0.05 (digits "5", exponent -2) has point -1 and gets one zero
    // before its digit: "0,05".
    if (point <= 0) {
        whole = "0";
        fraction = std::string(static_cast<size_t>(-point), '0') + digits;
    } else if (static_cast<size_t>(point) >= digits.size()) {
        // All digits are whole ones; 1200 has digits "12" and point 4, so two zeros are put back.
        whole = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
    } else {
        whole = digits.substr(0, static_cast<size_t>(point));
        fraction = digits.substr(static_cast<size_t>(point));
    }
    // The digits came from fabs(x), so the sign has to be added here.
    std::string out = x < 0.0 ? "-" : "";
    out += whole;
    if (!fraction.empty())
        out += "," + fraction;
    return out;
}

QString number_qtext(double x)
{
    return QString::fromStdString(number_text(x));
}

// Asks the parser itself, so blank and overflowing texts give 0.
int16_t validate_textval(std::string_view text)
{
    return parse_number(text) ? 1 : 0;
}
int16_t validate_textval(const QString& text)
{
    return parse_number(text) ? 1 : 0;
}

namespace {

// Shared steps of text_dblformat and text_dblformat3: the value rounded to
// `decimals`, written with the fewest decimals that keep it, padded with zeros.
std::string format_decimals(double v, int decimals)
{
    const double target = round_decimals(v, decimals);
    // 2.5 with two decimals has target 2.5; k = 0 gives 2, k = 1 matches, and "2,5" gets one zero:
    // "2,50".
    for (int k = 0; k <= decimals; ++k) {
        const double rk = round_decimals(v, k);
        if (target == rk) {
            std::string s = number_text(rk);
            // A whole number has no comma yet, so it is added along with the zeros: 3 becomes
            // "3,00".
            if (k == 0)
                return decimals == 0 ? s : s + "," + std::string(static_cast<size_t>(decimals), '0');
            return s + std::string(static_cast<size_t>(decimals - k), '0');
        }
    }
    // Reached by NaN, which equals nothing, not even itself.
    return number_text(target);
}

} // namespace

// A number is written anew, so group points and outer blanks go: "1.234,5" becomes "1234,50".
std::string text_dblformat(std::string_view text)
{
    const std::optional<double> v = parse_number(text);
    return v ? format_decimals(*v, 2) : std::string(text);
}

std::string text_dblformat3(std::string_view text)
{
    const std::optional<double> v = parse_number(text);
    return v ? format_decimals(*v, 3) : std::string(text);
}

QString text_dblformat(const QString& text)
{
    const std::optional<double> v = parse_number(text);
    return v ? QString::fromStdString(format_decimals(*v, 2)) : text;
}

QString text_dblformat3(const QString& text)
{
    const std::optional<double> v = parse_number(text);
    return v ? QString::fromStdString(format_decimals(*v, 3)) : text;
}

std::string fixed_text(double x, int decimals)
{
    return format_decimals(x, decimals);
}

} // namespace korvida
