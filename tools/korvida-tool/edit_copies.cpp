// korvida-tool edit … copies: the bars' values parsed as they are typed (mm
// and degrees, decimal point or comma), "divide" for a ticked "aufteilen".
#include "tools/korvida-tool/edit_copies.h"

#include <cmath>
#include <limits>
#include <optional>

#include "edit/multiple_copies.h"
#include "editor/field_rules.h"
#include "model/drawing.h"
#include "model/units.h"
#include "platform/numeric.h"
#include "tools/korvida-tool/number_args.h"

namespace korvida::tool {

// Turns the words after `copies` into one MultipleCopies and a target point and hands both to
// insert_multiple_copies. The first word and the exact word count choose between grid, circle and
// guide, and each branch reads its words through value, count or units. With `divide` the step or
// spacing is computed and then rounded as the bar's field would show it. Unfitting words return
// false before anything is inserted.
const char* const kCopiesUsage = "           copies grid NX NY DIST_X DIST_Y CX CY |\n"
                                 "           copies circle N STEP|divide START END RADIUS CX CY |\n"
                                 "           copies guide POSITION N DIST|divide\n"
                                 "  copies: lengths in mm, angles in degrees; (CX, CY) the centre of the first copy\n"
                                 "  or of the circle from the model origin; POSITION the guide's place in the drawing\n"
                                 "  order; divide shares the angle range or the guide's length out as \"aufteilen\".\n";

namespace {

std::optional<double> value(const std::string& text)
{
    constexpr double kAny = std::numeric_limits<double>::max();
    return field_arg("copies", text, -kAny, kAny);
}

// Reads a field value and rounds it to a whole number, ties to even: 2.5 gives 2 and 3.5 gives 4.
// Up to 1e15 a double holds whole numbers exactly, so the cast is exact.
std::optional<int64_t> count(const std::string& text)
{
    const std::optional<double> v = field_arg("copies", text, -1e15, 1e15);
    if (!v)
        return std::nullopt;
    return static_cast<int64_t>(round_half_even(*v));
}

std::optional<int32_t> units(const std::string& text)
{
    const std::optional<double> v = value(text);
    if (!v)
        return std::nullopt;
    // Rounded first and compared as a double, so a length too large for int32_t is rejected before
    // the cast.
    const double u = round_half_even(*v * kModelUnitsPerMm);
    if (u < std::numeric_limits<int32_t>::min() || u > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(u);
}

// A value as the bar's field shows it: two decimals.
double as_shown(double v)
{
    // The trip through the field text does the rounding: 51.428571 comes back as 51.43.
    return field_value(number_to_field_text(v));
}

} // namespace

bool edit_copies(SelectionEditContext& ctx, const std::vector<std::string>& a, QString& refused)
{
    if (a.empty())
        return false;
    MultipleCopies c;
    IntPoint target {0, 0};
    // Sets the target only when both words can be read; the guide branch never calls it and keeps
    // (0, 0).
    const auto centre = [&](const std::string& x, const std::string& y) {
        const std::optional<int32_t> cx = units(x), cy = units(y);
        if (cx && cy)
            target = {*cx, *cy};
        return cx && cy;
    };
    if (a[0] == "grid" && a.size() == 7) {
        const auto nx = count(a[1]), ny = count(a[2]);
        const auto px = units(a[3]), py = units(a[4]);
        if (!nx || !ny || !px || !py || !centre(a[5], a[6]))
            return false;
        c = MultipleCopies {CopyArrangement::Grid, *nx, *ny, *px, *py};
    } else if (a[0] == "circle" && a.size() == 8) {
        const auto n = count(a[1]);
        const auto start = value(a[3]), end = value(a[4]);
        const auto radius = units(a[5]);
        if (!n || !start || !end || !radius || !centre(a[6], a[7]))
            return false;
        c.mode = CopyArrangement::Circle;
        c.places = *n;
        c.start_angle = *start;
        c.end_angle = *end;
        c.radius = *radius;
        if (a[2] == "divide") {
            // Zero places would divide by zero in the next step.
            if (*n == 0)
                return false;
            // From 0 to 360 degrees with 7 places the step is 51.43, not 51.428571. The order of
            // START and END does not matter here, because the difference is taken without its
            // sign.
            c.step = as_shown(std::fabs(*end - *start) / static_cast<double>(*n));
        } else if (const auto step = value(a[2])) {
            c.step = *step;
        } else {
            return false;
        }
    } else if (a[0] == "guide" && a.size() == 4) {
        const auto position = count(a[1]), n = count(a[2]);
        // Tested before object_at uses the position.
        if (!position || !n || *position < 0 || *position > ctx.undo.model.last_object_index)
            return false;
        c.mode = CopyArrangement::Guide;
        c.guide_position = static_cast<int32_t>(*position);
        c.places = *n;
        if (a[3] == "divide") {
            const double length =
                guide_length(read_object_chain(ctx.undo.pool, ctx.undo.model.object_at(c.guide_position)));
            // N places have N - 1 gaps between them: 100 mm with 5 places gives 25 mm. Fewer than
            // two have no gap, and the 0 avoids the division.
            const double spacing = *n < 2 ? 0 : as_shown(length / static_cast<double>(*n - 1) / kModelUnitsPerMm);
            c.spacing = static_cast<int32_t>(round_half_even(spacing * kModelUnitsPerMm));
        } else if (const auto spacing = units(a[3])) {
            c.spacing = *spacing;
        } else {
            return false;
        }
    } else {
        return false;
    }
    // From here on the words were right, so the result is true even when the insertion is refused.
    refused = insert_multiple_copies(ctx, c, target);
    return true;
}

} // namespace korvida::tool
