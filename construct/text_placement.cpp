// The text tool's conversion and its size field.
#include "construct/text_placement.h"

#include <cmath>

#include "construct/glyph_outline.h"
#include "model/drawing.h"
#include "platform/change_hub.h"
#include "platform/cp1252.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

constexpr double kPixelsPerPoint = 4.0 / 3.0;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr int kOutlineFactor = 10; // outlines in tenths of a pixel

UndoInfo text_undo_info()
{
    return UndoInfo {Flag16::yes(), Flag16::no(), Flag16::no(), QString::fromUtf8(kTextUndoText), 0};
}

} // namespace

int32_t TextPlacement::preview_size() const
{
    return round_to_int32(static_cast<double>(faktor) * font_size);
}

double points_to_em_pixels(double points)
{
    return points * kPixelsPerPoint;
}

void measure_line_height(TextPlacement& t)
{
    t.Theight = 0;
    if (t.file.empty())
        return;
    if (const std::unique_ptr<FontFace> f = FontFace::open(t.file, t.face_index)) {
        f->set_em_pixels(points_to_em_pixels(t.font_size));
        t.Theight = f->line_height();
    }
}

std::string text_codes(const QString& text)
{
    return qstring_to_cp1252(text);
}

QString unreadable_outline_text(const FontFace& face, const QString& font_name, std::string_view codes)
{
    for (const char ch : codes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c != kCarriageReturn && c != kLineFeed && !face.outline_readable(c))
            return QStringLiteral("Die Schrift \"%1\" lässt sich nicht verwenden: der Umriss des Zeichens \"%2\" "
                                  "ist fehlerhaft.")
                .arg(font_name, cp1252_to_qstring(std::string_view(&ch, 1)));
    }
    return {};
}

int insert_text(TextPlacement& t, const QString& text, int32_t size_points, ConstructEnv& env, UserPort& user)
{
    const QString title = QStringLiteral("Korvida");
    if (size_points < kSmallestTextSize || size_points > kLargestTextSize) {
        user.message_box(QStringLiteral("Die Schriftgröße muss zwischen %1 und %2 liegen.")
                             .arg(kSmallestTextSize)
                             .arg(kLargestTextSize),
                         title, QStringLiteral("OK"), QString());
        return -1;
    }
    const std::unique_ptr<FontFace> face = t.file.empty() ? nullptr : FontFace::open(t.file, t.face_index);
    if (!face) {
        user.message_box(QStringLiteral("Die Schrift \"%1\" lässt sich nicht lesen.").arg(t.face), title,
                         QStringLiteral("OK"), QString());
        return -1;
    }
    const std::string codes = text_codes(text);
    // A broken font is refused before anything is made, not left to give
    // fewer objects than the text has contours.
    if (const QString why = unreadable_outline_text(*face, t.face, codes); !why.isEmpty()) {
        user.message_box(why, title, QStringLiteral("OK"), QString());
        return -1;
    }
    // Ten times the typed size: outlines and advances in tenths of a pixel.
    face->set_em_pixels(points_to_em_pixels(static_cast<double>(kOutlineFactor) * size_points));

    DrawingModel& m = env.undo.model;
    record_undo_step(env.undo, text_undo_info());
    int made = 0;
    int64_t advance = 0;
    for (const char ch : codes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == kCarriageReturn) {
            t.hy += t.Theight;
            advance = 0;
        }
        if (c == kCarriageReturn || c == kLineFeed)
            continue;
        const std::vector<int32_t> words = face->outline_words(c);
        if (!words.empty())
            made += glyph_outline_to_objects(
                words, saturate_to_int32(static_cast<double>(t.hx) * kOutlineFactor + static_cast<double>(advance)),
                saturate_to_int32((static_cast<double>(t.hy) + t.font_size) * kOutlineFactor), env.view.view, m,
                env.undo.pool, user);
        advance += face->char_advance(c);
    }
    m.current_object = -1;
    env.editor.node_edit_active = false;
    env.view.compute_extents();
    env.layers.update_tool_buttons(m, false);
    notify(env.undo.hooks.changes, Change::ToolsInUse);
    notify(env.undo.hooks.changes, Change::ObjectList);
    record_undo_step(env.undo, text_undo_info());
    env.view.build_segment_list();
    env.view.build_snap_points(false);
    return made;
}

SizeFieldEdit filter_size_text(const QString& typed, QString& last_valid)
{
    SizeFieldEdit r;
    // A lone point is the decimal comma ("12.5" is no 125); beside a comma,
    // or repeated, points group digits and go.
    QString s = typed;
    if (s.count(QLatin1Char('.')) == 1 && !s.contains(QLatin1Char(',')))
        s.replace(QLatin1Char('.'), QLatin1Char(','));
    else
        s.remove(QLatin1Char('.'));
    if (s.size() > 1 && s.endsWith(QLatin1Char('-')))
        s.chop(1);
    // A comma typed over the selected size begins a fraction: "0,9" is read
    // as typed, never as 9.
    if (s == QStringLiteral(","))
        s = QStringLiteral("0,");
    // No minus sign stays: a negative size has no font.
    if (s.isEmpty() || (!s.contains(QLatin1Char('-')) && parse_number(s))) {
        last_valid = s;
    } else {
        r.beep = true;
        s = last_valid;
    }
    if (s.isEmpty())
        s = QStringLiteral("1");
    else if (s.size() == 1 && !parse_number(s))
        s = QStringLiteral("0");
    // A whole size is written plainly ("0300" is 300); a fraction stays as
    // typed, for OK to refuse in words: cut to its whole part while it is
    // typed, "1,5" would become 15.
    if (const std::optional<double> v = parse_number(s); v && !s.contains(QLatin1Char(',')))
        s = number_qtext(std::floor(*v));
    if (s == QStringLiteral("0")) {
        s = QStringLiteral("1");
        r.select_first = true;
    }
    r.text = s;
    return r;
}

bool size_field_is_fraction(const QString& text)
{
    const std::optional<double> v = parse_number(text);
    return v && *v != std::floor(*v);
}

std::optional<int32_t> size_field_value(const QString& text)
{
    const std::optional<double> v = parse_number(text);
    if (!v)
        return std::nullopt;
    return saturate_to_int32(std::floor(*v));
}

} // namespace korvida
