// Row clicks and in-place edits of the object list, and the selection edits
// behind them (tool, active, delete) with their undo steps.
#include <gtest/gtest.h>

#include "document/drawing_samples.h"
#include "edit/selection_edits.h"
#include "sidelists/object_editing.h"
#include "tests/support/edit_mode_print.h"
#include "tests/support/scripted_side_windows.h"

using namespace korvida;
using namespace korvida::samples;

namespace {

// Ten lines of tool 1 in slots 0..9.
struct Lines {
    OwnedDrawing d;
    EditorState editor;
    ScriptedSideWindows side_windows;
    // Counts only the refreshes that arrive with mode -1. The lambda in the constructor adds the
    // comparison's result, so other modes add 0.
    int refills = 0;

    Lines()
    {
        for (int i = 0; i < 10; ++i)
            append_object(d.model, d.pool, line(i * 1000, 0, 500, 0), 1, KIND_LINE, SlotPolicy::Reader);
        // The lambda captures this, and the line below stores the address of a member, so a Lines
        // object must stay where it was built and not be copied or moved.
        side_windows.on_refresh_object_manager = [this](int16_t mode) { refills += mode == -1; };
        d.hooks.changes = &side_windows.hub;
    }
    SelectionEditContext edits()
    {
        return SelectionEditContext {d.undo_context(), d.tool_layers, d.selections,
                                     editor,           side_windows,  side_windows.canvas};
    }
    // Walks the drawing order and not the slots, so a deleted object is left out even if its
    // record still carries the flag. An empty drawing has last_object_index -1 and gives an empty
    // list.
    std::vector<int32_t> selected() const
    {
        std::vector<int32_t> s;
        for (int32_t p = 0; p <= d.model.last_object_index; ++p)
            if (d.model.object_at(p).selected.is_set())
                s.push_back(d.model.slot_at(p));
        return s;
    }
    // Adds to the selection without clearing it. The last slot named ends up as the current
    // object, which delete_selection needs.
    void select(std::initializer_list<int32_t> slot_list)
    {
        for (int32_t s : slot_list) {
            object(d, s).selected = ByteFlag::yes();
            d.model.current_object = s;
        }
    }
};

} // namespace

TEST(ObjectEditingTest, RowClicksSelectPlainShiftAndCtrl)
{
    Lines w;
    // The page shows rows 2..7 (slots 2..7); the drawing has 10 objects.
    const std::vector<int32_t> page {2, 3, 4, 5, 6, 7};
    int32_t last_obj = 0;
    // Slot 9 lies outside the page, so the plain click on row 3 has to clear the selection of the
    // whole drawing and not just of the visible rows.
    w.select({9});
    click_object_rows(w.d.model, page, 2, 3, false, false, last_obj);
    EXPECT_EQ(w.selected(), (std::vector<int32_t> {3}));
    EXPECT_EQ(last_obj, 3);
    EXPECT_EQ(w.d.model.current_object, 3);

    // The anchor is still 3 from the plain click, so Shift on row 7 covers rows 3..7.
    click_object_rows(w.d.model, page, 2, 7, true, false, last_obj);
    EXPECT_EQ(w.selected(), (std::vector<int32_t> {3, 4, 5, 6, 7}));
    EXPECT_EQ(last_obj, 3); // Shift keeps the anchor

    // Ctrl adds and never takes a yellow row out.
    click_object_rows(w.d.model, page, 2, 4, false, true, last_obj);
    EXPECT_EQ(w.selected(), (std::vector<int32_t> {3, 4, 5, 6, 7}));
    // A Shift range reaching past the page selects only its rows on the page.
    click_object_rows(w.d.model, page, 2, 0, true, false, last_obj);
    // The Ctrl click moved the anchor to 4, so the range is 0..4. The page starts at row 2, which
    // leaves 2, 3 and 4. Rows 5..7 drop out because a Shift click replaces the selection.
    EXPECT_EQ(w.selected(), (std::vector<int32_t> {2, 3, 4}));

    // A row whose object left the drawing selects nothing.
    delete_objects(w.d.model, {5});
    // The page vector still names slot 5, as a list does that was not refilled after the deletion.
    // The click clears 2, 3 and 4 and then finds no live object to select.
    click_object_rows(w.d.model, page, 2, 5, false, false, last_obj);
    EXPECT_TRUE(w.selected().empty());
}

TEST(ObjectEditingTest, TypedFeeds)
{
    struct Case {
        const char* typed;
        bool accepted;
        double feed; // 1/40 mm/s
    };
    // An accepted value is rounded to two decimals and then multiplied by 40: 7.256 becomes 7.26
    // and is stored as 290.4. Positive values below 1 mm/s are raised to 1, so 0.4 gives 40 and
    // not 16. The text "Werkz.Param." stores 0, which the object list shows as the tool's own
    // feed.
    const Case cases[] = {
        {"12.5", true, 500},
        {"12,5", true, 500},
        {"12", true, 480},
        {"0.4", true, 40},
        {"7.256", true, 290.4},
        {"Werkz.Param.", true, 0},
        {"0,00000000000000000001", true, 40}, // 1E-20: below 1 mm/s
        {"53686", true, 53686 * 40},
        {"53687,09", true, 53687.09 * 40}, // the last feed whose units per second fit 32 bits
        // Refused: the old feed stays.
        {"abc", false, 123},
        {"0", false, 123},
        {"-3", false, 123},
        {"", false, 123},
        {"1.2.3", false, 123},
        {"1E-20", false, 123},
        {"53688", false, 123},
        {"99999999999999999999", false, 123},
        {"-99999999999999999999", false, 123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Lines w;
        w.select({1, 2});
        // None of the accepted cases yields 123, so a refused edit can be told from one that wrote
        // something.
        object(w.d, 1).feed = 123;
        object(w.d, 2).feed = 123;
        EXPECT_EQ(apply_feed_edit(w.d.model, w.d.document, QString::fromUtf8(c.typed)), c.accepted);
        EXPECT_DOUBLE_EQ(object(w.d, 1).feed, c.feed);
        EXPECT_DOUBLE_EQ(object(w.d, 2).feed, c.feed);
        EXPECT_DOUBLE_EQ(object(w.d, 3).feed, 0); // not selected
        // Each case has its own fresh drawing, so the flag can only come from this edit. A refused
        // text must leave the document unmodified.
        EXPECT_EQ(w.d.document.document_modified, c.accepted);
    }
    EXPECT_EQ(format_feed_text(QStringLiteral("12")), QStringLiteral("12,00"));
    EXPECT_EQ(format_feed_text(QStringLiteral("7.25")), QStringLiteral("7,25"));
}

TEST(ObjectEditingTest, SideEditReportsObjectsThatCannotBeCompensated)
{
    Lines w;
    w.select({2, 4, 6});
    // Slots 4 and 6 give no compensated path.
    auto compute = [&](int32_t slot) {
        if (slot != 2)
            object(w.d, slot).radius_comp = COMP_NONE;
    };
    // The new side has to be in the record before compute runs. The callback returns nothing and
    // can report a failure only by putting radius_comp back to COMP_NONE, which a later write of
    // the side would hide.
    const auto failed = apply_side_edit(w.d.model, w.d.document, QStringLiteral("Aussen (rechts)"), compute);
    EXPECT_EQ(failed, (std::vector<int32_t> {4, 6}));
    EXPECT_EQ(object(w.d, 2).radius_comp, COMP_OUTSIDE);
    EXPECT_TRUE(w.d.document.document_modified);
    EXPECT_EQ(side_failure_message(failed),
              QStringLiteral("Radiuskorrektur bei Objekten 4, 6 nicht möglich - setze auf Mittelpunktbahn!"));
    EXPECT_EQ(side_failure_message({4}),
              QStringLiteral("Radiuskorrektur bei Objekt 4 nicht möglich - setze auf Mittelpunktbahn!"));

    // Another text changes no side.
    Lines v;
    v.select({1});
    EXPECT_TRUE(apply_side_edit(v.d.model, v.d.document, QStringLiteral("Quer"), {}).empty());
    EXPECT_EQ(object(v.d, 1).radius_comp, COMP_NONE);
    EXPECT_FALSE(v.d.document.document_modified);
}

TEST(ObjectEditingTest, ModesThatBlockSideWindowClicks)
{
    using enum EditMode;
    // The two predicates sort the modes into three groups: a command still waiting for input, a
    // shape just finished (both true), and modes in which no command is under way. Node editing,
    // the text box and some transform and measuring modes belong to the last group.
    for (EditMode m : {ZoomWindow,       StartPoint,          LeadArcPick,   LeadArcShape,   ReferencePoint,
                       TransformFrame,   TransformRotateZone, CircleCentre,  ArcCentre,      TangentArcSegment,
                       TangentArcFollow, LineFirst,           PolylineFirst, PolylineSecond, DrillPoint,
                       TwoPointFirst,    RelativePoint,       CornerPick,    ContourOffset,  Pan})
        EXPECT_TRUE(command_under_way(m) && !shape_just_made(m)) << ::testing::PrintToString(m);
    for (EditMode m : {CircleMade, ArcMade, TangentArcMade, LineMade, RectMade, PolylineEnded, DrillMade, TwoPointMade})
        EXPECT_TRUE(command_under_way(m) && shape_just_made(m)) << ::testing::PrintToString(m);
    for (EditMode m : {Idle, Startup, Select, TransformScale1, MeasureSecondPressed, TextBox, NodeEdit})
        EXPECT_FALSE(command_under_way(m)) << ::testing::PrintToString(m);
}

TEST(SelectionEditsTest, ToolAndActiveRecordUndoStepsThatRestore)
{
    Lines w;
    w.select({1, 2});
    auto ctx = w.edits();
    set_tool_of_selection(ctx, 14); // kept within 1..10
    EXPECT_EQ(object(w.d, 1).tool, 10);
    EXPECT_EQ(object(w.d, 2).tool, 10);
    EXPECT_EQ(object(w.d, 3).tool, 1);
    // tool_used is indexed by the tool number itself, so tool 10 is at index 10.
    EXPECT_TRUE(w.d.tool_layers.tool_used[10]);
    EXPECT_EQ(w.d.undo.undo_ring[0].info.description, QStringLiteral("Werkzeug ändern"));
    EXPECT_EQ(w.d.undo.undo_ring[0].info.icon, 8);

    set_active_of_selection(ctx, false);
    EXPECT_FALSE(object(w.d, 1).active.is_set());
    // Each command writes two ring entries, so the tool change took 0 and 1 and this one starts at
    // 2.
    EXPECT_EQ(w.d.undo.undo_ring[2].info.description, QStringLiteral("Objekt inaktiv setzen"));
    EXPECT_EQ(w.refills, 2);
    EXPECT_TRUE(w.d.document.document_modified);

    // One call takes back a whole command, the latest first: this one restores the active flag,
    // the next one the tool. The redo then repeats only the tool change.
    perform_undo(ctx.undo, true);
    EXPECT_TRUE(object(w.d, 1).active.is_set());
    perform_undo(ctx.undo, true);
    EXPECT_EQ(object(w.d, 1).tool, 1);
    perform_redo(ctx.undo, true);
    EXPECT_EQ(object(w.d, 2).tool, 10);
}

TEST(SelectionEditsTest, DeleteTakesObjectsAndTheirSavedNodesOut)
{
    Lines w;
    // A child key starts with the object's slot and ends with the number of its root: "3child0rt"
    // is slot 3 below "root0". Slot 3 is saved under both roots, slot 5 only under root1.
    for (auto [depth, key] :
         {std::pair {0, "root0"}, {1, "3child0rt"}, {0, "root1"}, {1, "3child1rt"}, {1, "5child1rt"}}) {
        SelectionNode n;
        n.depth = depth;
        n.key = QString::fromLatin1(key);
        w.d.selections.nodes.push_back(n);
    }
    auto ctx = w.edits();
    delete_selection(ctx); // no current object: nothing
    EXPECT_EQ(w.d.model.last_object_index, 9);

    w.select({3});
    delete_selection(ctx);
    EXPECT_EQ(w.d.model.last_object_index, 8);
    EXPECT_FALSE(w.d.model.is_live(3));
    EXPECT_EQ(w.d.model.current_object, -1);
    ASSERT_EQ(w.d.selections.nodes.size(), 2u); // "Auswahl 0" lost its only object
    // The root that remains keeps its key. It is not renumbered to root0, so the child keys that
    // name it still match.
    EXPECT_EQ(w.d.selections.nodes[0].key, QStringLiteral("root1"));
    EXPECT_EQ(w.d.selections.nodes[1].key, QStringLiteral("5child1rt"));
    EXPECT_EQ(w.d.undo.undo_ring[0].info.description, QStringLiteral("Objekt löschen"));

    perform_undo(ctx.undo, true);
    EXPECT_TRUE(w.d.model.is_live(3));
    EXPECT_EQ(w.d.selections.nodes.size(), 2u); // undo brings no node back
}
