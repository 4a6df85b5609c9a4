// The shared steps of the canvas' own tools.
#include "canvas/tools/canvas_tool_env.h"

namespace korvida {

namespace {

constexpr int kDrawButton = 13; // the CAD toolbar's drawing button

} // namespace

bool CanvasToolEnv::draw_button_pressed() const
{
    return cv.env.toolbars.cad.pressed(kDrawButton);
}

void CanvasToolEnv::redraw_selected_shape(ShapeKind kind) const
{
    port.redraw_canvas();
    if (!cv.env.editor.property_bar_open)
        port.draw_construct_preview(kind, true);
}

} // namespace korvida
