// The read-outs' text, rasterised by FreeType in its monochrome mode (no
// antialiasing, so that inverting the same pixels twice restores them).
#include "canvas/render/readout_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace korvida {

namespace {

// The font is loaded from its file, not looked up by name, so that every
// machine draws the same pixels; DejaVu Sans (Debian's fonts-dejavu-core)
// stands for the read-out's sans-serif face.
constexpr const char* kReadoutFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Loaded once; none when the library or the file fails.
FT_Face readout_face()
{
    static FT_Library library = nullptr;
    static FT_Face face = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, kReadoutFontFile, 0, &face) == 0)
            FT_Set_Pixel_Sizes(face, 0, kReadoutPixelHeight);
        else
            face = nullptr;
    }
    return face;
}

} // namespace

void invert_readout_text(CanvasSurface& surface, IntPoint baseline, const QString& text)
{
    FT_Face face = readout_face();
    if (!face)
        return;
    const RasterOp saved = surface.rop();
    // Black under NOT-XOR inverts whatever lies beneath.
    surface.set_rop(RasterOp::NotXorPen);
    int64_t pen_x = baseline.x;
    for (const QChar ch : text) {
        if (FT_Load_Char(face, ch.unicode(), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& b = g->bitmap;
        const int64_t left = pen_x + g->bitmap_left;
        const int64_t top = int64_t {baseline.y} - g->bitmap_top;
        for (unsigned int y = 0; y < b.rows; ++y) {
            const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
            for (unsigned int x = 0; x < b.width; ++x)
                if (row[x / 8] & (0x80 >> (x % 8)))
                    surface.set_pixel(left + x, top + y, 0);
        }
        pen_x += g->advance.x >> 6;
    }
    surface.set_rop(saved);
}

} // namespace korvida
