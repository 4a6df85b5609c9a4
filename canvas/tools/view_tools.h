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
    std::span<const EditMode> stages() const override { return kStages; }

private:
    static constexpr EditMode kStages[] = {EditMode::Select, EditMode::Idle, EditMode::Startup};
};

class ZoomWindowTool : public CanvasTool {
public:
    std::span<const EditMode> stages() const override { return kStages; }

private:
    static constexpr EditMode kStages[] = {EditMode::ZoomWindow};
};

class PanTool : public CanvasTool {
public:
    std::span<const EditMode> stages() const override { return kStages; }

private:
    static constexpr EditMode kStages[] = {EditMode::Pan};
};

} // namespace korvida
