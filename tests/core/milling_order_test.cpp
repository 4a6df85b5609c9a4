// The milling order: the nearest-neighbour sort against the swap-by-swap
// sort over the whole drawing order that it stands for, the read-outs, the
// change of the drawing order as one undo step, the question on a tool change
// with an order pending, and lists that follow deletions and undo so that
// applying them never loses, doubles or invents an object.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "document/drawing_samples.h"
#include "edit/milling_order.h"
#include "edit/selection_edits.h"
#include "model/check_model.h"
#include "platform/numeric.h"
#include "state/command_layer_port.h"
#include "state/editor_state.h"

using namespace korvida;

namespace {

constexpr int32_t kMm = 40000;

// A drawing of open lines, each from (x0, y0) to (x1, y1) in mm, with its tool.
struct Line {
    int32_t x0, y0, x1, y1;
    uint8_t tool;
};

struct OrderWorld {
    samples::OwnedDrawing d;
    MillingOrderState state;
    ScriptedUserPort user;
    CanvasPort canvas;
    EditorState editor;
    CommandLayerPort commands;

    explicit OrderWorld(const std::vector<Line>& lines)
    {
        for (const Line& l : lines)
            samples::draw_polyline(d, samples::line(l.x0 * kMm, l.y0 * kMm, (l.x1 - l.x0) * kMm, (l.y1 - l.y0) * kMm),
                                   l.tool, KIND_LINE);
        for (int t = 1; t <= 10; ++t)
            d.machine.tool_table[static_cast<size_t>(t - 1)].name = QStringLiteral("Werkzeug %1").arg(t);
        state.visible = true;
    }
    MillingOrderEnv env() { return MillingOrderEnv {state, d.undo_context(), canvas, user}; }
    std::vector<int32_t> order() const
    {
        return {d.model.draw_order.begin(), d.model.draw_order.begin() + d.model.object_count()};
    }
    std::vector<int32_t> rows(const std::vector<MillingOrderRow>& list) const
    {
        std::vector<int32_t> out;
        for (const MillingOrderRow& r : list)
            out.push_back(r.slot);
        return out;
    }
    void select_rows(std::vector<MillingOrderRow>& list, bool on)
    {
        for (MillingOrderRow& r : list)
            r.selected = on;
    }
    void select_objects(std::initializer_list<int32_t> wanted)
    {
        for (int32_t p = 0; p <= d.model.last_object_index; ++p)
            d.model.object_at(p).selected = ByteFlag::no();
        for (int32_t s : wanted) {
            samples::object(d, s).selected = ByteFlag::yes();
            d.model.current_object = s;
        }
    }
    void delete_selected()
    {
        SelectionEditContext ctx {d.undo_context(), d.tool_layers, d.selections, editor, commands, canvas};
        delete_selection(ctx);
    }
};

// The straight distance from a's end to b's start, as a double root.
double distance(const DrawObject& a, const DrawObject& b)
{
    const double dx = static_cast<double>(b.first_vector.x) - static_cast<double>(a.last_vector.x);
    const double dy = static_cast<double>(b.first_vector.y) - static_cast<double>(a.last_vector.y);
    return std::sqrt(dx * dx + dy * dy);
}

// The sort as the window describes it: a working copy of the whole drawing
// order, each nearer candidate swapped to the place behind the chain's end.
// root_ties counts the candidates whose square is below the best one's while
// their root is not: a sort deciding by squares would take them.
std::vector<int32_t> swap_by_swap_sort(const DrawingModel& m, int tool, std::vector<int>* bar, int* root_ties = nullptr)
{
    const int64_t n = m.object_count();
    std::vector<int32_t> w(m.draw_order.begin(), m.draw_order.begin() + n);
    const auto obj = [&](int32_t slot) -> const DrawObject& { return m.object_table[static_cast<size_t>(slot)]; };
    const int64_t step = static_cast<int64_t>(round_half_even(static_cast<double>(n) * (n - 1) / 2.0 / 100.0));
    int64_t count = 0;
    int value = 0;
    for (int64_t j = 0; j < n; ++j) {
        if (obj(w[j]).tool != tool)
            continue;
        double best = 1e11;
        for (int64_t k = j + 1; k < n; ++k) {
            if (obj(w[k]).tool == tool && distance(obj(w[j]), obj(w[k])) < best) {
                best = distance(obj(w[j]), obj(w[k]));
                std::swap(w[k], w[j + 1]);
            } else if (root_ties && obj(w[k]).tool == tool && best < 1e11) {
                const auto square = [](const DrawObject& a, const DrawObject& b) {
                    const double dx = static_cast<double>(b.first_vector.x) - static_cast<double>(a.last_vector.x);
                    const double dy = static_cast<double>(b.first_vector.y) - static_cast<double>(a.last_vector.y);
                    return dx * dx + dy * dy;
                };
                if (square(obj(w[j]), obj(w[k])) < square(obj(w[j]), obj(w[j + 1])))
                    ++*root_ties;
            }
            if (++count >= step) {
                count = 0;
                if (value < 99)
                    bar->push_back(++value);
            }
        }
    }
    std::vector<int32_t> out;
    for (int32_t s : w)
        if (obj(s).tool == tool)
            out.push_back(s);
    return out;
}

} // namespace

// Random drawings on a coarse grid (so that many candidates lie equally
// near) with objects of three tools interleaved: the sort over the tool's
// positions makes the same chain, ties included, and the same bar values.
TEST(MillingOrder, SortMatchesTheSwapBySwapSortOverTheWholeOrder)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int32_t> coord(0, 2), tool(1, 3), count(1, 40);
        std::vector<Line> lines;
        for (int i = count(rng); i > 0; --i)
            lines.push_back({coord(rng), coord(rng), coord(rng), coord(rng), static_cast<uint8_t>(tool(rng))});
        OrderWorld w(lines);
        for (int t = 1; t <= 4; ++t) {
            std::vector<int> expected_bar;
            ScriptedUserPort bar;
            const auto expected = swap_by_swap_sort(w.d.model, t, &expected_bar);
            const auto sorted = nearest_neighbour_order(w.d.model, t, &bar);
            EXPECT_EQ(sorted, expected) << "seed " << seed << " tool " << t;
            EXPECT_EQ(bar.last_progress, expected_bar.empty() ? 0 : expected_bar.back())
                << "seed " << seed << " tool " << t;
        }
    }
}

// Start points about 2.25 m from the ends, a unit or two apart: the squares
// of many candidates differ by 1 or 2 while their roots round to the same
// double. Such a candidate is not nearer, and the sort keeps the one met
// first, as the roots decide.
TEST(MillingOrder, SortKeepsTheFirstOfCandidatesWhoseSquaresDifferButRootsTie)
{
    constexpr int32_t kFar = 90000000;
    int root_ties = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int32_t> near(-1, 1), tool(1, 2);
        samples::OwnedDrawing d;
        for (int i = 0; i < 24; ++i) {
            const int32_t x = kFar + near(rng), y = near(rng), x2 = near(rng), y2 = near(rng);
            samples::draw_polyline(d, samples::line(x, y, x2 - x, y2 - y), static_cast<uint8_t>(tool(rng)), KIND_LINE);
        }
        for (int t = 1; t <= 2; ++t) {
            std::vector<int> bar;
            const auto expected = swap_by_swap_sort(d.model, t, &bar, &root_ties);
            EXPECT_EQ(nearest_neighbour_order(d.model, t), expected) << "seed " << seed << " tool " << t;
        }
    }
    EXPECT_GT(root_ties, 100); // the layout does make such candidates
}

// Five lines of tool 1 laid out so that the drawing order wanders: the chain
// starts with the first and always goes on with the nearest start point.
TEST(MillingOrder, StartRunsTheNearestNeighbourChainOfTheChosenTool)
{
    // Slots 0..5; slot 2 is tool 2 and stays where it is.
    OrderWorld w(
        {{0, 0, 1, 0, 1}, {30, 0, 31, 0, 1}, {2, 0, 3, 0, 2}, {10, 0, 11, 0, 1}, {2, 0, 3, 0, 1}, {20, 0, 21, 0, 1}});
    auto env = w.env();
    fill_optimize_lists(env);
    ASSERT_EQ(w.state.tool_entries, (QStringList {QStringLiteral("Werkzeug 1"), QStringLiteral("Werkzeug 2")}));
    show_sort_frame(env);
    EXPECT_EQ(w.state.sort_tool_name, QStringLiteral("Werkzeug 1"));
    run_automatic_sort(env);
    EXPECT_EQ(w.rows(w.state.new_rows), (std::vector<int32_t> {0, 4, 3, 5, 1}));
    EXPECT_TRUE(w.state.current_rows.empty());
    EXPECT_TRUE(w.state.apply_enabled);
    EXPECT_FALSE(w.state.sort_frame_shown);
    EXPECT_EQ(w.state.uebernommen, 1);
    EXPECT_EQ(w.user.last_progress_maximum, 0); // the bar is hidden again
    // Old: 0->1 29 mm, 1->2 29, 3->4 9, 4->5 17 = 84; new: 1 + 7 + 9 + 9 = 26.
    EXPECT_EQ(w.state.old_length_text, QStringLiteral("84"));
    EXPECT_EQ(w.state.new_length_text, QStringLiteral("26"));
    EXPECT_EQ(w.state.reduction_text, QStringLiteral("69 %"));

    apply_new_order(env);
    EXPECT_EQ(w.order(), (std::vector<int32_t> {0, 4, 2, 3, 5, 1}));
    EXPECT_TRUE(check_model(w.d.model, w.d.pool).empty());
}

TEST(MillingOrder, ReadOutsOfHandMovedRows)
{
    struct Case {
        const char* name;
        std::vector<Line> lines;
        const char* old_text;
        const char* new_text;
        const char* reduction;
    };
    const std::vector<Case> cases = {
        // All of one tool moved in their order: the same length, no reduction.
        {"one tool in order", {{0, 0, 1, 0, 1}, {5, 0, 6, 0, 1}, {9, 0, 9, 9, 1}}, "7", "7", "0 %"},
        // One object: nothing to travel, the old length counts as 1.
        {"single object", {{0, 0, 1, 0, 1}}, "0", "0", "100 %"},
        // The old length runs into the other tool's object; the new one not.
        {"interleaved", {{0, 0, 1, 0, 1}, {50, 0, 51, 0, 2}, {3, 0, 4, 0, 1}}, "49", "2", "96 %"},
    };
    for (const Case& c : cases) {
        OrderWorld w(c.lines);
        auto env = w.env();
        fill_optimize_lists(env);
        w.select_rows(w.state.current_rows, true);
        move_to_new_order(env);
        EXPECT_EQ(w.state.old_length_text, QString::fromLatin1(c.old_text)) << c.name;
        EXPECT_EQ(w.state.new_length_text, QString::fromLatin1(c.new_text)) << c.name;
        EXPECT_EQ(w.state.reduction_text, QString::fromLatin1(c.reduction)) << c.name;
        EXPECT_TRUE(w.state.apply_enabled) << c.name;
        EXPECT_TRUE(w.state.focus_on_new_list) << c.name;
    }
}

// Tool 2 at positions 1 and 3 between tool 1 at 0, 2 and 4: only those two
// positions change, as one undo pair, and undo brings the order back.
TEST(MillingOrder, ApplyChangesOnlyTheToolsPositionsAsOneUndoPair)
{
    OrderWorld w({{0, 0, 1, 0, 1}, {10, 0, 11, 0, 2}, {2, 0, 3, 0, 1}, {4, 0, 5, 0, 2}, {6, 0, 7, 0, 1}});
    auto env = w.env();
    fill_optimize_lists(env);
    select_optimize_tool(env, 1);
    ASSERT_EQ(w.rows(w.state.current_rows), (std::vector<int32_t> {1, 3}));
    w.state.current_rows[1].selected = true; // slot 3 first, then slot 1
    move_to_new_order(env);
    EXPECT_FALSE(w.state.apply_enabled);
    EXPECT_EQ(samples::object(w.d, 3).marked.raw, 255);
    w.select_rows(w.state.current_rows, true);
    move_to_new_order(env);
    ASSERT_TRUE(w.state.apply_enabled);
    const int16_t steps = w.d.undo.undo_count;
    apply_new_order(env);

    EXPECT_EQ(w.order(), (std::vector<int32_t> {0, 3, 2, 1, 4}));
    EXPECT_EQ(w.d.undo.undo_count, steps + 2);
    const int16_t last = static_cast<int16_t>((w.d.undo.undo_index + kUndoSlots - 1) % kUndoSlots);
    const int16_t first = static_cast<int16_t>((w.d.undo.undo_index + kUndoSlots - 2) % kUndoSlots);
    for (int16_t s : {first, last})
        EXPECT_EQ(w.d.undo.undo_ring[static_cast<size_t>(s)].info.description,
                  QStringLiteral("Fräsreihenfolge ändern"));
    for (int32_t slot = 0; slot < 5; ++slot)
        EXPECT_EQ(samples::object(w.d, slot).marked.raw, 0);
    // Rebuilt for the first tool, nothing pending.
    EXPECT_EQ(w.state.uebernommen, 0);
    EXPECT_EQ(w.rows(w.state.current_rows), (std::vector<int32_t> {0, 2, 4}));

    auto u = w.d.undo_context();
    perform_undo(u, true);
    EXPECT_EQ(w.order(), (std::vector<int32_t> {0, 1, 2, 3, 4}));
}

// A list that is not every live object of the tool exactly once writes
// nothing and records no undo step.
TEST(MillingOrder, ApplyRefusesListsThatAreNotTheToolsObjects)
{
    OrderWorld w({{0, 0, 1, 0, 1}, {10, 0, 11, 0, 2}, {2, 0, 3, 0, 1}, {4, 0, 5, 0, 1}});
    w.select_objects({3});
    w.delete_selected(); // slot 3 keeps its record but is dead
    const struct {
        const char* name;
        std::vector<int32_t> order;
    } cases[] = {
        {"one missing", {2}},          {"doubled", {0, 0}},   {"dead slot", {0, 3}},   {"other tool", {0, 1}},
        {"beyond the table", {0, 99}}, {"negative", {0, -1}}, {"too many", {0, 2, 3}},
    };
    for (const auto& c : cases) {
        const auto before = w.order();
        const int16_t steps = w.d.undo.undo_count;
        auto u = w.d.undo_context();
        EXPECT_FALSE(apply_tool_order(u, 1, c.order)) << c.name;
        EXPECT_EQ(w.order(), before) << c.name;
        EXPECT_EQ(w.d.undo.undo_count, steps) << c.name;
    }
    auto u = w.d.undo_context();
    EXPECT_TRUE(apply_tool_order(u, 1, std::vector<int32_t> {2, 0}));
    EXPECT_EQ(w.order(), (std::vector<int32_t> {2, 1, 0}));
}

// A tool change with an order pending asks; "Abbrechen" keeps lists, flags
// and the combo's tool; "Verwerfen" shows the new tool's objects.
TEST(MillingOrder, ToolChangeWithAnOrderPendingAsks)
{
    OrderWorld w({{0, 0, 1, 0, 1}, {10, 0, 11, 0, 2}, {2, 0, 3, 0, 1}});
    auto env = w.env();
    fill_optimize_lists(env);
    w.state.current_rows[0].selected = true;
    move_to_new_order(env);
    const auto current = w.state.current_rows;
    const auto placed = w.state.new_rows;

    w.user.message_answers = {2};
    w.state.tool_index = 1; // the user's pick, then its handler
    select_optimize_tool(env, 1);
    ASSERT_EQ(w.user.messages.size(), 1u);
    EXPECT_EQ(w.user.messages[0].text,
              QStringLiteral("Bei Werkzeugänderung geht die bisherige Sortierung verloren! Trotzdem fortfahren?"));
    EXPECT_EQ(w.user.messages[0].title, QStringLiteral("Änderung der Sortierung"));
    EXPECT_EQ(w.user.messages[0].caption1, QStringLiteral("Verwerfen"));
    EXPECT_EQ(w.user.messages[0].caption2, QStringLiteral("Abbrechen"));
    EXPECT_EQ(w.state.tool_index, 0);
    EXPECT_EQ(w.state.akt_wkz, 0);
    EXPECT_EQ(w.state.uebernommen, 1);
    EXPECT_EQ(w.state.current_rows, current);
    EXPECT_EQ(w.state.new_rows, placed);
    EXPECT_EQ(samples::object(w.d, 0).marked.raw, 255);

    // Opening again while the order is pending asks too, and keeps the
    // pending tool's lists when refused.
    w.user.message_answers = {2};
    fill_optimize_lists(env);
    EXPECT_EQ(w.user.messages.size(), 2u);
    EXPECT_EQ(w.rows(w.state.new_rows), w.rows(placed));
    EXPECT_EQ(w.state.accepted_tool, 1);

    select_optimize_tool(env, 1); // no answer left: "Verwerfen"
    EXPECT_EQ(w.state.uebernommen, 0);
    EXPECT_EQ(w.state.accepted_tool, 2);
    EXPECT_EQ(w.rows(w.state.current_rows), (std::vector<int32_t> {1}));
    EXPECT_TRUE(w.state.new_rows.empty());
    EXPECT_EQ(samples::object(w.d, 0).marked.raw, 255); // marks stay
}

// Deleting and undoing while an order is pending: the lists follow the live
// objects, and "Übernehmen" then writes each live object exactly once.
TEST(MillingOrder, ListsFollowDeletionAndUndo)
{
    OrderWorld w({{0, 0, 1, 0, 1}, {10, 0, 11, 0, 1}, {2, 0, 3, 0, 2}, {4, 0, 5, 0, 1}, {6, 0, 7, 0, 1}});
    auto env = w.env();
    fill_optimize_lists(env);
    run_automatic_sort(env);
    ASSERT_EQ(w.rows(w.state.new_rows), (std::vector<int32_t> {0, 3, 4, 1}));

    w.select_objects({3});
    w.delete_selected();
    keep_milling_order_in_step(env, false);
    EXPECT_EQ(w.rows(w.state.new_rows), (std::vector<int32_t> {0, 4, 1}));
    EXPECT_TRUE(w.state.apply_enabled);

    auto u = w.d.undo_context();
    perform_undo(u, true); // slot 3 is back, in no list yet: it joins the current one
    keep_milling_order_in_step(env, false);
    EXPECT_EQ(w.rows(w.state.current_rows), (std::vector<int32_t> {3}));
    EXPECT_FALSE(w.state.apply_enabled);
    EXPECT_EQ(w.state.uebernommen, 1);

    w.select_rows(w.state.current_rows, true);
    move_to_new_order(env);
    ASSERT_TRUE(w.state.apply_enabled);
    apply_new_order(env);
    EXPECT_EQ(w.order(), (std::vector<int32_t> {0, 4, 2, 1, 3}));
    EXPECT_TRUE(check_model(w.d.model, w.d.pool).empty());

    // Without an order pending the current list simply shows the drawing.
    w.select_objects({4});
    w.delete_selected();
    keep_milling_order_in_step(env, false);
    EXPECT_EQ(w.rows(w.state.current_rows), (std::vector<int32_t> {0, 1, 3}));
}

// A tool change of objects moves them out of the lists; a tool whose last
// object goes leaves the combo, and the first tool's lists follow.
TEST(MillingOrder, ListsFollowTheToolsInUse)
{
    OrderWorld w({{0, 0, 1, 0, 1}, {10, 0, 11, 0, 2}, {2, 0, 3, 0, 2}});
    auto env = w.env();
    fill_optimize_lists(env);
    select_optimize_tool(env, 1);
    w.select_rows(w.state.current_rows, true);
    move_to_new_order(env);
    w.select_objects({1, 2});
    w.delete_selected();
    keep_milling_order_in_step(env, false);
    EXPECT_EQ(w.state.tool_entries, QStringList {QStringLiteral("Werkzeug 1")});
    EXPECT_EQ(w.state.accepted_tool, 1);
    EXPECT_EQ(w.state.uebernommen, 0);
    EXPECT_TRUE(w.state.new_rows.empty());
    EXPECT_EQ(w.rows(w.state.current_rows), (std::vector<int32_t> {0}));
}

TEST(MillingOrder, BackMovesLandAtTheEndAndResetKeepsThePendingFlag)
{
    OrderWorld w({{0, 0, 1, 0, 1}, {10, 0, 11, 0, 1}, {2, 0, 3, 0, 1}});
    auto env = w.env();
    fill_optimize_lists(env);
    w.state.current_rows[0].selected = true;
    move_to_new_order(env);
    move_to_current_order(env); // the row is still selected in the new list
    EXPECT_EQ(w.rows(w.state.current_rows), (std::vector<int32_t> {1, 2, 0}));
    EXPECT_EQ(samples::object(w.d, 0).marked.raw, 0);
    EXPECT_EQ(w.state.uebernommen, 1);

    w.select_rows(w.state.current_rows, false);
    w.state.current_rows[1].selected = true;
    move_to_new_order(env);
    reset_milling_order(env);
    EXPECT_EQ(w.rows(w.state.current_rows), (std::vector<int32_t> {0, 1, 2}));
    EXPECT_TRUE(w.state.new_rows.empty());
    EXPECT_EQ(w.state.uebernommen, 1);
    EXPECT_FALSE(w.state.apply_enabled);
    EXPECT_EQ(samples::object(w.d, 2).marked.raw, 0);
}
