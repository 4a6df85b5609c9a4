// Probing: the zero point from the machine position.
#include "controller/probing.h"

#include "model/units.h"
#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

namespace {

std::optional<double> units_of(const QString& mm)
{
    const std::optional<double> v = parse_number(mm);
    if (!v)
        return std::nullopt;
    return round_half_even(*v * kModelUnitsPerMm);
}

} // namespace

FieldEdit probe_offset_changed(const QString& typed, int caret, QString& last_accepted)
{
    QString text = typed;
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    if (parse_number(text)) {
        last_accepted = text;
        return {text, caret};
    }
    if (last_accepted.isEmpty()) {
        last_accepted = QStringLiteral("1,000");
        return {last_accepted, static_cast<int>(last_accepted.size())};
    }
    if (caret <= 0)
        return {QStringLiteral("0"), 1};
    return {last_accepted, std::min(caret - 1, static_cast<int>(last_accepted.size()))};
}

// The tool stands at `tool_at` in tool coordinates from now on.
void Probing::set_axis(size_t a, double tool_at)
{
    machine.drawing_offset[a] = tool_at - link.machine_position[a];
    link.tool_position[a] = tool_at;
}

void Probing::finish()
{
    workpiece_zero_from_offset(machine, texts);
    if (follow_up)
        follow_up->berechne_param_np();
}

bool Probing::set_zero_by_offset(const QString& dx_mm, const QString& dy_mm)
{
    const std::optional<double> dx = units_of(dx_mm), dy = units_of(dy_mm);
    if (!dx || !dy)
        return false;
    const double d[2] = {*dx, *dy};
    for (size_t a = 0; a < 2; ++a)
        set_axis(a, machine.file_unit_factor * machine.zero_point[a] * machine.axis_scale[a] - d[a]);
    finish();
    return true;
}

bool Probing::set_zero_at_edge(Edge edge, const QString& diameter_mm)
{
    const std::optional<double> d = units_of(diameter_mm);
    if (!d || *d < 0)
        return false;
    const double r = round_half_even(*d / 2);
    const size_t a = edge == Edge::FromLeft || edge == Edge::FromRight ? 0 : 1;
    // Coming from the left the edge, and the zero, lie r to the right of the
    // tool's centre: the tool stands at -r.
    const double sign = edge == Edge::FromLeft || edge == Edge::FromBottom ? -1 : 1;
    set_axis(a, machine.file_unit_factor * machine.zero_point[a] * machine.axis_scale[a] + sign * r);
    finish();
    return true;
}

} // namespace korvida
