// The measuring tool.
#include "canvas/tools/measure_tool.h"

#include <cmath>

#include "model/units.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

// Rounding follows the division, so a length of -0.004 mm becomes -0.0 before the addition below
// turns it into 0.
QString millimetres(double units)
{
    // + 0.0 keeps a negative zero out of the text.
    return number_qtext(round_decimals(units / kModelUnitsPerMm, 2) + 0.0) + QStringLiteral(" mm");
}

} // namespace

QStringList measure_readout(IntPoint a, IntPoint b)
{
    // Widened to double before subtracting, since the difference of two far-apart 32-bit
    // coordinates can overflow an int.
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    return {QStringLiteral("Abstand: ") + millimetres(std::hypot(dx, dy)), QStringLiteral("  dx: ") + millimetres(dx),
            QStringLiteral("  dy: ") + millimetres(dy)};
}

void MeasureTool::draw_display()
{
    ViewState& view = env_.cv.view;
    const IntPoint a = measure_point_a_;
    const IntPoint b = measure_point_b_;
    // Half the difference is added to a: for x from 10 to 20 that gives 5 + 10 = 15.
    const IntPoint middle {round_to_int32((static_cast<double>(b.x) - a.x) / 2.0 + a.x),
                           round_to_int32((static_cast<double>(b.y) - a.y) / 2.0 + a.y)};
    // The positions go out in screen pixels, but the read-out is computed from the model points,
    // so zooming does not change the lengths.
    env_.port.take_effect(MeasurementOverlay {view.model_to_screen(a), view.model_to_screen(b),
                                              view.model_to_screen(middle), measure_readout(a, b)});
}

void MeasureTool::press(const PointerEvent& e)
{
    EditorState& s = env_.editor();
    if (!e.left())
        return;
    switch (s.edit_mode) {
    case EditMode::MeasureShown:
        // The finished measurement must come off before the code below overwrites its points.
        draw_display();
        [[fallthrough]];
    case EditMode::MeasureFirst: {
        const IntPoint p = env_.snap(e.pixel);
        measure_point_a_ = p;
        // B starts on A, so the first display reads 0 mm and the next move has something to take
        // off.
        measure_point_b_ = p;
        s.edit_mode = EditMode::MeasureFollow;
        draw_display();
        break;
    }
    case EditMode::MeasureFollow:
        // B stays where the last move put it; neither this press nor the release reads its own
        // position.
        s.edit_mode = EditMode::MeasureSecondPressed;
        break;
    default:
        break;
    }
}

void MeasureTool::move(const PointerEvent& e)
{
    if (env_.editor().edit_mode != EditMode::MeasureFollow)
        return;
    // This draw must precede the assignment, because it needs the old B to erase the old line.
    draw_display();
    measure_point_b_ = env_.snap(e.pixel);
    draw_display();
}

void MeasureTool::release(const PointerEvent& e)
{
    EditorState& s = env_.editor();
    if (!e.left())
        return;
    // A click leaves the line following the cursor until the second press;
    // a drag fixes the measurement at its release.
    if (s.edit_mode == EditMode::MeasureSecondPressed || (s.edit_mode == EditMode::MeasureFollow && env_.dragged))
        s.edit_mode = EditMode::MeasureShown;
}

bool MeasureTool::right_release(const PointerEvent&)
{
    // Every stage ends in object selection with the canvas as a redraw
    // leaves it: what the tool shows is taken off first.
    const EditMode m = env_.editor().edit_mode;
    // In MeasureFirst the tool has drawn nothing yet, so a draw there would add a display.
    if (m == EditMode::MeasureFollow || m == EditMode::MeasureShown)
        draw_display();
    return m != EditMode::MeasureSecondPressed;
}

void MeasureTool::redraw(const PointerEvent& at)
{
    EditorState& s = env_.editor();
    // Unlike in a move, B changes without an erasing draw first, as the repainted canvas no longer
    // holds the display.
    if (s.edit_mode == EditMode::MeasureFollow)
        measure_point_b_ = env_.snap(at.pixel);
    if (s.edit_mode == EditMode::MeasureFollow || s.edit_mode == EditMode::MeasureShown)
        draw_display();
}

} // namespace korvida
