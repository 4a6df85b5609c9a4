// The zoom tool ("lupe", edit_mode 2) and the pan tool ("verschieben",
// edit_mode 181) in the canvas handlers. The zoom acts at the release: a
// click zooms in or out about the point under the cursor, a drag zooms to
// the window spanned, the middle button fits. The pan drags a copy of the
// canvas image and sets the scroll bars once at the release.
#pragma once

#include "canvas/canvas_view.h"
#include "canvas/tools/canvas_port.h"

namespace korvida {

// The smallest zoom (model units per pixel), and how far a right click
// zooms out: the canvas width shows at most this many scroll steps.
inline constexpr double kSmallestViewScale = 1.0;
inline constexpr double kZoomOutSteps = 384000.0;

struct ViewRelease {
    int button = 1; // 1 left, 2 right, 4 middle
    double x = 0.0; // the release point, canvas pixels
    double y = 0.0;
    bool dragged = false; // mousemove_flag: more than 5 pixels from the press
};

class ZoomPan {
public:
    ZoomPan(CanvasView& cv, CanvasEventPort& port) : cv_(cv), port_(port) { }

    void zoom_release(const ViewRelease& r);
    void pan_press();
    void pan_move(double x, double y);
    void pan_release(double x, double y);

    // The model length of n pixels, never snapped: the pan moves the view by
    // exactly the drag, also while a snap button is pressed.
    int32_t plain_length(int32_t n) const;

private:
    CanvasView& cv_;
    CanvasEventPort& port_;
    bool pan_copy_held_ = false;
};

} // namespace korvida
