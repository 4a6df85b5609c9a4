// The stage lookup over every tool's own stage list.
#include "canvas/tools/tool_stages.h"

#include <algorithm>

#include "canvas/tools/bar_picks.h"
#include "canvas/tools/cam_picks.h"
#include "canvas/tools/circle_grips.h"
#include "canvas/tools/circle_tools.h"
#include "canvas/tools/copy_picks.h"
#include "canvas/tools/corner_pick.h"
#include "canvas/tools/line_tools.h"
#include "canvas/tools/measure_tool.h"
#include "canvas/tools/node_edit_tool.h"
#include "canvas/tools/rect_tools.h"
#include "canvas/tools/tangent_tool.h"
#include "canvas/tools/text_tool.h"
#include "canvas/tools/transform_tool.h"
#include "canvas/tools/view_tools.h"

namespace korvida {

namespace {

// Every tool with stages, by its class: the lists are the tools' own.
const StageOwner kOwners[] = {
    {"selection", SelectTool::kStages},
    {"zoom window", ZoomWindowTool::kStages},
    {"pan", PanTool::kStages},
    {"transform frame", TransformTool::kStages},
    {"node editing", NodeEditTool::kStages},
    {"circle", CircleTool::kStages},
    {"arc", ArcTool::kStages},
    {"two-point arc", TwoPointArcTool::kStages},
    {"tangent arc", TangentArcTool::kStages},
    {"line", LineTool::kStages},
    {"polyline", PolylineTool::kStages},
    {"rectangle", RectTool::kStages},
    {"drill hole", DrillTool::kStages},
    {"text", TextTool::kStages},
    {"measuring", MeasureTool::kStages},
    {"line ends", LineEndDragTool::kStages},
    {"circle grips", CircleGripTool::kStages},
    {"rectangle grips", RectGripTool::kStages},
    {"drill hole drag", DrillDragTool::kStages},
    {"CAM picks", CamPickTool::kStages},
    {"reference point", ReferencePointTool::kStages},
    {"bar picks", BarPickTool::kStages},
    {"corner pick", CornerPickTool::kStages},
    {"grid centre pick", GridCentrePickTool::kStages},
    {"circle centre pick", CircleCentrePickTool::kStages},
    {"guide pick", GuidePickTool::kStages},
    {"contour offset bar", ContourOffsetBarTool::kStages},
};

} // namespace

// The span views a constant array of this file, so it stays valid as long as the program runs and
// callers need not copy it.
std::span<const StageOwner> stage_owners()
{
    return kOwners;
}

// Searches tool by tool, row by row. The pointer leads into the owning class's static kStages, not
// into a copy, so it may be kept.
const Stage* stage_of(EditMode m)
{
    for (const StageOwner& owner : kOwners) {
        // The projection compares only the row's mode. Were two tools to list the same mode, the
        // one earlier in kOwners would answer.
        const auto it = std::ranges::find(owner.stages, m, &Stage::mode);
        if (it != owner.stages.end())
            return &*it;
    }
    return nullptr;
}

// A stage without an owner has no facts, so the answer is false, not an error. TangentArcPicked
// carries kDrawingStep, 2 | 8 = 10: BlocksSelection gives 10 & 8 = 8, true, while ShapeMade gives
// 10 & 1 = 0, false.
bool stage_has(EditMode m, StageFact fact)
{
    const Stage* s = stage_of(m);
    return s && s->facts.has(fact);
}

EscEnding escape_ending(EditMode m)
{
    const Stage* s = stage_of(m);
    // Common stands both for a stage no tool owns and for a row that names no ending; a caller
    // that must tell them apart needs stage_of().
    return s ? s->escape : EscEnding::Common;
}

} // namespace korvida
