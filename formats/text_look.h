// The look at a file's start that the plot and program readers take before
// they read: an HPGL plot and a DIN/ISO program are text, and a reader that
// walks any bytes for its commands finds "commands" in random bytes or a
// binary file too. A file that is empty or not text is refused, with the
// open drawing left as it was, instead of opening as a drawing of noise or as
// an empty one.
#pragma once

#include <QString>
#include <string_view>

namespace korvida {

// Bytes looked at from a file's start: enough to tell text from binary, and
// cheap next to reading a program of hundreds of megabytes.
inline constexpr size_t kTextLookBytes = 64 * 1024;

enum class TextLook {
    Text,
    // Nothing but blanks and line ends (also NUL and DEL, a tape's leader).
    Blank,
    // Control bytes that text never holds, or too few text bytes at all.
    Binary,
};

// Judges `sample`, a file's first bytes (at most kTextLookBytes count).
// Text is mostly printable ASCII, blanks and line ends, with some bytes from
// 0x80 up (a label's or a comment's own letters) and the control bytes that
// plot and program files carry: NUL, ETX (a label's end), DC2 and DC4 (a
// tape reader's on and off), SUB (end of file), ESC (a printer language
// around a plot) and DEL. Binary: more than one byte in 32 is another
// control byte, or not even half the bytes are printable ASCII, blanks or
// those controls (random bytes: about one in eleven and two in five).
TextLook look_at_text(std::string_view sample);

// The reader's refusal of a file that is not of its kind: blank (when the
// whole file is), binary, or not readable. `kind` names the file kind in the
// message ("HPGL-Datei"). Empty for a file the reader goes on with.
QString text_look_refusal(const QString& path, bool readable, TextLook look, bool whole, const QString& kind);

// The same for a file not yet read: only its first kTextLookBytes bytes are.
QString text_file_refusal(const QString& path, const QString& kind);

} // namespace korvida
