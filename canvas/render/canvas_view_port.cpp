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
    view.scroll_guard = Flag16::yes();
    view.horizontal_scroll.position = clamped(h, view.horizontal_scroll);
    view.vertical_scroll.position = clamped(v, view.vertical_scroll);
    if (shown)
        shown();
    view.scroll_guard = Flag16::no();
}

void RendererViewPort::redraw_canvas(Flag16 skip_preview)
{
    r_.redraw_canvas(skip_preview);
    if (shown)
        shown();
}

} // namespace korvida
