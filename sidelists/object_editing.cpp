// Selection by row clicks and the side and feed edits of the object list.
#include "sidelists/object_editing.h"

#include <QStringList>
#include <algorithm>
#include <limits>
#include <unordered_set>

#include "canvas/tools/tool_stages.h"
#include "model/units.h"
#include "platform/number_text.h"
#include "platform/numeric.h"
#include "sidelists/object_list.h"

namespace korvida {

// Applies row clicks and in-place edits of the object list to the drawing. click_object_rows sets
// the selected flags and the current object; the feed and side edits then act on the flagged
// objects in the drawing order. Those edits mark the document modified if a stored value changed,
// while a selection does not. Refused feeds and failed sides are reported through return values,
// and side_failure_message words the latter for the user.
bool shape_just_made(EditMode m)
{
    return stage_has(m, StageFact::ShapeMade);
}

bool command_under_way(EditMode m)
{
    return stage_has(m, StageFact::UnderWay);
}

void click_object_rows(DrawingModel& model, const std::vector<int32_t>& page_slots, int32_t first_row, int32_t clicked,
                       bool shift, bool ctrl, int32_t& last_obj)
{
    // Collected once, so that testing a row is a set lookup and not another walk through the
    // drawing order.
    std::unordered_set<int32_t> live;
    for (int32_t p = 0; p <= model.last_object_index; ++p)
        live.insert(model.slot_at(p));
    // The anchor may lie on either side of the click: anchor 7 and click 3 give rows 3 to 7.
    const int32_t lo = shift ? std::min(last_obj, clicked) : clicked;
    const int32_t hi = shift ? std::max(last_obj, clicked) : clicked;
    if (!ctrl)
        for (int32_t p = 0; p <= model.last_object_index; ++p)
            model.object_at(p).selected = ByteFlag::no();
    const int64_t rows = static_cast<int64_t>(page_slots.size());
    // The range is cut to the page. With first_row 20 and ten rows, a range of 15 to 25 selects 20
    // to 25.
    for (int64_t i = std::max<int64_t>(lo, first_row); i <= hi && i - first_row < rows; ++i) {
        const int32_t slot = page_slots[static_cast<size_t>(i - first_row)];
        if (!live.count(slot))
            continue;
        DrawObject& o = model.object_table[static_cast<size_t>(slot)];
        if (ctrl && o.selected.is_set())
            continue; // Ctrl only adds; the current object stays
        o.selected = ByteFlag::yes();
        // Overwritten row by row, so the highest newly selected row ends up current, even when the
        // click was at the lower end.
        model.current_object = slot;
    }
    // A Shift click leaves the anchor, so further Shift clicks stretch the range from the same
    // row.
    if (!shift)
        last_obj = clicked;
}

std::optional<QString> format_feed_text(const QString& typed)
{
    QString t = typed.trimmed();
    // Without a comma, one point is the decimal separator; several points
    // make no feed.
    if (!t.contains(QLatin1Char(','))) {
        if (t.count(QLatin1Char('.')) > 1)
            return std::nullopt;
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    const std::optional<double> x = parse_number(t);
    // The negated comparison refuses NaN too. feed_beyond_range gets the raw text because it does
    // its own trimming and point handling.
    if (!x || !(*x > 0) || feed_beyond_range(typed))
        return std::nullopt;
    return QString::fromStdString(fixed_text(round_decimals(*x, 2), 2));
}

bool feed_beyond_range(const QString& typed)
{
    QString t = typed.trimmed();
    if (!t.contains(QLatin1Char(',')) && t.count(QLatin1Char('.')) == 1)
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    // At 40000 units per mm, 53687,09 gives 2147483600 and still fits, while 53687,10 gives
    // 2147484000 and does not. Text that is no number is not reported as beyond the range.
    const std::optional<double> x = parse_number(t);
    // The job and the simulation count a feed in units per second, 32 bits.
    return x && round_half_even(round_decimals(*x, 2) * kModelUnitsPerMm) > std::numeric_limits<int32_t>::max();
}

bool apply_feed_edit(DrawingModel& model, DocumentState& document, const QString& text)
{
    double v = 0;
    if (text != QLatin1String(kToolFeedText)) {
        const std::optional<QString> t = format_feed_text(text);
        if (!t)
            return false;
        v = parse_number(*t).value_or(1);
        // A typed 0,001 passes the check for values above 0 but is rounded to 0,00. Raising it
        // here keeps it from being stored as 0, which means the tool's feed.
        if (v < 1) // a feed below 1 mm/s becomes 1 mm/s
            v = 1;
    }
    bool changed = false;
    for (int32_t p = 0; p <= model.last_object_index; ++p) {
        DrawObject& o = model.object_at(p);
        if (!o.selected.is_set() || o.feed == v * 40)
            continue;
        // Feeds are stored in 1/40 mm/s: 12,50 becomes 500.
        o.feed = v * 40;
        changed = true;
    }
    if (changed)
        document.document_modified = true;
    return true;
}

std::vector<int32_t> apply_side_edit(DrawingModel& model, DocumentState& document, const QString& text,
                                     const std::function<void(int32_t)>& compute_radius_compensation)
{
    // Stays -1 for an unknown text. The selected objects then keep their side, but their
    // compensation is still recomputed.
    int wanted = -1;
    for (size_t s = 0; s < side_texts.size(); ++s)
        if (text == QString::fromUtf8(side_texts[s]))
            wanted = static_cast<int>(s);
    std::vector<int32_t> failed;
    bool changed = false;
    for (int32_t p = 0; p <= model.last_object_index; ++p) {
        const int32_t slot = model.slot_at(p);
        DrawObject& o = model.object_table[static_cast<size_t>(slot)];
        if (!o.selected.is_set())
            continue;
        const uint8_t before = o.radius_comp;
        if (wanted >= 0)
            o.radius_comp = static_cast<uint8_t>(wanted);
        if (compute_radius_compensation)
            compute_radius_compensation(slot); // puts the side back to 0 when no path results
        // Looked up again, so that nothing here relies on o still being valid after the callback.
        DrawObject& after = model.object_table[static_cast<size_t>(slot)];
        // Compared after the callback: an object at 0 that is set to 1 and put back to 0 counts as
        // failed, not as changed.
        changed = changed || after.radius_comp != before;
        if (wanted > 0 && after.radius_comp != wanted)
            failed.push_back(slot);
    }
    if (changed)
        document.document_modified = true;
    return failed;
}

QString side_failure_message(const std::vector<int32_t>& slot_list)
{
    if (slot_list.empty())
        return {};
    QStringList names;
    // The numbers shown are slots, not the objects' own number field.
    for (int32_t s : slot_list)
        names << QString::number(s);
    return (slot_list.size() == 1 ? QStringLiteral("Radiuskorrektur bei Objekt ")
                                  : QStringLiteral("Radiuskorrektur bei Objekten ")) +
        names.join(QStringLiteral(", ")) + QStringLiteral(" nicht möglich - setze auf Mittelpunktbahn!");
}

} // namespace korvida
