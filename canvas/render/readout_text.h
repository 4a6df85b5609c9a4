// Text of the canvas read-outs (the measuring display): the glyph outlines of
// a scalable font at a fixed pixel height, filled odd-even without
// antialiasing and laid over the canvas by inverting the pixels they cover,
// so that the same text drawn a second time restores the canvas exactly.
#pragma once

#include <QString>

#include "model/records.h"
#include "platform/surface/canvas_surface.h"

namespace korvida {

// The read-out's character height, pixels.
inline constexpr int kReadoutPixelHeight = 19;

// Inverts the pixels of `text` whose baseline starts at `baseline` (canvas
// pixels). Nothing happens when no font can be loaded.
void invert_readout_text(CanvasSurface& surface, IntPoint baseline, const QString& text);

} // namespace korvida
