// The canvas keys' and wheel's view of the canvas: the view transform and
// the redraw of the canvas renderer.
#pragma once

#include "canvas/render/canvas_renderer.h"
#include "editor/canvas_keys.h"

namespace korvida {

class RendererViewPort : public CanvasViewPort {
public:
    explicit RendererViewPort(CanvasRenderer& renderer) : r_(renderer) { }

    double view_scale() const override { return r_.cv.view.view_scale; }
    void set_view_scale(double scale) override { r_.cv.view.view_scale = scale; }
    IntPoint snap_point(IntPoint pixel) override { return r_.cv.snap_point(pixel); }
    int32_t view_min_x() const override { return r_.cv.view.view_min_x; }
    int32_t view_min_y() const override { return r_.cv.view.view_min_y; }
    IntPoint centre_on_plane() const override { return r_.cv.view.centre_on_plane(); }
    double canvas_width() const override { return r_.surface.width(); }
    double canvas_height() const override { return r_.surface.height(); }
    double scroll_factor_x() const override { return r_.cv.view.scroll_factor_x; }
    double scroll_factor_y() const override { return r_.cv.view.scroll_factor_y; }
    void set_scroll_positions(int32_t h, int32_t v) override;
    bool scroll_guard() const override { return r_.cv.view.scroll_guard; }
    void redraw_canvas(bool skip_preview) override;

    // The widget shows the new bars' positions and what the redraw drew;
    // nothing without one.
    virtual void shown() { }

private:
    CanvasRenderer& r_;
};

} // namespace korvida
