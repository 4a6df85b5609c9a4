// korvida-tool edit radius / chamfer: the corner found as the pick would
// find it among the corners one can round, then the bar's OK.
#include "tools/korvida-tool/edit_corner.h"

#include <cstdio>
#include <limits>
#include <optional>

#include "edit/corner_rounding.h"
#include "editor/field_rules.h"
#include "model/drawing.h"
#include "tools/korvida-tool/number_args.h"

namespace korvida::tool {

namespace {

// Reads the corner's point and size, finds the nearest corner of the current object and has it
// rounded or chamfered. Wrong words return false; a missing object or corner is a refusal,
// reported with true and a text in `refused`. The node that nearest_corner finds is passed on with
// the object's slot.
constexpr double kAny = std::numeric_limits<double>::max();

// True for a whole number in the int32_t range: 12 passes, while 12.5 fails because the cast drops
// its fraction. An empty value fails too, so edit_corner may dereference x and y afterwards.
bool model_coordinate(const std::optional<double>& v)
{
    return v && *v == static_cast<double>(static_cast<int64_t>(*v)) && *v >= std::numeric_limits<int32_t>::min() &&
        *v <= std::numeric_limits<int32_t>::max();
}

} // namespace

bool edit_corner(SelectionEditContext& ctx, bool rounding, const std::vector<std::string>& args, QString& refused)
{
    if (args.size() != 3 && !(args.size() == 4 && !rounding))
        return false;
    const std::optional<double> x = field_arg("corner X", args[0], -kAny, kAny);
    const std::optional<double> y = field_arg("corner Y", args[1], -kAny, kAny);
    const std::optional<double> mm = field_arg("corner MM", args[2], -kAny, kAny);
    // A missing ANGLE yields a filled 0.0, since an empty optional would count as unreadable
    // below.
    const std::optional<double> angle =
        args.size() == 4 ? field_arg("chamfer ANGLE", args[3], -kAny, kAny) : std::optional<double>(0.0);
    if (!model_coordinate(x) || !model_coordinate(y) || !mm || !angle)
        return false;
    CornerEdit edit;
    edit.rounding = rounding;
    edit.radius_mm = *mm;
    edit.length_mm = *mm;
    edit.angle_deg = *angle;
    edit.symmetric = args.size() == 3;

    DrawingModel& m = ctx.undo.model;
    const int32_t slot = m.current_object;
    // --select none leaves -1 here, which must not index the table.
    if (slot < 0 || !m.is_live(slot)) {
        refused = QStringLiteral("Kein aktuelles Objekt.");
        return true;
    }
    const DrawObject& o = m.object_table[static_cast<size_t>(slot)];
    const int32_t node =
        nearest_corner(o, read_object_chain(ctx.undo.pool, o), {static_cast<int32_t>(*x), static_cast<int32_t>(*y)});
    if (node < 0) {
        refused = QStringLiteral("Das aktuelle Objekt hat keine Ecke.");
        return true;
    }
    const CornerResult r = round_or_chamfer_corner(ctx, slot, node, edit);
    refused = r.refusal;
    // A symmetric chamfer prints the angle the edit worked out, otherwise the typed one.
    if (refused.isEmpty() && !rounding)
        std::printf("Winkel %s\n",
                    number_to_field_text(edit.symmetric ? r.chamfer_angle_deg : *angle).toUtf8().constData());
    return true;
}

} // namespace korvida::tool
