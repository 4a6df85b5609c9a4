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
    static constexpr Stage kStages[] = {{EditMode::GridCopyCentre, kDrawingStep, EscEnding::CentrePick}};
    std::span<const Stage> stages() const override { return kStages; }

private:
};

class CircleCentrePickTool : public CentrePickTool {
public:
    using CentrePickTool::CentrePickTool;
    static constexpr Stage kStages[] = {{EditMode::CircleCopyCentre, kDrawingStep, EscEnding::CentrePick}};
    std::span<const Stage> stages() const override { return kStages; }

private:
};

// The first pick segment within 5 pixels of the snapped press names the
// guide; a press that hits none leaves the guide as it is. The right button
// leaves the bar open.
class GuidePickTool : public CanvasTool {
public:
    static constexpr int32_t kReachPixels = 5;

    explicit GuidePickTool(CanvasToolEnv env) : env_(env) { }
    static constexpr Stage kStages[] = {{EditMode::ContourCopyGuide, kDrawingStep}};
    std::span<const Stage> stages() const override { return kStages; }
    bool takes_press(EditMode) const override { return true; }
    bool presses_before_node_editing() const override { return true; }
    void press(const PointerEvent& e) override;

private:
    CanvasToolEnv env_;
};

// "Kontur" open: presses are the bar's, and nothing follows from them.
class ContourOffsetBarTool : public CanvasTool {
public:
    explicit ContourOffsetBarTool(CanvasToolEnv) { }
    static constexpr Stage kStages[] = {{EditMode::ContourOffset, kDrawingStep | StageFact::HoldsCommands}};
    std::span<const Stage> stages() const override { return kStages; }
    bool takes_press(EditMode) const override { return true; }
    bool presses_before_node_editing() const override { return true; }

private:
};

} // namespace korvida
