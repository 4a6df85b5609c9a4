// HPGL import: the walk over the file's bytes, the command table, numeric
// parameters, and the passages that are not commands (device control,
// escape sequences, job-language lines, label texts, quoted texts).
#include "formats/hpgl_reader.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "formats/hpgl_internal.h"
#include "formats/text_look.h"
#include "platform/large_tables.h"
#include "platform/numeric.h"

namespace korvida {

namespace hpgl {

namespace {

bool is_letter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
constexpr unsigned char kEsc = 0x1B;

int progress_value(int64_t v)
{
    return static_cast<int>(std::min<int64_t>(v, std::numeric_limits<int>::max()));
}

} // namespace

const HpglReader::Command HpglReader::COMMANDS[] = {
    {"IN", &HpglReader::cmd_in},
    {"IP", &HpglReader::cmd_ip},
    {"SC", &HpglReader::cmd_sc},
    {"SP", &HpglReader::cmd_sp},
    {"PU", &HpglReader::cmd_pu},
    {"PD", &HpglReader::cmd_pd},
    {"PA", &HpglReader::cmd_pa},
    {"PR", &HpglReader::cmd_pr},
    {"AA", &HpglReader::cmd_aa},
    {"AR", &HpglReader::cmd_ar},
    {"CI", &HpglReader::cmd_ci},
    // Commands whose parameters are text: the text is passed over whole, so
    // that its letters are never read as commands.
    {"LB", &HpglReader::cmd_label},
    {"BL", &HpglReader::cmd_label},
    {"WD", &HpglReader::cmd_label},
    {"DT", &HpglReader::cmd_dt},
    {"DF", &HpglReader::cmd_df},
    {"PE", &HpglReader::cmd_pe},
    {"SM", &HpglReader::cmd_sm},
};

namespace {

// The instructions of the plotter languages that the reader passes over:
// a plot is made of them and of those it reads.
constexpr std::string_view kPassedOver[] = {
    "AC", "AD", "AF", "AH", "AP", "AS", "AT", "BF", "BP", "BR", "BZ", "CA", "CC", "CF", "CM", "CO", "CP", "CR",
    "CS", "CT", "CV", "DC", "DI", "DL", "DP", "DR", "DS", "DV", "EA", "EC", "EP", "ER", "ES", "EW", "FI", "FN",
    "FP", "FR", "FS", "FT", "GC", "GM", "GP", "IM", "IR", "IV", "IW", "KY", "LA", "LM", "LO", "LT", "MC", "MG",
    "MT", "NP", "NR", "OA", "OC", "OD", "OE", "OF", "OG", "OH", "OI", "OK", "OL", "OO", "OP", "OS", "OT", "OW",
    "PB", "PC", "PG", "PM", "PP", "PS", "PT", "PW", "QL", "RA", "RF", "RO", "RP", "RR", "RT", "SA", "SB", "SD",
    "SG", "SI", "SL", "SR", "SS", "ST", "SV", "TD", "TL", "TR", "UC", "UF", "UL", "VS", "WG", "WU", "XT", "YT",
};

// The same as a table by the two letters, 26 by 26: noise brings a command
// at every other byte.
constexpr std::array<bool, 26 * 26> kPassedOverTable = [] {
    std::array<bool, 26 * 26> t {};
    for (const std::string_view name : kPassedOver)
        t[static_cast<size_t>((name[0] - 'A') * 26 + (name[1] - 'A'))] = true;
    return t;
}();

bool passed_over(char a, char b)
{
    return a >= 'A' && a <= 'Z' && b >= 'A' && b <= 'Z' &&
        kPassedOverTable[static_cast<size_t>((a - 'A') * 26 + (b - 'A'))];
}

} // namespace

HpglReader::HpglReader(std::string_view text, int32_t smoothing_threshold)
    : text_(text), smoothing_threshold_(smoothing_threshold)
{
    hpgl_initialize();
}

unsigned char HpglReader::byte_at(int64_t pos) const
{
    return pos >= 0 && pos < static_cast<int64_t>(text_.size())
        ? static_cast<unsigned char>(text_[static_cast<size_t>(pos)])
        : 0;
}

void HpglReader::run(UserPort& port)
{
    const int64_t n = static_cast<int64_t>(text_.size());
    port.progress(0, progress_value(n));
    int32_t steps = 0;
    while (import_pos < n) {
        if (++steps == 101) {
            steps = 0;
            port.progress(progress_value(import_pos), progress_value(n));
        }
        const unsigned char c = byte_at(import_pos++);
        if (c == '!')
            hpgl_skip_device_control();
        else if (c == kEsc)
            skip_escape_sequence();
        else if (c == '"')
            skip_past('"'); // a quoted text (CO, BP): never commands
        else if (c == '@' && text_.substr(static_cast<size_t>(import_pos)).starts_with("PJL"))
            skip_line(); // a job-language line before or between plots
        else if (is_letter(c))
            hpgl_dispatch(c);
        // Digits, separators, ";", blanks and line ends are passed over.
    }
    hpgl_move(100, hpgl_position);
    port.progress(progress_value(n), progress_value(n));
    port.progress(0, 0);
}

void HpglReader::hpgl_dispatch(unsigned char first)
{
    if (at_end())
        return;
    const unsigned char second = byte_at(import_pos++);
    const char a = static_cast<char>(first & ~0x20), b = static_cast<char>(second & ~0x20);
    for (const Command& c : COMMANDS) {
        if (c.name[0] == a && c.name[1] == b) {
            ++hpgl_commands;
            (this->*c.run)();
            return;
        }
    }
    // A command not read: its numeric parameters are passed over by the walk.
    ++(passed_over(a, b) ? hpgl_commands : other_commands);
}

// "!" then ".": for "@", "H", "I", "M", "N", "P", "Q", "S", "T" the sequence
// runs up to and including the next ":"; any other byte after the "." is the
// whole sequence. A "!" without "." is alone.
void HpglReader::hpgl_skip_device_control()
{
    if (byte_at(import_pos) != '.')
        return;
    ++import_pos;
    if (at_end())
        return;
    const unsigned char c = byte_at(import_pos++);
    if (std::string_view("@HIMNPQST").find(static_cast<char>(c)) != std::string_view::npos)
        skip_past(':');
}

// Escape sequences of the printer languages around a plot: kEsc "." is device
// control as above, kEsc "%" runs to its closing letter ("%-12345X", "%0B"),
// kEsc with a parameter character ("&", "*", "(", ...) runs to its closing
// capital ("&l1O"), and kEsc with any other byte is those two bytes.
void HpglReader::skip_escape_sequence()
{
    if (at_end())
        return;
    const unsigned char c = byte_at(import_pos++);
    if (c == '.') {
        --import_pos;
        hpgl_skip_device_control();
        return;
    }
    if (c == '%') {
        while (!at_end() && !is_letter(byte_at(import_pos)))
            ++import_pos;
        if (!at_end())
            ++import_pos;
        return;
    }
    if (c >= 0x21 && c <= 0x2F) {
        while (!at_end()) {
            const unsigned char d = byte_at(import_pos++);
            if (d >= 'A' && d <= 'Z')
                return;
        }
    }
}

void HpglReader::skip_past(unsigned char end)
{
    while (!at_end())
        if (byte_at(import_pos++) == end)
            return;
}

void HpglReader::skip_line()
{
    skip_past('\n');
}

// A numeric parameter: bytes are passed over until one starts a number or
// ends the list. The number is a sign, digit or "." and the digits and "."
// after it, left in the file's text.
Read HpglReader::read_number_text(std::string_view& number)
{
    const auto n = static_cast<int64_t>(text_.size());
    const char* const text = text_.data();
    while (import_pos < n) {
        const auto c = static_cast<unsigned char>(text[import_pos++]);
        if (c == '.' || c == '+' || c == '-' || is_digit(c)) {
            const int64_t start = import_pos - 1;
            while (import_pos < n) {
                const auto d = static_cast<unsigned char>(text[import_pos]);
                if (!is_digit(d) && d != '.')
                    break;
                ++import_pos;
            }
            number = text_.substr(static_cast<size_t>(start), static_cast<size_t>(import_pos - start));
            return Read::Number;
        }
        if (c == ';')
            return Read::ListEnd;
        if (c == '!' || c == kEsc || c == '"' || is_letter(c)) {
            --import_pos; // the walk reads it again
            return Read::ListEnd;
        }
    }
    import_pos = n;
    return Read::TextEnd;
}

// The kit's whole-number conversion of the number's text with "." read as
// its decimal separator: the sign and the digits before the separator,
// held to the 32-bit range. Worked out on the text itself: a plot has
// millions of these.
Read HpglReader::hpgl_read_integer(int32_t& value)
{
    std::string_view number;
    const Read r = read_number_text(number);
    if (r != Read::Number)
        return r;
    size_t i = 0;
    const bool negative = number[0] == '-';
    if (negative || number[0] == '+')
        i = 1;
    int64_t v = 0;
    constexpr int64_t cap = int64_t {std::numeric_limits<int32_t>::max()} + 1;
    for (; i < number.size() && is_digit(static_cast<unsigned char>(number[i])); ++i)
        v = std::min(v * 10 + (number[i] - '0'), cap);
    value = static_cast<int32_t>(std::clamp<int64_t>(negative ? -v : v, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
    return r;
}

// Real values go through the kit's conversion, written with "," as the
// decimal separator it reads.
Read HpglReader::hpgl_read_real(double& value)
{
    std::string_view number;
    const Read r = read_number_text(number);
    if (r == Read::Number) {
        std::string text(number);
        std::replace(text.begin(), text.end(), '.', ',');
        value = CByteString(std::move(text)).CDbl();
    }
    return r;
}

void HpglReader::cmd_in()
{
    hpgl_initialize();
    label_terminator_ = 3;
}

void HpglReader::cmd_sp()
{
    int32_t pen = 0;
    hpgl_pen = hpgl_read_integer(pen) == Read::Number ? pen : 0;
    hpgl_move(1, hpgl_position); // the next pen-down move starts a new path
}

void HpglReader::cmd_pu()
{
    hpgl_pen_down = false;
    hpgl_plot_pairs(hpgl_relative);
}

void HpglReader::cmd_pd()
{
    hpgl_pen_down = true;
    hpgl_plot_pairs(hpgl_relative);
}

void HpglReader::cmd_pa()
{
    hpgl_relative = false;
    hpgl_plot_pairs(false);
}

void HpglReader::cmd_pr()
{
    hpgl_relative = true;
    hpgl_plot_pairs(true);
}

void HpglReader::cmd_aa()
{
    hpgl_arc(false);
}
void HpglReader::cmd_ar()
{
    hpgl_arc(true);
}
void HpglReader::cmd_ci()
{
    hpgl_circle();
}

// LB, BL, WD: the text runs to the label terminator (or the end of the file).
void HpglReader::cmd_label()
{
    skip_past(label_terminator_);
}

// DT: the byte after it becomes the label terminator; "DT;" restores ETX.
void HpglReader::cmd_dt()
{
    if (at_end())
        return;
    const unsigned char c = byte_at(import_pos);
    if (c == ';') {
        label_terminator_ = 3;
        return;
    }
    label_terminator_ = c;
    ++import_pos;
}

void HpglReader::cmd_df()
{
    label_terminator_ = 3;
}

// PE: encoded coordinates (letters among them) up to ";".
void HpglReader::cmd_pe()
{
    skip_past(';');
}

// SM: the symbol character, which may be a letter.
void HpglReader::cmd_sm()
{
    if (!at_end() && byte_at(import_pos) != ';')
        ++import_pos;
}

} // namespace hpgl

int import_hpgl_text(std::string_view text, ImportTarget& target, UserPort& port, const QString& name)
{
    grow_heap_in_large_steps();
    hpgl::HpglReader reader(text, target.environment.smoothing_threshold());
    reader.run(port);
    // A plot is made of plotter commands. Text of another kind (a letter,
    // base64) read as one gives a command at every letter and now and then
    // a pen-down move among them: a file not even half of whose commands
    // are HPGL's is none.
    if (2 * reader.hpgl_commands < reader.hpgl_commands + reader.other_commands) {
        port.message_box(QStringLiteral("Die Datei \"%1\" ist keine HPGL-Datei: die meisten ihrer Befehle sind "
                                        "keine HPGL-Befehle.\nDie geöffnete Zeichnung bleibt unverändert.")
                             .arg(name.section(QLatin1Char('/'), -1)),
                         QStringLiteral("HPGL-Datei laden"), QStringLiteral("OK"), QString());
        return -1;
    }
    const bool any = reader.imported.object_count() > 0;
    const Extents extents = reader.extents();
    const int32_t skipped = reader.skipped_moves;
    // A plot has always come in with 200 free entries in its drawing order,
    // and a drawing file saved from it keeps that size.
    reader.imported.spare_order_slots = 200;
    finish_import(std::move(reader.imported), target, ZeroPointStart::ZZero,
                  any ? std::optional<Extents>(extents) : std::nullopt, false, ViewSetUp::FromExtents);
    target.state.import_pos = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
    if (skipped > 0)
        port.message_box(QStringLiteral("%1 Bewegung(en) der Datei \"%2\" außerhalb des Zeichenbereichs wurden "
                                        "übersprungen.")
                             .arg(skipped)
                             .arg(name.section(QLatin1Char('/'), -1)),
                         QStringLiteral("HPGL-Datei laden"), QStringLiteral("OK"), QString());
    return 0;
}

int import_hpgl(const QString& path, ImportTarget& target, UserPort& port)
{
    HpglReaderState& state = target.state.hpgl;
    const bool readable = state.hpgl_text.Load(path, 1);
    if (!readable)
        state.hpgl_text.Empty();
    const std::string_view text = state.hpgl_text.view();
    if (const QString why = text_look_refusal(path, readable, look_at_text(text), text.size() <= kTextLookBytes,
                                              QStringLiteral("HPGL-Datei"));
        !why.isEmpty()) {
        port.message_box(why, QStringLiteral("HPGL-Datei laden"), QStringLiteral("OK"), QString());
        state.hpgl_text.Empty();
        return -1;
    }
    const int result = import_hpgl_text(text, target, port, path);
    state.hpgl_text.Empty();
    return result;
}

} // namespace korvida
