// The picks of the copy bars and the contour-offset bar while they are open:
// a left press puts the snapped point into the centre fields of "Nutzen XY"
// or "Anordnung Kreis", or chooses the object under it as the guide of "auf
// Kontur"; with the bar "Kontur" the canvas takes presses and does nothing
// with them. A press in any of them selects nothing and opens no popup menu:
// the bars work on the selection as it stands.
#pragma once

#include "canvas/tools/canvas_tool_env.h"

namespace korvida {

// Every left press moves the centre again; the right button closes the bar.
class CentrePickTool : public CanvasTool {
public:
    explicit CentrePickTool(CanvasToolEnv env) : env_(env) { }
    bool takes_press(EditMode) const override { return true; }
    bool presses_before_node_editing() const override { return true; }
    void press(const PointerEvent& e) override;
    bool right_release(const PointerEvent& e) override;

private:
    CanvasToolEnv env_;
};

class GridCentrePickTool : public CentrePickTool {
public:
    using CentrePickTool::CentrePickTool;
    std::span<const EditMode> stages() const override { return kStages; }

private:
    static constexpr EditMode kStages[] = {EditMode::GridCopyCentre};
};

class CircleCentrePickTool : public CentrePickTool {
public:
    using CentrePickTool::CentrePickTool;
    std::span<const EditMode> stages() const override { return kStages; }

private:
    static constexpr EditMode kStages[] = {EditMode::CircleCopyCentre};
};

// The first pick segment within 5 pixels of the snapped press names the
// guide; a press that hits none leaves the guide as it is. The right button
// leaves the bar open.
class GuidePickTool : public CanvasTool {
public:
    static constexpr int32_t kReachPixels = 5;

    explicit GuidePickTool(CanvasToolEnv env) : env_(env) { }
    std::span<const EditMode> stages() const override { return kStages; }
    bool takes_press(EditMode) const override { return true; }
    bool presses_before_node_editing() const override { return true; }
    void press(const PointerEvent& e) override;

private:
    static constexpr EditMode kStages[] = {EditMode::ContourCopyGuide};
    CanvasToolEnv env_;
};

// "Kontur" open: presses are the bar's, and nothing follows from them.
class ContourOffsetBarTool : public CanvasTool {
public:
    explicit ContourOffsetBarTool(CanvasToolEnv) { }
    std::span<const EditMode> stages() const override { return kStages; }
    bool takes_press(EditMode) const override { return true; }
    bool presses_before_node_editing() const override { return true; }

private:
    static constexpr EditMode kStages[] = {EditMode::ContourOffset};
};

} // namespace korvida
