// The preview of the shape under construction: the rubber band in the tool's
// colour while it is drawn or dragged, and the selected display (yellow,
// with dark-red grips) while its bar is open. The shape gives its preview as
// data; this replays it in NOT-XOR mode, so the same call a second time
// restores the canvas; grips that fall on each other cancel.
#include "canvas/render/canvas_renderer.h"
#include "construct/shape.h"

namespace korvida {

using namespace canvas_colors;

namespace {

// A pen that shows colour c where it crosses the canvas background.
constexpr WinRgb shows(WinRgb c)
{
    return (c ^ 0x444444u) & 0xFFFFFFu;
}

constexpr WinRgb kGripRgb = win_rgb(128, 0, 0);

SurfacePoint at(PreviewPoint p)
{
    return {p.x, p.y};
}

} // namespace

void CanvasRenderer::preview_grip(IntPoint c, int size)
{
    const int64_t h = size / 2;
    for (int64_t i = 0; i < size; ++i)
        surface.line({int64_t {c.x} - h, int64_t {c.y} - h + i}, {int64_t {c.x} + h, int64_t {c.y} - h + i});
}

void CanvasRenderer::draw_construct_preview(ShapeKind kind, bool grips)
{
    surface.set_rop(RasterOp::CopyPen);
    const DrawingModel& d = cv.env.drawing;
    const DrawObject* current = d.current_object == -1 ? nullptr : cv.object(d.current_object);
    const ShapePreview preview = shape(kind).preview(cv.env.editor, cv.view, current, grips);
    auto colour = [&](PreviewPen pen) -> WinRgb {
        switch (pen) {
        case PreviewPen::Tool:
            return shows(cv.env.layers.color_of(preview.tool));
        case PreviewPen::Selected:
            return shows(kYellow);
        case PreviewPen::Grip:
            return shows(kGripRgb);
        case PreviewPen::Black:
            break;
        }
        return 0;
    };
    for (const PreviewStep& s : preview.steps) {
        switch (s.op) {
        case PreviewStep::Op::Begin:
            surface.set_width(1);
            surface.set_rop(RasterOp::NotXorPen);
            surface.set_color(colour(s.pen));
            break;
        case PreviewStep::Op::Pen:
            surface.set_color(colour(s.pen));
            break;
        case PreviewStep::Op::Line:
            surface.line(at(s.a), at(s.b));
            break;
        case PreviewStep::Op::MoveTo:
            surface.move_to(s.a.x, s.a.y);
            break;
        case PreviewStep::Op::LineTo:
            surface.line_to(s.a.x, s.a.y);
            break;
        case PreviewStep::Op::Grip:
            preview_grip({static_cast<int32_t>(s.a.x), static_cast<int32_t>(s.a.y)}, s.size);
            break;
        }
    }
}

} // namespace korvida
