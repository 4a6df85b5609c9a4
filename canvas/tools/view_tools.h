// The tools of the plain modes: object selection, with the idle and start-up
// modes in which no other tool is active; the zoom window ("lupe"); pan
// ("verschieben"). The toolbar and menu commands enter their stages; the
// selection's rubber band, the zoom release and the pan drag become their
// press, move and release handlers.
#pragma once

#include "canvas/tools/canvas_tool.h"

namespace korvida {

class SelectTool : public CanvasTool {
public:
    static constexpr Stage kStages[] = {{EditMode::Select, StageFact::DeleteEndsInSelection},
                                        {EditMode::Idle, StageFact::DeleteEndsInSelection, EscEnding::Idle},
                                        {EditMode::Startup, StageFact::DeleteEndsInSelection}};
    std::span<const Stage> stages() const override { return kStages; }

private:
};

class ZoomWindowTool : public CanvasTool {
public:
    static constexpr Stage kStages[] = {{EditMode::ZoomWindow, kDrawingStep | StageFact::DeleteEndsInSelection}};
    std::span<const Stage> stages() const override { return kStages; }

private:
};

class PanTool : public CanvasTool {
public:
    static constexpr Stage kStages[] = {{EditMode::Pan, StageFact::UnderWay}};
    std::span<const Stage> stages() const override { return kStages; }

private:
};

} // namespace korvida
