// A canvas of its own for a test: drawing, toolbars, machine inputs, view,
// surface and renderer, none of them the program-wide instances.
#pragma once

#include <functional>

#include <QImage>

#include "canvas/demo_drawing.h"
#include "canvas/render/own_canvas.h"

namespace korvida::test {

// The canvas' links as functions a test sets; an empty one does nothing.
struct ScriptedCanvasLinks final : CanvasLinks {
    std::function<void(MachineInputs&)> machine_inputs;
    std::function<void()> preview;
    std::function<void(int32_t)> compensation;

    void read_machine_inputs(MachineInputs& in) override
    {
        if (machine_inputs)
            machine_inputs(in);
    }
    void draw_mode_preview() override
    {
        if (preview)
            preview();
    }
    void compute_radius_compensation(int32_t slot) override
    {
        if (compensation)
            compensation(slot);
    }
};

struct CanvasFixture : OwnCanvas {
    ScriptedCanvasLinks links;

    explicit CanvasFixture(int w = 400, int h = 300)
    {
        hooks.links = &links;
        r.resize(w, h);
        surface.set_background(canvas_colors::kBackground);
        surface.clear();
        document.document_open = true;
        set_view(100.0, 0, 0);
    }
    // A fixed view without scroll bars: scale and the model point at the
    // bottom left pixel.
    void set_view(double scale, int32_t min_x, int32_t min_y)
    {
        cv.view.view_scale = scale;
        cv.view.view_min_x = min_x;
        cv.view.view_min_y = min_y;
        cv.view.set_view_max(surface.width(), surface.height());
    }
    int32_t add(const std::vector<IntPoint>& pts, uint8_t tool = 1, uint8_t kind = KIND_POLYLINE)
    {
        const int32_t slot = add_path_object(env, pts, tool, kind);
        layers.update_tool_buttons(drawing, true);
        return slot;
    }
    DrawObject& obj(int32_t slot) { return drawing.object_table[static_cast<size_t>(slot)]; }
    void press(const char* key, bool on = true) { toolbars.view.set_pressed(QString::fromLatin1(key), on); }
    void snap_press(const char* key, bool on = true) { toolbars.snap.set_pressed(QString::fromLatin1(key), on); }
    WinRgb px(int x, int y) const { return surface.pixel(x, y); }
    QImage image() const { return surface.image().copy(); }
};

} // namespace korvida::test
