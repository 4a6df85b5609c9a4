// The canvas' tool table.
#include "canvas/tools/tool_table.h"

#include <algorithm>

#include "canvas/tools/bar_picks.h"
#include "canvas/tools/cam_picks.h"
#include "canvas/tools/circle_grips.h"
#include "canvas/tools/circle_tools.h"
#include "canvas/tools/corner_pick.h"
#include "canvas/tools/copy_picks.h"
#include "canvas/tools/line_tools.h"
#include "canvas/tools/measure_tool.h"
#include "canvas/tools/rect_tools.h"
#include "canvas/tools/tangent_tool.h"
#include "canvas/tools/text_tool.h"

namespace korvida {

namespace {

// Each instantiation is a plain function whose address fits ToolRow::make, so a row can name a
// tool's class without an object of it existing. Every call builds a new tool, which the caller
// owns.
template <typename Tool>
std::unique_ptr<CanvasTool> make(const CanvasToolEnv& env)
{
    return std::make_unique<Tool>(env);
}

using enum EditMode;

// The drawing tools in their flyout's order, then the tools other commands
// start. The canvas asks the first tool that owns `edit_mode`; no two share
// a stage.
const ToolRow kTools[] = {
    {ToolId::Circle, "circle", 1, "drawing tools 1", CircleCentre, make<CircleTool>, ShapeKind::Circle},
    {ToolId::Arc, "arc", 2, "drawing tools 2", ArcCentre, make<ArcTool>, ShapeKind::Circle},
    {ToolId::TwoPointArc, "two-point arc", 3, "drawing tools 3", TwoPointFirst, make<TwoPointArcTool>,
     ShapeKind::Circle},
    {ToolId::TangentArc, "tangent arc", 4, "drawing tools 4", TangentArcSegment, make<TangentArcTool>,
     ShapeKind::Circle},
    {ToolId::Line, "line", 5, "drawing tools 5", LineFirst, make<LineTool>, ShapeKind::Line},
    {ToolId::Polyline, "polyline", 6, "drawing tools 6", PolylineFirst, make<PolylineTool>, ShapeKind::Polyline},
    {ToolId::Rectangle, "rectangle", 7, "drawing tools 7", RectFirst, make<RectTool>, ShapeKind::Rect},
    {ToolId::Drill, "drill hole", 8, "drawing tools 8", DrillPoint, make<DrillTool>, ShapeKind::Drill},
    {ToolId::Text, "text", 9, "drawing tools 9", TextBox, make<TextTool>},
    {ToolId::Spiral, "spiral", 0, "the spiral bar", std::nullopt, nullptr},
    {ToolId::Measure, "measuring", 0, "measuring", MeasureFirst, make<MeasureTool>},
    {ToolId::LineEnds, "line ends", 0, "a line selected alone", LineSelected, make<LineEndDragTool>},
    {ToolId::CircleGrips, "circle grips", 0, "a circle or arc selected alone", CircleSelected, make<CircleGripTool>},
    {ToolId::RectGrips, "rectangle grips", 0, "a rectangle selected alone", RectSelected, make<RectGripTool>},
    {ToolId::DrillDrag, "drill hole drag", 0, "a drill hole selected alone", DrillSelected, make<DrillDragTool>},
    {ToolId::CamPicks, "CAM picks", 0, "start point, lead-in, lead-out", StartPoint, make<CamPickTool>},
    {ToolId::ReferencePoint, "reference point", 0, "zero and reference points", ReferencePoint,
     make<ReferencePointTool>},
    {ToolId::BarPicks, "bar picks", 0, "the transform bar's relative point", RelativePoint, make<BarPickTool>},
    {ToolId::CornerPick, "corner pick", 0, "the corner bar", CornerPick, make<CornerPickTool>},
    {ToolId::GridCentrePick, "grid centre pick", 0, "Nutzen XY", GridCopyCentre, make<GridCentrePickTool>},
    {ToolId::CircleCentrePick, "circle centre pick", 0, "Anordnung Kreis", CircleCopyCentre,
     make<CircleCentrePickTool>},
    {ToolId::GuidePick, "guide pick", 0, "auf Kontur", ContourCopyGuide, make<GuidePickTool>},
    {ToolId::ContourOffsetBar, "contour offset bar", 0, "Kontur", ContourOffset, make<ContourOffsetBarTool>},
};

} // namespace

// The rows come in array order and include the spiral's, whose make is nullptr, so a caller that
// builds tools from the table has to test make before calling it.
std::span<const ToolRow> tool_table()
{
    return kTools;
}

const ToolRow* tool_row(ToolId id)
{
    // The search goes by id and does not index with the enum's value, so rows can be reordered
    // without keeping step with ToolId. Each enumerator has a row now; one added without a row
    // would yield nullptr here.
    const auto it = std::ranges::find(kTools, id, &ToolRow::id);
    return it == std::end(kTools) ? nullptr : &*it;
}

namespace {

// The row of the drawing tools' flyout button k; none for a button without a tool.
const ToolRow* flyout_row(int k)
{
    const auto it = std::ranges::find(kTools, k, &ToolRow::draw_flyout_button);
    // The test for 0 is needed because 0 marks the rows that no flyout button starts: the search
    // for k = 0 stops at the first of them, the spiral, which must not pass for a button's tool.
    // Button 4 finds the tangent arc; 10 matches nothing, reaches the end and gives nullptr.
    return k == 0 || it == std::end(kTools) ? nullptr : &*it;
}

} // namespace

std::optional<EditMode> draw_flyout_start(int k)
{
    const ToolRow* row = flyout_row(k);
    // Buttons 1 to 9 all have a start stage in the table, so an empty result here means that the
    // button has no tool. Button 4, for example, gives TangentArcSegment.
    return row ? row->start : std::nullopt;
}

std::optional<ShapeKind> draw_flyout_shape(int k)
{
    const ToolRow* row = flyout_row(k);
    // Empty does not prove that the button is unused: button 9, the text tool, has a row without a
    // shape. Nor does a shape identify the tool, since buttons 1 to 4 all give Circle.
    return row ? row->shape : std::nullopt;
}

} // namespace korvida
