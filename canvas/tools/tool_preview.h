// A tool's preview as data: the rubber bands, circles and crosses that the
// redraw puts back on the canvas for the step in progress. The tools fill it
// without a surface; the renderer draws it in NOT-XOR mode, so drawing the
// same preview a second time takes it off again.
#pragma once

#include <cstdint>
#include <vector>

#include "model/records.h"

namespace korvida {

struct PreviewShape {
    enum class Kind : uint8_t { Line, Rectangle, Circle, Cross };
    Kind kind = Kind::Line;
    IntPoint a;       // canvas pixels: a line's or rectangle's first corner, a circle's centre, a cross
    IntPoint b;       // a line's end, a rectangle's opposite corner
    int32_t size = 0; // a circle's radius or a cross's half width, pixels
};

struct ToolPreview {
    std::vector<PreviewShape> shapes;

    void line(IntPoint from, IntPoint to) { shapes.push_back({PreviewShape::Kind::Line, from, to, 0}); }
    void rectangle(IntPoint corner, IntPoint opposite)
    {
        shapes.push_back({PreviewShape::Kind::Rectangle, corner, opposite, 0});
    }
    void circle(IntPoint centre, int32_t radius) { shapes.push_back({PreviewShape::Kind::Circle, centre, {}, radius}); }
    void cross(IntPoint at, int32_t half_width) { shapes.push_back({PreviewShape::Kind::Cross, at, {}, half_width}); }
    bool empty() const { return shapes.empty(); }
};

} // namespace korvida
