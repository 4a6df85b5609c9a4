// Measuring: two snapped points picked by two clicks or by a drag, the line
// between them and a three-line read-out of the distance and its x and y
// parts in millimetres at the line's middle. The display is drawn NOT-XOR
// (CanvasEventPort::draw_measurement), so each step takes off what it drew
// before by drawing it again; the redraw puts a fixed or following
// measurement back.
#pragma once

#include <QStringList>

#include "canvas/tools/canvas_tool_env.h"

namespace korvida {

// The read-out's three lines for the points a and b (model units):
// "Abstand: 5 mm", "  dx: 3 mm", "  dy: 4 mm"; two decimals at most,
// halves to even, decimal comma, signs kept.
QStringList measure_readout(IntPoint a, IntPoint b);

class MeasureTool : public CanvasTool {
public:
    explicit MeasureTool(CanvasToolEnv env) : env_(env) { }
    static constexpr Stage kStages[] = {{EditMode::MeasureFirst},
                                        {EditMode::MeasureFollow},
                                        {EditMode::MeasureSecondPressed},
                                        {EditMode::MeasureShown}};
    std::span<const Stage> stages() const override { return kStages; }
    bool takes_press(EditMode) const override { return true; }
    void press(const PointerEvent& e) override;
    void move(const PointerEvent& e) override;
    void release(const PointerEvent& e) override;
    bool right_release(const PointerEvent& e) override;
    void redraw(const PointerEvent& at) override;

    IntPoint point_a() const { return measure_point_a_; }
    IntPoint point_b() const { return measure_point_b_; }

private:
    // Draws the display of A and B: on a canvas that shows it, takes it off.
    void draw_display();

    CanvasToolEnv env_;
    IntPoint measure_point_a_; // model units, snapped
    IntPoint measure_point_b_;
};

} // namespace korvida
