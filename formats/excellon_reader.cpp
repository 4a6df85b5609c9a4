// Excellon import: the zero format, the lines and their T, X and Y words, and
// the drill holes they make.
#include "formats/excellon_reader.h"

#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "formats/text_look.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

char upper(unsigned char c)
{
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
}
bool is_word(unsigned char c, char letter)
{
    return upper(c) == letter;
}
bool ends_number(unsigned char c)
{
    return is_word(c, 'T') || is_word(c, 'X') || is_word(c, 'Y');
}

// The lines of a drill file as the reader sees them: only the bytes 34..125
// (no blanks, line ends or other control bytes), and without the comment
// that a ";" starts.
class DrillLines {
public:
    explicit DrillLines(std::string_view text) : text_(text) { }

    // The next line into `line`; false after the last one.
    bool read_drill_line(std::string& line)
    {
        if (pos_ >= text_.size())
            return false;
        line.clear();
        bool comment = false;
        while (pos_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[pos_++]);
            if (c == '\n')
                break;
            if (c == ';')
                comment = true;
            if (!comment && c >= 34 && c <= 125)
                line.push_back(static_cast<char>(c));
        }
        return true;
    }
    size_t position() const { return pos_; } // bytes read so far

private:
    std::string_view text_;
    size_t pos_ = 0;
};

bool starts_with_upper(std::string_view line, std::string_view word)
{
    if (line.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (upper(static_cast<unsigned char>(line[i])) != word[i])
            return false;
    return true;
}

std::string upper_text(std::string_view line)
{
    std::string u(line);
    for (char& c : u)
        c = upper(static_cast<unsigned char>(c));
    return u;
}

// The zero format that a METRIC or INCH header line names ("LZ": leading
// zeros kept, so trailing ones are left out; "TZ": as written).
std::optional<DrillZeroFormat> header_zero_format(std::string_view text)
{
    DrillLines lines(text);
    std::string line;
    while (lines.read_drill_line(line)) {
        if (!starts_with_upper(line, "METRIC") && !starts_with_upper(line, "INCH"))
            continue;
        const std::string u = upper_text(line);
        if (u.find(",LZ") != std::string::npos)
            return DrillZeroFormat::TrailingOmitted;
        if (u.find(",TZ") != std::string::npos)
            return DrillZeroFormat::AsWritten;
    }
    return std::nullopt;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// "a:b" at the start of `s` (one digit each): the digits before and after
// the decimal point.
std::optional<int> digit_pair(std::string_view s)
{
    if (s.size() < 3 || !is_digit(s[0]) || s[1] != ':' || !is_digit(s[2]))
        return std::nullopt;
    return (s[0] - '0') + (s[2] - '0');
}

// How many digits a whole number has when none are left out, where the file
// says: a "FORMAT=2:4" or "FORMAT={3:3/ ...}" remark of the header, or the
// pattern after the zeros of a METRIC or INCH line ("INCH,LZ,00.0000").
std::optional<int> stated_digits(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string u = upper_text(text.substr(pos, end - pos));
        pos = end + 1;
        if (const size_t f = u.find("FORMAT"); f != std::string::npos) {
            size_t i = f + 6;
            while (i < u.size() && (u[i] == ' ' || u[i] == '=' || u[i] == '{'))
                ++i;
            if (const std::optional<int> n = digit_pair(std::string_view(u).substr(i)))
                return n;
        }
        if (u.starts_with("METRIC,") || u.starts_with("INCH,")) {
            const size_t comma = u.find(',', u.find(',') + 1);
            if (comma == std::string::npos)
                continue;
            int whole = 0, fraction = 0;
            bool point = false;
            size_t i = comma + 1;
            for (; i < u.size() && (u[i] == '0' || (u[i] == '.' && !point)); ++i) {
                if (u[i] == '.')
                    point = true;
                else
                    ++(point ? fraction : whole);
            }
            if (point && whole > 0 && fraction > 0)
                return whole + fraction;
        }
    }
    return std::nullopt;
}

// A number made of zeros alone (an offset of zero, say) reads the same in
// every zero format: it tells nothing about them.
bool only_zeros(std::string_view number)
{
    if (!number.empty() && (number.front() == '-' || number.front() == '+'))
        number.remove_prefix(1);
    return !number.empty() && number.find_first_not_of('0') == std::string_view::npos;
}

// The guess from the numbers: the first that has more than one byte and
// ends with "0" (trailing zeros kept: as written) or starts with "0"
// (leading zeros kept, trailing ones left out) decides, in that order: a
// number with both, such as 0100, has all its digits. A number runs to the
// next line end, T, X or Y; comments are passed over.
DrillZeroFormat guessed_zero_format(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ';') {
            const size_t lf = text.find('\n', i);
            i = lf == std::string_view::npos ? text.size() : lf + 1;
            continue;
        }
        ++i;
        if (!is_word(c, 'X') && !is_word(c, 'Y'))
            continue;
        size_t end = i;
        while (end < text.size()) {
            const auto d = static_cast<unsigned char>(text[end]);
            if (d == '\r' || d == '\n' || ends_number(d))
                break;
            ++end;
        }
        const std::string_view number = text.substr(i, end - i);
        i = end;
        if (number.size() <= 1 || only_zeros(number))
            continue;
        if (number.back() == '0')
            return DrillZeroFormat::AsWritten;
        if (number.front() == '0')
            return DrillZeroFormat::TrailingOmitted;
    }
    return DrillZeroFormat::AsWritten;
}

// The length of the plain number at the start of a coordinate's text: an
// optional sign ("-", "+" or "-+", as whole numbers are read), digits with at
// most one decimal point among them, at least one digit. After it may come
// only the next word's letter, and not "E": "1e308" is a number no drill file
// writes, not a 1 followed by a word. Nothing when the text does not start
// with such a number or goes on otherwise (NaN, inf, 1.2.3, 12#).
std::optional<size_t> plain_number_length(std::string_view text)
{
    size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (is_digit(text[i]))
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return std::nullopt;
    if (i < text.size()) {
        const char next = upper(static_cast<unsigned char>(text[i]));
        if (next < 'A' || next > 'Z' || next == 'E')
            return std::nullopt;
    }
    return i;
}

// A zero whose number is ended by an "x" and a hex digit is the start of a
// hexadecimal number ("X0x1F", "Y0x10"), not a coordinate and then an X
// word: an X word right after an X word's lone zero gives nothing, and a
// lower-case x amid upper-case words is no word of the line. "Y0X100" and
// "y0x100" stay a Y and an X word.
bool hexadecimal_prefix(char letter, std::string_view number, std::string_view rest)
{
    if (number.starts_with('-') || number.starts_with('+'))
        number.remove_prefix(1);
    if (number != "0" || rest.size() < 2 || !is_word(static_cast<unsigned char>(rest[0]), 'X') ||
        !std::isxdigit(static_cast<unsigned char>(rest[1])))
        return false;
    const bool same_axis = is_word(static_cast<unsigned char>(letter), 'X');
    const bool case_differs = (letter >= 'A' && letter <= 'Z') != (rest[0] == 'X');
    return same_axis || case_differs;
}

// Whether a line is one that drill files hold: the end of the header ("%"),
// a header setting (METRIC, INCH, "FMAT,2", "ICI,OFF"), or words alone, each
// a letter and a plain number (M48, T1C0.8, G05, X100Y200; no E, which
// drill files don't use).
bool is_drill_line(std::string_view line)
{
    if (line == "%" || starts_with_upper(line, "METRIC") || starts_with_upper(line, "INCH"))
        return true;
    const size_t setting = line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    if (setting != std::string_view::npos && setting > 0 && line[setting] == ',' && !is_digit(line[0]))
        return true;
    size_t j = 0;
    while (j < line.size()) {
        const char letter = upper(static_cast<unsigned char>(line[j]));
        if (letter < 'A' || letter > 'Z' || letter == 'E')
            return false;
        ++j;
        size_t end = j;
        while (end < line.size() && (is_digit(line[end]) || line[end] == '.' || line[end] == '-' || line[end] == '+'))
            ++end;
        const std::string_view number = line.substr(j, end - j);
        if (plain_number_length(number) != number.size())
            return false;
        j = end;
    }
    return !line.empty();
}

// Whether a line carries the word G93 (the zero point of the file).
bool sets_zero_point(const std::string& line)
{
    for (size_t at = line.find("G93"); at != std::string::npos; at = line.find("G93", at + 1)) {
        const size_t after = at + 3;
        if (after >= line.size() || !std::isdigit(static_cast<unsigned char>(line[after])))
            return true;
    }
    return false;
}

enum class DrillUnit { FileUnits, Millimetre, Inch };

class ExcellonReader {
public:
    ExcellonReader(DrillZeroFormat format, int digits, double file_unit_factor)
        : format_(format), digits_(digits), file_unit_factor_(file_unit_factor > 0.0 ? file_unit_factor : 1.0)
    { }

    void read_line(const std::string& line)
    {
        note_unit(line);
        if (is_drill_line(line))
            ++drill_lines;
        // "G93" sets the file's zero point: its X and Y are an offset, not a
        // hole to drill, and not a position later lines carry on from.
        if (sets_zero_point(line))
            return;
        bool hole = false;
        Fault fault = Fault::None;
        int32_t x = current_x_, y = current_y_;
        size_t j = 0;
        while (j < line.size()) {
            if (is_word(static_cast<unsigned char>(line[j]), 'T')) {
                const std::string number = number_text(line, j);
                current_tool_ = std::min(CByteString(number).CLng(), 10);
                if (current_tool_ >= 1)
                    imported.tool_used[static_cast<size_t>(current_tool_)] = true;
            }
            if (j < line.size() && is_word(static_cast<unsigned char>(line[j]), 'X')) {
                take_coordinate(line, j, x, fault);
                hole = true;
            }
            if (j < line.size() && is_word(static_cast<unsigned char>(line[j]), 'Y')) {
                take_coordinate(line, j, y, fault);
                hole = true;
            }
            if (j < line.size() && !ends_number(static_cast<unsigned char>(line[j])))
                ++j;
        }
        // A hole with a coordinate that is no number or lies beyond the
        // drawing's range is skipped; the coordinates of the line are not
        // taken.
        if (!hole)
            return;
        if (fault == Fault::None) {
            current_x_ = x;
            current_y_ = y;
            make_hole();
        } else if (fault == Fault::NotANumber) {
            ++holes_not_a_number;
        } else {
            ++skipped_holes;
        }
    }

    ImportedDrawing imported;
    int32_t skipped_holes = 0;      // a coordinate beyond the drawing's range
    int32_t holes_not_a_number = 0; // a coordinate that is no plain number
    int64_t drill_lines = 0;        // lines of the kinds drill files hold

private:
    DrillZeroFormat format_;
    int digits_;              // digits of a whole number with none left out
    double file_unit_factor_; // 1/40 mm per file unit
    DrillUnit unit_ = DrillUnit::FileUnits;
    int32_t current_tool_ = 0;
    int32_t current_x_ = 0; // model units (file units times 1000)
    int32_t current_y_ = 0;
    std::vector<PathVector> work_ = std::vector<PathVector>(3);

    void note_unit(const std::string& line)
    {
        if (starts_with_upper(line, "METRIC") || line == "M71")
            unit_ = DrillUnit::Millimetre;
        else if (starts_with_upper(line, "INCH") || line == "M72")
            unit_ = DrillUnit::Inch;
    }

    // The bytes after the word's letter up to the next T, X or Y; j ends on
    // the byte that ended them.
    static std::string number_text(const std::string& line, size_t& j)
    {
        const size_t start = ++j;
        while (j < line.size() && !ends_number(static_cast<unsigned char>(line[j])))
            ++j;
        return line.substr(start, j - start);
    }

    // A line's fault: the worst of its coordinates'.
    enum class Fault { None, OutOfRange, NotANumber };

    // The coordinate of the X or Y word at j into `axis`; j ends on the byte
    // that ended its number.
    void take_coordinate(const std::string& line, size_t& j, int32_t& axis, Fault& fault) const
    {
        const char letter = line[j];
        const std::string number = number_text(line, j);
        const std::optional<size_t> length = plain_number_length(number);
        if (!length || hexadecimal_prefix(letter, number, std::string_view(line).substr(j))) {
            fault = Fault::NotANumber;
            return;
        }
        if (const std::optional<int32_t> v = coordinate(number.substr(0, *length)))
            axis = *v;
        else if (fault == Fault::None)
            fault = Fault::OutOfRange;
    }

    // Model units, or nothing beyond the drawing's 32-bit range.
    std::optional<int32_t> coordinate(const std::string& number) const
    {
        if (number.find('.') != std::string::npos)
            return decimal_coordinate(number);
        const WholeNumber w = whole_number(number);
        double v = w.value;
        if (format_ == DrillZeroFormat::TrailingOmitted)
            v = round_half_even(w.value * std::pow(10.0, double(digits_ - w.digits)));
        return model_value(v * 1000.0);
    }

    // A whole number as CLng reads it (blanks, then "-" with an optional
    // "+" after it, or "+", then the digits up to the first other byte), but
    // not held at 32 bits: a long number is out of range, not a wrong one.
    // A sign is no digit.
    struct WholeNumber {
        double value = 0.0;
        int digits = 0;
    };
    static WholeNumber whole_number(std::string_view number)
    {
        size_t i = std::min(number.find_first_not_of(" \t"), number.size());
        const bool negative = i < number.size() && number[i] == '-';
        if (negative)
            ++i;
        if (i < number.size() && number[i] == '+')
            ++i;
        WholeNumber w;
        for (; i < number.size() && is_digit(number[i]); ++i, ++w.digits)
            w.value = w.value * 10.0 + (number[i] - '0');
        if (negative)
            w.value = -w.value;
        return w;
    }

    static std::optional<int32_t> model_value(double v)
    {
        const double r = round_half_even(v);
        if (!(std::fabs(r) <= 2147483647.0))
            return std::nullopt;
        return static_cast<int32_t>(r);
    }

    // "12.5": a number, not the digits 125 nor the whole 12.
    std::optional<int32_t> decimal_coordinate(std::string number) const
    {
        std::replace(number.begin(), number.end(), '.', ',');
        double v = CByteString(std::move(number)).CDbl();
        if (unit_ == DrillUnit::Millimetre)
            v *= 40.0 / file_unit_factor_;
        else if (unit_ == DrillUnit::Inch)
            v *= 25.4 * 40.0 / file_unit_factor_;
        return model_value(v * 1000.0);
    }

    // Holes before the first T word (or after T0) take tool 1.
    void make_hole()
    {
        const auto tool = static_cast<uint8_t>(std::clamp(current_tool_, 1, 10));
        work_[0] = PathVector {CODE_HEADER, tool, 0, 0};
        work_[1] = PathVector {CODE_FIRST, current_x_, current_y_, 0};
        work_[2] = PathVector {CODE_DRILL_SECOND, current_x_, current_y_, 0};
        const int32_t slot = imported.store_object(work_, 3, tool, KIND_DRILL);
        imported.drawing.object_table[static_cast<size_t>(slot)].closed = ByteFlag::no();
    }
};

} // namespace

DrillZeroFormat drill_zero_format(std::string_view text)
{
    if (const std::optional<DrillZeroFormat> f = header_zero_format(text))
        return *f;
    return guessed_zero_format(text);
}

int import_excellon_text(std::string_view text, ImportTarget& target, UserPort& port, const QString& name)
{
    ExcellonReader reader(drill_zero_format(text), stated_digits(text).value_or(5), target.machine.file_unit_factor);
    DrillLines lines(text);
    std::string line;
    int64_t text_lines = 0;
    {
        TextProgress progress(port, text.size());
        while (lines.read_drill_line(line)) {
            text_lines += line.empty() ? 0 : 1;
            reader.read_line(line);
            progress.at(lines.position());
        }
    }
    const QString title = QStringLiteral("Excellon-Datei laden");
    const QString shown = name.section(QLatin1Char('/'), -1);
    // An empty file is no drill file either, not an empty drawing.
    if (text_lines == 0) {
        port.message_box(text_look_refusal(name, true, TextLook::Blank, true, QString()), title, QStringLiteral("OK"),
                         QString());
        return -1;
    }
    // A drill file is made of drill lines. Another format or random bytes
    // would give holes wherever an X or a Y happens to stand, and among
    // hundreds of lines of noise a short one may read like a drill line by
    // chance: a file not even half of whose lines are drill lines is none.
    if (2 * reader.drill_lines < text_lines) {
        port.message_box(QStringLiteral("Die Datei \"%1\" ist keine Excellon-Datei: die meisten ihrer Zeilen sind "
                                        "keine Zeilen einer Bohrdatei.\nDie geöffnete Zeichnung bleibt unverändert.")
                             .arg(shown),
                         title, QStringLiteral("OK"), QString());
        return -1;
    }
    const int32_t skipped = reader.skipped_holes;
    const int32_t not_a_number = reader.holes_not_a_number;
    finish_import(std::move(reader.imported), target, ZeroPointStart::Unchanged);
    QStringList told;
    if (skipped > 0)
        told << QStringLiteral("%1 Bohrung(en) der Datei \"%2\" außerhalb des Zeichenbereichs wurden übersprungen.")
                    .arg(skipped)
                    .arg(shown);
    if (not_a_number > 0)
        told << QStringLiteral("%1 Bohrung(en) der Datei \"%2\" mit einer Koordinate, die keine Zahl ist, wurden "
                               "übersprungen.")
                    .arg(not_a_number)
                    .arg(shown);
    if (!told.isEmpty())
        port.message_box(told.join(QLatin1Char('\n')), title, QStringLiteral("OK"), QString());
    return 0;
}

int import_excellon(const QString& path, ImportTarget& target, UserPort& port)
{
    ExcellonReaderState& state = target.state.excellon;
    // A file that can't be read is read as empty, never as the file before.
    if (!state.drill_text.Load(path, 1))
        state.drill_text.Empty();
    return import_excellon_text(state.drill_text.view(), target, port, path);
}

} // namespace korvida
