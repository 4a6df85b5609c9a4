// The rows of the object data list: the objects grouped by tool, one page of
// them at a time, each row with the object's milling attributes and its
// tool's machining values. Computed without windows; the list window only
// puts these rows into its control.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "model/drawing.h"

namespace korvida {

// What the list shows of one tool (entry of the tool table; speeds in units
// per second, depths in units).
struct ToolView {
    QString name;
    double feed_speed = 0;
    double first_depth = 0;
    double step_down = 0;
    int32_t passes = 0;
};

// What the list reads besides the drawing: the tools 1..10 (entries 0..9),
// the rapid X/Y speed (units/s) and the option that ignores DIN/ISO feeds.
struct ObjectListSource {
    std::array<ToolView, 10> tools;
    double rapid_speed_xy = 0;
    bool ignore_speed = false;

    const ToolView& tool_of(int32_t tool) const;
};

struct ObjectListColumn {
    const char* header;
    int width_twips; // 0: the control's default width
};
inline constexpr int kObjectListColumns = 10;
extern const std::array<ObjectListColumn, kObjectListColumns> object_list_columns;

// Column indexes (0 is the row's own text).
enum ObjectListColumnIndex : int {
    COL_ROW = 0,
    COL_NUMBER,
    COL_TOOL,
    COL_SIDE,
    COL_ACTIVE,
    COL_FEED,
    COL_FIRST_DEPTH,
    COL_STEP_DOWN,
    COL_PASSES,
    COL_TOTAL_DEPTH,
};

// Texts of the radius compensation sides 0, 1, 2.
extern const std::array<const char*, 3> side_texts;
inline constexpr const char* kToolFeedText = "Werkz.Param."; // the feed drop-down's one entry

// The slots of the objects listed by tool 0..10 and within a tool in drawing
// order; a row's number is its position here. Objects of other tool numbers
// are not listed.
std::vector<int32_t> tool_grouped_order(const DrawingModel& model);

// The page of the list and its scroll bar, on the list's height in twips.
struct ObjectPage {
    int32_t rows_minus_one = 0; // R: a page shows R + 1 rows
    bool bar_needed = false;
    int32_t maximum = 0; // of the scroll bar
    int32_t large_change = 1;
    double scroll_scale = 1; // unchanged while the bar is not needed
    int32_t first_row = 0;   // F
    int32_t last_row = -1;   // the page shows F .. last_row
};

// N = last_object_index; `value` is the scroll bar's value; `scroll_scale` the
// window's value, which the page keeps while the bar is not needed.
ObjectPage object_page(int32_t last_object_index, int32_t list_height_twips, int32_t value, double scroll_scale);

// A millimetre value with two decimals at most and the decimal comma.
QString mm_text(double mm);

// The row of the object in `slot` at row number `row`.
struct ObjectRow {
    QString text;                                  // row number
    QString key;                                   // slot followed by "a"
    std::array<QString, kObjectListColumns> cells; // cells[1..9]; cells[0] unused
    bool active_on = false;                        // icon "on" in the column "Aktiv"
    bool selected = false;
};
ObjectRow object_row(const DrawObject& object, int32_t slot, int32_t row, const ObjectListSource& source);

// The row key of a slot and back; -1 when a key names no slot.
QString object_row_key(int32_t slot);
int32_t slot_of_row_key(const QString& key);

// The rows of one page: what a refill puts into the list.
struct ObjectListPage {
    ObjectPage page;
    std::vector<ObjectRow> rows;
};
ObjectListPage build_object_list_page(const DrawingModel& model, const ObjectListSource& source,
                                      int32_t list_height_twips, int32_t value, double scroll_scale);

// The selected flags of the objects named by the rows' keys: what an update
// colours. The rows stay those of the last refill (callers update only while
// objects, tools and order are unchanged), so the work follows the page, not
// the drawing. A key that names no slot of the table reads as not selected.
std::vector<bool> rows_selected(const DrawingModel& model, const std::vector<QString>& keys);

} // namespace korvida
