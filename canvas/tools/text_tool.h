// The text tool: a box dragged on the canvas fixes where the text goes; its
// release opens the text dialog, whose preview stands at the box's top left
// corner until OK or Abbrechen.
#pragma once

#include "canvas/tools/canvas_tool_env.h"

namespace korvida {

class TextTool : public CanvasTool {
public:
    explicit TextTool(CanvasToolEnv env) : env_(env) { }
    static constexpr Stage kStages[] = {{EditMode::TextBox}};
    std::span<const Stage> stages() const override { return kStages; }
    void move(const PointerEvent& e) override;
    void release(const PointerEvent& e) override;
    bool right_release(const PointerEvent& e) override;
    // Every release opens the dialog; a middle click with the box reduced
    // to the click point.
    void middle_release(const PointerEvent& e) override;
    void redraw(const PointerEvent& at) override;

private:
    CanvasToolEnv env_;
    bool box_shown_ = false; // a rubber box from the press is on the canvas

    void open_dialog(const PointerEvent& e);
};

} // namespace korvida
