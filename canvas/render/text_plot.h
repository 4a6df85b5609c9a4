// A text drawn as the filled outline of its characters, combined with the
// canvas' pixels through a raster operation: in NOT-XOR mode the same call
// made twice leaves the canvas as it was, which is how the text tool shows
// and takes off its preview.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "construct/text_placement.h"
#include "platform/surface/canvas_surface.h"

namespace korvida {

struct TextPlotFont {
    std::string file; // the font's file; empty: nothing is drawn
    int face_index = 0;
};

// Draws `text` with the left end of its first baseline at (x, y) pixels,
// each carriage return starting a line one line height lower at x (line feeds
// are left out), the font's em `size` pixels high, turned by `angle_degrees`
// about each line's start; the characters' outlines are filled together under
// the odd-even rule in `colour` with the raster operation `mode`. A negative
// size draws nothing. The surface's pen comes back as it was.
void plot_text(CanvasSurface& target, double x, double y, double angle_degrees, const TextPlotFont& font, int32_t size,
               const QString& text, RasterOp mode, WinRgb colour);

// The text tool's preview: the placement's text on its baseline at (hx, hy +
// font_size), its em faktor x font_size pixels, NOT-XOR in black; drawn a
// second time with the same values it is gone. A size OK refuses draws none.
void draw_text_preview(CanvasSurface& target, const TextPlacement& t);

// The escapement of a text: tenths of a degree, rounded halves to even, the
// remainder of a division by 3600 with the dividend's sign.
int32_t text_escapement(double angle_degrees);

} // namespace korvida
