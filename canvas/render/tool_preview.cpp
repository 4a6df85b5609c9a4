// Draws a tool's preview: thin black figures in NOT-XOR mode, so the same
// preview drawn again takes itself off the canvas.
#include "canvas/render/canvas_renderer.h"

namespace korvida {

using namespace canvas_colors;

void CanvasRenderer::draw_tool_preview(const ToolPreview& preview)
{
    surface.set_rop(RasterOp::NotXorPen);
    surface.set_width(1);
    surface.set_color(kBlackRgb);
    auto at = [](IntPoint p) { return SurfacePoint {p.x, p.y}; };
    for (const PreviewShape& s : preview.shapes) {
        switch (s.kind) {
        case PreviewShape::Kind::Line:
            surface.line(at(s.a), at(s.b));
            break;
        case PreviewShape::Kind::Rectangle: {
            // Closed as one figure, so each corner pixel is painted once.
            const SurfacePoint corners[5] = {at(s.a), {s.b.x, s.a.y}, at(s.b), {s.a.x, s.b.y}, at(s.a)};
            surface.polyline(corners);
            break;
        }
        case PreviewShape::Kind::Circle:
            surface.circle(at(s.a), s.size);
            break;
        case PreviewShape::Kind::Cross:
            cross(s.a, s.size);
            break;
        }
    }
}

} // namespace korvida
