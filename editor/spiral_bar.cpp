// The spiral bar's actions.
#include "editor/spiral_bar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "construct/spiral.h"
#include "edit/object_edits.h"
#include "editor/field_rules.h"
#include "editor/menu_commands.h"
#include "model/units.h"
#include "platform/numeric.h"

namespace korvida {

// Turns the current circle into a milling spiral from the values typed in the bar. The menu
// command resets only the tool entry before the bar opens, so texts and direction carry over. OK
// reads the texts as millimetres, converts them to model units, checks them and hands a request to
// the construction layer. A refusal gives its reason and leaves the bar open; success and X both
// end in close_spiral_bar.
void spiral_bar_opened(SpiralBarValues& v)
{
    v.tool_index = 0;
}

SpiralBarResult apply_spiral_bar(CommandContext& c, const SpiralBarValues& v)
{
    const DrawObject* o = c.current();
    // The negative test must come before the cast, which would turn -1 into a huge index.
    if (!o || !c.editor.property_bar_open || o->kind != KIND_CIRCLE || o->shape_index < 0 ||
        static_cast<size_t>(o->shape_index) >= c.model.circle_shapes.size())
        return SpiralBarResult::Ignored;
    const CircleShape& circle = c.model.circle_shapes[static_cast<size_t>(o->shape_index)];
    const std::optional<double> distance_mm = field_text_to_number(v.distance);
    const std::optional<double> allowance_mm = field_text_to_number(v.allowance);
    const auto title = QStringLiteral("Spirale");
    if (!distance_mm || !allowance_mm) {
        c.user.message_box(QStringLiteral("Keine Spirale erzeugt: \"Abstand\" und \"Aufmaß\" müssen Zahlen sein."),
                           title, QStringLiteral("OK"), QString());
        return SpiralBarResult::Refused;
    }
    // No axis scale, file unit or zero point enters: the circle's own units.
    // A distance or end radius at or below 0 gets its own reason below; one
    // whose spiral would reach past the model's range is refused here.
    const double distance = round_half_even(*distance_mm * kModelUnitsPerMm);
    // The allowance shortens the radius: a 20 mm circle with 0,5 typed ends at 19.5 mm.
    const double end_radius = round_half_even(circle.radius_a - *allowance_mm * kModelUnitsPerMm);
    // Farthest coordinate the spiral may need: the larger centre coordinate, the end radius and
    // one more turn distance. It is summed in double, so the sum cannot wrap before it is
    // compared.
    const double reach =
        std::max(std::fabs(static_cast<double>(circle.centre.x)), std::fabs(static_cast<double>(circle.centre.y))) +
        end_radius + distance;
    if (distance > 0.0 && end_radius > 0.0 && reach > static_cast<double>(std::numeric_limits<int32_t>::max())) {
        c.user.message_box(out_of_range_message(), title, QStringLiteral("OK"), QString());
        return SpiralBarResult::Refused;
    }
    const SpiralRequest request {circle.centre, round_to_int32(distance), round_to_int32(end_radius), v.clockwise,
                                 v.tool_index + 1};
    // This also catches the distances and end radii at or below 0 that the range test let through.
    if (const std::optional<QString> why = spiral_refusal(request)) {
        c.user.message_box(*why, title, QStringLiteral("OK"), QString());
        return SpiralBarResult::Refused;
    }
    c.construct().make_spiral(request);
    close_spiral_bar(c);
    return SpiralBarResult::Made;
}

void close_spiral_bar(CommandContext& c)
{
    c.form.show_frame(InputBar::Spiral, false);
    c.canvas().open_property_bar();
}

namespace {

const CommandRows kSpiralBarCommands {
    {MenuItem::EditSpiral,
     [](CommandContext& c) {
         spiral_bar_opened(c.form.bar<SpiralBarValues>());
         open_input_bar(c, InputBar::Spiral, std::nullopt);
     }},
};

} // namespace

} // namespace korvida
