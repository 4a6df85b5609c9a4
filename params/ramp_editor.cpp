// The ramp editor's model: field texts, fixed points, labels and curves.
#include "params/ramp_editor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

// All changes are made on a copy that replaces the working ramp in one step at the end, so each
// early return leaves the ramp as it was.
QString RampEditorModel::set_diagram()
{
    const auto points = parse_number(text_fixpunkte);
    if (!points)
        return QStringLiteral("Die Anzahl der Fixpunkte muss eine Zahl zwischen 2 und 41 sein.");
    const auto a_max = parse_number(text_a_max);
    const auto a_min = parse_number(text_a_min);
    if (!a_max || !a_min)
        return QStringLiteral("a max und a min müssen Zahlen sein.");
    // The ramp and its file keep each as a 32-bit whole number: a larger one
    // would be taken as another value than the one shown.
    for (const double a : {*a_max, *a_min})
        if (std::fabs(round_half_even(a)) > std::numeric_limits<int32_t>::max())
            return QStringLiteral("a max und a min dürfen höchstens 2147483647 sein.");

    RampDefinition next = ramp;
    // A number of fixed points out of range saturates and is then refused by
    // the check below.
    next.interval_count = saturate_to_int16(round_half_even(*points - 1));
    next.accel_max = round_to_int32(*a_max);
    next.accel_min = round_to_int32(*a_min);
    // This runs before check_ramp_settings, so it needs its own bounds: a count of 60 would
    // otherwise write past the 41 array elements.
    if (next.interval_count >= 1 && next.interval_count < kRampMaxFixpoints)
        for (int i = 1; i <= next.interval_count; ++i)
            next.fixpoint_values[i] = next.fixpoint_values[0];
    const QString problem = check_ramp_settings(next);
    if (!problem.isEmpty())
        return problem;
    ramp = std::move(next);
    return {};
}

// The clamp keeps each value acceptable to check_ramp_settings, for example 250 is stored as 197.
// The table stays as it was until compute() runs.
void RampEditorModel::set_fixpoint(int index, int value)
{
    if (index < 0 || index > ramp.interval_count)
        return;
    ramp.fixpoint_values[index] = static_cast<int16_t>(std::clamp(value, kRampScrollMin, kRampScrollMax));
}

// The texts are taken from the new ramp, so ramp has to be assigned first. The individual
// fixed-point values survive, whereas set_diagram levels them all.
void RampEditorModel::take_loaded(const RampDefinition& loaded)
{
    ramp = loaded;
    text_fixpunkte = QString::number(ramp.interval_count + 1);
    text_a_min = QString::number(ramp.accel_min);
    text_a_max = QString::number(ramp.accel_max);
    compute_ramp(ramp); // a loaded ramp has passed the same checks
}

// With 4 intervals the points stand at x = 0, 150, 300, 450 and 600. The scroll value serves
// directly as y, so a small value, meaning a high acceleration, lies near the top.
std::vector<QPointF> RampEditorModel::fixpoint_curve() const
{
    std::vector<QPointF> points;
    const int n = ramp.interval_count;
    for (int i = 0; i <= n; ++i)
        points.emplace_back(static_cast<double>(kAccelDiagramWidth) / n * i, ramp.fixpoint_values[i]);
    return points;
}

QStringList RampEditorModel::accel_labels() const
{
    QStringList labels;
    // Ten labels enclose nine gaps: 10 and 100 give a step of 10. The cast before the division
    // keeps fractions for other limits.
    const double step = static_cast<double>(ramp.accel_max - ramp.accel_min) / 9;
    for (int i = 0; i <= 9; ++i)
        labels << text_dblformat(number_qtext(i * step + ramp.accel_min));
    return labels;
}

std::vector<FrequencyLabel> RampEditorModel::frequency_labels() const
{
    std::vector<FrequencyLabel> labels;
    const int n = ramp.interval_count;
    // With 30 intervals the stride is 2 and gives 16 labels, e = 0 to 30; with 40 it is 4 and
    // gives 11.
    const int stride = n >= 35 ? 4 : n >= 25 ? 2 : 1;
    for (int e = 0; e <= n + 1; e += stride) {
        // The full width is 40 kHz: with 7 intervals, label 1 is 5.7. The loop runs to n + 1, so a
        // stride of 1 also yields one label beyond 40 kHz.
        const QString text = e == 0 ? QStringLiteral("0") : number_qtext(round_decimals(40.0 / n * e, 1));
        labels.push_back({e, text, static_cast<double>(e) * kAccelDiagramWidth / n + 5});
    }
    return labels;
}

QStringList RampEditorModel::ramp_x_labels() const
{
    QStringList labels;
    // Label i belongs to grid line i of ramp_x_grid_step(): a tenth of the total time per 3200
    // units, or 3000 steps per 3000 units.
    for (int i = 0; i <= 10; ++i)
        labels << (time_diagram ? number_qtext(round_decimals(ramp.total_time_ms / 10 * i, 0))
                                : number_qtext(3000.0 * i));
    return labels;
}

std::vector<QPointF> RampEditorModel::ramp_curve() const
{
    std::vector<QPointF> points;
    const auto& f = ramp.step_frequencies;
    if (!time_diagram) {
        // Starts at entry 0, which is 0 in a computed default ramp and so lies on the base line y
        // = 4000; 20000 Hz lies at 2000.
        for (int s = 0; s <= kRampSteps; ++s)
            points.emplace_back(s, kRampDiagramHeight - f[s] / 10.0);
        return points;
    }
    points.emplace_back(0.0, kRampDiagramHeight);
    // Written as a negated comparison so that NaN is caught as well as 0; the scale below divides
    // by this time.
    if (!(ramp.total_time_ms > 0.0)) // a table never computed has no time axis
        return points;
    double t = 0.0;
    for (int s = 1; s <= kRampSteps; ++s) {
        // Ends the curve at the first empty entry, before it is used as a divisor.
        if (f[s] <= 0)
            break;
        t += 1000.0 / f[s];
        points.emplace_back(kRampDiagramWidth / ramp.total_time_ms * t, kRampDiagramHeight - f[s] / 10.0);
    }
    return points;
}

} // namespace korvida
