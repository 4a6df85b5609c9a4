// The object data list's rows: grouping by tool, page arithmetic with the
// stretched scroll range, the cells of each kind and the number format.
#include <gtest/gtest.h>

#include "sidelists/object_list.h"

using namespace korvida;

namespace {

// Slots follow the order of the given tools, starting at 0. The pool is local and gone on return,
// so the chains of the returned model must not be read. The list functions get no pool and work
// from the records alone.
DrawingModel drawing_of_tools(const std::vector<uint8_t>& tools, uint8_t kind = KIND_LINE)
{
    DrawingModel m;
    VectorPool pool;
    for (uint8_t t : tools)
        append_object(m, pool, {{CODE_FIRST, 0, 0, 0}, {CODE_FOLLOWING, 100, 0, 0}}, t, kind, SlotPolicy::Reader);
    return m;
}

// Tool number t is stored at index t - 1, so "Werkzeug 2" is tools[1]. All ten tools share the
// same speeds and depths, and only the names differ.
ObjectListSource tools_source()
{
    ObjectListSource s;
    for (int i = 0; i < 10; ++i) {
        ToolView& t = s.tools[static_cast<size_t>(i)];
        t.name = QStringLiteral("Werkzeug %1").arg(i + 1);
        t.feed_speed = 10.0 * kModelUnitsPerMm; // 10 mm/s
        t.first_depth = 0.5 * kModelUnitsPerMm;
        t.step_down = 0.25 * kModelUnitsPerMm;
        t.passes = 3;
    }
    s.rapid_speed_xy = 60.0 * kModelUnitsPerMm;
    return s;
}

// Height in twips of a list that shows R + 1 rows.
int32_t height_for(int32_t r)
{
    // A fixed 500 for the header and 257 for each row. With r = 10 there are 11 rows, which gives
    // 500 + 11 * 257 = 3327.
    return 500 + (r + 1) * 257;
}

} // namespace

TEST(ObjectListTest, RowsGroupByToolThenDrawingOrder)
{
    // Tool 1 is in slot 1, tool 2 in slot 3 and tool 3 in slots 0 and 2. Within one tool the
    // drawing order is kept.
    const DrawingModel m = drawing_of_tools({3, 1, 3, 2});
    EXPECT_EQ(tool_grouped_order(m), (std::vector<int32_t> {1, 3, 0, 2}));

    const ObjectListPage page = build_object_list_page(m, tools_source(), height_for(10), 0, 1);
    ASSERT_EQ(page.rows.size(), 4u);
    // A key is the object's slot followed by "a", while the text shows the row number. A key
    // without digits gives -1.
    const char* keys[] = {"1a", "3a", "0a", "2a"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(page.rows[static_cast<size_t>(i)].text, QString::number(i));
        EXPECT_EQ(page.rows[static_cast<size_t>(i)].key, QLatin1String(keys[i]));
    }
    EXPECT_EQ(slot_of_row_key(QStringLiteral("12a")), 12);
    EXPECT_EQ(slot_of_row_key(QStringLiteral("a")), -1);
}

TEST(ObjectListTest, PageAndScrollBar)
{
    struct Case {
        // n is the index of the last object and r the number of visible rows minus one, so n = 10
        // means 11 objects, and r = 10 just holds them.
        int32_t n, r, value;
        bool bar;
        int32_t maximum, large, first, last;
    };
    // The maximum is n - r, so 100 and 10 give 90. The last row is first + r, cut at n when the
    // objects end earlier. Without objects it is -1, and a loop from first to last does not run.
    const Case cases[] = {
        {-1, 10, 0, false, 0, 1, 0, -1}, // no objects
        {10, 10, 0, false, 0, 1, 0, 10}, // exactly one page
        {11, 10, 0, true, 1, 1, 0, 10},  // one more: the bar with maximum 1
        {11, 10, 1, true, 1, 1, 1, 11},        {100, 10, 90, true, 90, 10, 90, 100},
        {100, 10, 500, true, 90, 10, 90, 100}, // a value past the maximum stays on the last page
    };
    for (const Case& c : cases) {
        const ObjectPage p = object_page(c.n, height_for(c.r), c.value, 1);
        SCOPED_TRACE(c.n);
        EXPECT_EQ(p.rows_minus_one, c.r);
        EXPECT_EQ(p.bar_needed, c.bar);
        if (c.bar) {
            EXPECT_EQ(p.maximum, c.maximum);
            EXPECT_EQ(p.large_change, c.large);
        }
        EXPECT_EQ(p.first_row, c.first);
        EXPECT_EQ(p.last_row, c.last);
    }

    // 40000 objects: the 16-bit range is stretched.
    const ObjectPage top = object_page(39999, height_for(10), 0, 1);
    // 39989 scroll positions are spread over 32767, about 1.22 rows for each step.
    EXPECT_DOUBLE_EQ(top.scroll_scale, (39999.0 - 10) / 32767);
    EXPECT_EQ(top.maximum, 32767);
    EXPECT_EQ(top.first_row, 0);
    EXPECT_EQ(top.last_row, 10);
    // The scale found by the first call is passed back in, because the bar's value counts
    // stretched steps: 32767 times the scale is 39989, the first row of the last page.
    const ObjectPage end = object_page(39999, height_for(10), 32767, top.scroll_scale);
    EXPECT_EQ(end.first_row, 39989);
    EXPECT_EQ(end.last_row, 39999);

    // A list lower than its header still shows one row and never divides by zero.
    const ObjectPage tiny = object_page(5, 100, 0, 1);
    EXPECT_EQ(tiny.rows_minus_one, 0);
    EXPECT_EQ(tiny.maximum, 5);
    EXPECT_GE(tiny.large_change, 1);
}

TEST(ObjectListTest, CellsOfEachKind)
{
    const ObjectListSource src = tools_source();
    // Works on a copy of the source, so ignore_speed set for one row does not carry over to the
    // next.
    auto row = [&](uint8_t kind, double feed, uint8_t rapid = 0, bool ignore = false) {
        DrawObject o;
        o.number = 42;
        o.tool = 2;
        o.kind = kind;
        o.feed = feed;
        o.rapid.raw = rapid;
        o.active = ByteFlag::yes();
        o.radius_comp = COMP_OUTSIDE;
        ObjectListSource s = src;
        s.ignore_speed = ignore;
        return object_row(o, 7, 3, s);
    };
    const ObjectRow poly = row(KIND_POLYLINE, 0);
    EXPECT_EQ(poly.cells[COL_NUMBER], QStringLiteral("42"));
    EXPECT_EQ(poly.cells[COL_TOOL], QStringLiteral("Werkzeug 2"));
    EXPECT_EQ(poly.cells[COL_SIDE], QStringLiteral("Aussen (rechts)"));
    EXPECT_EQ(poly.cells[COL_ACTIVE], QStringLiteral("aktiv"));
    EXPECT_TRUE(poly.active_on);
    // A feed of 0 in the record means the speed of the tool, here 10 mm/s.
    EXPECT_EQ(poly.cells[COL_FEED], QStringLiteral("10 mm/s"));
    EXPECT_EQ(poly.cells[COL_FIRST_DEPTH], QStringLiteral("0,5 mm"));
    EXPECT_EQ(poly.cells[COL_STEP_DOWN], QStringLiteral("0,25 mm"));
    EXPECT_EQ(poly.cells[COL_PASSES], QStringLiteral("3"));
    // First depth plus all passes: 0.5 + 3 * 0.25 = 1.25.
    EXPECT_EQ(poly.cells[COL_TOTAL_DEPTH], QStringLiteral("1,25 mm"));
    // A rectangle of the same tool shows the same depths.
    const ObjectRow rect = row(KIND_RECT, 500);
    // The record holds 1/40 mm/s, so 500 is shown as 12.5.
    EXPECT_EQ(rect.cells[COL_FEED], QStringLiteral("12,5 mm/s"));
    for (int c : {COL_FIRST_DEPTH, COL_STEP_DOWN, COL_PASSES, COL_TOTAL_DEPTH})
        EXPECT_EQ(rect.cells[static_cast<size_t>(c)], poly.cells[static_cast<size_t>(c)]);

    const ObjectRow drill = row(KIND_DRILL, 500);
    // A hole shows no feed even if its record has one, but it does list the passes.
    EXPECT_TRUE(drill.cells[COL_FEED].isEmpty());
    EXPECT_EQ(drill.cells[COL_PASSES], QStringLiteral("3"));

    // For this kind a feed of -1 stands for the rapid speed, 0 for the tool's speed, and 2000 is
    // 2000 / 40 = 50 mm/s. With ignore_speed set, the tool's speed is shown in place of the
    // object's own.
    EXPECT_EQ(row(KIND_DINISO, -1).cells[COL_FEED], QStringLiteral("60 mm/s"));
    EXPECT_EQ(row(KIND_DINISO, 0).cells[COL_FEED], QStringLiteral("10 mm/s"));
    EXPECT_EQ(row(KIND_DINISO, 2000).cells[COL_FEED], QStringLiteral("50 mm/s"));
    EXPECT_EQ(row(KIND_DINISO, 2000, 0, true).cells[COL_FEED], QStringLiteral("10 mm/s"));
    EXPECT_EQ(row(KIND_DINISO, 2000).cells[COL_FIRST_DEPTH], QStringLiteral("DinIso-Objekt"));
    EXPECT_EQ(row(KIND_DINISO, -1, 255).cells[COL_FIRST_DEPTH], QStringLiteral("G00 Leerfahrt"));
    EXPECT_EQ(row(KIND_DINISO, 0).cells[COL_STEP_DOWN], QStringLiteral("-"));

    // Kind 6 is not one the list has cells for. The loop relies on the columns from COL_FEED to
    // COL_TOTAL_DEPTH being numbered without a gap.
    const ObjectRow odd = row(6, 500);
    for (int c = COL_FEED; c <= COL_TOTAL_DEPTH; ++c)
        EXPECT_TRUE(odd.cells[static_cast<size_t>(c)].isEmpty());
}

TEST(ObjectListTest, MillimetreTexts)
{
    // At most two decimals, with zeros at the end dropped: 1.999 rounds to 2,00 and shows as 2.
    // The value 0.125 lies exactly halfway and goes to the even digit, 0,12.
    const std::pair<double, const char*> cases[] = {
        {2.5, "2,5"}, {3, "3"}, {0.125, "0,12"}, {0.135, "0,14"}, {1.999, "2"}, {-0.5, "-0,5"}, {0, "0"},
    };
    for (const auto& [mm, text] : cases)
        EXPECT_EQ(mm_text(mm), QLatin1String(text)) << mm;
}

TEST(ObjectListTest, ObjectsOfUnknownToolsLeaveThePageShortNotBroken)
{
    // A drawing from a damaged file: tool numbers outside 0..10 are not
    // listed, so the order is shorter than the drawing.
    const DrawingModel m = drawing_of_tools({1, 200, 2, 250, 3});
    // The page is worked out from all five objects: last index 4 and three visible rows give rows
    // 2..4. The order holds only slots 0, 2 and 4, so a loop over the page has to stop at its end.
    const ObjectListPage page = build_object_list_page(m, tools_source(), height_for(2), 2, 1);
    EXPECT_TRUE(page.page.bar_needed);
    EXPECT_EQ(page.rows.size(), 1u); // rows 2..4 of which only row 2 exists
    // Tool 200 has no entry among the ten tools, so the name stays empty and the array is not
    // indexed with it.
    const ObjectRow none = object_row(m.object_table[1], 1, 0, tools_source());
    EXPECT_TRUE(none.cells[COL_TOOL].isEmpty());
}

TEST(ObjectListTest, RowMarksFollowTheSelectedFlags)
{
    DrawingModel m = drawing_of_tools({1, 1, 1});
    m.object_table[1].selected = ByteFlag::yes();
    m.object_table[2].selected.raw = 1; // only 255 counts as selected in the list
    // The result has one entry for each key, in the same order. A slot beyond the table and an
    // empty key both count as not selected.
    EXPECT_EQ(
        rows_selected(
            m, {QStringLiteral("0a"), QStringLiteral("1a"), QStringLiteral("2a"), QStringLiteral("99a"), QString()}),
        (std::vector<bool> {false, true, false, false, false}));
}
