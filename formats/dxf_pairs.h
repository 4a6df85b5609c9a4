// DXF text as the format defines it: a run of group-code/value pairs, each a
// code line (a whole number) and a value line. Handles, owner handles,
// subclass markers, widths and vertex ids are values of their codes and are
// never mistaken for codes; only a pair with code 0 starts an entity.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvida {

struct DxfPair {
    int32_t code = 0;
    std::string_view value; // trimmed of blanks, tabs and line ends
    int32_t line = 0;       // 1-based line of the code
};

// Reads pairs one after the other from a text; lines end with LF, CR LF or
// a lone CR. Never reads outside the text.
class DxfPairReader {
public:
    explicit DxfPairReader(std::string_view text) : text_(text) { }

    enum class Status { Pair, End, BadCode };

    // Status::Pair fills `pair`; End at the end of the text (a code line
    // without its value line counts as the end); BadCode when a code line
    // holds no whole number (its line is in bad_line()).
    Status next(DxfPair& pair);
    int32_t bad_line() const { return bad_line_; }
    size_t position() const { return pos_; } // bytes read so far

private:
    std::string_view text_;
    size_t pos_ = 0;
    int32_t line_ = 0;
    int32_t bad_line_ = 0;

    bool read_line(std::string_view& line);
};

// A real value: "." and "," both stand for the decimal separator, an
// exponent is accepted; nothing for a text that is not a finite number.
std::optional<double> dxf_real(std::string_view value);

// A whole value (colour, count, flags): a real rounded half to even, within
// the 32-bit range.
std::optional<int32_t> dxf_whole(std::string_view value);

} // namespace korvida
