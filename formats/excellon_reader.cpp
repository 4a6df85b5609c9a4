// Excellon import: the zero format, the lines and their T, X and Y words, and
// the drill holes they make.
#include "formats/excellon_reader.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

// The guess from the numbers: the first that has more than one byte and
// starts with "0" (leading zeros kept) or ends with "0" (trailing zeros
// kept) decides; the start wins when both hold. A number runs to the next
// line end, T, X or Y; comments are passed over.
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
        if (number.size() > 1 && number.front() == '0')
            return DrillZeroFormat::TrailingOmitted;
        if (number.size() > 1 && number.back() == '0')
            return DrillZeroFormat::AsWritten;
        i = end;
    }
    return DrillZeroFormat::AsWritten;
}

enum class DrillUnit { FileUnits, Millimetre, Inch };

class ExcellonReader {
public:
    ExcellonReader(DrillZeroFormat format, double file_unit_factor)
        : format_(format), file_unit_factor_(file_unit_factor > 0.0 ? file_unit_factor : 1.0)
    { }

    void read_line(const std::string& line)
    {
        note_unit(line);
        bool hole = false;
        size_t j = 0;
        while (j < line.size()) {
            if (is_word(static_cast<unsigned char>(line[j]), 'T')) {
                const std::string number = number_text(line, j);
                current_tool_ = std::min(CByteString(number).CLng(), 10);
                if (current_tool_ >= 1)
                    imported.tool_used[static_cast<size_t>(current_tool_)] = true;
            }
            if (j < line.size() && is_word(static_cast<unsigned char>(line[j]), 'X')) {
                current_x_ = coordinate(number_text(line, j));
                hole = true;
            }
            if (j < line.size() && is_word(static_cast<unsigned char>(line[j]), 'Y')) {
                current_y_ = coordinate(number_text(line, j));
                hole = true;
            }
            if (j < line.size() && !ends_number(static_cast<unsigned char>(line[j])))
                ++j;
        }
        if (hole)
            make_hole();
    }

    ImportedDrawing imported;

private:
    DrillZeroFormat format_;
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

    int32_t coordinate(const std::string& number) const
    {
        if (number.find('.') != std::string::npos)
            return decimal_coordinate(number);
        const int32_t whole = CByteString(number).CLng();
        double v = whole;
        if (format_ == DrillZeroFormat::TrailingOmitted)
            v = round_half_even(whole * std::pow(10.0, 5.0 - static_cast<double>(number.size())));
        return saturate_to_int32(v * 1000.0);
    }

    // "12.5": a number, not the digits 125 nor the whole 12.
    int32_t decimal_coordinate(std::string number) const
    {
        std::replace(number.begin(), number.end(), '.', ',');
        double v = CByteString(std::move(number)).CDbl();
        if (unit_ == DrillUnit::Millimetre)
            v *= 40.0 / file_unit_factor_;
        else if (unit_ == DrillUnit::Inch)
            v *= 25.4 * 40.0 / file_unit_factor_;
        return round_to_int32(v * 1000.0);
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

int import_excellon_text(std::string_view text, ImportTarget& target)
{
    ExcellonReader reader(drill_zero_format(text), target.machine.file_unit_factor);
    DrillLines lines(text);
    std::string line;
    while (lines.read_drill_line(line))
        reader.read_line(line);
    finish_import(std::move(reader.imported), target, ZeroPointStart::Unchanged);
    return 0;
}

int import_excellon(const QString& path, ImportTarget& target)
{
    ExcellonReaderState& state = target.state.excellon;
    // A file that can't be read is read as empty, never as the file before.
    if (!state.drill_text.Load(path, 1))
        state.drill_text.Empty();
    return import_excellon_text(state.drill_text.view(), target);
}

} // namespace korvida
