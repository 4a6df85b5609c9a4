// DIN/ISO import: the text side. Clean-up of the program text, lines, number
// runs and the words of a line.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "formats/diniso_internal.h"

namespace korvida::diniso {

void clean_text(std::string& text)
{
    CByteString upper(std::move(text));
    upper.MakeUpper();
    text = upper.TakeItemData();
    enum class In { Code, Paren, LineComment };
    In in = In::Code;
    bool line_start = true; // only blanks so far on this line
    for (char& ch : text) {
        const char c = ch;
        switch (in) {
        case In::Paren:
            ch = ' ';
            if (c == ')')
                in = In::Code;
            continue; // line ends inside a comment become blanks too
        case In::LineComment:
            if (c == '\n') {
                in = In::Code;
                line_start = true;
            } else {
                ch = ' ';
            }
            continue;
        case In::Code:
            break;
        }
        if (c == '(') {
            in = In::Paren;
            ch = ' ';
        } else if (c == ')') {
            ch = ' ';
        } else if (c == ';' || (c == '%' && line_start)) {
            in = In::LineComment;
            ch = ' ';
        } else if (c == '\n') {
            line_start = true;
            continue;
        }
        if (c != ' ' && c != '\t' && c != '\r')
            line_start = false;
    }
}

size_t read_diniso_line(std::string_view text, size_t start, std::string& line)
{
    if (start >= text.size()) {
        line.clear();
        return text.size();
    }
    const char* from = text.data() + start;
    const size_t rest = text.size() - start;
    const auto* lf = static_cast<const char*>(std::memchr(from, '\n', rest));
    const size_t length = lf ? static_cast<size_t>(lf - from) : rest;
    // Every byte is copied and the write position moves on only for the kept
    // ones: no branch per byte.
    line.resize(length);
    char* out = line.data();
    size_t kept = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(from[i]);
        out[kept] = static_cast<char>(c);
        kept += static_cast<size_t>(c >= 34 && c <= 125);
    }
    line.resize(kept);
    return lf ? start + length + 1 : text.size();
}

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}
bool in_number_run(char c)
{
    return is_digit(c) || c == '-' || c == '+' || c == '=' || c == ',' || c == '.';
}

} // namespace

size_t read_diniso_number(std::string_view line, size_t start, double& value)
{
    value = 0.0;
    size_t end = start;
    while (end < line.size() && in_number_run(line[end]))
        ++end;
    if (end == start)
        return std::string_view::npos;
    // The run read as "," decimal text: "=" dropped, "." taken as ",", an
    // optional sign, whole digits, then the fraction after the first
    // separator; anything else ends the value (1.2.3 gives 1.2, 5-3 gives 5).
    // A leading "+" is a sign, as controllers read X+10.5.
    // "0", the digits and one point fit in the run's length + 1 bytes: the
    // buffer on the stack holds every number a post-processor writes.
    char small[64];
    std::string large;
    char* plain = small;
    if (end - start + 1 > sizeof small) {
        large.resize(end - start + 1);
        plain = large.data();
    }
    size_t length = 0;
    plain[length++] = '0';
    size_t i = start;
    auto peek = [&] {
        while (i < end && line[i] == '=')
            ++i;
        return i < end ? line[i] : '\0';
    };
    const bool negative = peek() == '-';
    if (negative || peek() == '+')
        ++i;
    while (is_digit(peek()))
        plain[length++] = line[i++];
    if (const char c = peek(); c == ',' || c == '.') {
        ++i;
        plain[length++] = '.';
        while (is_digit(peek()))
            plain[length++] = line[i++];
    }
    double v = 0.0;
    std::from_chars(plain, plain + length, v);
    value = negative ? -v : v;
    return end;
}

void split_words(std::string_view line, std::vector<Word>& words)
{
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c < 'A' || c > 'Z') {
            ++i;
            continue;
        }
        Word w;
        w.letter = c;
        const size_t after_letter = i + 1;
        size_t next = after_letter;
        if (c == 'N' || c == 'M' || c == 'T' || c == 'G') {
            size_t e = after_letter;
            while (e < line.size() && (is_digit(line[e]) || line[e] == '.'))
                ++e;
            std::string_view code = line.substr(after_letter, e - after_letter);
            while (code.size() > 1 && code.front() == '0')
                code.remove_prefix(1);
            w.code = code;
            next = e;
        }
        const size_t end = read_diniso_number(line, after_letter, w.value);
        if (end != std::string_view::npos) {
            w.has_value = true;
            next = std::max(next, end);
        }
        words.push_back(w);
        i = next;
    }
}

} // namespace korvida::diniso
