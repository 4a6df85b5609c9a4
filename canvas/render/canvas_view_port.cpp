// The canvas keys' and wheel's view of the canvas renderer.
#include "canvas/render/canvas_view_port.h"

#include <algorithm>

namespace korvida {

namespace {

int16_t clamped(int32_t value, const ScrollBarModel& bar)
{
    return static_cast<int16_t>(std::clamp<int32_t>(value, bar.minimum, bar.maximum));
}

} // namespace

void RendererViewPort::set_scroll_positions(int32_t h, int32_t v)
{
    ViewState& view = r_.cv.view;
    // The bars' change events must not redraw while code writes them.
    view.scroll_guard = true;
    view.horizontal_scroll.position = clamped(h, view.horizontal_scroll);
    view.vertical_scroll.position = clamped(v, view.vertical_scroll);
    shown();
    view.scroll_guard = false;
}

void RendererViewPort::redraw_canvas(bool skip_preview)
{
    r_.redraw_canvas(skip_preview);
    shown();
}

} // namespace korvida
