// The text tool's values and its conversion: the place, size, text and font
// the text dialog edits (the canvas tool and the preview read them), the
// conversion of the text into outline objects at OK, and the size field's
// input filter.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "construct/construct_commit.h"
#include "construct/font_face.h"
#include "platform/user_port.h"

namespace korvida {

inline constexpr const char* kTextUndoText = "Text einfügen";
// The sizes OK hands to the font: beyond them the outline's 16.16 values
// would overflow.
inline constexpr int32_t kSmallestTextSize = 1;
inline constexpr int32_t kLargestTextSize = 2000;

struct TextPlacement {
    int32_t font_size = 300;               // points, the size field's value
    QString text = QStringLiteral("Text"); // line breaks as CR LF
    int32_t Theight = 0;                   // line height in pixels at font_size points
    float faktor = 4.0f / 3.0f;            // pixels per point
    int32_t hx = 0;                        // the text's top left corner, canvas pixels
    int32_t hy = 0;
    QString face;     // the chosen font's name
    std::string file; // and its file; empty: no font
    int face_index = 0;

    // The preview's em height in pixels.
    int32_t preview_size() const;
};

// The em size in pixels of a font of `points`.
double points_to_em_pixels(double points);

// `Theight` for the chosen font at `font_size` points; 0 without a font.
void measure_line_height(TextPlacement& t);

// The characters of the text as the conversion takes them (CP1252 bytes).
std::string text_codes(const QString& text);

// The refusal of a font whose glyph tables break the outline of a character
// of `codes` (CP1252 bytes; line ends pass); empty when every one reads.
QString unreadable_outline_text(const FontFace& face, const QString& font_name, std::string_view codes);

// Converts `text` at `size_points` (the size field's whole number) into
// outline objects, every character on its baseline at (hx, hy + font_size)
// pixels and each CR one line lower, between two undo steps "Text einfügen";
// then the extents, tool buttons, object list, segment list and snap points
// follow. `hy` keeps the lines added. Returns the number of objects made; -1
// when the size lies outside the font's range, the font cannot be read or
// the outline of one of the text's characters is broken (with a message,
// nothing changed).
int insert_text(TextPlacement& t, const QString& text, int32_t size_points, ConstructEnv& env, UserPort& user);

// The size field's filter on every change: the text the field shows
// afterwards, whether to beep, whether its first character is selected.
// `last_valid` is the field's last accepted text.
struct SizeFieldEdit {
    QString text;
    bool beep = false;
    bool select_first = false;
};
SizeFieldEdit filter_size_text(const QString& typed, QString& last_valid);

// The size field's whole-number part (the largest whole number not above
// it); none for a text that is no number.
std::optional<int32_t> size_field_value(const QString& text);
// A size with a fraction, which OK refuses: sizes are whole points.
bool size_field_is_fraction(const QString& text);

} // namespace korvida
