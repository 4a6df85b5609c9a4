// The corner pick: the nearest point of any object decides, and only a
// corner one can round is taken.
#include "canvas/tools/corner_pick.h"

#include <cmath>
#include <vector>

#include "model/geometry.h"

namespace korvida {

void CornerPickTool::release(const PointerEvent& ev)
{
    if (!ev.left())
        return;
    CanvasView& cv = env_.cv;
    DrawingModel& m = cv.env.drawing;
    EditorState& e = env_.editor();
    // The previous pick's legs go under its object drawn again.
    if (m.current_object != -1) {
        env_.port.draw_object(m.current_object, false);
        env_.port.refresh_picture();
    }
    const IntPoint at = cv.view.model_to_screen(env_.snap(ev.pixel));

    // The nearest point of all objects, drill holes and short ones too: a
    // tie goes to the earlier object and the lower point.
    double best = kCornerPickPixels;
    int32_t best_slot = -1;
    int32_t best_node = -1;
    std::vector<PathVector> chain;
    for (int32_t p = 0; p <= m.last_object_index; ++p) {
        const int32_t slot = m.slot_at(p);
        cv.read_object_vectors(m.object_at(p), chain);
        for (int32_t j = 1; j < static_cast<int32_t>(chain.size()); ++j) {
            const PathVector& w = chain[static_cast<size_t>(j)];
            const IntPoint s = cv.view.model_to_screen({w.x, w.y});
            const double d = std::hypot(static_cast<double>(s.x) - at.x, static_cast<double>(s.y) - at.y);
            if (d < best) {
                best = d;
                best_slot = slot;
                best_node = j;
            }
        }
    }
    if (best_slot < 0 || !is_corner(*cv.object(best_slot), best_node)) {
        m.current_object = -1;
        e.current_node = -1;
        return;
    }
    m.current_object = best_slot;
    e.current_node = best_node;
    cv.read_object_vectors(*cv.object(best_slot), chain);
    const auto n = static_cast<int32_t>(chain.size());
    const auto pixel = [&](int32_t j) {
        const PathVector& w = chain[static_cast<size_t>(j)];
        return cv.view.model_to_screen({w.x, w.y});
    };
    if (best_node > 1 && best_node < n - 1) {
        env_.port.take_effect(CornerLeg {pixel(best_node - 1), pixel(best_node)});
        env_.port.take_effect(CornerLeg {pixel(best_node), pixel(best_node + 1)});
    } else {
        env_.port.take_effect(CornerLeg {pixel(n - 2), pixel(n - 1)});
        env_.port.take_effect(CornerLeg {pixel(1), pixel(2)});
    }
    env_.port.refresh_picture();
}

bool CornerPickTool::right_release(const PointerEvent&)
{
    env_.port.take_effect(CornerPickEnded {});
    return false;
}

} // namespace korvida
