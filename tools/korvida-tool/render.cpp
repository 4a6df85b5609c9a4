// korvida-tool render: paints a drawing offscreen exactly as the canvas does
// and writes the image as PNG.
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "canvas/demo_drawing.h"
#include "canvas/render/own_canvas.h"
#include "editor/canvas_keys.h"
#include "platform/number_text.h"
#include "tools/korvida-tool/command.h"
#include "tools/korvida-tool/drawing_file_io.h"
#include "tools/korvida-tool/number_args.h"

namespace korvida::tool {
namespace {

// Paints a drawing into an image in memory and saves it. render reads the words, fills one
// OwnCanvas from the demo or from a file, presses the view buttons, and only then sizes, fits and
// paints. View, surface, renderer and toolbars all belong to that canvas, so a setting made on one
// counts for the painting. Usage mistakes end with 2, a file that cannot be read or written with
// 1.
constexpr const char* kDefaultButtons = "raster,maschinenbereich,startpunkte,anbogen,fraeswege,liniehaar";

// Returns the exit code, so a caller can print the text and leave in one statement.
int usage()
{
    std::fprintf(stderr,
                 "usage: korvida-tool render (FILE.fdt | --demo) OUT.png [--scale S] [--plane xy|xz|yz]\n"
                 "                           [--size WxH] [--buttons KEY,KEY...]\n"
                 "  --buttons  pressed view buttons (default %s)\n",
                 kDefaultButtons);
    return 2;
}

int render(const Args& args)
{
    std::optional<std::string> input, output;
    std::optional<double> scale;
    int plane = 0, width = 1000, height = 700;
    QString buttons = QString::fromLatin1(kDefaultButtons);
    bool demo = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that is the last word has no value; it then misses its own branch and ends in
        // the usage text through the test for a leading "-".
        const bool has_value = i + 1 < args.size();
        if (a == "--demo") {
            // From here on the next plain word is OUT. A plain word before --demo has already been
            // taken as the input file, so --demo has to come first.
            demo = true;
        } else if (a == "--scale" && has_value) {
            // The canvas' own zoom range.
            scale = german_arg("render --scale", args[++i], kMinViewScale, kKeyMaxViewScale);
            if (!scale)
                return kUsageExit;
        } else if (a == "--plane" && has_value) {
            const std::string p = args[++i];
            plane = p == "xy" ? 0 : p == "xz" ? 1 : p == "yz" ? 2 : -1;
            if (plane < 0)
                return usage();
        } else if (a == "--size" && has_value) {
            const std::string& wh = args[++i];
            // For "800x600" x is 3: the width is read from "800" and the height from "600".
            // Without an "x" the height stays empty and the size is refused.
            const size_t x = wh.find('x');
            const auto w = whole_arg("render --size W", std::string_view(wh).substr(0, x), 100, 10000);
            const auto h = x == std::string::npos
                ? std::nullopt
                : whole_arg("render --size H", std::string_view(wh).substr(x + 1), 100, 10000);
            if (!w || !h)
                return kUsageExit;
            width = static_cast<int>(*w);
            height = static_cast<int>(*h);
        } else if (a == "--buttons" && has_value) {
            buttons = QString::fromStdString(args[++i]);
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else if (!demo && !input) {
            input = a;
        } else if (!output) {
            output = a;
        } else {
            return usage();
        }
    }
    if (!output || (!demo && !input))
        return usage();

    OwnCanvas canvas;
    DrawingModel& drawing = canvas.drawing;
    MachineInputs& machine = canvas.machine;
    Toolbars& toolbars = canvas.toolbars;
    if (demo) {
        build_demo_drawing(canvas.env);
    } else {
        std::string raw;
        DrawingFileContent content;
        if (!read_drawing_for_tool(*input, raw, content))
            return 1;
        // Model and pool are moved out of content; after this only its params are read.
        drawing = std::move(content.model);
        canvas.pool = std::move(content.pool);
        machine.zero_point = content.params.zero_point;
        machine.drawing_offset = content.params.drawing_offset;
        // ref_points holds the four x values first and then the four y values: point 1 is made of
        // entries 1 and 5.
        for (size_t r = 0; r < 4; ++r) {
            machine.reference_points_x[r] = content.params.ref_points[r];
            machine.reference_points_y[r] = content.params.ref_points[r + 4];
        }
        // The file was read into content only, so the canvas' own state has to be brought in line
        // by hand.
        canvas.document.document_open = true;
        canvas.layers.update_tool_buttons(drawing, true);
    }
    // Empty parts are skipped: "raster,,anbogen" presses two buttons, and an empty list presses
    // none.
    for (const QString& key : buttons.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Number 0 marks a key the toolbar does not have. A misspelt key ends the command rather
        // than giving an image that lacks something.
        if (toolbars.view.number_of(key) == 0) {
            std::fprintf(stderr, "korvida-tool render: no view button '%s'\n", qPrintable(key));
            return 2;
        }
        toolbars.view.set_pressed(key, true);
    }

    CanvasView& view = canvas.cv;
    CanvasSurface& surface = canvas.surface;
    CanvasRenderer& renderer = canvas.r;
    // Size and plane come before the fit, which has to work with both.
    renderer.resize(width, height);
    view.view.view_plane = static_cast<uint8_t>(plane);
    renderer.zoom_to_fit();
    // A given scale replaces the fitted one, so it must be set after the fit. The redraw is needed
    // because the surface was last painted at the fitted scale.
    if (scale) {
        view.view.view_scale = *scale;
        renderer.redraw_canvas(false);
    }
    // The format is named, so the file is a PNG whatever its suffix.
    if (!surface.image().save(QString::fromStdString(*output), "PNG")) {
        std::fprintf(stderr, "korvida-tool render: cannot write %s\n", output->c_str());
        return 1;
    }
    std::printf("%s: %dx%d, scale %s units per pixel, %d objects\n", output->c_str(), width, height,
                number_text(view.view.view_scale).c_str(), drawing.object_count());
    return 0;
}

KORVIDA_TOOL_COMMAND("render", "render (FILE.fdt | --demo) OUT.png [--scale S --plane xy|xz|yz]",
                     "paint a drawing offscreen as the canvas does", render);

} // namespace
} // namespace korvida::tool
