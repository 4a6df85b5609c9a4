// The text tool's font side: a scalable font opened from its file, asked for
// one character's outline as the word buffer the outline parser reads
// (glyph_outline.h), for a character's advance and for the line height, each
// at an em size in pixels that the caller sets (never the display's dpi);
// and the list of the fonts the text dialog offers.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvida {

class FontFace {
public:
    // None when the file is no font the library reads.
    static std::unique_ptr<FontFace> open(const std::string& file, int face_index = 0);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // "Family" or "Family Style" for a style other than the regular one.
    QString name() const;
    // The outlines are quadratic (TrueType) rather than cubic (CFF); the
    // parser flattens both.
    bool quadratic() const;
    int units_per_em() const;
    // The faces the font's file holds.
    int face_count() const;

    // The em square in pixels for every measure below.
    void set_em_pixels(double em) { em_ = em; }
    double em_pixels() const { return em_; }

    // The outline of the CP1252 character `code` in the parser's words, its
    // units pixels of the em size, y up; empty when the character has none
    // (a space). A character the font lacks gives the font's missing-glyph
    // outline, as the advance does.
    std::vector<int32_t> outline_words(unsigned char code) const;
    // Whether the outline of `code` can be read at all: false where the
    // font's glyph tables are broken, which outline_words cannot tell from a
    // character without an outline.
    bool outline_readable(unsigned char code) const;
    // The character's advance width, rounded.
    int32_t char_advance(unsigned char code) const;
    // The cell's height: the font's ascent plus descent as the platform
    // measures a text line (the external leading is not added).
    int32_t line_height() const;

private:
    struct Library;
    FontFace() = default;
    std::unique_ptr<Library> ft_;
    double em_ = 0.0;
    unsigned glyph_of(unsigned char code) const;
};

// One entry of the font list: its name and where it lives.
struct FontEntry {
    QString name;
    std::string file;
    int face_index = 0;
};

// The scalable fonts in `folders` (searched with their subfolders), quadratic
// and cubic alike, as the outline parser reads both; sorted by name, one
// entry per name.
std::vector<FontEntry> scan_fonts(const std::vector<std::string>& folders);
// The system's and the user's font folders.
std::vector<std::string> system_font_folders();
// The entry of `name` in the list (case ignored), or none.
const FontEntry* find_font(const std::vector<FontEntry>& fonts, const QString& name);

} // namespace korvida
