// The copy bars' picks on the canvas.
#include "canvas/tools/copy_picks.h"

#include <algorithm>

#include "model/geometry.h"

namespace korvida {

void CentrePickTool::press(const PointerEvent& ev)
{
    if (ev.left())
        env_.port.take_effect(CopyCentrePicked {env_.snap(ev.pixel)});
}

bool CentrePickTool::right_release(const PointerEvent&)
{
    env_.port.take_effect(CopyCentrePickEnded {});
    return false;
}

void GuidePickTool::press(const PointerEvent& ev)
{
    if (!ev.left())
        return;
    CanvasView& cv = env_.cv;
    const IntPoint p = env_.snap(ev.pixel);
    // The reach is measured on the screen, not between snapped points: with
    // grid snap both ends of it would fall on one grid point and no press
    // would reach any segment.
    const int32_t reach = cv.plain_model_length(kReachPixels);
    const SegmentList& list = cv.segments;
    const auto count = std::min(static_cast<size_t>(std::max(list.segment_count, 0)), list.segment_list.size());
    for (size_t i = 0; i < count; ++i) {
        const PickSegment& s = list.segment_list[i];
        if (segment_hit_test({s.x1, s.y1}, {s.x2, s.y2}, p, reach)) {
            env_.port.take_effect(GuideObjectChosen {s.object});
            return;
        }
    }
}

} // namespace korvida
