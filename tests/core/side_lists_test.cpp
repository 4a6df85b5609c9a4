// The undo list's rows and jumps, and the saved selections: saving,
// selecting again, pruning of removed objects and the way through the
// drawing file.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "document/drawing_samples.h"
#include "platform/user_port.h"
#include "sidelists/selection_manager.h"
#include "sidelists/undo_list.h"

using namespace korvida;
using namespace korvida::samples;

namespace {

void draw_lines(OwnedDrawing& d, int n)
{
    for (int i = 0; i < n; ++i)
        draw_polyline(d, line(i * 1000, 0, 500, 0), 1, KIND_LINE);
}

int ghosted(const std::vector<UndoListRow>& rows)
{
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const UndoListRow& r) { return r.ghosted; }));
}

} // namespace

TEST(UndoListTest, RowsFollowTheRing)
{
    OwnedDrawing d;
    EXPECT_EQ(undo_list_rows(d.undo)->size(), 1u); // after New: the empty first row
    draw_lines(d, 3);
    auto rows = *undo_list_rows(d.undo);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].description, DRAW_INFO.description);
    EXPECT_EQ(ghosted(rows), 0);

    auto ctx = d.undo_context();
    perform_undo(ctx, true);
    rows = *undo_list_rows(d.undo);
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[3].ghosted);
    EXPECT_EQ(ghosted(rows), 1);

    command(d, UndoInfo {Flag16::no(), Flag16::no(), Flag16::no(), QStringLiteral("Werkzeug ändern"), 8}, [] {});
    rows = *undo_list_rows(d.undo);
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(ghosted(rows), 0);
    EXPECT_EQ(rows[3].description, QStringLiteral("Werkzeug ändern"));
    EXPECT_EQ(rows[3].icon, 8);

    // Between the two recordings of one command the list is not rebuilt.
    record_undo_step(ctx, DRAW_INFO);
    EXPECT_FALSE(undo_list_rows(d.undo).has_value());
}

TEST(UndoListTest, ElevenCommandsKeepTheNewestTen)
{
    OwnedDrawing d;
    draw_lines(d, 10);
    command(d, UndoInfo {Flag16::no(), Flag16::no(), Flag16::no(), QStringLiteral("Ref.pkt setzen"), 7}, [] {});
    const auto rows = *undo_list_rows(d.undo);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows.back().description, QStringLiteral("Ref.pkt setzen"));
}

TEST(UndoListTest, ClickJumpsToTheRowsState)
{
    OwnedDrawing d;
    int fills = 0;
    ChangeHub changes;
    d.hooks.changes = &changes;
    const ChangeHub::Subscription refreshes = changes.subscribe(Change::View, [&] { ++fills; });
    draw_lines(d, 4);
    auto ctx = d.undo_context();

    EXPECT_EQ(undo_to_row(ctx, 5), 0); // the present state
    EXPECT_EQ(undo_to_row(ctx, 1), 4); // the oldest: everything undone
    EXPECT_EQ(d.model.last_object_index, -1);
    EXPECT_EQ(fills, 1); // only the first call of a series refreshes
    auto rows = *undo_list_rows(d.undo);
    EXPECT_EQ(ghosted(rows), 4);

    EXPECT_EQ(undo_to_row(ctx, 3), 2);
    EXPECT_EQ(d.model.last_object_index, 1);
    EXPECT_EQ(undo_to_row(ctx, 5), 2); // the last ghosted row redoes all
    EXPECT_EQ(d.model.last_object_index, 3);
    EXPECT_EQ(undo_to_row(ctx, 99), 0); // past the list: nothing left to redo
    EXPECT_EQ(undo_to_row(ctx, 0), 0);
}

TEST(SelectionManagerTest, SaveAndSelectAgain)
{
    OwnedDrawing d;
    draw_lines(d, 8);
    for (int32_t s = 0; s < 8; ++s)
        object(d, s).number = s + 1;
    object(d, 2).selected = ByteFlag::yes();
    object(d, 6).selected = ByteFlag::yes();
    save_selection(d.selections, d.model);
    const auto& n = d.selections.nodes;
    ASSERT_EQ(n.size(), 3u);
    EXPECT_EQ(n[0].key, QStringLiteral("root0"));
    EXPECT_EQ(n[0].text, QStringLiteral("Auswahl 0"));
    EXPECT_EQ(n[1].key, QStringLiteral("2child0rt"));
    EXPECT_EQ(n[1].text, QStringLiteral("Objekt 3"));
    EXPECT_EQ(n[2].key, QStringLiteral("6child0rt"));
    EXPECT_EQ(n[2].text, QStringLiteral("Objekt 7"));
    EXPECT_EQ(d.selections.key, 1);

    object(d, 2).selected = ByteFlag::no();
    object(d, 6).selected = ByteFlag::no();
    save_selection(d.selections, d.model); // empty: still a root
    EXPECT_EQ(d.selections.nodes.back().text, QStringLiteral("Auswahl 1"));

    object(d, 4).selected = ByteFlag::yes();
    EXPECT_EQ(select_saved_node(d.selections, 0, d.model), -1);
    EXPECT_FALSE(object(d, 4).selected.is_set());
    EXPECT_TRUE(object(d, 2).selected.is_set());
    EXPECT_TRUE(object(d, 6).selected.is_set());
    EXPECT_EQ(d.model.current_object, 6);

    d.model.current_object = 5;
    EXPECT_EQ(select_saved_node(d.selections, 1, d.model), 2);
    EXPECT_FALSE(object(d, 6).selected.is_set());
    EXPECT_EQ(d.model.current_object, 5); // an object node leaves the current object
    EXPECT_EQ(select_saved_node(d.selections, 99, d.model), -1);
}

TEST(SelectionManagerTest, NodesOfRemovedObjectsNeverSelectAReusedSlot)
{
    OwnedDrawing d;
    draw_lines(d, 3);
    object(d, 2).selected = ByteFlag::yes();
    object(d, 1).selected = ByteFlag::yes();
    save_selection(d.selections, d.model);
    object(d, 1).selected = ByteFlag::no();
    object(d, 2).selected = ByteFlag::no();

    // Undo takes the newest line (slot 2) out; the next line drawn reuses its slot.
    auto ctx = d.undo_context();
    perform_undo(ctx, true);
    EXPECT_FALSE(d.model.is_live(2));
    // A click before the prune passes over the dead slot.
    select_saved_node(d.selections, 0, d.model);
    EXPECT_TRUE(object(d, 1).selected.is_set());
    EXPECT_EQ(d.model.current_object, 1);
    object(d, 1).selected = ByteFlag::no();

    EXPECT_TRUE(prune_selection_tree(d.selections, d.model));
    ASSERT_EQ(d.selections.nodes.size(), 2u);
    EXPECT_EQ(d.selections.nodes[1].key, QStringLiteral("1child0rt"));
    EXPECT_EQ(draw_polyline(d, line(0, 9000, 500, 0), 2, KIND_LINE), 2);
    select_saved_node(d.selections, 0, d.model);
    EXPECT_FALSE(object(d, 2).selected.is_set());

    // A prune that empties a root takes the root out; a root saved empty stays.
    object(d, 1).selected = ByteFlag::no();
    save_selection(d.selections, d.model); // nothing selected
    d.model.current_object = -1;
    delete_objects(d.model, {1});
    prune_selection_tree(d.selections, d.model);
    ASSERT_EQ(d.selections.nodes.size(), 1u);
    EXPECT_EQ(d.selections.nodes[0].key, QStringLiteral("root1"));
    // ValidateTreeView takes every root without objects.
    validate_tree_view(d.selections, d.model);
    EXPECT_TRUE(d.selections.nodes.empty());
}

TEST(SelectionManagerTest, SelectionsComeBackFromTheDrawingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("auswahl.fdt"));
    OwnedDrawing d;
    draw_lines(d, 4);
    for (int32_t s : {0, 3})
        object(d, s).selected = ByteFlag::yes();
    save_selection(d.selections, d.model);
    object(d, 0).selected = ByteFlag::no();
    save_selection(d.selections, d.model);
    d.selections.nodes[0].expanded = true;
    ScriptedUserPort user;
    ASSERT_TRUE(save_drawing_file(path, d.targets(), user));

    OwnedDrawing e;
    ASSERT_TRUE(load_drawing_file(path, e.targets(), user, ModelHooks {}, nullptr));
    EXPECT_EQ(e.selections.nodes, d.selections.nodes);
    for (int32_t p = 0; p <= e.model.last_object_index; ++p)
        e.model.object_at(p).selected = ByteFlag::no();
    select_saved_node(e.selections, 0, e.model);
    EXPECT_TRUE(object(e, 0).selected.is_set());
    EXPECT_TRUE(object(e, 3).selected.is_set());
    EXPECT_FALSE(object(e, 1).selected.is_set());

    // The next saved selection gets a key of its own.
    save_selection(e.selections, e.model);
    EXPECT_EQ(e.selections.nodes.back().depth, 1);
    size_t roots = 0;
    for (const SelectionNode& n : e.selections.nodes)
        roots += n.depth == 0;
    EXPECT_EQ(roots, 3u);
    EXPECT_EQ(e.selections.nodes[e.selections.nodes.size() - 3].key, QStringLiteral("root2"));
}
