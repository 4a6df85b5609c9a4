// Rows, page arithmetic and number texts of the object data list.
#include "sidelists/object_list.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/number_text.h"
#include "platform/numeric.h"

namespace korvida {

// Computes what the object list shows for a given height and scroll position.
// build_object_list_page takes the row range from object_page and the slot behind each row from
// tool_grouped_order, then has object_row format the cells. A row number is therefore a position
// in the tool-grouped order, not in the drawing order. Each row carries its slot in its key, from
// which rows_selected can read the selection again without rebuilding the rows.
const std::array<ObjectListColumn, kObjectListColumns> object_list_columns {{
    {"Lfd. Nr", 660},
    {"Obj. Nr", 680},
    {"Werkzeug", 0},
    {"Radiuskorr.", 900},
    {"Aktiv", 900},
    {"Vorschub", 1000},
    {"1.Tiefe", 1000},
    {"Zust.", 1000},
    {"Anzahl", 700},
    {"Z ges.", 1000},
}};

// The index is the stored radius_comp value. apply_side_edit looks a text up here and stores its
// index, so reordering the texts would change the meaning of existing drawings.
const std::array<const char*, 3> side_texts {"Keine", "Innen (links)", "Aussen (rechts)"};

namespace {

// Twips of one row, and of the header with the margins.
constexpr int32_t kRowTwips = 257;
constexpr int32_t kHeaderTwips = 500;
constexpr int32_t kScrollSteps = 32767;

// tool_of hands this out by reference for numbers without a tool, so it has to outlive the call.
const ToolView NO_TOOL {};

bool is_path_kind(uint8_t kind)
{
    return kind == KIND_CONTOUR || kind == KIND_CIRCLE || kind == KIND_LINE || kind == KIND_POLYLINE ||
        kind == KIND_RECT;
}

QString speed_text(double mm_per_s)
{
    return mm_text(mm_per_s) + QStringLiteral(" mm/s");
}
QString depth_text(double units)
{
    return mm_text(units / kModelUnitsPerMm) + QStringLiteral(" mm");
}

void fill_depths(ObjectRow& row, const ToolView& tool)
{
    row.cells[COL_FIRST_DEPTH] = depth_text(tool.first_depth);
    row.cells[COL_STEP_DOWN] = depth_text(tool.step_down);
    row.cells[COL_PASSES] = QString::number(tool.passes);
    // passes counts the cuts after the first: 80000 + 20000 * 3 = 140000 units, shown as 3.5 mm in
    // the list's number format.
    row.cells[COL_TOTAL_DEPTH] = depth_text(tool.first_depth + tool.step_down * tool.passes);
}

} // namespace

const ToolView& ObjectListSource::tool_of(int32_t tool) const
{
    return tool >= 1 && tool <= 10 ? tools[static_cast<size_t>(tool - 1)] : NO_TOOL;
}

std::vector<int32_t> tool_grouped_order(const DrawingModel& model)
{
    // One pass into eleven buckets gives the same order as eleven walks.
    std::array<std::vector<int32_t>, 11> by_tool;
    // Bounded by draw_order as well, so a last_object_index beyond its end reads nothing outside.
    // An empty drawing, with index -1, gives 0.
    const int32_t n = std::min<int64_t>(model.last_object_index + 1, static_cast<int64_t>(model.draw_order.size()));
    for (int32_t p = 0; p < n; ++p) {
        const int32_t slot = model.draw_order[static_cast<size_t>(p)];
        if (slot < 0 || static_cast<size_t>(slot) >= model.object_table.size())
            continue;
        const uint8_t t = model.object_table[static_cast<size_t>(slot)].tool;
        // Objects without a tool, number 0, come first; tools above 10 get no row. Within a tool
        // the drawing order is kept: tools 3, 1, 3, 0 give positions 3, 1, 0, 2.
        if (t <= 10)
            by_tool[t].push_back(slot);
    }
    std::vector<int32_t> order;
    order.reserve(static_cast<size_t>(std::max(n, 0)));
    for (const auto& bucket : by_tool)
        order.insert(order.end(), bucket.begin(), bucket.end());
    return order;
}

ObjectPage object_page(int32_t last_object_index, int32_t list_height_twips, int32_t value, double scroll_scale)
{
    ObjectPage page;
    // n is the number of the last row, not a count, and r below is likewise one less than the rows
    // that fit. A height of 3070 gives (3070 - 500) / 257 - 1 = 9, which is ten rows.
    const int32_t n = last_object_index;
    // A list lower than two rows still shows one.
    page.rows_minus_one = std::max<int32_t>((list_height_twips - kHeaderTwips) / kRowTwips - 1, 0);
    if (list_height_twips < kHeaderTwips)
        page.rows_minus_one = 0;
    const int32_t r = page.rows_minus_one;
    // Stays as handed in when no bar is needed; both cases with a bar replace it.
    page.scroll_scale = scroll_scale;
    if (n > r) {
        page.bar_needed = true;
        // r is 0 when a single row fits, hence the separate case against dividing by zero.
        const double per_page = r > 0 ? static_cast<double>(n) / r : static_cast<double>(n);
        if (n <= kScrollSteps) {
            // One scroll step is one row here. With n = 100 and r = 9 the maximum is 91, and the
            // last page shows rows 91 to 100.
            page.maximum = n - r;
            page.scroll_scale = 1;
            page.large_change = round_to_int32(per_page);
        } else {
            // Beyond 32767 a step covers several rows. With n = 65543 and r = 9 the scale is 65534
            // / 32767 = 2, and the last step still reaches first row 65534.
            page.scroll_scale = static_cast<double>(n - r) / kScrollSteps;
            page.maximum = kScrollSteps;
            page.large_change = round_to_int32(per_page / page.scroll_scale);
        }
        page.large_change = std::max(page.large_change, 1);
        // The value may date from a longer list or a smaller window, so it is clamped first. The
        // second clamp keeps rounding from pushing the last row past n.
        const int32_t v = std::clamp(value, 0, page.maximum);
        page.first_row = std::clamp(round_to_int32(v * page.scroll_scale), 0, n - r);
        page.last_row = page.first_row + r;
    } else {
        page.first_row = 0;
        page.last_row = n;
    }
    return page;
}

QString mm_text(double mm)
{
    return number_qtext(round_decimals(mm, 2));
}

QString object_row_key(int32_t slot)
{
    // Slot 12 becomes "12a"; slot_of_row_key reads the digits and stops at the letter.
    return QString::number(slot) + QLatin1Char('a');
}

int32_t slot_of_row_key(const QString& key)
{
    int64_t v = 0;
    qsizetype i = 0;
    // Capping at INT32_MAX after each digit keeps the 64-bit product from overflowing, however
    // long the key is. A key that does not start with a digit gives -1.
    for (; i < key.size() && key[i] >= QLatin1Char('0') && key[i] <= QLatin1Char('9'); ++i)
        v = std::min<int64_t>(v * 10 + (key[i].unicode() - '0'), INT32_MAX);
    return i == 0 ? -1 : static_cast<int32_t>(v);
}

ObjectRow object_row(const DrawObject& o, int32_t slot, int32_t row_number, const ObjectListSource& source)
{
    ObjectRow row;
    row.text = QString::number(row_number);
    row.key = object_row_key(slot);
    row.selected = o.selected.raw == 255;
    const ToolView& tool = source.tool_of(o.tool);
    row.cells[COL_NUMBER] = QString::number(o.number);
    row.cells[COL_TOOL] = tool.name;
    // A value without a text leaves the cell empty instead of reading past the table.
    if (o.radius_comp < side_texts.size())
        row.cells[COL_SIDE] = QString::fromUtf8(side_texts[o.radius_comp]);
    row.active_on = o.active.raw == 255;
    row.cells[COL_ACTIVE] = row.active_on ? QStringLiteral("aktiv") : QStringLiteral("inaktiv");
    if (is_path_kind(o.kind)) {
        // The object's feed is in 1/40 mm/s, the tool's in model units per second, hence the
        // different divisors. A feed of 500 shows as 12.5 mm/s, and 0 falls back to the tool.
        row.cells[COL_FEED] = speed_text(o.feed != 0 ? o.feed / 40 : tool.feed_speed / kModelUnitsPerMm);
        fill_depths(row, tool);
    } else if (o.kind == KIND_DRILL) {
        // Drill holes have depths but get no feed text, so that cell stays empty.
        fill_depths(row, tool);
    } else if (o.kind == KIND_DINISO) {
        // ignore_speed drops the object's own positive feed in favour of the tool's. A feed of -1
        // takes the rapid speed whatever ignore_speed says.
        double feed = 0;
        if (o.feed > 0 && !source.ignore_speed)
            feed = o.feed / 40;
        else if (o.feed != -1)
            feed = tool.feed_speed / kModelUnitsPerMm;
        else
            feed = source.rapid_speed_xy / kModelUnitsPerMm;
        row.cells[COL_FEED] = speed_text(feed);
        row.cells[COL_FIRST_DEPTH] =
            o.rapid.raw != 0 ? QStringLiteral("G00 Leerfahrt") : QStringLiteral("DinIso-Objekt");
        for (int c : {COL_STEP_DOWN, COL_PASSES, COL_TOTAL_DEPTH})
            row.cells[static_cast<size_t>(c)] = QStringLiteral("-");
    }
    return row;
}

ObjectListPage build_object_list_page(const DrawingModel& model, const ObjectListSource& source,
                                      int32_t list_height_twips, int32_t value, double scroll_scale)
{
    ObjectListPage result;
    if (model.last_object_index < 0)
        return result;
    result.page = object_page(model.last_object_index, list_height_twips, value, scroll_scale);
    const std::vector<int32_t> order = tool_grouped_order(model);
    // The second bound is needed because tool_grouped_order can leave objects out, making the
    // order shorter than last_object_index + 1.
    for (int32_t r = result.page.first_row; r <= result.page.last_row && r < static_cast<int32_t>(order.size()); ++r) {
        const int32_t slot = order[static_cast<size_t>(r)];
        result.rows.push_back(object_row(model.object_table[static_cast<size_t>(slot)], slot, r, source));
    }
    return result;
}

std::vector<bool> rows_selected(const DrawingModel& model, const std::vector<QString>& keys)
{
    std::vector<bool> selected;
    selected.reserve(keys.size());
    // Gives one entry per key in the same order, so that callers can pair them by index; a key
    // without a valid slot counts as not selected.
    for (const QString& key : keys) {
        const int32_t slot = slot_of_row_key(key);
        selected.push_back(slot >= 0 && static_cast<size_t>(slot) < model.object_table.size() &&
                           model.object_table[static_cast<size_t>(slot)].selected.raw == 255);
    }
    return selected;
}

} // namespace korvida
