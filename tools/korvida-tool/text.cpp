// korvida-tool text FONTFILE SIZE TEXT -o OUT.fdt: the text tool's outlines
// of a text without a window, as OK makes them at a view of --scale model
// units a pixel (1000 unless given), the first baseline starting at (0, 0).
#include <cmath>
#include <cstdio>

#include "construct/font_face.h"
#include "construct/glyph_outline.h"
#include "construct/text_placement.h"
#include "document/drawing_file.h"
#include "document/drawing_samples.h"
#include "editor/canvas_keys.h"
#include "params/default_params.h"
#include "platform/cp1252.h"
#include "platform/user_port.h"
#include "tools/korvida-tool/command.h"
#include "tools/korvida-tool/number_args.h"

namespace korvida::tool {

namespace {

int text(const Args& given)
{
    Args args = given;
    std::string out;
    std::string scale_text = "1000";
    const bool has_out = take_option(args, "-o", out);
    take_option(args, "--scale", scale_text);
    if (args.size() != 3 || !has_out) {
        std::fprintf(stderr, "usage: korvida-tool text FONTFILE SIZE TEXT -o OUT.fdt [--scale UNITS_PER_PIXEL]\n");
        return 2;
    }
    // The canvas' own zoom range.
    const std::optional<double> scale = real_arg("text --scale", scale_text, kMinViewScale, kKeyMaxViewScale);
    if (!scale)
        return kUsageExit;
    const std::unique_ptr<FontFace> face = FontFace::open(args[0]);
    if (!face) {
        std::fprintf(stderr, "%s: no font\n", args[0].c_str());
        return 1;
    }
    // The sizes the dialog's OK takes, read as a typed size with a point for
    // its comma: "0.001" is a thousandth, not a one with a grouped zero.
    const std::optional<double> typed = field_arg("text SIZE", args[1], kSmallestTextSize, kLargestTextSize);
    if (!typed)
        return kUsageExit;
    // Its whole-number part, as the size field keeps it.
    const auto size = static_cast<int32_t>(std::floor(*typed));
    const std::string codes = utf8_to_cp1252(args[2]);
    if (const QString why = unreadable_outline_text(*face, face->name(), codes); !why.isEmpty()) {
        std::fprintf(stderr, "%s\n", why.toUtf8().constData());
        return 1;
    }
    face->set_em_pixels(points_to_em_pixels(10.0 * size));
    ViewState view;
    view.view_scale = *scale;
    samples::OwnedDrawing d;
    fill_builtin_default_params(*d.params);
    ScriptedUserPort user;
    // The line height at the typed size, in pixels, as the dialog measures it.
    const std::unique_ptr<FontFace> measure = FontFace::open(args[0]);
    measure->set_em_pixels(points_to_em_pixels(size));
    const int32_t line_height = measure->line_height();
    int64_t advance = 0;
    int64_t line_y = 0;
    // The text as UTF-8 on the command line; "\n" starts a line.
    for (const char ch : codes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            line_y += 10 * static_cast<int64_t>(line_height);
            advance = 0;
            continue;
        }
        const int made = glyph_outline_to_objects(face->outline_words(c), static_cast<int32_t>(advance),
                                                  static_cast<int32_t>(line_y), view, d.model, d.pool, user);
        const int32_t w = face->char_advance(c);
        std::printf("char %d objects %d advance %d\n", c, made, w);
        advance += w;
    }
    std::printf("objects %d\n", d.model.last_object_index + 1);
    for (const auto& m : user.messages)
        std::fprintf(stderr, "%s\n", m.text.toUtf8().constData());
    return save_drawing_file(QString::fromStdString(out), d.targets(), user) ? 0 : 1;
}

KORVIDA_TOOL_COMMAND("text", "text FONTFILE SIZE TEXT -o OUT.fdt [--scale UNITS_PER_PIXEL]",
                     "the text tool's outline objects of a text, saved as a drawing", text);

} // namespace
} // namespace korvida::tool
