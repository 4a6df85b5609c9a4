// The numeric fields' text rules.
#include "editor/field_rules.h"

#include <algorithm>
#include <cmath>

#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

bool is_digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The exponent after "E" or "e": a sign and at least one digit.
std::optional<int> exponent_of(QStringView text)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+')))
        text = text.mid(1);
    if (text.isEmpty())
        return std::nullopt;
    int e = 0;
    for (const QChar c : text) {
        if (!is_digit(c))
            return std::nullopt;
        // Far beyond any double: the value is then 0 or infinite either way.
        e = std::min(e * 10 + (c.unicode() - '0'), 100000);
    }
    return negative ? -e : e;
}

// A point stands for the decimal comma where the text has no comma and
// only this one point: typed on the number pad, pasted from elsewhere,
// "12.5" means twelve and a half and never 125. Beside a comma, or
// repeated, points group digits and go ("1.234,5", "1.234.567").
QString points_read(const QString& text)
{
    QString r = text;
    if (r.count(QLatin1Char('.')) == 1 && !r.contains(QLatin1Char(',')))
        return r.replace(QLatin1Char('.'), QLatin1Char(','));
    return r.remove(QLatin1Char('.'));
}

// Steps 1 to 4 of the plain test: the points go, a trailing "-" goes, and a
// text that is no number (nor a lone "-", nor empty) gives way to the last
// valid one.
ChangeTestResult plain_steps(const QString& text, const QString& last_valid_text)
{
    ChangeTestResult r;
    r.text = points_read(text);
    if (r.text.size() > 1 && r.text.endsWith(QLatin1Char('-')))
        r.text.chop(1);
    if (r.text == QLatin1String("-") || r.text.isEmpty() || field_text_to_number(r.text)) {
        r.last_valid_text = r.text;
    } else {
        r.beep = true;
        r.last_valid_text = last_valid_text;
        r.text = last_valid_text;
    }
    return r;
}

// A single character that is no number: only a lone "-" gets this far.
bool lone_minus(const QString& text)
{
    return text.size() == 1 && !field_text_to_number(text);
}

void zero_selected(ChangeTestResult& r)
{
    if (r.text.isEmpty())
        r.text = QStringLiteral("0");
    if (r.text == QLatin1String("0"))
        r.select_all = true;
}

} // namespace

std::optional<double> field_text_to_number(const QString& text)
{
    QStringView mantissa(text);
    int exponent = 0;
    const qsizetype e = std::max(text.indexOf(QLatin1Char('E')), text.indexOf(QLatin1Char('e')));
    if (e >= 0) {
        const std::optional<int> x = exponent_of(QStringView(text).mid(e + 1));
        if (!x)
            return std::nullopt;
        exponent = *x;
        mantissa = mantissa.left(e);
    }
    // Only a sign and digits with a comma: the house reader would also take
    // blanks and grouping points, which a field never holds as a number.
    for (qsizetype i = 0; i < mantissa.size(); ++i) {
        const QChar c = mantissa[i];
        const bool sign = i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'));
        if (!sign && !is_digit(c) && c != QLatin1Char(','))
            return std::nullopt;
    }
    const std::optional<double> m = parse_number(mantissa.toString());
    if (!m)
        return std::nullopt;
    const double v = exponent == 0 ? *m : *m * std::pow(10.0, exponent);
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

double field_value(const QString& text)
{
    return field_text_to_number(text).value_or(0.0);
}

std::optional<double> count_field_value(const QString& text)
{
    const double v = field_value(text);
    if (v != std::floor(v))
        return std::nullopt;
    return v;
}

QString size_not_positive_message()
{
    return QStringLiteral("Breite und Höhe müssen größer als 0 sein. Der Wert wurde nicht übernommen.");
}

QString count_not_whole_message()
{
    return QStringLiteral("Die Anzahl muss eine ganze Zahl sein. Der Wert wurde nicht übernommen.");
}

QString too_many_copies_message(int64_t most)
{
    return QStringLiteral("Es sind höchstens %1 Kopien möglich. Die Anzahl wurde begrenzt.").arg(most);
}

QString number_to_field_text(double value)
{
    return number_qtext(round_decimals(value, 2));
}

ChangeTestResult change_test(ChangeTest check, const QString& text, const QString& last_valid_text)
{
    ChangeTestResult r = plain_steps(text, last_valid_text);
    switch (check) {
    case ChangeTest::Plain:
        zero_selected(r);
        break;
    case ChangeTest::NoLoneMinus:
        if (lone_minus(r.text))
            r.text = QStringLiteral("0");
        zero_selected(r);
        break;
    case ChangeTest::Count:
        // A whole part too large to be written back as a number (near the
        // end of the double range, written with 15 digits) is refused like
        // any text that is no number.
        if (const std::optional<double> v = field_text_to_number(r.text);
            v && !field_text_to_number(number_qtext(std::floor(*v)))) {
            r = plain_steps(last_valid_text, last_valid_text);
            r.beep = true;
        }
        if (lone_minus(r.text))
            r.text = QStringLiteral("0");
        if (r.text.isEmpty()) {
            r.text = QStringLiteral("1");
            break;
        }
        // A fraction stays as typed: cutting "1," to "1" while it is typed
        // would make "1,5" fifteen. The bar refuses it when it reads the
        // count (count_field_value).
        if (r.text == QLatin1String("0")) {
            r.text = QStringLiteral("1");
            r.select_all = true;
        }
        break;
    case ChangeTest::Angle: {
        zero_selected(r);
        // Compared as a double: a 32-bit rounding would overflow on a pasted 1E+20.
        const std::optional<double> v = field_text_to_number(r.text);
        if (v && round_half_even(*v) > 180.0) {
            r.text = QStringLiteral("180");
            r.select_all = false;
        }
        if (v && *v < 0.0) {
            r.text = QStringLiteral("0");
            r.select_all = false;
        }
        break;
    }
    }
    return r;
}

} // namespace korvida
